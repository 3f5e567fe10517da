/* Fennick Routines: the 'filt' suite (filters and descriptor matching). */
#ifndef FENNICK_FILT_H
#define FENNICK_FILT_H

#include "fennick/fennick_base.h"

#define FENNICK_FILT_CODE FENNICK_FOUR_CHAR_CODE('f', 'i', 'l', 't')
#define FENNICK_FILT_VERSION 9
#define FENNICK_FILT_MINIMUM_REVISION 60
/* The plug-in copies this many slots of the table at start-up; the host's table holds at least as many. */
#define FENNICK_FILT_COPIED_SLOTS 352

/* Planes as in 'blnd': signed byte strides, even for 16-bit planes. Window filters take the address
   of the source sample under the first output and read a margin around the block that the caller
   provides; radii beyond a routine's working storage go to the host's own routine of the slot. */

/* The vertical kernel record of ConvolveColumns8/16: the radius r at byte 80 and 2r + 1 weights
   from byte 84, one per 32-bit word, of which the low 16 bits count (units of 1/256). */
typedef struct FennickColumnKernelRecord {
  uint8_t unread[80];
  uint32_t radius;
  uint32_t weights[1]; /* 2 * radius + 1 words */
} FennickColumnKernelRecord;
FENNICK_LAYOUT_CHECK(column_kernel_weights, offsetof(FennickColumnKernelRecord, weights) == 84);

/* The kernel of ShapedMean16. */
typedef struct FennickShapedKernel {
  uint32_t rows;          /* H */
  int32_t columns;        /* W */
  uint32_t weightStride;  /* bytes between weight rows */
  uint32_t reserved12;
  const uint8_t* weights; /* H rows of W weights */
  uint32_t divisor;       /* T */
  uint32_t reserved28;
  const uint32_t* spans;  /* H pairs (first, end) of the columns that may weigh */
  const int16_t* differences; /* per kernel row: a count c, then c pairs (column offset, weight change) */
} FennickShapedKernel;
/* The parameter record of ShapedMean16: only the kernel address at byte 24 is read. */
typedef struct FennickShapedMeanRecord {
  uint8_t unread[24];
  const FennickShapedKernel* kernel;
} FennickShapedMeanRecord;
FENNICK_LAYOUT_CHECK(shaped_kernel_differences, offsetof(FennickShapedKernel, differences) == 40);
FENNICK_LAYOUT_CHECK(shaped_mean_kernel, offsetof(FennickShapedMeanRecord, kernel) == 24);

/* One pair appended by MatchDescriptors128 (bytes 20..23 are never written). */
typedef struct FennickMatchRecord {
  int64_t first;  /* index in the first set */
  int64_t second; /* index in the second set */
  float score;
  uint32_t unset;
} FennickMatchRecord;
/* The host's growable match list. Its storage comes from the process's global C++ operator new and
   is released with operator delete: the routine grows it that way when it is full. */
typedef struct FennickMatchList {
  FennickMatchRecord* first;      /* first record */
  FennickMatchRecord* used;       /* one past the last record in use */
  FennickMatchRecord* storageEnd; /* one past the last record of storage */
} FennickMatchList;
FENNICK_LAYOUT_CHECK(match_record_size, sizeof(FennickMatchRecord) == 24);
FENNICK_LAYOUT_CHECK(match_list_size, sizeof(FennickMatchList) == 24);

/* The parameter record of RangeWeightedMean8; only these fields are read. */
typedef struct FennickRangeWeightParameters {
  uint8_t unread0[8];
  int32_t radius; /* R: the window is (2R + 1) x (2R + 1) */
  uint8_t unread1[4];
  int32_t range;  /* t */
  uint8_t unread2[4];
  const float* weights; /* address of Wt[0] of Wt[-255 .. 255] */
} FennickRangeWeightParameters;
FENNICK_LAYOUT_CHECK(range_weight_weights, offsetof(FennickRangeWeightParameters, weights) == 24);

#define FENNICK_DESCRIPTOR_BYTES 128

#ifdef __cplusplus
extern "C" {
#endif

/* 'filt' 12 LocalDeviation8: always stored.
   out = floor(sqrt((9 * sum p^2 - (sum p)^2) / 21)) over each 3 x 3 neighbourhood; one-sample
   margin around the block. Calls host 'core' 0 once on entry. */
#define FENNICK_FILT_LOCAL_DEVIATION8 12
#define FENNICK_FILT_LOCAL_DEVIATION8_GATES (FENNICK_GATE_ALWAYS | FENNICK_GATE_FAST_AVX2)
typedef void FennickLocalDeviation8(const uint8_t* source, uint8_t* destination, int32_t rows,
                                    int32_t columns, int32_t sourceStride, int32_t destinationStride);

/* 'filt' 34 BoxMeanVertical8: stored under HasSSE.
   Mean of the height (at least 1) samples from each source sample downward; rows + height - 1
   source rows are read. */
#define FENNICK_FILT_BOX_MEAN_VERTICAL8 34
#define FENNICK_FILT_BOX_MEAN_VERTICAL8_GATES (FENNICK_GATE_SSE | FENNICK_GATE_FAST_AVX2)
typedef void FennickBoxMeanVertical8(const uint8_t* source, uint8_t* destination, int32_t rows,
                                     int32_t columns, int32_t sourceStride, int32_t destinationStride,
                                     int32_t height);

/* 'filt' 28 ConvolveColumns8: stored under HasSSE2.
   out = (128 + sum weight[k] * source(row - r + k)) >> 8 in 16-bit wrapping sums; r rows of margin
   above and below. */
#define FENNICK_FILT_CONVOLVE_COLUMNS8 28
#define FENNICK_FILT_CONVOLVE_COLUMNS8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickConvolveColumns8(const uint8_t* source, uint8_t* destination, int32_t rows,
                                     int32_t columns, int32_t sourceStride, int32_t destinationStride,
                                     const FennickColumnKernelRecord* kernel);

/* 'filt' 31 BoxMean8: stored under HasSSE2.
   Mean of the (2r + 1)^2 window centred on each sample; r samples of margin on every side;
   r >= 128 goes to the host's own routine. */
#define FENNICK_FILT_BOX_MEAN8 31
#define FENNICK_FILT_BOX_MEAN8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickBoxMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                             int32_t sourceStride, int32_t destinationStride, int32_t radius);

/* 'filt' 75 BoxMean16: stored under HasSSE2.
   As BoxMean8 for 16-bit samples, even strides; r >= 180 goes to the host's own routine. */
#define FENNICK_FILT_BOX_MEAN16 75
#define FENNICK_FILT_BOX_MEAN16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickBoxMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                              int32_t sourceStride, int32_t destinationStride, int32_t radius);

/* 'filt' 74 ConvolveColumns16: stored under HasSSE2.
   As ConvolveColumns8 with 32-bit sums; even strides. */
#define FENNICK_FILT_CONVOLVE_COLUMNS16 74
#define FENNICK_FILT_CONVOLVE_COLUMNS16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickConvolveColumns16(const uint16_t* source, uint16_t* destination, int32_t rows,
                                      int32_t columns, int32_t sourceStride, int32_t destinationStride,
                                      const FennickColumnKernelRecord* kernel);

/* 'filt' 108 ShapedMean16: stored under HasSSE2.
   out = (T / 2 + sum w * source) / T; each window's top-left sample lies H / 2 rows above and
   W / 2 columns left of its output; the caller provides that margin. Even strides. */
#define FENNICK_FILT_SHAPED_MEAN16 108
#define FENNICK_FILT_SHAPED_MEAN16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickShapedMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                                 int32_t sourceStride, int32_t destinationStride,
                                 const FennickShapedMeanRecord* record);

/* 'filt' 191 MaskedBlockDistance128: stored under HasSSE2.
   Over 128 bytes: sum of (max(a - b, 0) & ~mask) | (max(b - a, 0) & mask); a and mask
   16-byte aligned. */
#define FENNICK_FILT_MASKED_BLOCK_DISTANCE128 191
#define FENNICK_FILT_MASKED_BLOCK_DISTANCE128_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef uint16_t FennickMaskedBlockDistance128(const uint8_t* a, const uint8_t* b, const uint8_t* mask);

/* 'filt' 190 BlockDistance128: stored under HasSSE2.
   Sum of |a[i] - b[i]| over 128 bytes (at most 32640); b 16-byte aligned. */
#define FENNICK_FILT_BLOCK_DISTANCE128 190
#define FENNICK_FILT_BLOCK_DISTANCE128_GATES (FENNICK_GATE_SSE2)
typedef uint16_t FennickBlockDistance128(const uint8_t* a, const uint8_t* b);

/* 'filt' 193 ConvolveRowFloat8: stored under HasSSE2.
   Float inputs and outputs of any alignment; kernel of 4 x W floats (W = 8, 12, 16, 20),
   16-byte aligned. Computes outputs up to W * floor(N / W) - (W - 4) - 1 and hands the rest to the
   host's own routine of the slot; nothing at all when N < W. */
#define FENNICK_FILT_CONVOLVE_ROW_FLOAT8 193
#define FENNICK_FILT_CONVOLVE_ROW_FLOAT8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickConvolveRowFloat8(const float* input, uint32_t count, const float* kernel,
                                      uint32_t hostValue4, uint32_t hostValue5, float* output);

/* 'filt' 194 ConvolveRowFloat12: stored under HasSSE2. */
#define FENNICK_FILT_CONVOLVE_ROW_FLOAT12 194
#define FENNICK_FILT_CONVOLVE_ROW_FLOAT12_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickConvolveRowFloat12(const float* input, uint32_t count, const float* kernel,
                                       uint32_t hostValue4, uint32_t hostValue5, float* output);

/* 'filt' 195 ConvolveRowFloat16: stored under HasSSE2. */
#define FENNICK_FILT_CONVOLVE_ROW_FLOAT16 195
#define FENNICK_FILT_CONVOLVE_ROW_FLOAT16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickConvolveRowFloat16(const float* input, uint32_t count, const float* kernel,
                                       uint32_t hostValue4, uint32_t hostValue5, float* output);

/* 'filt' 196 ConvolveRowFloat20: stored under HasSSE2. */
#define FENNICK_FILT_CONVOLVE_ROW_FLOAT20 196
#define FENNICK_FILT_CONVOLVE_ROW_FLOAT20_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickConvolveRowFloat20(const float* input, uint32_t count, const float* kernel,
                                       uint32_t hostValue4, uint32_t hostValue5, float* output);

/* 'filt' 197 Transpose32: stored under HasSSE2.
   destination (r, k) = source (k, r) of 32-bit elements; strides in bytes. */
#define FENNICK_FILT_TRANSPOSE32 197
#define FENNICK_FILT_TRANSPOSE32_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickTranspose32(void* destination, int32_t destinationStride, const void* source,
                                int32_t sourceStride, int32_t rows, int32_t columns);

/* 'filt' 199 MatchDescriptors128: stored under HasSSE2.
   Pairs descriptors (128 bytes each) that are clearly closest to each other in both
   directions and appends one FennickMatchRecord per pair; returns how many it appended. second is
   16-byte aligned; flags holds firstCount + secondCount words. */
#define FENNICK_FILT_MATCH_DESCRIPTORS128 199
#define FENNICK_FILT_MATCH_DESCRIPTORS128_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef uint32_t FennickMatchDescriptors128(const uint8_t* first, uint32_t firstCount, const uint8_t* second,
                                            uint32_t secondCount, uint32_t* flags, FennickMatchList* list,
                                            float ratio);

/* 'filt' 202 ReprojectRows8: stored under HasSSE41.
   Samples source row y along a turned, per-row widened view with linear interpolation;
   columns mapped outside the source get the background. Arguments 8, 10, 12 and 14 are the host's
   and are not read. Strides in bytes. */
#define FENNICK_FILT_REPROJECT_ROWS8 202
#define FENNICK_FILT_REPROJECT_ROWS8_GATES (FENNICK_GATE_SSE41)
typedef void FennickReprojectRows8(const uint8_t* source, uint8_t* destination, int32_t rows,
                                   int32_t sourceWidth, int32_t outputWidth, int32_t sourceStride,
                                   int32_t destinationStride, int32_t unread8, uint32_t background,
                                   float unread10, float theta, float unread12, float cxSource,
                                   float unread14, float fSource, float cy, float cxOutput, float sy,
                                   float fOutput);

/* 'filt' 203 ReprojectRows16: stored under HasSSE41. */
#define FENNICK_FILT_REPROJECT_ROWS16 203
#define FENNICK_FILT_REPROJECT_ROWS16_GATES (FENNICK_GATE_SSE41)
typedef void FennickReprojectRows16(const uint16_t* source, uint16_t* destination, int32_t rows,
                                    int32_t sourceWidth, int32_t outputWidth, int32_t sourceStride,
                                    int32_t destinationStride, int32_t unread8, uint32_t background,
                                    float unread10, float theta, float unread12, float cxSource,
                                    float unread14, float fSource, float cy, float cxOutput, float sy,
                                    float fOutput);

/* 'filt' 204 ReprojectRowsFloat: stored under HasSSE41. */
#define FENNICK_FILT_REPROJECT_ROWS_FLOAT 204
#define FENNICK_FILT_REPROJECT_ROWS_FLOAT_GATES (FENNICK_GATE_SSE41)
typedef void FennickReprojectRowsFloat(const float* source, float* destination, int32_t rows,
                                       int32_t sourceWidth, int32_t outputWidth, int32_t sourceStride,
                                       int32_t destinationStride, int32_t unread8, uint32_t background,
                                       float unread10, float theta, float unread12, float cxSource,
                                       float unread14, float fSource, float cy, float cxOutput, float sy,
                                       float fOutput);

/* 'filt' 157 RangeWeightedMean8: stored under HasSSE41.
   sum(v * Wt[c - v]) / sum(Wt[c - v]) over each (2R + 1)^2 window around its centre c,
   rounded and clamped; R rows and columns of margin around the block. */
#define FENNICK_FILT_RANGE_WEIGHTED_MEAN8 157
#define FENNICK_FILT_RANGE_WEIGHTED_MEAN8_GATES (FENNICK_GATE_SSE41 | FENNICK_GATE_FAST_AVX2)
typedef void FennickRangeWeightedMean8(const uint8_t* source, uint8_t* destination, int32_t rows,
                                       int32_t columns, int32_t sourceStride, int32_t destinationStride,
                                       const FennickRangeWeightParameters* parameters);

/* Every slot the plug-in installs in 'filt', in store order: X(slot, C type, routine). */
#define FENNICK_FILT_ROUTINES(X) \
  X(FENNICK_FILT_LOCAL_DEVIATION8, FennickLocalDeviation8, LocalDeviation8) \
  X(FENNICK_FILT_BOX_MEAN_VERTICAL8, FennickBoxMeanVertical8, BoxMeanVertical8) \
  X(FENNICK_FILT_CONVOLVE_COLUMNS8, FennickConvolveColumns8, ConvolveColumns8) \
  X(FENNICK_FILT_BOX_MEAN8, FennickBoxMean8, BoxMean8) \
  X(FENNICK_FILT_BOX_MEAN16, FennickBoxMean16, BoxMean16) \
  X(FENNICK_FILT_CONVOLVE_COLUMNS16, FennickConvolveColumns16, ConvolveColumns16) \
  X(FENNICK_FILT_SHAPED_MEAN16, FennickShapedMean16, ShapedMean16) \
  X(FENNICK_FILT_MASKED_BLOCK_DISTANCE128, FennickMaskedBlockDistance128, MaskedBlockDistance128) \
  X(FENNICK_FILT_BLOCK_DISTANCE128, FennickBlockDistance128, BlockDistance128) \
  X(FENNICK_FILT_CONVOLVE_ROW_FLOAT8, FennickConvolveRowFloat8, ConvolveRowFloat8) \
  X(FENNICK_FILT_CONVOLVE_ROW_FLOAT12, FennickConvolveRowFloat12, ConvolveRowFloat12) \
  X(FENNICK_FILT_CONVOLVE_ROW_FLOAT16, FennickConvolveRowFloat16, ConvolveRowFloat16) \
  X(FENNICK_FILT_CONVOLVE_ROW_FLOAT20, FennickConvolveRowFloat20, ConvolveRowFloat20) \
  X(FENNICK_FILT_TRANSPOSE32, FennickTranspose32, Transpose32) \
  X(FENNICK_FILT_MATCH_DESCRIPTORS128, FennickMatchDescriptors128, MatchDescriptors128) \
  X(FENNICK_FILT_REPROJECT_ROWS8, FennickReprojectRows8, ReprojectRows8) \
  X(FENNICK_FILT_REPROJECT_ROWS16, FennickReprojectRows16, ReprojectRows16) \
  X(FENNICK_FILT_REPROJECT_ROWS_FLOAT, FennickReprojectRowsFloat, ReprojectRowsFloat) \
  X(FENNICK_FILT_RANGE_WEIGHTED_MEAN8, FennickRangeWeightedMean8, RangeWeightedMean8)
#define FENNICK_FILT_SLOT_COUNT 19

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* FENNICK_FILT_H */
