// The routines the selection subsystem installs into the host's 'sele' suite,
// tier by tier, declared from their slots.
#pragma once

#include "select/select_slots.h"

namespace fennick {

namespace scalar {
// A sample gains bit 7 when the sample above or below it had it before the call.
SignatureOf<kDilateMarksVertically> DilateMarksVertically;
}  // namespace scalar

namespace sse2 {
// Classification; masks narrower than one vector go to the host's own routine.
// 16-bit samples compare unsigned.
SignatureOf<kClassifyMask8> ClassifyMask8;
SignatureOf<kClassifyMask16> ClassifyMask16;

// One-directional spread of decreasing distances with their labels along each
// line. Element (line, position) lies at start + line * lineStep + position *
// positionStep (byte steps).
SignatureOf<kPropagateLabels8> PropagateLabels8;
SignatureOf<kPropagateLabels16> PropagateLabels16;

// The vector form of the scalar dilation, with identical results.
SignatureOf<kDilateMarksVertically> DilateMarksVertically;
}  // namespace sse2

// The same routines on 256-bit vectors, with identical results, reads,
// writes and hand-backs.
namespace avx2 {
SignatureOf<kClassifyMask8> ClassifyMask8;
SignatureOf<kClassifyMask16> ClassifyMask16;
SignatureOf<kPropagateLabels8> PropagateLabels8;
SignatureOf<kPropagateLabels16> PropagateLabels16;
SignatureOf<kDilateMarksVertically> DilateMarksVertically;
}  // namespace avx2

}  // namespace fennick
