// The rows the memory subsystem stores into 'memo', in store order.
#include "frame/registration.h"

namespace fennick {

const RoutineTable kMemoryRoutines{};
const RoutineTable kMemoryRoutinesSSE41{};
const RoutineTable kMemoryRoutinesAVX{};

}  // namespace fennick
