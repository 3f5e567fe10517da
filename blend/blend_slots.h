// The 'blnd' slots: the 55 the blend routines serve, and the host's own
// routines the float compositing entries call through the live tables (the
// float maximum in 'blnd' and the float rectangle fill in 'memo'). Counts and
// strides are 32-bit, strides in bytes; 8-bit samples are 0..255 and 16-bit
// samples 0..32768 (full scale), masks and opacities in the range of their depth.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/host_suites.h"
#include "memory/memory_slots.h"

namespace fennick {

// The host's record for compositing a float layer (81 bytes are read).
struct FloatBlendRecord {
  uint32_t format;  // 3 for 32-bit float samples; anything else does nothing
  uint32_t rows;
  uint32_t columns;
  uint32_t unused12;
  const float* source;  // null: every source sample is `constant`
  int32_t sourceStride;
  uint32_t sourceStep;  // bytes between samples of a row, 4 when contiguous
  float constant;
  uint32_t unused36;
  float* destination;
  int32_t destinationStride;
  uint32_t destinationStep;
  uint64_t unused56;
  const float* mask;  // null: no mask
  int32_t maskStride;
  uint32_t maskStep;
  uint8_t opacity;  // 0..255
};
static_assert(offsetof(FloatBlendRecord, source) == 16 && offsetof(FloatBlendRecord, constant) == 32 &&
              offsetof(FloatBlendRecord, destination) == 40 && offsetof(FloatBlendRecord, mask) == 64 &&
              offsetof(FloatBlendRecord, opacity) == 80);

// The argument lists the slots share.
template <class T>
using PlaneOntoPlane = void(const T* source, T* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                            int32_t destinationStride);
using PlaneOntoPlaneAtOpacity = void(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                                     int32_t sourceStride, int32_t destinationStride, uint8_t opacity);
template <class T>
using PlaneThroughMask = void(const T* source, T* destination, const T* mask, int32_t rows, int32_t columns,
                              int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
// The value's low byte is the operand of every sample.
using ValueThroughMask = void(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                              int32_t destinationStride, int32_t maskStride);
// d = f(a, b), the destination between the two sources.
template <class T>
using DestinationBetween = void(const T* a, T* destination, const T* b, int32_t rows, int32_t columns, int32_t aStride,
                                int32_t destinationStride, int32_t bStride);
// d = f(a, b), the destination after the two sources.
template <class T>
using DestinationLast = void(const T* a, const T* b, T* destination, int32_t rows, int32_t columns, int32_t aStride,
                             int32_t bStride, int32_t destinationStride);
// Three flag bytes, any nonzero value setting its flag.
template <class T>
using WithInversions = void(const T* a, const T* b, T* destination, int32_t rows, int32_t columns, int32_t aStride,
                            int32_t bStride, int32_t destinationStride, uint8_t invertA, uint8_t invertB,
                            uint8_t invertResult);
// Both planes are written; b defines the alignment of the body.
template <class T>
using BothPlanesWritten = void(T* a, T* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride);
template <class T>
using MaskedFill = void(const T* mask, T* destination, int32_t rows, int32_t columns, int32_t maskStride,
                        int32_t destinationStride, T value);
using FloatRecordEntry = void(const FloatBlendRecord* record);

// Plane scaling: x = Mul8(factor, x), x = (x * factor + 16384) >> 15.
inline constexpr HostSlot<void(uint8_t* plane, uint32_t rows, uint32_t columns, int32_t stride, int16_t factor)>
    kScalePlane8{Suite::Blend, 1, "ScalePlane8"};
inline constexpr HostSlot<void(uint16_t* plane, uint32_t rows, int32_t columns, int32_t stride, uint16_t factor)>
    kScalePlane16{Suite::Blend, 193, "ScalePlane16"};

// Products of planes.
inline constexpr HostSlot<PlaneOntoPlane<uint8_t>> kMultiplyInPlace8{Suite::Blend, 24, "MultiplyInPlace8"};
inline constexpr HostSlot<PlaneOntoPlane<uint16_t>> kMultiplyInPlace16{Suite::Blend, 194, "MultiplyInPlace16"};
inline constexpr HostSlot<DestinationBetween<uint8_t>> kMultiplyPlanes8{Suite::Blend, 74, "MultiplyPlanes8"};
inline constexpr HostSlot<DestinationBetween<uint16_t>> kMultiplyPlanes16{Suite::Blend, 219, "MultiplyPlanes16"};
inline constexpr HostSlot<DestinationBetween<uint8_t>> kComplementMultiply8{Suite::Blend, 75, "ComplementMultiply8"};
inline constexpr HostSlot<DestinationBetween<uint16_t>> kComplementMultiply16{Suite::Blend, 221,
                                                                              "ComplementMultiply16"};
inline constexpr HostSlot<WithInversions<uint8_t>> kMultiplyWithInversions8{Suite::Blend, 97,
                                                                            "MultiplyWithInversions8"};
inline constexpr HostSlot<WithInversions<uint16_t>> kMultiplyWithInversions16{Suite::Blend, 195,
                                                                              "MultiplyWithInversions16"};

// Mixing through a mask or an opacity.
inline constexpr HostSlot<PlaneThroughMask<uint8_t>> kBlendThroughMask8{Suite::Blend, 2, "BlendThroughMask8"};
inline constexpr HostSlot<PlaneThroughMask<uint16_t>> kBlendThroughMask16{Suite::Blend, 235, "BlendThroughMask16"};
inline constexpr HostSlot<ValueThroughMask> kBlendValueThroughMask8{Suite::Blend, 3, "BlendValueThroughMask8"};
inline constexpr HostSlot<PlaneThroughMask<uint8_t>> kMultiplyThroughMask8{Suite::Blend, 22, "MultiplyThroughMask8"};
inline constexpr HostSlot<PlaneThroughMask<uint16_t>> kMultiplyThroughMask16{Suite::Blend, 261,
                                                                             "MultiplyThroughMask16"};
inline constexpr HostSlot<PlaneOntoPlaneAtOpacity> kMultiplyWithOpacity8{Suite::Blend, 56, "MultiplyWithOpacity8"};
inline constexpr HostSlot<PlaneThroughMask<uint8_t>> kDarkenThroughMask8{Suite::Blend, 7, "DarkenThroughMask8"};
inline constexpr HostSlot<ValueThroughMask> kDarkenValueThroughMask8{Suite::Blend, 8, "DarkenValueThroughMask8"};
inline constexpr HostSlot<PlaneThroughMask<uint8_t>> kLightenThroughMask8{Suite::Blend, 10, "LightenThroughMask8"};
inline constexpr HostSlot<ValueThroughMask> kLightenValueThroughMask8{Suite::Blend, 11, "LightenValueThroughMask8"};

// Mask combination and masked fills.
inline constexpr HostSlot<PlaneOntoPlane<uint8_t>> kMaxPlanes8{Suite::Blend, 28, "MaxPlanes8"};
inline constexpr HostSlot<PlaneOntoPlane<uint8_t>> kMinPlanes8{Suite::Blend, 29, "MinPlanes8"};
inline constexpr HostSlot<DestinationLast<uint8_t>> kSoftMinimum8{Suite::Blend, 115, "SoftMinimum8"};
inline constexpr HostSlot<DestinationLast<uint16_t>> kSoftMinimum16{Suite::Blend, 223, "SoftMinimum16"};
inline constexpr HostSlot<BothPlanesWritten<uint8_t>> kEraseThroughMask8{Suite::Blend, 54, "EraseThroughMask8"};
inline constexpr HostSlot<BothPlanesWritten<uint16_t>> kEraseThroughMask16{Suite::Blend, 192, "EraseThroughMask16"};
inline constexpr HostSlot<PlaneThroughMask<uint8_t>> kCopyWhereMaskHigh8{Suite::Blend, 30, "CopyWhereMaskHigh8"};
inline constexpr HostSlot<ValueThroughMask> kFillWhereMaskHigh8{Suite::Blend, 31, "FillWhereMaskHigh8"};
inline constexpr HostSlot<MaskedFill<uint8_t>> kFillWhereMaskZero8{Suite::Blend, 106, "FillWhereMaskZero8"};
inline constexpr HostSlot<MaskedFill<uint16_t>> kFillWhereMaskZero16{Suite::Blend, 222, "FillWhereMaskZero16"};

// Coverage combination and division modes.
inline constexpr HostSlot<BothPlanesWritten<uint8_t>> kCombineCoverageOver8{Suite::Blend, 53, "CombineCoverageOver8"};
inline constexpr HostSlot<BothPlanesWritten<uint16_t>> kCombineCoverageOver16{Suite::Blend, 191,
                                                                              "CombineCoverageOver16"};
inline constexpr HostSlot<BothPlanesWritten<uint8_t>> kCombineCoverageUnder8{Suite::Blend, 96, "CombineCoverageUnder8"};
inline constexpr HostSlot<BothPlanesWritten<uint16_t>> kCombineCoverageUnder16{Suite::Blend, 198,
                                                                               "CombineCoverageUnder16"};
// The mask is written too (the share of the source in the result).
inline constexpr HostSlot<void(const uint8_t* source, uint8_t* destination, uint8_t* mask, int32_t rows,
                               int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride)>
    kMixCoverageThroughMask8{Suite::Blend, 72, "MixCoverageThroughMask8"};
inline constexpr HostSlot<DestinationBetween<uint8_t>> kColorBurn8{Suite::Blend, 66, "ColorBurn8"};
inline constexpr HostSlot<DestinationBetween<uint16_t>> kColorBurn16{Suite::Blend, 218, "ColorBurn16"};
inline constexpr HostSlot<DestinationBetween<uint16_t>> kDividePlanes16{Suite::Blend, 216, "DividePlanes16"};

// Screen, hard light and overlay of a source plane or a value, fully, at an
// opacity or through a mask.
inline constexpr HostSlot<PlaneOntoPlane<uint8_t>> kScreenPlanes8{Suite::Blend, 27, "ScreenPlanes8"};
inline constexpr HostSlot<PlaneOntoPlaneAtOpacity> kScreenWithOpacity8{Suite::Blend, 57, "ScreenWithOpacity8"};
inline constexpr HostSlot<ValueThroughMask> kScreenValueThroughMask8{Suite::Blend, 26, "ScreenValueThroughMask8"};
inline constexpr HostSlot<PlaneOntoPlane<uint8_t>> kHardLightPlanes8{Suite::Blend, 52, "HardLightPlanes8"};
inline constexpr HostSlot<PlaneOntoPlaneAtOpacity> kHardLightWithOpacity8{Suite::Blend, 59, "HardLightWithOpacity8"};
inline constexpr HostSlot<PlaneThroughMask<uint8_t>> kHardLightThroughMask8{Suite::Blend, 50, "HardLightThroughMask8"};
inline constexpr HostSlot<ValueThroughMask> kHardLightValueThroughMask8{Suite::Blend, 51, "HardLightValueThroughMask8"};
inline constexpr HostSlot<PlaneOntoPlane<uint8_t>> kOverlayPlanes8{Suite::Blend, 49, "OverlayPlanes8"};
inline constexpr HostSlot<PlaneOntoPlaneAtOpacity> kOverlayWithOpacity8{Suite::Blend, 58, "OverlayWithOpacity8"};
inline constexpr HostSlot<PlaneThroughMask<uint8_t>> kOverlayThroughMask8{Suite::Blend, 47, "OverlayThroughMask8"};
inline constexpr HostSlot<ValueThroughMask> kOverlayValueThroughMask8{Suite::Blend, 48, "OverlayValueThroughMask8"};

// Compositing of float planes, rounded toward zero.
inline constexpr HostSlot<FloatRecordEntry> kDifferenceFloat{Suite::Blend, 277, "DifferenceFloat"};
inline constexpr HostSlot<FloatRecordEntry> kLightenFloat{Suite::Blend, 278, "LightenFloat"};
inline constexpr HostSlot<FloatRecordEntry> kDarkenFloat{Suite::Blend, 279, "DarkenFloat"};
inline constexpr HostSlot<FloatRecordEntry> kAddFloat{Suite::Blend, 280, "AddFloat"};
inline constexpr HostSlot<FloatRecordEntry> kOverlayFloat{Suite::Blend, 322, "OverlayFloat"};
// d = (d < s) ? d : s; the darken entry calls whatever the live slot holds.
inline constexpr HostSlot<PlaneOntoPlane<float>> kMinPlanesFloat{Suite::Blend, 291, "MinPlanesFloat"};

// The host's own routine the lighten entry calls through the live table (no
// routine of this system serves it; the darken entry's fill is the 'memo'
// catalogue's kFillFloatRect): d = max(d, s).
inline constexpr HostSlot<PlaneOntoPlane<float>> kMaxPlanesFloat{Suite::Blend, 292, "MaxPlanesFloat"};

}  // namespace fennick
