// The SSE and SSE2 rows the resampling subsystem stores into 'rsmp', in
// store order (the SSE4.1 row sits beside its code).
#include "frame/registration.h"
#include "resample/resample_routines.h"

namespace fennick {
namespace {

const RoutineRow kRows[] = {
    Row<Gate::SSE>(kRescaleRows8, sse::RescaleRows8),
    // 'rsmp' 5 and 6 take the generic SSE paths first; the SSE2 forms below
    // replace them at once, as the host's order stores both.
    Row<Gate::SSE>(kFilterHorizontal8, sse::FilterHorizontal8),
    Row<Gate::SSE>(kFilterVertical8, sse::FilterVertical8),
    Row<Gate::SSE>(kSamplePoints1D8, sse::SamplePoints1D8),
    Row<Gate::SSE>(kSamplePoints2D8, sse::SamplePoints2D8),
    Row<Gate::SSE>(kBoxReduce8, sse::BoxReduce8),
    Row<Gate::SSE>(kFilterHorizontal16, sse::FilterHorizontal16),
    Row<Gate::SSE2>(kFilterHorizontal8, sse2::FilterHorizontal8),
    Row<Gate::SSE2>(kFilterVertical8, sse2::FilterVertical8),
    Row<Gate::SSE2>(kAverageRowRuns8, sse2::AverageRowRuns8),
    // 'rsmp' 27 is stored twice in the host's order: the tap-by-tap form is
    // stored and overwritten at once by the four-tap form.
    Row<Gate::SSE2>(kFilterVerticalFloat, sse2::FilterVerticalFloatByTap),
    Row<Gate::SSE2>(kFilterVerticalFloat, sse2::FilterVerticalFloat),
};

}  // namespace

namespace sse2 {
const RoutineTable kResamplingRows{kRows};
}

}  // namespace fennick
