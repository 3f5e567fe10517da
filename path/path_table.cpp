// The rows path filling stores into 'path', in store order: the plain or the
// checking fill-array operation (chosen by the host's path-debug setting), then
// the two band walkers.
#include "frame/registration.h"
#include "path/path_routines.h"

namespace fennick {
namespace {

const RoutineRow kPlainRows[] = {
    FENNICK_ROW(24, Always, ApplyFillArrayOperation),
    FENNICK_ROW(46, Always, CountBandDirectionChanges),
    FENNICK_ROW(47, Always, EmitBandSegments),
};

const RoutineRow kCheckingRows[] = {
    FENNICK_ROW(24, Always, ApplyFillArrayOperationChecked),
    FENNICK_ROW(46, Always, CountBandDirectionChanges),
    FENNICK_ROW(47, Always, EmitBandSegments),
};

}  // namespace

const RoutineTable kPathRows{kPlainRows};
const RoutineTable kPathCheckingRows{kCheckingRows};

}  // namespace fennick
