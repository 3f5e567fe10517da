// The routines the painting subsystem installs into the host's 'pntg' suite,
// declared from their slots; the multi-plane forms paint each destination in
// turn. The 8-bit routines that scale round with noise from the host's table,
// the 16-bit ones arithmetically, and the threshold routines do not round.
// Only a routine that reads the noise table can meet a call it does not serve
// (no table, or windows past its readable bytes) and hand it back to the
// host's own routine of its slot; the others serve every call.
#pragma once

#include "paint/paint_slots.h"

namespace fennick::sse2 {

SignatureOf<kPaintColorOpacity8> PaintColorOpacity8;
SignatureOf<kPaintColorOpacity8Planes3> PaintColorOpacity8Planes3;
SignatureOf<kPaintColorOpacity8Planes4> PaintColorOpacity8Planes4;
SignatureOf<kPaintColorOpacity16> PaintColorOpacity16;
SignatureOf<kPaintColorOpacity16Planes3> PaintColorOpacity16Planes3;
SignatureOf<kPaintColorOpacity16Planes4> PaintColorOpacity16Planes4;

SignatureOf<kPaintColor8> PaintColor8;
SignatureOf<kPaintColor8Planes3> PaintColor8Planes3;
SignatureOf<kPaintColor8Planes4> PaintColor8Planes4;
SignatureOf<kPaintColor16> PaintColor16;
SignatureOf<kPaintColor16Planes3> PaintColor16Planes3;
SignatureOf<kPaintColor16Planes4> PaintColor16Planes4;

SignatureOf<kLightenColor8> LightenColor8;
SignatureOf<kLightenColor16> LightenColor16;

SignatureOf<kFillAboveThreshold8> FillAboveThreshold8;
SignatureOf<kFillAboveThreshold8Planes3> FillAboveThreshold8Planes3;
SignatureOf<kFillAboveThreshold8Planes4> FillAboveThreshold8Planes4;
SignatureOf<kFillAboveThreshold16> FillAboveThreshold16;
SignatureOf<kFillAboveThreshold16Planes3> FillAboveThreshold16Planes3;
SignatureOf<kFillAboveThreshold16Planes4> FillAboveThreshold16Planes4;

SignatureOf<kPaintSource8> PaintSource8;
SignatureOf<kPaintSource8Planes3> PaintSource8Planes3;
SignatureOf<kPaintSource8Planes4> PaintSource8Planes4;
SignatureOf<kPaintSource16> PaintSource16;
SignatureOf<kPaintSource16Planes3> PaintSource16Planes3;
SignatureOf<kPaintSource16Planes4> PaintSource16Planes4;

SignatureOf<kPaintSourceOpacity8> PaintSourceOpacity8;
SignatureOf<kPaintSourceOpacity8Planes3> PaintSourceOpacity8Planes3;
SignatureOf<kPaintSourceOpacity8Planes4> PaintSourceOpacity8Planes4;
SignatureOf<kPaintSourceOpacity16> PaintSourceOpacity16;
SignatureOf<kPaintSourceOpacity16Planes3> PaintSourceOpacity16Planes3;
SignatureOf<kPaintSourceOpacity16Planes4> PaintSourceOpacity16Planes4;

SignatureOf<kFadePlanes8> FadePlanes8;
SignatureOf<kFadePlanes16> FadePlanes16;

SignatureOf<kAccumulateCoverage8> AccumulateCoverage8;
SignatureOf<kAccumulateCoverage16> AccumulateCoverage16;

SignatureOf<kRaiseAboveThreshold8> RaiseAboveThreshold8;

}  // namespace fennick::sse2

// The same routines on 256-bit vectors, with identical results, reads,
// writes, noise windows and hand-backs.
namespace fennick::avx2 {

SignatureOf<kLightenColor16> LightenColor16;
SignatureOf<kFadePlanes16> FadePlanes16;
SignatureOf<kAccumulateCoverage8> AccumulateCoverage8;
SignatureOf<kAccumulateCoverage16> AccumulateCoverage16;

}  // namespace fennick::avx2
