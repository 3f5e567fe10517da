// The rows path filling stores into 'path', in store order: the plain or the
// checking fill-array operation (chosen by the host's path-debug setting), then
// the two band walkers.
#include "frame/registration.h"
#include "path/path_routines.h"

namespace fennick {
namespace {

constinit const RoutineRow kPlainRows[] = {
    Row<Gate::Always, scalar::ApplyFillArrayOperation>(kApplyFillArrayOperation),
    Row<Gate::Always, scalar::CountBandDirectionChanges>(kCountBandDirectionChanges),
    Row<Gate::Always, scalar::EmitBandSegments>(kEmitBandSegments),
};

constinit const RoutineRow kCheckingRows[] = {
    Row<Gate::Always, scalar::ApplyFillArrayOperationChecked>(kApplyFillArrayOperation),
    Row<Gate::Always, scalar::CountBandDirectionChanges>(kCountBandDirectionChanges),
    Row<Gate::Always, scalar::EmitBandSegments>(kEmitBandSegments),
};

}  // namespace

constinit const RoutineTable kPathRows{kPlainRows};
constinit const RoutineTable kPathCheckingRows{kCheckingRows};

}  // namespace fennick
