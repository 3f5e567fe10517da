// The rows path filling stores into 'path', in store order: the plain or the
// checking fill-array operation (chosen by the host's path-debug setting), then
// the two band walkers.
#include "frame/registration.h"
#include "path/path_routines.h"

namespace fennick {
namespace {

const RoutineRow kPlainRows[] = {
    Row<Gate::Always>(kApplyFillArrayOperation, scalar::ApplyFillArrayOperation),
    Row<Gate::Always>(kCountBandDirectionChanges, scalar::CountBandDirectionChanges),
    Row<Gate::Always>(kEmitBandSegments, scalar::EmitBandSegments),
};

const RoutineRow kCheckingRows[] = {
    Row<Gate::Always>(kApplyFillArrayOperation, scalar::ApplyFillArrayOperationChecked),
    Row<Gate::Always>(kCountBandDirectionChanges, scalar::CountBandDirectionChanges),
    Row<Gate::Always>(kEmitBandSegments, scalar::EmitBandSegments),
};

}  // namespace

const RoutineTable kPathRows{kPlainRows};
const RoutineTable kPathCheckingRows{kCheckingRows};

}  // namespace fennick
