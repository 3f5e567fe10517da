// The rows the selection subsystem stores into 'sele', in store order.
#include "frame/registration.h"
#include "select/select_routines.h"

namespace fennick {
namespace {

// 'sele' 26 is stored twice: the scalar dilation always, and on SSE2
// processors the vector form of identical results, which overrides the
// scalar one, in the host's order.
const RoutineRow kRows[] = {
    Row<Gate::Always>(kDilateMarksVertically, scalar::DilateMarksVertically),
    Row<Gate::SSE2>(kPropagateLabels8, sse2::PropagateLabels8),
    Row<Gate::SSE2>(kPropagateLabels16, sse2::PropagateLabels16),
    Row<Gate::SSE2>(kClassifyMask8, sse2::ClassifyMask8),
    Row<Gate::SSE2>(kClassifyMask16, sse2::ClassifyMask16),
    Row<Gate::SSE2>(kDilateMarksVertically, sse2::DilateMarksVertically),
};

}  // namespace

namespace sse2 {
const RoutineTable kSelectionRows{kRows};
}

}  // namespace fennick
