// The blend routines, tier by tier, each declared from the slot it serves
// (blend/blend_slots.h gives the argument lists).
#pragma once

#include "blend/blend_slots.h"

namespace fennick {

// Screen, hard light and overlay, which start-up stores when the processor has SSE.
namespace sse {
SignatureOf<kScreenPlanes8> ScreenPlanes8;
SignatureOf<kScreenWithOpacity8> ScreenWithOpacity8;
SignatureOf<kScreenValueThroughMask8> ScreenValueThroughMask8;
SignatureOf<kHardLightPlanes8> HardLightPlanes8;
SignatureOf<kHardLightWithOpacity8> HardLightWithOpacity8;
SignatureOf<kHardLightThroughMask8> HardLightThroughMask8;
SignatureOf<kHardLightValueThroughMask8> HardLightValueThroughMask8;
SignatureOf<kOverlayPlanes8> OverlayPlanes8;
SignatureOf<kOverlayWithOpacity8> OverlayWithOpacity8;
SignatureOf<kOverlayThroughMask8> OverlayThroughMask8;
SignatureOf<kOverlayValueThroughMask8> OverlayValueThroughMask8;
}  // namespace sse

namespace sse2 {
// Plane scaling.
SignatureOf<kScalePlane8> ScalePlane8;
SignatureOf<kScalePlane16> ScalePlane16;

// Products of planes.
SignatureOf<kMultiplyInPlace8> MultiplyInPlace8;
SignatureOf<kMultiplyInPlace16> MultiplyInPlace16;
SignatureOf<kMultiplyPlanes8> MultiplyPlanes8;
SignatureOf<kMultiplyPlanes16> MultiplyPlanes16;
SignatureOf<kComplementMultiply8> ComplementMultiply8;
SignatureOf<kComplementMultiply16> ComplementMultiply16;
SignatureOf<kMultiplyWithInversions8> MultiplyWithInversions8;
SignatureOf<kMultiplyWithInversions16> MultiplyWithInversions16;

// Mixing through a mask or an opacity.
SignatureOf<kBlendThroughMask8> BlendThroughMask8;
SignatureOf<kBlendThroughMask16> BlendThroughMask16;
SignatureOf<kBlendValueThroughMask8> BlendValueThroughMask8;
SignatureOf<kMultiplyThroughMask8> MultiplyThroughMask8;
SignatureOf<kMultiplyThroughMask16> MultiplyThroughMask16;
SignatureOf<kMultiplyWithOpacity8> MultiplyWithOpacity8;
SignatureOf<kDarkenThroughMask8> DarkenThroughMask8;
SignatureOf<kDarkenValueThroughMask8> DarkenValueThroughMask8;
SignatureOf<kLightenThroughMask8> LightenThroughMask8;
SignatureOf<kLightenValueThroughMask8> LightenValueThroughMask8;

// Mask combination and masked fills.
SignatureOf<kMaxPlanes8> MaxPlanes8;
SignatureOf<kMinPlanes8> MinPlanes8;
SignatureOf<kSoftMinimum8> SoftMinimum8;
SignatureOf<kSoftMinimum16> SoftMinimum16;
SignatureOf<kEraseThroughMask8> EraseThroughMask8;
SignatureOf<kEraseThroughMask16> EraseThroughMask16;
SignatureOf<kCopyWhereMaskHigh8> CopyWhereMaskHigh8;
SignatureOf<kFillWhereMaskHigh8> FillWhereMaskHigh8;
SignatureOf<kFillWhereMaskZero8> FillWhereMaskZero8;
SignatureOf<kFillWhereMaskZero16> FillWhereMaskZero16;

// Coverage combination and division modes; the routines that divide round
// toward zero for their duration and give the caller back its MXCSR.
SignatureOf<kCombineCoverageOver8> CombineCoverageOver8;
SignatureOf<kCombineCoverageOver16> CombineCoverageOver16;
SignatureOf<kCombineCoverageUnder8> CombineCoverageUnder8;
SignatureOf<kCombineCoverageUnder16> CombineCoverageUnder16;
SignatureOf<kMixCoverageThroughMask8> MixCoverageThroughMask8;
SignatureOf<kColorBurn8> ColorBurn8;
SignatureOf<kColorBurn16> ColorBurn16;
SignatureOf<kDividePlanes16> DividePlanes16;

// Compositing of float planes.
SignatureOf<kDifferenceFloat> DifferenceFloat;
SignatureOf<kLightenFloat> LightenFloat;
SignatureOf<kDarkenFloat> DarkenFloat;
SignatureOf<kAddFloat> AddFloat;
SignatureOf<kOverlayFloat> OverlayFloat;
SignatureOf<kMinPlanesFloat> MinPlanesFloat;
}  // namespace sse2

// The 256-bit forms, stored after the SSE and SSE2 rows where the processor
// has fast AVX2; each gives exactly the bytes of its 128-bit form.
namespace avx2 {
// Plane scaling.
SignatureOf<kScalePlane8> ScalePlane8;
SignatureOf<kScalePlane16> ScalePlane16;

// Mask combination and masked fills.
SignatureOf<kMaxPlanes8> MaxPlanes8;
SignatureOf<kMinPlanes8> MinPlanes8;
SignatureOf<kSoftMinimum8> SoftMinimum8;
SignatureOf<kSoftMinimum16> SoftMinimum16;
SignatureOf<kEraseThroughMask8> EraseThroughMask8;
SignatureOf<kEraseThroughMask16> EraseThroughMask16;
SignatureOf<kCopyWhereMaskHigh8> CopyWhereMaskHigh8;
SignatureOf<kFillWhereMaskHigh8> FillWhereMaskHigh8;
SignatureOf<kFillWhereMaskZero8> FillWhereMaskZero8;
SignatureOf<kFillWhereMaskZero16> FillWhereMaskZero16;

// Compositing of float planes.
SignatureOf<kDifferenceFloat> DifferenceFloat;
SignatureOf<kLightenFloat> LightenFloat;
SignatureOf<kDarkenFloat> DarkenFloat;
SignatureOf<kAddFloat> AddFloat;
SignatureOf<kOverlayFloat> OverlayFloat;
SignatureOf<kMinPlanesFloat> MinPlanesFloat;

// Products of planes.
SignatureOf<kMultiplyInPlace8> MultiplyInPlace8;
SignatureOf<kMultiplyInPlace16> MultiplyInPlace16;
SignatureOf<kMultiplyPlanes8> MultiplyPlanes8;
SignatureOf<kMultiplyPlanes16> MultiplyPlanes16;
SignatureOf<kComplementMultiply8> ComplementMultiply8;
SignatureOf<kComplementMultiply16> ComplementMultiply16;
SignatureOf<kMultiplyWithInversions8> MultiplyWithInversions8;
SignatureOf<kMultiplyWithInversions16> MultiplyWithInversions16;

// Coverage combination and division modes.
SignatureOf<kCombineCoverageOver8> CombineCoverageOver8;
SignatureOf<kCombineCoverageOver16> CombineCoverageOver16;
SignatureOf<kCombineCoverageUnder8> CombineCoverageUnder8;
SignatureOf<kCombineCoverageUnder16> CombineCoverageUnder16;
SignatureOf<kMixCoverageThroughMask8> MixCoverageThroughMask8;
SignatureOf<kColorBurn8> ColorBurn8;
SignatureOf<kColorBurn16> ColorBurn16;
SignatureOf<kDividePlanes16> DividePlanes16;

// Mixing through a mask or an opacity.
SignatureOf<kBlendThroughMask8> BlendThroughMask8;
SignatureOf<kBlendThroughMask16> BlendThroughMask16;
SignatureOf<kBlendValueThroughMask8> BlendValueThroughMask8;
SignatureOf<kMultiplyThroughMask8> MultiplyThroughMask8;
SignatureOf<kMultiplyThroughMask16> MultiplyThroughMask16;
SignatureOf<kMultiplyWithOpacity8> MultiplyWithOpacity8;
SignatureOf<kDarkenThroughMask8> DarkenThroughMask8;
SignatureOf<kDarkenValueThroughMask8> DarkenValueThroughMask8;
SignatureOf<kLightenThroughMask8> LightenThroughMask8;
SignatureOf<kLightenValueThroughMask8> LightenValueThroughMask8;
}  // namespace avx2

}  // namespace fennick
