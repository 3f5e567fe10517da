// The rows the conversion subsystem stores into 'conv', in store order.
#include "convert/convert_routines.h"
#include "frame/registration.h"

namespace fennick {
namespace {

constinit const RoutineRow kRows[] = {
    Row<Gate::Always, scalar::RescaleRange16>(kRescaleRange16),
    Row<Gate::SSE2, sse2::Convert16To8Planes3>(kConvert16To8Planes3),
    Row<Gate::SSE2, sse2::Convert16To8>(kConvert16To8),
    Row<Gate::SSE2, sse2::Convert8To16>(kConvert8To16),
    Row<Gate::SSE2, sse2::ConvertFloatTo8>(kConvertFloatTo8),
};

}  // namespace

namespace sse2 {
constinit const RoutineTable kConversionRows{kRows};
}

}  // namespace fennick
