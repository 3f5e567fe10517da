// The rows the conversion subsystem stores into 'conv', in store order.
#include "convert/convert_routines.h"
#include "frame/registration.h"

namespace fennick {
namespace {

const RoutineRow kRows[] = {
    FENNICK_ROW(19, Always, RescaleRange16), FENNICK_ROW(16, SSE2, Convert16To8Planes3),
    FENNICK_ROW(17, SSE2, Convert16To8),     FENNICK_ROW(18, SSE2, Convert8To16),
    FENNICK_ROW(58, SSE2, ConvertFloatTo8),
};

}  // namespace

namespace sse2 {
const RoutineTable kConversionRows{kRows};
}

}  // namespace fennick
