/* Fennick Routines: the 'blnd' suite (blending of 8-bit, 16-bit and float planes). */
#ifndef FENNICK_BLND_H
#define FENNICK_BLND_H

#include "fennick/fennick_base.h"

#define FENNICK_BLND_CODE FENNICK_FOUR_CHAR_CODE('b', 'l', 'n', 'd')
#define FENNICK_BLND_VERSION 6
#define FENNICK_BLND_MINIMUM_REVISION 109
/* The plug-in copies this many slots of the table at start-up; the host's table holds at least as many. */
#define FENNICK_BLND_COPIED_SLOTS 417

/* Planes: the first sample's address, rows, columns and a signed row stride in bytes (negative
   strides walk upward). 8-bit samples are 0..255, 16-bit samples 0..32768 (full scale): 16-bit
   planes need 2-byte aligned samples and even strides. Rows or columns of 0 or less do nothing.
   Results never depend on buffer alignment. Routines that divide or composite floats select rounding
   toward zero for their duration and give the caller back its MXCSR. Planes do not overlap unless a
   routine reads and writes the same plane by design (the InPlace forms, two-plane modes). */

/* The host's record for compositing a 32-bit float layer; 81 bytes are read. Source and mask
   samples are sourceStep / maskStep bytes apart within a row (4 when contiguous). */
typedef struct FennickFloatBlendRecord {
  uint32_t format;  /* 3 for 32-bit float samples; any other value does nothing */
  uint32_t rows;
  uint32_t columns;
  uint32_t unused12;
  const float* source;  /* null: every source sample is constant */
  int32_t sourceStride;
  uint32_t sourceStep;
  float constant;
  uint32_t unused36;
  float* destination;
  int32_t destinationStride;
  uint32_t destinationStep;
  uint64_t unused56;
  const float* mask;  /* null: no mask */
  int32_t maskStride;
  uint32_t maskStep;
  uint8_t opacity;  /* 0..255 */
} FennickFloatBlendRecord;
FENNICK_LAYOUT_CHECK(float_blend_source, offsetof(FennickFloatBlendRecord, source) == 16);
FENNICK_LAYOUT_CHECK(float_blend_constant, offsetof(FennickFloatBlendRecord, constant) == 32);
FENNICK_LAYOUT_CHECK(float_blend_destination, offsetof(FennickFloatBlendRecord, destination) == 40);
FENNICK_LAYOUT_CHECK(float_blend_mask, offsetof(FennickFloatBlendRecord, mask) == 64);
FENNICK_LAYOUT_CHECK(float_blend_opacity, offsetof(FennickFloatBlendRecord, opacity) == 80);

#ifdef __cplusplus
extern "C" {
#endif

/* --- screen, hard light and overlay (table-driven, stored under HasSSE) ---- */
/* 'blnd' 50 HardLightThroughMask8: stored under HasSSE. */
#define FENNICK_BLND_HARD_LIGHT_THROUGH_MASK8 50
#define FENNICK_BLND_HARD_LIGHT_THROUGH_MASK8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickHardLightThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask,
                                          int32_t rows, int32_t columns, int32_t sourceStride,
                                          int32_t destinationStride, int32_t maskStride);

/* 'blnd' 51 HardLightValueThroughMask8: stored under HasSSE. */
#define FENNICK_BLND_HARD_LIGHT_VALUE_THROUGH_MASK8 51
#define FENNICK_BLND_HARD_LIGHT_VALUE_THROUGH_MASK8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickHardLightValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask,
                                               int32_t rows, int32_t columns, int32_t destinationStride,
                                               int32_t maskStride);

/* 'blnd' 52 HardLightPlanes8: stored under HasSSE. */
#define FENNICK_BLND_HARD_LIGHT_PLANES8 52
#define FENNICK_BLND_HARD_LIGHT_PLANES8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickHardLightPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows,
                                     int32_t columns, int32_t sourceStride, int32_t destinationStride);

/* 'blnd' 59 HardLightWithOpacity8: stored under HasSSE. */
#define FENNICK_BLND_HARD_LIGHT_WITH_OPACITY8 59
#define FENNICK_BLND_HARD_LIGHT_WITH_OPACITY8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickHardLightWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows,
                                          int32_t columns, int32_t sourceStride, int32_t destinationStride,
                                          uint8_t opacity);

/* 'blnd' 47 OverlayThroughMask8: stored under HasSSE. */
#define FENNICK_BLND_OVERLAY_THROUGH_MASK8 47
#define FENNICK_BLND_OVERLAY_THROUGH_MASK8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickOverlayThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask,
                                        int32_t rows, int32_t columns, int32_t sourceStride,
                                        int32_t destinationStride, int32_t maskStride);

/* 'blnd' 48 OverlayValueThroughMask8: stored under HasSSE. */
#define FENNICK_BLND_OVERLAY_VALUE_THROUGH_MASK8 48
#define FENNICK_BLND_OVERLAY_VALUE_THROUGH_MASK8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickOverlayValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask,
                                             int32_t rows, int32_t columns, int32_t destinationStride,
                                             int32_t maskStride);

/* 'blnd' 49 OverlayPlanes8: stored under HasSSE. */
#define FENNICK_BLND_OVERLAY_PLANES8 49
#define FENNICK_BLND_OVERLAY_PLANES8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickOverlayPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                                   int32_t sourceStride, int32_t destinationStride);

/* 'blnd' 58 OverlayWithOpacity8: stored under HasSSE. */
#define FENNICK_BLND_OVERLAY_WITH_OPACITY8 58
#define FENNICK_BLND_OVERLAY_WITH_OPACITY8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickOverlayWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows,
                                        int32_t columns, int32_t sourceStride, int32_t destinationStride,
                                        uint8_t opacity);

/* 'blnd' 57 ScreenWithOpacity8: stored under HasSSE. */
#define FENNICK_BLND_SCREEN_WITH_OPACITY8 57
#define FENNICK_BLND_SCREEN_WITH_OPACITY8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickScreenWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows,
                                       int32_t columns, int32_t sourceStride, int32_t destinationStride,
                                       uint8_t opacity);

/* 'blnd' 26 ScreenValueThroughMask8: stored under HasSSE. */
#define FENNICK_BLND_SCREEN_VALUE_THROUGH_MASK8 26
#define FENNICK_BLND_SCREEN_VALUE_THROUGH_MASK8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickScreenValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask,
                                            int32_t rows, int32_t columns, int32_t destinationStride,
                                            int32_t maskStride);

/* 'blnd' 27 ScreenPlanes8: stored under HasSSE.
   Rows of up to 4096 samples are read from stack copies, so a source that overlaps the
   destination is read as it was before the row. */
#define FENNICK_BLND_SCREEN_PLANES8 27
#define FENNICK_BLND_SCREEN_PLANES8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickScreenPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                                  int32_t sourceStride, int32_t destinationStride);

/* --- the SSE2 blend routines --------------------------------------------- */
/* 'blnd' 1 ScalePlane8: stored under HasSSE2.
   x = Mul8(factor, x); factor 0..255. */
#define FENNICK_BLND_SCALE_PLANE8 1
#define FENNICK_BLND_SCALE_PLANE8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickScalePlane8(uint8_t* plane, uint32_t rows, uint32_t columns, int32_t stride,
                                int16_t factor);

/* 'blnd' 3 BlendValueThroughMask8: stored under HasSSE2. */
#define FENNICK_BLND_BLEND_VALUE_THROUGH_MASK8 3
#define FENNICK_BLND_BLEND_VALUE_THROUGH_MASK8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickBlendValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask,
                                           int32_t rows, int32_t columns, int32_t destinationStride,
                                           int32_t maskStride);

/* 'blnd' 2 BlendThroughMask8: stored under HasSSE2. */
#define FENNICK_BLND_BLEND_THROUGH_MASK8 2
#define FENNICK_BLND_BLEND_THROUGH_MASK8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickBlendThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask,
                                      int32_t rows, int32_t columns, int32_t sourceStride,
                                      int32_t destinationStride, int32_t maskStride);

/* 'blnd' 30 CopyWhereMaskHigh8: stored under HasSSE2. */
#define FENNICK_BLND_COPY_WHERE_MASK_HIGH8 30
#define FENNICK_BLND_COPY_WHERE_MASK_HIGH8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickCopyWhereMaskHigh8(const uint8_t* source, uint8_t* destination, const uint8_t* mask,
                                       int32_t rows, int32_t columns, int32_t sourceStride,
                                       int32_t destinationStride, int32_t maskStride);

/* 'blnd' 31 FillWhereMaskHigh8: stored under HasSSE2. */
#define FENNICK_BLND_FILL_WHERE_MASK_HIGH8 31
#define FENNICK_BLND_FILL_WHERE_MASK_HIGH8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillWhereMaskHigh8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows,
                                       int32_t columns, int32_t destinationStride, int32_t maskStride);

/* 'blnd' 24 MultiplyInPlace8: stored under HasSSE2. */
#define FENNICK_BLND_MULTIPLY_IN_PLACE8 24
#define FENNICK_BLND_MULTIPLY_IN_PLACE8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickMultiplyInPlace8(const uint8_t* source, uint8_t* destination, int32_t rows,
                                     int32_t columns, int32_t sourceStride, int32_t destinationStride);

/* 'blnd' 28 MaxPlanes8: stored under HasSSE2. */
#define FENNICK_BLND_MAX_PLANES8 28
#define FENNICK_BLND_MAX_PLANES8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickMaxPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                               int32_t sourceStride, int32_t destinationStride);

/* 'blnd' 29 MinPlanes8: stored under HasSSE2. */
#define FENNICK_BLND_MIN_PLANES8 29
#define FENNICK_BLND_MIN_PLANES8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickMinPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                               int32_t sourceStride, int32_t destinationStride);

/* 'blnd' 53 CombineCoverageOver8: stored under HasSSE2. */
#define FENNICK_BLND_COMBINE_COVERAGE_OVER8 53
#define FENNICK_BLND_COMBINE_COVERAGE_OVER8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickCombineCoverageOver8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns,
                                         int32_t aStride, int32_t bStride);

/* 'blnd' 54 EraseThroughMask8: stored under HasSSE2. */
#define FENNICK_BLND_ERASE_THROUGH_MASK8 54
#define FENNICK_BLND_ERASE_THROUGH_MASK8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickEraseThroughMask8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride,
                                      int32_t bStride);

/* 'blnd' 96 CombineCoverageUnder8: stored under HasSSE2. */
#define FENNICK_BLND_COMBINE_COVERAGE_UNDER8 96
#define FENNICK_BLND_COMBINE_COVERAGE_UNDER8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickCombineCoverageUnder8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns,
                                          int32_t aStride, int32_t bStride);

/* 'blnd' 7 DarkenThroughMask8: stored under HasSSE2. */
#define FENNICK_BLND_DARKEN_THROUGH_MASK8 7
#define FENNICK_BLND_DARKEN_THROUGH_MASK8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickDarkenThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask,
                                       int32_t rows, int32_t columns, int32_t sourceStride,
                                       int32_t destinationStride, int32_t maskStride);

/* 'blnd' 8 DarkenValueThroughMask8: stored under HasSSE2. */
#define FENNICK_BLND_DARKEN_VALUE_THROUGH_MASK8 8
#define FENNICK_BLND_DARKEN_VALUE_THROUGH_MASK8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickDarkenValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask,
                                            int32_t rows, int32_t columns, int32_t destinationStride,
                                            int32_t maskStride);

/* 'blnd' 10 LightenThroughMask8: stored under HasSSE2. */
#define FENNICK_BLND_LIGHTEN_THROUGH_MASK8 10
#define FENNICK_BLND_LIGHTEN_THROUGH_MASK8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickLightenThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask,
                                        int32_t rows, int32_t columns, int32_t sourceStride,
                                        int32_t destinationStride, int32_t maskStride);

/* 'blnd' 11 LightenValueThroughMask8: stored under HasSSE2. */
#define FENNICK_BLND_LIGHTEN_VALUE_THROUGH_MASK8 11
#define FENNICK_BLND_LIGHTEN_VALUE_THROUGH_MASK8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickLightenValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask,
                                             int32_t rows, int32_t columns, int32_t destinationStride,
                                             int32_t maskStride);

/* 'blnd' 22 MultiplyThroughMask8: stored under HasSSE2. */
#define FENNICK_BLND_MULTIPLY_THROUGH_MASK8 22
#define FENNICK_BLND_MULTIPLY_THROUGH_MASK8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickMultiplyThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask,
                                         int32_t rows, int32_t columns, int32_t sourceStride,
                                         int32_t destinationStride, int32_t maskStride);

/* 'blnd' 261 MultiplyThroughMask16: stored under HasSSE2. */
#define FENNICK_BLND_MULTIPLY_THROUGH_MASK16 261
#define FENNICK_BLND_MULTIPLY_THROUGH_MASK16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickMultiplyThroughMask16(const uint16_t* source, uint16_t* destination, const uint16_t* mask,
                                          int32_t rows, int32_t columns, int32_t sourceStride,
                                          int32_t destinationStride, int32_t maskStride);

/* 'blnd' 66 ColorBurn8: stored under HasSSE2. */
#define FENNICK_BLND_COLOR_BURN8 66
#define FENNICK_BLND_COLOR_BURN8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickColorBurn8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows,
                               int32_t columns, int32_t aStride, int32_t destinationStride, int32_t bStride);

/* 'blnd' 72 MixCoverageThroughMask8: stored under HasSSE2.
   Also rewrites the mask plane. */
#define FENNICK_BLND_MIX_COVERAGE_THROUGH_MASK8 72
#define FENNICK_BLND_MIX_COVERAGE_THROUGH_MASK8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickMixCoverageThroughMask8(const uint8_t* source, uint8_t* destination, uint8_t* mask,
                                            int32_t rows, int32_t columns, int32_t sourceStride,
                                            int32_t destinationStride, int32_t maskStride);

/* 'blnd' 74 MultiplyPlanes8: stored under HasSSE2. */
#define FENNICK_BLND_MULTIPLY_PLANES8 74
#define FENNICK_BLND_MULTIPLY_PLANES8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickMultiplyPlanes8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows,
                                    int32_t columns, int32_t aStride, int32_t destinationStride,
                                    int32_t bStride);

/* 'blnd' 75 ComplementMultiply8: stored under HasSSE2. */
#define FENNICK_BLND_COMPLEMENT_MULTIPLY8 75
#define FENNICK_BLND_COMPLEMENT_MULTIPLY8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickComplementMultiply8(const uint8_t* a, uint8_t* destination, const uint8_t* b,
                                        int32_t rows, int32_t columns, int32_t aStride,
                                        int32_t destinationStride, int32_t bStride);

/* 'blnd' 97 MultiplyWithInversions8: stored under HasSSE2. */
#define FENNICK_BLND_MULTIPLY_WITH_INVERSIONS8 97
#define FENNICK_BLND_MULTIPLY_WITH_INVERSIONS8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickMultiplyWithInversions8(const uint8_t* a, const uint8_t* b, uint8_t* destination,
                                            int32_t rows, int32_t columns, int32_t aStride, int32_t bStride,
                                            int32_t destinationStride, uint8_t invertA, uint8_t invertB,
                                            uint8_t invertResult);

/* 'blnd' 106 FillWhereMaskZero8: stored under HasSSE2. */
#define FENNICK_BLND_FILL_WHERE_MASK_ZERO8 106
#define FENNICK_BLND_FILL_WHERE_MASK_ZERO8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillWhereMaskZero8(const uint8_t* mask, uint8_t* destination, int32_t rows,
                                       int32_t columns, int32_t maskStride, int32_t destinationStride,
                                       uint8_t value);

/* 'blnd' 115 SoftMinimum8: stored under HasSSE2. */
#define FENNICK_BLND_SOFT_MINIMUM8 115
#define FENNICK_BLND_SOFT_MINIMUM8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickSoftMinimum8(const uint8_t* a, const uint8_t* b, uint8_t* destination, int32_t rows,
                                 int32_t columns, int32_t aStride, int32_t bStride,
                                 int32_t destinationStride);

/* 'blnd' 193 ScalePlane16: stored under HasSSE2.
   x = (x * factor + 16384) >> 15; factor 0..32768. */
#define FENNICK_BLND_SCALE_PLANE16 193
#define FENNICK_BLND_SCALE_PLANE16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickScalePlane16(uint16_t* plane, uint32_t rows, int32_t columns, int32_t stride,
                                 uint16_t factor);

/* 'blnd' 235 BlendThroughMask16: stored under HasSSE2. */
#define FENNICK_BLND_BLEND_THROUGH_MASK16 235
#define FENNICK_BLND_BLEND_THROUGH_MASK16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickBlendThroughMask16(const uint16_t* source, uint16_t* destination, const uint16_t* mask,
                                       int32_t rows, int32_t columns, int32_t sourceStride,
                                       int32_t destinationStride, int32_t maskStride);

/* 'blnd' 194 MultiplyInPlace16: stored under HasSSE2. */
#define FENNICK_BLND_MULTIPLY_IN_PLACE16 194
#define FENNICK_BLND_MULTIPLY_IN_PLACE16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickMultiplyInPlace16(const uint16_t* source, uint16_t* destination, int32_t rows,
                                      int32_t columns, int32_t sourceStride, int32_t destinationStride);

/* 'blnd' 191 CombineCoverageOver16: stored under HasSSE2. */
#define FENNICK_BLND_COMBINE_COVERAGE_OVER16 191
#define FENNICK_BLND_COMBINE_COVERAGE_OVER16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickCombineCoverageOver16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns,
                                          int32_t aStride, int32_t bStride);

/* 'blnd' 192 EraseThroughMask16: stored under HasSSE2. */
#define FENNICK_BLND_ERASE_THROUGH_MASK16 192
#define FENNICK_BLND_ERASE_THROUGH_MASK16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickEraseThroughMask16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns,
                                       int32_t aStride, int32_t bStride);

/* 'blnd' 198 CombineCoverageUnder16: stored under HasSSE2. */
#define FENNICK_BLND_COMBINE_COVERAGE_UNDER16 198
#define FENNICK_BLND_COMBINE_COVERAGE_UNDER16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickCombineCoverageUnder16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns,
                                           int32_t aStride, int32_t bStride);

/* 'blnd' 216 DividePlanes16: stored under HasSSE2. */
#define FENNICK_BLND_DIVIDE_PLANES16 216
#define FENNICK_BLND_DIVIDE_PLANES16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickDividePlanes16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows,
                                   int32_t columns, int32_t aStride, int32_t destinationStride,
                                   int32_t bStride);

/* 'blnd' 218 ColorBurn16: stored under HasSSE2. */
#define FENNICK_BLND_COLOR_BURN16 218
#define FENNICK_BLND_COLOR_BURN16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickColorBurn16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows,
                                int32_t columns, int32_t aStride, int32_t destinationStride, int32_t bStride);

/* 'blnd' 219 MultiplyPlanes16: stored under HasSSE2. */
#define FENNICK_BLND_MULTIPLY_PLANES16 219
#define FENNICK_BLND_MULTIPLY_PLANES16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickMultiplyPlanes16(const uint16_t* a, uint16_t* destination, const uint16_t* b,
                                     int32_t rows, int32_t columns, int32_t aStride,
                                     int32_t destinationStride, int32_t bStride);

/* 'blnd' 221 ComplementMultiply16: stored under HasSSE2. */
#define FENNICK_BLND_COMPLEMENT_MULTIPLY16 221
#define FENNICK_BLND_COMPLEMENT_MULTIPLY16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickComplementMultiply16(const uint16_t* a, uint16_t* destination, const uint16_t* b,
                                         int32_t rows, int32_t columns, int32_t aStride,
                                         int32_t destinationStride, int32_t bStride);

/* 'blnd' 195 MultiplyWithInversions16: stored under HasSSE2. */
#define FENNICK_BLND_MULTIPLY_WITH_INVERSIONS16 195
#define FENNICK_BLND_MULTIPLY_WITH_INVERSIONS16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickMultiplyWithInversions16(const uint16_t* a, const uint16_t* b, uint16_t* destination,
                                             int32_t rows, int32_t columns, int32_t aStride, int32_t bStride,
                                             int32_t destinationStride, uint8_t invertA, uint8_t invertB,
                                             uint8_t invertResult);

/* 'blnd' 222 FillWhereMaskZero16: stored under HasSSE2. */
#define FENNICK_BLND_FILL_WHERE_MASK_ZERO16 222
#define FENNICK_BLND_FILL_WHERE_MASK_ZERO16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillWhereMaskZero16(const uint16_t* mask, uint16_t* destination, int32_t rows,
                                        int32_t columns, int32_t maskStride, int32_t destinationStride,
                                        uint16_t value);

/* 'blnd' 223 SoftMinimum16: stored under HasSSE2. */
#define FENNICK_BLND_SOFT_MINIMUM16 223
#define FENNICK_BLND_SOFT_MINIMUM16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickSoftMinimum16(const uint16_t* a, const uint16_t* b, uint16_t* destination, int32_t rows,
                                  int32_t columns, int32_t aStride, int32_t bStride,
                                  int32_t destinationStride);

/* 'blnd' 56 MultiplyWithOpacity8: stored under HasSSE2.
   No aligned head: whole blocks of 16 from the row start with unaligned access. */
#define FENNICK_BLND_MULTIPLY_WITH_OPACITY8 56
#define FENNICK_BLND_MULTIPLY_WITH_OPACITY8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickMultiplyWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows,
                                         int32_t columns, int32_t sourceStride, int32_t destinationStride,
                                         uint8_t opacity);

/* --- compositing of float layers: each reads one FennickFloatBlendRecord --- */
/* 'blnd' 279 DarkenFloat: stored under HasSSE2. */
#define FENNICK_BLND_DARKEN_FLOAT 279
#define FENNICK_BLND_DARKEN_FLOAT_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickDarkenFloat(const FennickFloatBlendRecord* record);

/* 'blnd' 278 LightenFloat: stored under HasSSE2. */
#define FENNICK_BLND_LIGHTEN_FLOAT 278
#define FENNICK_BLND_LIGHTEN_FLOAT_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickLightenFloat(const FennickFloatBlendRecord* record);

/* 'blnd' 322 OverlayFloat: stored under HasSSE2. */
#define FENNICK_BLND_OVERLAY_FLOAT 322
#define FENNICK_BLND_OVERLAY_FLOAT_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickOverlayFloat(const FennickFloatBlendRecord* record);

/* 'blnd' 277 DifferenceFloat: stored under HasSSE2. */
#define FENNICK_BLND_DIFFERENCE_FLOAT 277
#define FENNICK_BLND_DIFFERENCE_FLOAT_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickDifferenceFloat(const FennickFloatBlendRecord* record);

/* 'blnd' 280 AddFloat: stored under HasSSE2. */
#define FENNICK_BLND_ADD_FLOAT 280
#define FENNICK_BLND_ADD_FLOAT_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickAddFloat(const FennickFloatBlendRecord* record);

/* 'blnd' 291 MinPlanesFloat: stored under HasSSE2, then under HasSSE2.
   d = (d < s) ? d : s on float planes (strides in bytes, multiples of 4). */
#define FENNICK_BLND_MIN_PLANES_FLOAT 291
#define FENNICK_BLND_MIN_PLANES_FLOAT_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickMinPlanesFloat(const float* source, float* destination, int32_t rows, int32_t columns,
                                   int32_t sourceStride, int32_t destinationStride);

/* Host routines of 'blnd' that installed routines call through the live table: 291 and 292, the
   minimum and maximum of two float planes (FennickMinPlanesFloat's signature). */
#define FENNICK_BLND_HOST_MIN_PLANES_FLOAT 291
#define FENNICK_BLND_HOST_MAX_PLANES_FLOAT 292

/* Every slot the plug-in installs in 'blnd', in store order: X(slot, C type, routine). */
#define FENNICK_BLND_ROUTINES(X) \
  X(FENNICK_BLND_HARD_LIGHT_THROUGH_MASK8, FennickHardLightThroughMask8, HardLightThroughMask8) \
  X(FENNICK_BLND_HARD_LIGHT_VALUE_THROUGH_MASK8, FennickHardLightValueThroughMask8, HardLightValueThroughMask8) \
  X(FENNICK_BLND_HARD_LIGHT_PLANES8, FennickHardLightPlanes8, HardLightPlanes8) \
  X(FENNICK_BLND_HARD_LIGHT_WITH_OPACITY8, FennickHardLightWithOpacity8, HardLightWithOpacity8) \
  X(FENNICK_BLND_OVERLAY_THROUGH_MASK8, FennickOverlayThroughMask8, OverlayThroughMask8) \
  X(FENNICK_BLND_OVERLAY_VALUE_THROUGH_MASK8, FennickOverlayValueThroughMask8, OverlayValueThroughMask8) \
  X(FENNICK_BLND_OVERLAY_PLANES8, FennickOverlayPlanes8, OverlayPlanes8) \
  X(FENNICK_BLND_OVERLAY_WITH_OPACITY8, FennickOverlayWithOpacity8, OverlayWithOpacity8) \
  X(FENNICK_BLND_SCREEN_WITH_OPACITY8, FennickScreenWithOpacity8, ScreenWithOpacity8) \
  X(FENNICK_BLND_SCREEN_VALUE_THROUGH_MASK8, FennickScreenValueThroughMask8, ScreenValueThroughMask8) \
  X(FENNICK_BLND_SCREEN_PLANES8, FennickScreenPlanes8, ScreenPlanes8) \
  X(FENNICK_BLND_SCALE_PLANE8, FennickScalePlane8, ScalePlane8) \
  X(FENNICK_BLND_BLEND_VALUE_THROUGH_MASK8, FennickBlendValueThroughMask8, BlendValueThroughMask8) \
  X(FENNICK_BLND_BLEND_THROUGH_MASK8, FennickBlendThroughMask8, BlendThroughMask8) \
  X(FENNICK_BLND_COPY_WHERE_MASK_HIGH8, FennickCopyWhereMaskHigh8, CopyWhereMaskHigh8) \
  X(FENNICK_BLND_FILL_WHERE_MASK_HIGH8, FennickFillWhereMaskHigh8, FillWhereMaskHigh8) \
  X(FENNICK_BLND_MULTIPLY_IN_PLACE8, FennickMultiplyInPlace8, MultiplyInPlace8) \
  X(FENNICK_BLND_MAX_PLANES8, FennickMaxPlanes8, MaxPlanes8) \
  X(FENNICK_BLND_MIN_PLANES8, FennickMinPlanes8, MinPlanes8) \
  X(FENNICK_BLND_COMBINE_COVERAGE_OVER8, FennickCombineCoverageOver8, CombineCoverageOver8) \
  X(FENNICK_BLND_ERASE_THROUGH_MASK8, FennickEraseThroughMask8, EraseThroughMask8) \
  X(FENNICK_BLND_COMBINE_COVERAGE_UNDER8, FennickCombineCoverageUnder8, CombineCoverageUnder8) \
  X(FENNICK_BLND_DARKEN_THROUGH_MASK8, FennickDarkenThroughMask8, DarkenThroughMask8) \
  X(FENNICK_BLND_DARKEN_VALUE_THROUGH_MASK8, FennickDarkenValueThroughMask8, DarkenValueThroughMask8) \
  X(FENNICK_BLND_LIGHTEN_THROUGH_MASK8, FennickLightenThroughMask8, LightenThroughMask8) \
  X(FENNICK_BLND_LIGHTEN_VALUE_THROUGH_MASK8, FennickLightenValueThroughMask8, LightenValueThroughMask8) \
  X(FENNICK_BLND_MULTIPLY_THROUGH_MASK8, FennickMultiplyThroughMask8, MultiplyThroughMask8) \
  X(FENNICK_BLND_MULTIPLY_THROUGH_MASK16, FennickMultiplyThroughMask16, MultiplyThroughMask16) \
  X(FENNICK_BLND_COLOR_BURN8, FennickColorBurn8, ColorBurn8) \
  X(FENNICK_BLND_MIX_COVERAGE_THROUGH_MASK8, FennickMixCoverageThroughMask8, MixCoverageThroughMask8) \
  X(FENNICK_BLND_MULTIPLY_PLANES8, FennickMultiplyPlanes8, MultiplyPlanes8) \
  X(FENNICK_BLND_COMPLEMENT_MULTIPLY8, FennickComplementMultiply8, ComplementMultiply8) \
  X(FENNICK_BLND_MULTIPLY_WITH_INVERSIONS8, FennickMultiplyWithInversions8, MultiplyWithInversions8) \
  X(FENNICK_BLND_FILL_WHERE_MASK_ZERO8, FennickFillWhereMaskZero8, FillWhereMaskZero8) \
  X(FENNICK_BLND_SOFT_MINIMUM8, FennickSoftMinimum8, SoftMinimum8) \
  X(FENNICK_BLND_SCALE_PLANE16, FennickScalePlane16, ScalePlane16) \
  X(FENNICK_BLND_BLEND_THROUGH_MASK16, FennickBlendThroughMask16, BlendThroughMask16) \
  X(FENNICK_BLND_MULTIPLY_IN_PLACE16, FennickMultiplyInPlace16, MultiplyInPlace16) \
  X(FENNICK_BLND_COMBINE_COVERAGE_OVER16, FennickCombineCoverageOver16, CombineCoverageOver16) \
  X(FENNICK_BLND_ERASE_THROUGH_MASK16, FennickEraseThroughMask16, EraseThroughMask16) \
  X(FENNICK_BLND_COMBINE_COVERAGE_UNDER16, FennickCombineCoverageUnder16, CombineCoverageUnder16) \
  X(FENNICK_BLND_DIVIDE_PLANES16, FennickDividePlanes16, DividePlanes16) \
  X(FENNICK_BLND_COLOR_BURN16, FennickColorBurn16, ColorBurn16) \
  X(FENNICK_BLND_MULTIPLY_PLANES16, FennickMultiplyPlanes16, MultiplyPlanes16) \
  X(FENNICK_BLND_COMPLEMENT_MULTIPLY16, FennickComplementMultiply16, ComplementMultiply16) \
  X(FENNICK_BLND_MULTIPLY_WITH_INVERSIONS16, FennickMultiplyWithInversions16, MultiplyWithInversions16) \
  X(FENNICK_BLND_FILL_WHERE_MASK_ZERO16, FennickFillWhereMaskZero16, FillWhereMaskZero16) \
  X(FENNICK_BLND_SOFT_MINIMUM16, FennickSoftMinimum16, SoftMinimum16) \
  X(FENNICK_BLND_MULTIPLY_WITH_OPACITY8, FennickMultiplyWithOpacity8, MultiplyWithOpacity8) \
  X(FENNICK_BLND_DARKEN_FLOAT, FennickDarkenFloat, DarkenFloat) \
  X(FENNICK_BLND_LIGHTEN_FLOAT, FennickLightenFloat, LightenFloat) \
  X(FENNICK_BLND_OVERLAY_FLOAT, FennickOverlayFloat, OverlayFloat) \
  X(FENNICK_BLND_DIFFERENCE_FLOAT, FennickDifferenceFloat, DifferenceFloat) \
  X(FENNICK_BLND_ADD_FLOAT, FennickAddFloat, AddFloat) \
  X(FENNICK_BLND_MIN_PLANES_FLOAT, FennickMinPlanesFloat, MinPlanesFloat)
#define FENNICK_BLND_SLOT_COUNT 55

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* FENNICK_BLND_H */
