// The rows the selection subsystem stores into 'sele', in store order.
#include "frame/registration.h"
#include "select/select_routines.h"

namespace fennick {
namespace {

// 'sele' 26 is stored twice: the scalar dilation always, and on SSE2
// processors the vector form of identical results, which overrides the
// scalar one, in the host's order.
constinit const RoutineRow kRows[] = {
    Row<Gate::Always, scalar::DilateMarksVertically>(kDilateMarksVertically),
    Row<Gate::SSE2, sse2::PropagateLabels8>(kPropagateLabels8),
    Row<Gate::SSE2, sse2::PropagateLabels16>(kPropagateLabels16),
    Row<Gate::SSE2, sse2::ClassifyMask8>(kClassifyMask8),
    Row<Gate::SSE2, sse2::ClassifyMask16>(kClassifyMask16),
    Row<Gate::SSE2, sse2::DilateMarksVertically>(kDilateMarksVertically),
};

}  // namespace

namespace sse2 {
constinit const RoutineTable kSelectionRows{kRows};
}

}  // namespace fennick
