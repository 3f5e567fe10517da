/* Fennick Routines: the 'sele' suite (selection-mask routines). */
#ifndef FENNICK_SELE_H
#define FENNICK_SELE_H

#include "fennick/fennick_base.h"

#define FENNICK_SELE_CODE FENNICK_FOUR_CHAR_CODE('s', 'e', 'l', 'e')
#define FENNICK_SELE_VERSION 6
#define FENNICK_SELE_MINIMUM_REVISION 117
/* The plug-in copies this many slots of the table at start-up; the host's table holds at least as many. */
#define FENNICK_SELE_COPIED_SLOTS 139

/* Masks as in 'blnd': byte strides, 16-bit samples compare unsigned. */
#define FENNICK_MASK_EMPTY 0 /* every sample 0 (also for no rows) */
#define FENNICK_MASK_LOW 1   /* every sample below half, not all 0 */
#define FENNICK_MASK_MIXED 2 /* samples below half and of half or more */
#define FENNICK_MASK_HIGH 3  /* every sample half or more, not all full */
#define FENNICK_MASK_FULL 4  /* every sample full (255 or 32768) */

#ifdef __cplusplus
extern "C" {
#endif

/* 'sele' 26 DilateMarksVertically: stored under always, then under HasSSE2 (DilateMarksVerticallySSE2).
   A sample gains bit 7 when the sample above or below it had it before the call; the low
   seven bits never change. */
#define FENNICK_SELE_DILATE_MARKS_VERTICALLY 26
#define FENNICK_SELE_DILATE_MARKS_VERTICALLY_GATES (FENNICK_GATE_ALWAYS | FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickDilateMarksVertically(uint8_t* plane, int32_t rows, int32_t columns, int32_t stride);

/* 'sele' 35 PropagateLabels8: stored under HasSSE2.
   One-directional spread of decreasing distances with their labels along each line; element
   (line, position) at start + line * lineStep + position * positionStep (byte steps). */
#define FENNICK_SELE_PROPAGATE_LABELS8 35
#define FENNICK_SELE_PROPAGATE_LABELS8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPropagateLabels8(uint8_t* distances, uint8_t* labels, int32_t lines, int32_t positions,
                                     int32_t lineStep, int32_t positionStep);

/* 'sele' 73 PropagateLabels16: stored under HasSSE2. */
#define FENNICK_SELE_PROPAGATE_LABELS16 73
#define FENNICK_SELE_PROPAGATE_LABELS16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickPropagateLabels16(uint16_t* distances, uint16_t* labels, int32_t lines, int32_t positions,
                                      int32_t lineStep, int32_t positionStep);

/* 'sele' 33 ClassifyMask8: stored under HasSSE2.
   One of the FENNICK_MASK_ classes, with half 128 and full 255; masks narrower than one
   vector go to the host's own routine. */
#define FENNICK_SELE_CLASSIFY_MASK8 33
#define FENNICK_SELE_CLASSIFY_MASK8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef uint16_t FennickClassifyMask8(const uint8_t* mask, int32_t rows, int32_t columns, int32_t stride);

/* 'sele' 75 ClassifyMask16: stored under HasSSE2.
   As ClassifyMask8 with half 16384 and full 32768; even stride. */
#define FENNICK_SELE_CLASSIFY_MASK16 75
#define FENNICK_SELE_CLASSIFY_MASK16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef uint16_t FennickClassifyMask16(const uint16_t* mask, int32_t rows, int32_t columns, int32_t stride);

/* Every slot the plug-in installs in 'sele', in store order: X(slot, C type, routine). */
#define FENNICK_SELE_ROUTINES(X) \
  X(FENNICK_SELE_DILATE_MARKS_VERTICALLY, FennickDilateMarksVertically, DilateMarksVertically) \
  X(FENNICK_SELE_PROPAGATE_LABELS8, FennickPropagateLabels8, PropagateLabels8) \
  X(FENNICK_SELE_PROPAGATE_LABELS16, FennickPropagateLabels16, PropagateLabels16) \
  X(FENNICK_SELE_CLASSIFY_MASK8, FennickClassifyMask8, ClassifyMask8) \
  X(FENNICK_SELE_CLASSIFY_MASK16, FennickClassifyMask16, ClassifyMask16)
#define FENNICK_SELE_SLOT_COUNT 5

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* FENNICK_SELE_H */
