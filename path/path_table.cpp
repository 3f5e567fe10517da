// The rows path filling stores into 'path', in store order.
#include "frame/registration.h"

namespace fennick {

const RoutineTable kPathRoutines{};
const RoutineTable kPathCheckingRoutines{};

}  // namespace fennick
