/* Fennick Routines: the 'memo' suite (fills, uniformity tests, copies and bounds of differing bytes). */
#ifndef FENNICK_MEMO_H
#define FENNICK_MEMO_H

#include "fennick/fennick_base.h"

#define FENNICK_MEMO_CODE FENNICK_FOUR_CHAR_CODE('m', 'e', 'm', 'o')
#define FENNICK_MEMO_VERSION 4
#define FENNICK_MEMO_MINIMUM_REVISION 36
/* The plug-in copies this many slots of the table at start-up; the host's table holds at least as many. */
#define FENNICK_MEMO_COPIED_SLOTS 198

/* Runs are a start address and a count; rectangles a start address, rows, columns (elements per
   row) and a signed row stride in bytes: element (r, c) lies at start + r * stride + c * size.
   Counts, rows or columns of 0 or less do nothing. 16-bit routines need 2-byte aligned elements and
   even strides (they shift the stride right by one); UniformValue32 needs 4-byte aligned elements;
   the byte and 32-bit fills accept any address. Nothing outside the run or rectangle is written. */

/* What FindDifferingBounds8 writes: top and left inclusive, bottom and right exclusive. */
typedef struct FennickDifferingBounds {
  uint16_t top, left, bottom, right;
} FennickDifferingBounds;
FENNICK_LAYOUT_CHECK(differing_bounds_size, sizeof(FennickDifferingBounds) == 8);

#ifdef __cplusplus
extern "C" {
#endif

/* --- copies ------------------------------------------------------------------ */
/* 'memo' 11 CopySteppedBytes: stored under HasSSE2.
   Element (r, c) at start + r * row stride + c * column step, in bytes; steps of any sign
   (flips, quarter turns, channel (de)interleaving); source and destination do not overlap. */
#define FENNICK_MEMO_COPY_STEPPED_BYTES 11
#define FENNICK_MEMO_COPY_STEPPED_BYTES_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickCopySteppedBytes(const uint8_t* source, uint8_t* destination, int32_t rows,
                                     int32_t columns, int32_t sourceRowStride, int32_t destinationRowStride,
                                     int32_t sourceColumnStep, int32_t destinationColumnStep);

/* 'memo' 67 CopySteppedWords: stored under HasSSE2.
   As CopySteppedBytes for 16-bit elements: strides and steps count words; 2-byte aligned. */
#define FENNICK_MEMO_COPY_STEPPED_WORDS 67
#define FENNICK_MEMO_COPY_STEPPED_WORDS_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickCopySteppedWords(const uint16_t* source, uint16_t* destination, int32_t rows,
                                     int32_t columns, int32_t sourceRowStride, int32_t destinationRowStride,
                                     int32_t sourceColumnStep, int32_t destinationColumnStep);

/* 'memo' 1 CopyRect: stored under HasSSE2, then under HasSSSE3 (CopyRectSSSE3).
   Copies rows of rowBytes bytes through live 'memo' 0: one call when both strides equal rowBytes,
   else one per row. No overlap; identical addresses do nothing. */
#define FENNICK_MEMO_COPY_RECT 1
#define FENNICK_MEMO_COPY_RECT_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_SSSE3)
typedef void FennickCopyRect(const void* source, void* destination, int32_t rows, int32_t rowBytes,
                             int32_t sourceStride, int32_t destinationStride);

/* --- fills and uniformity tests -------------------------------------------- */
/* 'memo' 3 FillBytes: stored under HasSSE2, then under HasFastAVX (FillBytesAVX), then under
   HasFastAVX2.
   Any alignment. */
#define FENNICK_MEMO_FILL_BYTES 3
#define FENNICK_MEMO_FILL_BYTES_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillBytes(void* destination, int32_t count, uint8_t value);

/* 'memo' 4 FillByteRect: stored under HasSSE2, then under HasFastAVX (FillByteRectAVX), then under
   HasFastAVX2. */
#define FENNICK_MEMO_FILL_BYTE_RECT 4
#define FENNICK_MEMO_FILL_BYTE_RECT_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillByteRect(void* destination, int32_t rows, int32_t columns, int32_t stride,
                                 uint8_t value);

/* 'memo' 17 AllBytesEqual: stored under HasSSE2, then under HasFastAVX2.
   Returns 1 when every byte equals value (also for an empty run), else 0. */
#define FENNICK_MEMO_ALL_BYTES_EQUAL 17
#define FENNICK_MEMO_ALL_BYTES_EQUAL_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef uint8_t FennickAllBytesEqual(const void* source, int32_t count, uint8_t value);

/* 'memo' 18 AllBytesEqualRect: stored under HasSSE2, then under HasFastAVX2. */
#define FENNICK_MEMO_ALL_BYTES_EQUAL_RECT 18
#define FENNICK_MEMO_ALL_BYTES_EQUAL_RECT_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef uint8_t FennickAllBytesEqualRect(const void* source, int32_t rows, int32_t columns, int32_t stride,
                                         uint8_t value);

/* 'memo' 65 FillWords: stored under HasSSE2, then under HasFastAVX2.
   2-byte aligned destination. */
#define FENNICK_MEMO_FILL_WORDS 65
#define FENNICK_MEMO_FILL_WORDS_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillWords(uint16_t* destination, int32_t count, uint16_t value);

/* 'memo' 66 FillWordRect: stored under HasSSE2, then under HasFastAVX2.
   2-byte aligned rows, even stride. */
#define FENNICK_MEMO_FILL_WORD_RECT 66
#define FENNICK_MEMO_FILL_WORD_RECT_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillWordRect(uint16_t* destination, int32_t rows, int32_t columns, int32_t stride,
                                 uint16_t value);

/* 'memo' 83 UniformValue16: stored under HasSSE2, then under HasFastAVX2.
   The common value 0..65535, -1 when elements differ, 0 when empty. 2-byte aligned rows,
   even stride. Calls host 'core' 0 once on entry. */
#define FENNICK_MEMO_UNIFORM_VALUE16 83
#define FENNICK_MEMO_UNIFORM_VALUE16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef int32_t FennickUniformValue16(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride);

/* 'memo' 102 AllWordsEqualRect: stored under HasSSE2, then under HasFastAVX2.
   2-byte aligned rows, even stride. Calls host 'core' 0 once on entry. */
#define FENNICK_MEMO_ALL_WORDS_EQUAL_RECT 102
#define FENNICK_MEMO_ALL_WORDS_EQUAL_RECT_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef uint8_t FennickAllWordsEqualRect(const uint16_t* source, int32_t rows, int32_t columns,
                                         int32_t stride, uint16_t value);

/* 'memo' 136 FillDwords: stored under HasSSE2, then under HasFastAVX (FillDwordsAVX), then under
   HasFastAVX2.
   Any alignment. */
#define FENNICK_MEMO_FILL_DWORDS 136
#define FENNICK_MEMO_FILL_DWORDS_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillDwords(void* destination, int32_t count, uint32_t value);

/* --- bounds of differing bytes --------------------------------------------- */
/* 'memo' 36 FindDifferingBounds8: stored under HasSSE41.
   Bounds of the bytes that differ from value; returns bounds, writes nothing when it is null.
   Aligned 16-byte loads may read bytes of the same 16-byte block before a row or after it. */
#define FENNICK_MEMO_FIND_DIFFERING_BOUNDS8 36
#define FENNICK_MEMO_FIND_DIFFERING_BOUNDS8_GATES (FENNICK_GATE_SSE41)
typedef FennickDifferingBounds* FennickFindDifferingBounds8(const uint8_t* source, int32_t rows,
                                                            int32_t columns, int32_t stride, uint8_t value,
                                                            FennickDifferingBounds* bounds);

/* 'memo' 135 UniformValue32: stored under HasFastAVX.
   The common value, 0 when elements differ or nothing is given; *uniform gets 1 or 0 unless
   uniform is null. 4-byte aligned rows. */
#define FENNICK_MEMO_UNIFORM_VALUE32 135
#define FENNICK_MEMO_UNIFORM_VALUE32_GATES (FENNICK_GATE_FAST_AVX)
typedef uint32_t FennickUniformValue32(const uint32_t* source, int32_t rows, int32_t columns, int32_t stride,
                                       uint8_t* uniform);

/* 'memo' 137 FillDwordRect: stored under HasFastAVX, then under HasFastAVX2.
   Any alignment. */
#define FENNICK_MEMO_FILL_DWORD_RECT 137
#define FENNICK_MEMO_FILL_DWORD_RECT_GATES (FENNICK_GATE_FAST_AVX | FENNICK_GATE_FAST_AVX2)
typedef void FennickFillDwordRect(void* destination, int32_t rows, int32_t columns, int32_t stride,
                                  uint32_t value);

/* Host routines of 'memo' that installed routines call through the live table (so they may reach
   the plug-in's own routines): 0 block copy, 1 rectangle copy (FennickCopyRect), 3 byte fill
   (FennickFillBytes), 110 float fill. */
#define FENNICK_MEMO_HOST_BLOCK_COPY 0
typedef void FennickHostBlockCopy(const void* source, void* destination, uint64_t byteCount);
#define FENNICK_MEMO_HOST_FLOAT_FILL 110
/* row r, element c at destination + r * stride bytes + c * step floats */
typedef void FennickHostFloatFill(float* destination, int32_t rows, int32_t columns, int32_t stride, int32_t step,
                                  float value);

/* Every slot the plug-in installs in 'memo', in store order: X(slot, C type, routine). */
#define FENNICK_MEMO_ROUTINES(X) \
  X(FENNICK_MEMO_COPY_STEPPED_BYTES, FennickCopySteppedBytes, CopySteppedBytes) \
  X(FENNICK_MEMO_COPY_STEPPED_WORDS, FennickCopySteppedWords, CopySteppedWords) \
  X(FENNICK_MEMO_COPY_RECT, FennickCopyRect, CopyRect) \
  X(FENNICK_MEMO_FILL_BYTES, FennickFillBytes, FillBytes) \
  X(FENNICK_MEMO_FILL_BYTE_RECT, FennickFillByteRect, FillByteRect) \
  X(FENNICK_MEMO_ALL_BYTES_EQUAL, FennickAllBytesEqual, AllBytesEqual) \
  X(FENNICK_MEMO_ALL_BYTES_EQUAL_RECT, FennickAllBytesEqualRect, AllBytesEqualRect) \
  X(FENNICK_MEMO_FILL_WORDS, FennickFillWords, FillWords) \
  X(FENNICK_MEMO_FILL_WORD_RECT, FennickFillWordRect, FillWordRect) \
  X(FENNICK_MEMO_UNIFORM_VALUE16, FennickUniformValue16, UniformValue16) \
  X(FENNICK_MEMO_ALL_WORDS_EQUAL_RECT, FennickAllWordsEqualRect, AllWordsEqualRect) \
  X(FENNICK_MEMO_FILL_DWORDS, FennickFillDwords, FillDwords) \
  X(FENNICK_MEMO_FIND_DIFFERING_BOUNDS8, FennickFindDifferingBounds8, FindDifferingBounds8) \
  X(FENNICK_MEMO_UNIFORM_VALUE32, FennickUniformValue32, UniformValue32) \
  X(FENNICK_MEMO_FILL_DWORD_RECT, FennickFillDwordRect, FillDwordRect)
#define FENNICK_MEMO_SLOT_COUNT 15

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* FENNICK_MEMO_H */
