// The rows the selection subsystem stores into 'sele', in store order: the
// scalar vertical dilation always, then the SSE2 routines, whose dilation
// replaces the scalar one.
#include "frame/registration.h"
#include "select/select_routines.h"

namespace fennick {
namespace {

const RoutineRow kRows[] = {
    FENNICK_ROW(26, Always, DilateMarksVertically), FENNICK_ROW(35, SSE2, PropagateLabels8),
    FENNICK_ROW(73, SSE2, PropagateLabels16),       FENNICK_ROW(33, SSE2, ClassifyMask8),
    FENNICK_ROW(75, SSE2, ClassifyMask16),          FENNICK_ROW(26, SSE2, DilateMarksVerticallySSE2),
};

}  // namespace

namespace sse2 {
const RoutineTable kSelectionRows{kRows};
}

}  // namespace fennick
