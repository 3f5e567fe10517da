// The rows this subsystem stores into its suite, in store order.
#include "frame/registration.h"

namespace fennick {

const RoutineTable kResamplingRoutines{};

}  // namespace fennick
