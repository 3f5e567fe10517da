// The rows the resampling subsystem stores into 'rsmp', in store order.
#include "frame/registration.h"
#include "resample/resample_routines.h"

namespace fennick {
namespace {

const RoutineRow kRows[] = {
    FENNICK_ROW(7, SSE, RescaleRows8),
    FENNICK_ROW(5, SSE, FilterHorizontal8SSE),
    FENNICK_ROW(6, SSE, FilterVertical8SSE),
    FENNICK_ROW(18, SSE, SamplePoints1D8),
    FENNICK_ROW(19, SSE, SamplePoints2D8),
    FENNICK_ROW(24, SSE, BoxReduce8),
    FENNICK_ROW(13, SSE, FilterHorizontal16),
    FENNICK_ROW(5, SSE2, FilterHorizontal8),
    FENNICK_ROW(6, SSE2, FilterVertical8),
    FENNICK_ROW(3, SSE2, AverageRowRuns8),
    FENNICK_ROW(27, SSE2, FilterVerticalFloatByTap),
    FENNICK_ROW(27, SSE2, FilterVerticalFloat),
};

const RoutineRow kRowsSSE41[] = {
    FENNICK_ROW(26, SSE41, FilterHorizontalFloat),
};

}  // namespace

namespace sse2 {
const RoutineTable kResamplingRows{kRows};
}
namespace sse41 {
const RoutineTable kResamplingRows{kRowsSSE41};
}

}  // namespace fennick
