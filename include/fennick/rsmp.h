/* Fennick Routines: the 'rsmp' suite (resampling). */
#ifndef FENNICK_RSMP_H
#define FENNICK_RSMP_H

#include "fennick/fennick_base.h"

#define FENNICK_RSMP_CODE FENNICK_FOUR_CHAR_CODE('r', 's', 'm', 'p')
#define FENNICK_RSMP_VERSION 5
#define FENNICK_RSMP_MINIMUM_REVISION 9
/* The plug-in copies this many slots of the table at start-up; the host's table holds at least as many. */
#define FENNICK_RSMP_COPIED_SLOTS 62

/* Filter passes (slots 5, 6, 13, 26, 27): weights are signed 16-bit in units of 1/16384, taps (T)
   per phase, phase p at index p * T (at most 256 phases). Horizontal passes map output column x
   through offsets[x] (source samples) and phases[x]; vertical passes map output row r through
   rowIndices[r] and phases[r]. The first tap lies 1 - T/2 samples (rows) from the mapped position;
   the caller provides the source samples the taps reach. Strides are bytes, multiples of the sample
   size. Nothing is normalised or checked. */

#ifdef __cplusplus
extern "C" {
#endif

/* 'rsmp' 7 RescaleRows8: stored under HasSSE.
   Row i of the source placed at starts[i] / 256 with length spans[i] / 256 in output row i;
   128 phases of taps weights. Source rows carry margins: three samples before index 0 and the
   taps' reach after index sourceWidth + 2. */
#define FENNICK_RSMP_RESCALE_ROWS8 7
#define FENNICK_RSMP_RESCALE_ROWS8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickRescaleRows8(const uint8_t* source, uint8_t* destination, int32_t rows,
                                 int32_t sourceWidth, int32_t outputWidth, const int32_t* starts,
                                 const int32_t* spans, int32_t sourceStride, int32_t destinationStride,
                                 uint8_t nearest, int16_t taps, const int16_t* weights);

/* 'rsmp' 5 FilterHorizontal8: stored under HasSSE (FilterHorizontal8SSE), then under HasSSE2. */
#define FENNICK_RSMP_FILTER_HORIZONTAL8 5
#define FENNICK_RSMP_FILTER_HORIZONTAL8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFilterHorizontal8(const uint8_t* source, uint8_t* destination, int32_t rows,
                                      int32_t width, const int32_t* offsets, const uint8_t* phases,
                                      int32_t sourceStride, int32_t destinationStride, int16_t taps,
                                      const int16_t* weights);

/* 'rsmp' 6 FilterVertical8: stored under HasSSE (FilterVertical8SSE), then under HasSSE2. */
#define FENNICK_RSMP_FILTER_VERTICAL8 6
#define FENNICK_RSMP_FILTER_VERTICAL8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFilterVertical8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                                    const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                                    int32_t destinationStride, int16_t taps, const int16_t* weights);

/* 'rsmp' 18 SamplePoints1D8: stored under HasSSE.
   Samples at listed 16.16 positions; outputs outside [lo, hi) stay untouched. */
#define FENNICK_RSMP_SAMPLE_POINTS1_D8 18
#define FENNICK_RSMP_SAMPLE_POINTS1_D8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickSamplePoints1D8(const uint32_t* positions, const uint8_t* source, uint8_t* destination,
                                    int32_t rows, int32_t count, int32_t channels, int32_t sourceRowStride,
                                    int32_t sourceStep, int32_t destinationRowStride, int32_t destinationStep,
                                    uint32_t lo, uint32_t hi, uint16_t interpolate);

/* 'rsmp' 19 SamplePoints2D8: stored under HasSSE.
   Samples at listed 16.16 (x, y) positions; outputs outside the limits stay untouched. */
#define FENNICK_RSMP_SAMPLE_POINTS2_D8 19
#define FENNICK_RSMP_SAMPLE_POINTS2_D8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickSamplePoints2D8(const uint32_t* positions, const uint8_t* source, uint8_t* destination,
                                    int32_t rows, int32_t count, int32_t channels, int32_t xStep,
                                    int32_t yStride, int32_t destinationRowStride, int32_t destinationStep,
                                    uint32_t xlo, uint32_t xhi, uint32_t ylo, uint32_t yhi,
                                    uint16_t interpolate);

/* 'rsmp' 24 BoxReduce8: stored under HasSSE.
   Means of boxWidth x boxHeight boxes (both at least 1). At most 1500 output columns are reduced
   here, wider calls go to the host's own routine. Only forward layouts: sourceRowStride >=
   sourcePixelStep * width * boxWidth. */
#define FENNICK_RSMP_BOX_REDUCE8 24
#define FENNICK_RSMP_BOX_REDUCE8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickBoxReduce8(const uint8_t* source, uint8_t* destination, uint32_t rows, uint32_t width,
                               int32_t sourceRowStride, int32_t sourcePixelStep, int32_t destinationRowStride,
                               int32_t destinationPixelStep, uint32_t boxWidth, uint32_t boxHeight);

/* 'rsmp' 13 FilterHorizontal16: stored under HasSSE.
   Never produces values above 32768. */
#define FENNICK_RSMP_FILTER_HORIZONTAL16 13
#define FENNICK_RSMP_FILTER_HORIZONTAL16_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickFilterHorizontal16(const uint16_t* source, uint16_t* destination, int32_t rows,
                                       int32_t width, const int32_t* offsets, const uint8_t* phases,
                                       int32_t sourceStride, int32_t destinationStride, int16_t taps,
                                       const int16_t* weights);

/* 'rsmp' 3 AverageRowRuns8: stored under HasSSE2.
   Output row r averages the next runs[r] source rows, column by column (rounded, at times one
   below); a run of 0 writes nothing for that row. */
#define FENNICK_RSMP_AVERAGE_ROW_RUNS8 3
#define FENNICK_RSMP_AVERAGE_ROW_RUNS8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickAverageRowRuns8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                                    const uint32_t* runs, int32_t sourceStride, int32_t destinationStride);

/* 'rsmp' 27 FilterVerticalFloat: stored under HasSSE2 (FilterVerticalFloatByTap), then under HasSSE2.
   Float results in single precision, no rounding constant or clamp. */
#define FENNICK_RSMP_FILTER_VERTICAL_FLOAT 27
#define FENNICK_RSMP_FILTER_VERTICAL_FLOAT_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFilterVerticalFloat(const float* source, float* destination, int32_t rows, int32_t width,
                                        const uint32_t* rowIndices, const uint8_t* phases,
                                        int32_t sourceStride, int32_t destinationStride, int16_t taps,
                                        const int16_t* weights);

/* 'rsmp' 26 FilterHorizontalFloat: stored under HasSSE41. */
#define FENNICK_RSMP_FILTER_HORIZONTAL_FLOAT 26
#define FENNICK_RSMP_FILTER_HORIZONTAL_FLOAT_GATES (FENNICK_GATE_SSE41 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFilterHorizontalFloat(const float* source, float* destination, int32_t rows,
                                          int32_t width, const int32_t* offsets, const uint8_t* phases,
                                          int32_t sourceStride, int32_t destinationStride, int16_t taps,
                                          const int16_t* weights);

/* Every slot the plug-in installs in 'rsmp', in store order: X(slot, C type, routine). */
#define FENNICK_RSMP_ROUTINES(X) \
  X(FENNICK_RSMP_RESCALE_ROWS8, FennickRescaleRows8, RescaleRows8) \
  X(FENNICK_RSMP_FILTER_HORIZONTAL8, FennickFilterHorizontal8, FilterHorizontal8) \
  X(FENNICK_RSMP_FILTER_VERTICAL8, FennickFilterVertical8, FilterVertical8) \
  X(FENNICK_RSMP_SAMPLE_POINTS1_D8, FennickSamplePoints1D8, SamplePoints1D8) \
  X(FENNICK_RSMP_SAMPLE_POINTS2_D8, FennickSamplePoints2D8, SamplePoints2D8) \
  X(FENNICK_RSMP_BOX_REDUCE8, FennickBoxReduce8, BoxReduce8) \
  X(FENNICK_RSMP_FILTER_HORIZONTAL16, FennickFilterHorizontal16, FilterHorizontal16) \
  X(FENNICK_RSMP_AVERAGE_ROW_RUNS8, FennickAverageRowRuns8, AverageRowRuns8) \
  X(FENNICK_RSMP_FILTER_VERTICAL_FLOAT, FennickFilterVerticalFloat, FilterVerticalFloat) \
  X(FENNICK_RSMP_FILTER_HORIZONTAL_FLOAT, FennickFilterHorizontalFloat, FilterHorizontalFloat)
#define FENNICK_RSMP_SLOT_COUNT 10

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* FENNICK_RSMP_H */
