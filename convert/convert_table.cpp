// The rows the conversion subsystem stores into 'conv', in store order.
#include "convert/convert_routines.h"
#include "frame/registration.h"

namespace fennick {
namespace {

const RoutineRow kRows[] = {
    Row<Gate::Always>(kRescaleRange16, scalar::RescaleRange16),
    Row<Gate::SSE2>(kConvert16To8Planes3, sse2::Convert16To8Planes3),
    Row<Gate::SSE2>(kConvert16To8, sse2::Convert16To8),
    Row<Gate::SSE2>(kConvert8To16, sse2::Convert8To16),
    Row<Gate::SSE2>(kConvertFloatTo8, sse2::ConvertFloatTo8),
};

}  // namespace

namespace sse2 {
const RoutineTable kConversionRows{kRows};
}

}  // namespace fennick
