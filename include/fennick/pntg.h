/* Fennick Routines: the 'pntg' suite (painting through masks and coverage accumulation). */
#ifndef FENNICK_PNTG_H
#define FENNICK_PNTG_H

#include "fennick/fennick_base.h"

#define FENNICK_PNTG_CODE FENNICK_FOUR_CHAR_CODE('p', 'n', 't', 'g')
#define FENNICK_PNTG_VERSION 11
#define FENNICK_PNTG_MINIMUM_REVISION 92
/* The plug-in copies this many slots of the table at start-up; the host's table holds at least as many. */
#define FENNICK_PNTG_COPIED_SLOTS 151

/* Mask, source and share planes belong to a plane set; destinations and coverage planes come with
   their own byte stride. Arguments row and col select the block's first sample in the plane set,
   rows and width its size. 8-bit routines round with the host's noise table (register it through
   'core' 3 first: at least 12281 bytes, with memory readable for one window, width or 2 * width
   bytes, past its period); 16-bit routines round arithmetically. 16-bit samples are 0..32768 and
   need even row strides. The Planes3 and Planes4 forms paint each destination in turn. */

/* The host's description of equally sized planes stacked in memory: only the base (byte 0), the
   row stride (byte 16) and the plane stride (byte 24) are read, byte by byte, so the record needs no
   alignment and may end at byte 28. Sample (p, y, x) lies at base + p * planeStride +
   y * rowStride + x * sample size. */
typedef struct FennickPlaneSetRecord {
  uint8_t* base;
  uint8_t unread8[8];
  int32_t rowStride;
  uint8_t unread20[4];
  uint32_t planeStride;
} FennickPlaneSetRecord;
FENNICK_LAYOUT_CHECK(plane_set_row_stride, offsetof(FennickPlaneSetRecord, rowStride) == 16);
FENNICK_LAYOUT_CHECK(plane_set_plane_stride, offsetof(FennickPlaneSetRecord, planeStride) == 24);

#ifdef __cplusplus
extern "C" {
#endif

/* 'pntg' 10 PaintColorOpacity8: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_COLOR_OPACITY8 10
#define FENNICK_PNTG_PAINT_COLOR_OPACITY8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintColorOpacity8(int32_t maskPlane, int32_t row, int32_t col, int32_t rows,
                                       int32_t width, uint8_t* destination, int32_t destinationStride,
                                       int32_t value, uint16_t opacity,
                                       const FennickPlaneSetRecord* planeSet);

/* 'pntg' 28 PaintColorOpacity8Planes3: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_COLOR_OPACITY8_PLANES3 28
#define FENNICK_PNTG_PAINT_COLOR_OPACITY8_PLANES3_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintColorOpacity8Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows,
                                              int32_t width, uint8_t* destination0, uint8_t* destination1,
                                              uint8_t* destination2, int32_t destinationStride,
                                              int32_t value0, int32_t value1, int32_t value2,
                                              uint16_t opacity, const FennickPlaneSetRecord* planeSet);

/* 'pntg' 29 PaintColorOpacity8Planes4: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_COLOR_OPACITY8_PLANES4 29
#define FENNICK_PNTG_PAINT_COLOR_OPACITY8_PLANES4_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintColorOpacity8Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows,
                                              int32_t width, uint8_t* destination0, uint8_t* destination1,
                                              uint8_t* destination2, uint8_t* destination3,
                                              int32_t destinationStride, int32_t value0, int32_t value1,
                                              int32_t value2, int32_t value3, uint16_t opacity,
                                              const FennickPlaneSetRecord* planeSet);

/* 'pntg' 61 PaintColorOpacity16: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_COLOR_OPACITY16 61
#define FENNICK_PNTG_PAINT_COLOR_OPACITY16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintColorOpacity16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows,
                                        int32_t width, uint16_t* destination, int32_t destinationStride,
                                        int32_t value, uint16_t opacity,
                                        const FennickPlaneSetRecord* planeSet);

/* 'pntg' 62 PaintColorOpacity16Planes3: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_COLOR_OPACITY16_PLANES3 62
#define FENNICK_PNTG_PAINT_COLOR_OPACITY16_PLANES3_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintColorOpacity16Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows,
                                               int32_t width, uint16_t* destination0, uint16_t* destination1,
                                               uint16_t* destination2, int32_t destinationStride,
                                               int32_t value0, int32_t value1, int32_t value2,
                                               uint16_t opacity, const FennickPlaneSetRecord* planeSet);

/* 'pntg' 63 PaintColorOpacity16Planes4: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_COLOR_OPACITY16_PLANES4 63
#define FENNICK_PNTG_PAINT_COLOR_OPACITY16_PLANES4_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintColorOpacity16Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows,
                                               int32_t width, uint16_t* destination0, uint16_t* destination1,
                                               uint16_t* destination2, uint16_t* destination3,
                                               int32_t destinationStride, int32_t value0, int32_t value1,
                                               int32_t value2, int32_t value3, uint16_t opacity,
                                               const FennickPlaneSetRecord* planeSet);

/* 'pntg' 4 PaintColor8: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_COLOR8 4
#define FENNICK_PNTG_PAINT_COLOR8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintColor8(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                                uint8_t* destination, int32_t destinationStride, int32_t value,
                                const FennickPlaneSetRecord* planeSet);

/* 'pntg' 26 PaintColor8Planes3: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_COLOR8_PLANES3 26
#define FENNICK_PNTG_PAINT_COLOR8_PLANES3_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintColor8Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows,
                                       int32_t width, uint8_t* destination0, uint8_t* destination1,
                                       uint8_t* destination2, int32_t destinationStride, int32_t value0,
                                       int32_t value1, int32_t value2, const FennickPlaneSetRecord* planeSet);

/* 'pntg' 27 PaintColor8Planes4: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_COLOR8_PLANES4 27
#define FENNICK_PNTG_PAINT_COLOR8_PLANES4_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintColor8Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows,
                                       int32_t width, uint8_t* destination0, uint8_t* destination1,
                                       uint8_t* destination2, uint8_t* destination3,
                                       int32_t destinationStride, int32_t value0, int32_t value1,
                                       int32_t value2, int32_t value3, const FennickPlaneSetRecord* planeSet);

/* 'pntg' 55 PaintColor16: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_COLOR16 55
#define FENNICK_PNTG_PAINT_COLOR16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintColor16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                                 uint16_t* destination, int32_t destinationStride, int32_t value,
                                 const FennickPlaneSetRecord* planeSet);

/* 'pntg' 56 PaintColor16Planes3: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_COLOR16_PLANES3 56
#define FENNICK_PNTG_PAINT_COLOR16_PLANES3_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintColor16Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows,
                                        int32_t width, uint16_t* destination0, uint16_t* destination1,
                                        uint16_t* destination2, int32_t destinationStride, int32_t value0,
                                        int32_t value1, int32_t value2,
                                        const FennickPlaneSetRecord* planeSet);

/* 'pntg' 57 PaintColor16Planes4: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_COLOR16_PLANES4 57
#define FENNICK_PNTG_PAINT_COLOR16_PLANES4_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintColor16Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows,
                                        int32_t width, uint16_t* destination0, uint16_t* destination1,
                                        uint16_t* destination2, uint16_t* destination3,
                                        int32_t destinationStride, int32_t value0, int32_t value1,
                                        int32_t value2, int32_t value3,
                                        const FennickPlaneSetRecord* planeSet);

/* 'pntg' 5 LightenColor8: stored under HasSSE2.
   Never darkens. */
#define FENNICK_PNTG_LIGHTEN_COLOR8 5
#define FENNICK_PNTG_LIGHTEN_COLOR8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickLightenColor8(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                                  uint8_t* destination, int32_t destinationStride, int32_t value,
                                  const FennickPlaneSetRecord* planeSet);

/* 'pntg' 81 LightenColor16: stored under HasSSE2. */
#define FENNICK_PNTG_LIGHTEN_COLOR16 81
#define FENNICK_PNTG_LIGHTEN_COLOR16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickLightenColor16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                                   uint16_t* destination, int32_t destinationStride, int32_t value,
                                   const FennickPlaneSetRecord* planeSet);

/* 'pntg' 7 FillAboveThreshold8: stored under HasSSE2. */
#define FENNICK_PNTG_FILL_ABOVE_THRESHOLD8 7
#define FENNICK_PNTG_FILL_ABOVE_THRESHOLD8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillAboveThreshold8(int32_t maskPlane, uint8_t threshold, int32_t row, int32_t col,
                                        int32_t rows, int32_t width, uint8_t* destination,
                                        int32_t destinationStride, int32_t value,
                                        const FennickPlaneSetRecord* planeSet);

/* 'pntg' 24 FillAboveThreshold8Planes3: stored under HasSSE2. */
#define FENNICK_PNTG_FILL_ABOVE_THRESHOLD8_PLANES3 24
#define FENNICK_PNTG_FILL_ABOVE_THRESHOLD8_PLANES3_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillAboveThreshold8Planes3(int32_t maskPlane, uint8_t threshold, int32_t row, int32_t col,
                                               int32_t rows, int32_t width, uint8_t* destination0,
                                               uint8_t* destination1, uint8_t* destination2,
                                               int32_t destinationStride, int32_t value0, int32_t value1,
                                               int32_t value2, const FennickPlaneSetRecord* planeSet);

/* 'pntg' 25 FillAboveThreshold8Planes4: stored under HasSSE2. */
#define FENNICK_PNTG_FILL_ABOVE_THRESHOLD8_PLANES4 25
#define FENNICK_PNTG_FILL_ABOVE_THRESHOLD8_PLANES4_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillAboveThreshold8Planes4(int32_t maskPlane, uint8_t threshold, int32_t row, int32_t col,
                                               int32_t rows, int32_t width, uint8_t* destination0,
                                               uint8_t* destination1, uint8_t* destination2,
                                               uint8_t* destination3, int32_t destinationStride,
                                               int32_t value0, int32_t value1, int32_t value2, int32_t value3,
                                               const FennickPlaneSetRecord* planeSet);

/* 'pntg' 58 FillAboveThreshold16: stored under HasSSE2. */
#define FENNICK_PNTG_FILL_ABOVE_THRESHOLD16 58
#define FENNICK_PNTG_FILL_ABOVE_THRESHOLD16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillAboveThreshold16(int32_t maskPlane, uint16_t threshold, int32_t row, int32_t col,
                                         int32_t rows, int32_t width, uint16_t* destination,
                                         int32_t destinationStride, int32_t value,
                                         const FennickPlaneSetRecord* planeSet);

/* 'pntg' 59 FillAboveThreshold16Planes3: stored under HasSSE2. */
#define FENNICK_PNTG_FILL_ABOVE_THRESHOLD16_PLANES3 59
#define FENNICK_PNTG_FILL_ABOVE_THRESHOLD16_PLANES3_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillAboveThreshold16Planes3(int32_t maskPlane, uint16_t threshold, int32_t row,
                                                int32_t col, int32_t rows, int32_t width,
                                                uint16_t* destination0, uint16_t* destination1,
                                                uint16_t* destination2, int32_t destinationStride,
                                                int32_t value0, int32_t value1, int32_t value2,
                                                const FennickPlaneSetRecord* planeSet);

/* 'pntg' 60 FillAboveThreshold16Planes4: stored under HasSSE2. */
#define FENNICK_PNTG_FILL_ABOVE_THRESHOLD16_PLANES4 60
#define FENNICK_PNTG_FILL_ABOVE_THRESHOLD16_PLANES4_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillAboveThreshold16Planes4(int32_t maskPlane, uint16_t threshold, int32_t row,
                                                int32_t col, int32_t rows, int32_t width,
                                                uint16_t* destination0, uint16_t* destination1,
                                                uint16_t* destination2, uint16_t* destination3,
                                                int32_t destinationStride, int32_t value0, int32_t value1,
                                                int32_t value2, int32_t value3,
                                                const FennickPlaneSetRecord* planeSet);

/* 'pntg' 17 PaintSource8: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_SOURCE8 17
#define FENNICK_PNTG_PAINT_SOURCE8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintSource8(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col,
                                 int32_t rows, int32_t width, uint8_t* destination, int32_t destinationStride,
                                 const FennickPlaneSetRecord* planeSet);

/* 'pntg' 34 PaintSource8Planes3: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_SOURCE8_PLANES3 34
#define FENNICK_PNTG_PAINT_SOURCE8_PLANES3_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintSource8Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col,
                                        int32_t rows, int32_t width, uint8_t* destination0,
                                        uint8_t* destination1, uint8_t* destination2,
                                        int32_t destinationStride, const FennickPlaneSetRecord* planeSet);

/* 'pntg' 35 PaintSource8Planes4: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_SOURCE8_PLANES4 35
#define FENNICK_PNTG_PAINT_SOURCE8_PLANES4_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintSource8Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col,
                                        int32_t rows, int32_t width, uint8_t* destination0,
                                        uint8_t* destination1, uint8_t* destination2, uint8_t* destination3,
                                        int32_t destinationStride, const FennickPlaneSetRecord* planeSet);

/* 'pntg' 84 PaintSource16: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_SOURCE16 84
#define FENNICK_PNTG_PAINT_SOURCE16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintSource16(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col,
                                  int32_t rows, int32_t width, uint16_t* destination,
                                  int32_t destinationStride, const FennickPlaneSetRecord* planeSet);

/* 'pntg' 85 PaintSource16Planes3: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_SOURCE16_PLANES3 85
#define FENNICK_PNTG_PAINT_SOURCE16_PLANES3_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintSource16Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col,
                                         int32_t rows, int32_t width, uint16_t* destination0,
                                         uint16_t* destination1, uint16_t* destination2,
                                         int32_t destinationStride, const FennickPlaneSetRecord* planeSet);

/* 'pntg' 86 PaintSource16Planes4: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_SOURCE16_PLANES4 86
#define FENNICK_PNTG_PAINT_SOURCE16_PLANES4_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintSource16Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col,
                                         int32_t rows, int32_t width, uint16_t* destination0,
                                         uint16_t* destination1, uint16_t* destination2,
                                         uint16_t* destination3, int32_t destinationStride,
                                         const FennickPlaneSetRecord* planeSet);

/* 'pntg' 13 PaintSourceOpacity8: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_SOURCE_OPACITY8 13
#define FENNICK_PNTG_PAINT_SOURCE_OPACITY8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintSourceOpacity8(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col,
                                        int32_t rows, int32_t width, uint8_t* destination,
                                        int32_t destinationStride, uint16_t opacity,
                                        const FennickPlaneSetRecord* planeSet);

/* 'pntg' 36 PaintSourceOpacity8Planes3: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_SOURCE_OPACITY8_PLANES3 36
#define FENNICK_PNTG_PAINT_SOURCE_OPACITY8_PLANES3_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintSourceOpacity8Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row,
                                               int32_t col, int32_t rows, int32_t width,
                                               uint8_t* destination0, uint8_t* destination1,
                                               uint8_t* destination2, int32_t destinationStride,
                                               uint16_t opacity, const FennickPlaneSetRecord* planeSet);

/* 'pntg' 37 PaintSourceOpacity8Planes4: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_SOURCE_OPACITY8_PLANES4 37
#define FENNICK_PNTG_PAINT_SOURCE_OPACITY8_PLANES4_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintSourceOpacity8Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row,
                                               int32_t col, int32_t rows, int32_t width,
                                               uint8_t* destination0, uint8_t* destination1,
                                               uint8_t* destination2, uint8_t* destination3,
                                               int32_t destinationStride, uint16_t opacity,
                                               const FennickPlaneSetRecord* planeSet);

/* 'pntg' 87 PaintSourceOpacity16: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_SOURCE_OPACITY16 87
#define FENNICK_PNTG_PAINT_SOURCE_OPACITY16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintSourceOpacity16(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col,
                                         int32_t rows, int32_t width, uint16_t* destination,
                                         int32_t destinationStride, uint16_t opacity,
                                         const FennickPlaneSetRecord* planeSet);

/* 'pntg' 88 PaintSourceOpacity16Planes3: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_SOURCE_OPACITY16_PLANES3 88
#define FENNICK_PNTG_PAINT_SOURCE_OPACITY16_PLANES3_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintSourceOpacity16Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row,
                                                int32_t col, int32_t rows, int32_t width,
                                                uint16_t* destination0, uint16_t* destination1,
                                                uint16_t* destination2, int32_t destinationStride,
                                                uint16_t opacity, const FennickPlaneSetRecord* planeSet);

/* 'pntg' 89 PaintSourceOpacity16Planes4: stored under HasSSE2. */
#define FENNICK_PNTG_PAINT_SOURCE_OPACITY16_PLANES4 89
#define FENNICK_PNTG_PAINT_SOURCE_OPACITY16_PLANES4_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPaintSourceOpacity16Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row,
                                                int32_t col, int32_t rows, int32_t width,
                                                uint16_t* destination0, uint16_t* destination1,
                                                uint16_t* destination2, uint16_t* destination3,
                                                int32_t destinationStride, uint16_t opacity,
                                                const FennickPlaneSetRecord* planeSet);

/* 'pntg' 18 FadePlanes8: stored under HasSSE2.
   Plane destinationPlane + i fades toward plane sourcePlane + i, for i < planeCount. */
#define FENNICK_PNTG_FADE_PLANES8 18
#define FENNICK_PNTG_FADE_PLANES8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFadePlanes8(int32_t sourcePlane, int32_t destinationPlane, int32_t planeCount,
                                int32_t row, int32_t col, int32_t rows, int32_t width, int32_t opacity,
                                const FennickPlaneSetRecord* planeSet);

/* 'pntg' 38 AccumulateCoverage8: stored under HasSSE2.
   The union of mask and coverage, and the mask's share of it in the share plane. */
#define FENNICK_PNTG_ACCUMULATE_COVERAGE8 38
#define FENNICK_PNTG_ACCUMULATE_COVERAGE8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickAccumulateCoverage8(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col,
                                        int32_t rows, int32_t width, uint8_t* coverage,
                                        int32_t coverageStride, const FennickPlaneSetRecord* planeSet);

/* 'pntg' 9 RaiseAboveThreshold8: stored under HasSSE2. */
#define FENNICK_PNTG_RAISE_ABOVE_THRESHOLD8 9
#define FENNICK_PNTG_RAISE_ABOVE_THRESHOLD8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickRaiseAboveThreshold8(int32_t maskPlane, int32_t threshold, int32_t row, int32_t col,
                                         int32_t rows, int32_t width, uint8_t* destination,
                                         int32_t destinationStride, int32_t value,
                                         const FennickPlaneSetRecord* planeSet);

/* 'pntg' 92 FadePlanes16: stored under HasSSE2. */
#define FENNICK_PNTG_FADE_PLANES16 92
#define FENNICK_PNTG_FADE_PLANES16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFadePlanes16(int32_t sourcePlane, int32_t destinationPlane, int32_t planeCount,
                                 int32_t row, int32_t col, int32_t rows, int32_t width, int32_t opacity,
                                 const FennickPlaneSetRecord* planeSet);

/* 'pntg' 79 AccumulateCoverage16: stored under HasSSE2. */
#define FENNICK_PNTG_ACCUMULATE_COVERAGE16 79
#define FENNICK_PNTG_ACCUMULATE_COVERAGE16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickAccumulateCoverage16(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col,
                                         int32_t rows, int32_t width, uint16_t* coverage,
                                         int32_t coverageStride, const FennickPlaneSetRecord* planeSet);

/* Every slot the plug-in installs in 'pntg', in store order: X(slot, C type, routine). */
#define FENNICK_PNTG_ROUTINES(X) \
  X(FENNICK_PNTG_PAINT_COLOR_OPACITY8, FennickPaintColorOpacity8, PaintColorOpacity8) \
  X(FENNICK_PNTG_PAINT_COLOR_OPACITY8_PLANES3, FennickPaintColorOpacity8Planes3, PaintColorOpacity8Planes3) \
  X(FENNICK_PNTG_PAINT_COLOR_OPACITY8_PLANES4, FennickPaintColorOpacity8Planes4, PaintColorOpacity8Planes4) \
  X(FENNICK_PNTG_PAINT_COLOR_OPACITY16, FennickPaintColorOpacity16, PaintColorOpacity16) \
  X(FENNICK_PNTG_PAINT_COLOR_OPACITY16_PLANES3, FennickPaintColorOpacity16Planes3, PaintColorOpacity16Planes3) \
  X(FENNICK_PNTG_PAINT_COLOR_OPACITY16_PLANES4, FennickPaintColorOpacity16Planes4, PaintColorOpacity16Planes4) \
  X(FENNICK_PNTG_PAINT_COLOR8, FennickPaintColor8, PaintColor8) \
  X(FENNICK_PNTG_PAINT_COLOR8_PLANES3, FennickPaintColor8Planes3, PaintColor8Planes3) \
  X(FENNICK_PNTG_PAINT_COLOR8_PLANES4, FennickPaintColor8Planes4, PaintColor8Planes4) \
  X(FENNICK_PNTG_PAINT_COLOR16, FennickPaintColor16, PaintColor16) \
  X(FENNICK_PNTG_PAINT_COLOR16_PLANES3, FennickPaintColor16Planes3, PaintColor16Planes3) \
  X(FENNICK_PNTG_PAINT_COLOR16_PLANES4, FennickPaintColor16Planes4, PaintColor16Planes4) \
  X(FENNICK_PNTG_LIGHTEN_COLOR8, FennickLightenColor8, LightenColor8) \
  X(FENNICK_PNTG_LIGHTEN_COLOR16, FennickLightenColor16, LightenColor16) \
  X(FENNICK_PNTG_FILL_ABOVE_THRESHOLD8, FennickFillAboveThreshold8, FillAboveThreshold8) \
  X(FENNICK_PNTG_FILL_ABOVE_THRESHOLD8_PLANES3, FennickFillAboveThreshold8Planes3, FillAboveThreshold8Planes3) \
  X(FENNICK_PNTG_FILL_ABOVE_THRESHOLD8_PLANES4, FennickFillAboveThreshold8Planes4, FillAboveThreshold8Planes4) \
  X(FENNICK_PNTG_FILL_ABOVE_THRESHOLD16, FennickFillAboveThreshold16, FillAboveThreshold16) \
  X(FENNICK_PNTG_FILL_ABOVE_THRESHOLD16_PLANES3, FennickFillAboveThreshold16Planes3, FillAboveThreshold16Planes3) \
  X(FENNICK_PNTG_FILL_ABOVE_THRESHOLD16_PLANES4, FennickFillAboveThreshold16Planes4, FillAboveThreshold16Planes4) \
  X(FENNICK_PNTG_PAINT_SOURCE8, FennickPaintSource8, PaintSource8) \
  X(FENNICK_PNTG_PAINT_SOURCE8_PLANES3, FennickPaintSource8Planes3, PaintSource8Planes3) \
  X(FENNICK_PNTG_PAINT_SOURCE8_PLANES4, FennickPaintSource8Planes4, PaintSource8Planes4) \
  X(FENNICK_PNTG_PAINT_SOURCE16, FennickPaintSource16, PaintSource16) \
  X(FENNICK_PNTG_PAINT_SOURCE16_PLANES3, FennickPaintSource16Planes3, PaintSource16Planes3) \
  X(FENNICK_PNTG_PAINT_SOURCE16_PLANES4, FennickPaintSource16Planes4, PaintSource16Planes4) \
  X(FENNICK_PNTG_PAINT_SOURCE_OPACITY8, FennickPaintSourceOpacity8, PaintSourceOpacity8) \
  X(FENNICK_PNTG_PAINT_SOURCE_OPACITY8_PLANES3, FennickPaintSourceOpacity8Planes3, PaintSourceOpacity8Planes3) \
  X(FENNICK_PNTG_PAINT_SOURCE_OPACITY8_PLANES4, FennickPaintSourceOpacity8Planes4, PaintSourceOpacity8Planes4) \
  X(FENNICK_PNTG_PAINT_SOURCE_OPACITY16, FennickPaintSourceOpacity16, PaintSourceOpacity16) \
  X(FENNICK_PNTG_PAINT_SOURCE_OPACITY16_PLANES3, FennickPaintSourceOpacity16Planes3, PaintSourceOpacity16Planes3) \
  X(FENNICK_PNTG_PAINT_SOURCE_OPACITY16_PLANES4, FennickPaintSourceOpacity16Planes4, PaintSourceOpacity16Planes4) \
  X(FENNICK_PNTG_FADE_PLANES8, FennickFadePlanes8, FadePlanes8) \
  X(FENNICK_PNTG_ACCUMULATE_COVERAGE8, FennickAccumulateCoverage8, AccumulateCoverage8) \
  X(FENNICK_PNTG_RAISE_ABOVE_THRESHOLD8, FennickRaiseAboveThreshold8, RaiseAboveThreshold8) \
  X(FENNICK_PNTG_FADE_PLANES16, FennickFadePlanes16, FadePlanes16) \
  X(FENNICK_PNTG_ACCUMULATE_COVERAGE16, FennickAccumulateCoverage16, AccumulateCoverage16)
#define FENNICK_PNTG_SLOT_COUNT 37

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* FENNICK_PNTG_H */
