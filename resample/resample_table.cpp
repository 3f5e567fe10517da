// The SSE and SSE2 rows the resampling subsystem stores into 'rsmp', in
// store order (the SSE4.1 row sits beside its code).
#include "frame/registration.h"
#include "resample/resample_routines.h"

namespace fennick {
namespace {

constinit const RoutineRow kRows[] = {
    Row<Gate::SSE, sse::RescaleRows8>(kRescaleRows8),
    // 'rsmp' 5 and 6 take the generic SSE paths first; the SSE2 forms below
    // replace them at once, as the host's order stores both.
    Row<Gate::SSE, sse::FilterHorizontal8>(kFilterHorizontal8),
    Row<Gate::SSE, sse::FilterVertical8>(kFilterVertical8),
    Row<Gate::SSE, sse::SamplePoints1D8>(kSamplePoints1D8),
    Row<Gate::SSE, sse::SamplePoints2D8>(kSamplePoints2D8),
    Row<Gate::SSE, sse::BoxReduce8>(kBoxReduce8),
    Row<Gate::SSE, sse::FilterHorizontal16>(kFilterHorizontal16),
    Row<Gate::SSE2, sse2::FilterHorizontal8>(kFilterHorizontal8),
    Row<Gate::SSE2, sse2::FilterVertical8>(kFilterVertical8),
    Row<Gate::SSE2, sse2::AverageRowRuns8>(kAverageRowRuns8),
    // 'rsmp' 27 is stored twice in the host's order: the tap-by-tap form is
    // stored and overwritten at once by the four-tap form.
    Row<Gate::SSE2, sse2::FilterVerticalFloatByTap>(kFilterVerticalFloat),
    Row<Gate::SSE2, sse2::FilterVerticalFloat>(kFilterVerticalFloat),
};

}  // namespace

namespace sse2 {
constinit const RoutineTable kResamplingRows{kRows};
}

}  // namespace fennick
