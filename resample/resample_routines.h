// The resampling routines, tier by tier, declared from their slots.
#pragma once

#include "resample/resample_slots.h"

namespace fennick {

namespace sse {
SignatureOf<kRescaleRows8> RescaleRows8;
// One output at a time, for every tap count.
SignatureOf<kFilterHorizontal8> FilterHorizontal8;
// Integer sums for every tap count.
SignatureOf<kFilterVertical8> FilterVertical8;
SignatureOf<kSamplePoints1D8> SamplePoints1D8;
SignatureOf<kSamplePoints2D8> SamplePoints2D8;
SignatureOf<kBoxReduce8> BoxReduce8;
SignatureOf<kFilterHorizontal16> FilterHorizontal16;
}  // namespace sse

namespace sse2 {
// Dedicated row loops for 2, 4, 6, 8, 10 and 16 taps.
SignatureOf<kFilterHorizontal8> FilterHorizontal8;
SignatureOf<kFilterVertical8> FilterVertical8;
SignatureOf<kAverageRowRuns8> AverageRowRuns8;
// One tap per step.
SignatureOf<kFilterVerticalFloat> FilterVerticalFloatByTap;
// Four taps per step.
SignatureOf<kFilterVerticalFloat> FilterVerticalFloat;
}  // namespace sse2

namespace sse41 {
SignatureOf<kFilterHorizontalFloat> FilterHorizontalFloat;
}  // namespace sse41

namespace avx2 {
// 2 and 4 taps from byte shuffles planned once per call, 8 taps from
// weights laid out once per call; other counts as sse2.
SignatureOf<kFilterHorizontal8> FilterHorizontal8;
// 32 columns per step where sse2 takes 16.
SignatureOf<kFilterVertical8> FilterVertical8;
// 2, 4 and 8 taps eight outputs per step, 1 to 32 taps otherwise from
// windows padded with zero weights; other counts as sse.
SignatureOf<kFilterHorizontal16> FilterHorizontal16;
// Four taps per step as sse2, eight columns per step.
SignatureOf<kFilterVerticalFloat> FilterVerticalFloat;
// Even tap counts up to 20 eight outputs per step, each as the sse41 dot
// products; other counts as sse41.
SignatureOf<kFilterHorizontalFloat> FilterHorizontalFloat;
// Eight outputs per step for pixels of up to four channels whose pair of
// neighbours fits in eight bytes; other layouts as sse.
SignatureOf<kSamplePoints1D8> SamplePoints1D8;
// Eight outputs per step for one channel of unit step; other layouts as sse.
SignatureOf<kSamplePoints2D8> SamplePoints2D8;
// Strips of 32 samples, then of 16, then single outputs.
SignatureOf<kBoxReduce8> BoxReduce8;
SignatureOf<kAverageRowRuns8> AverageRowRuns8;
// 2 and 4 taps and nearest samples eight outputs per step inside the source;
// the rest as sse.
SignatureOf<kRescaleRows8> RescaleRows8;
}  // namespace avx2

}  // namespace fennick
