// Oracles of the selection mask routines, written from their definitions.
// No include guard: included once per oracle build namespace.
#include <cstdint>

#ifndef FENNICK_REFERENCE_NAMESPACE
#define FENNICK_REFERENCE_NAMESPACE ref
#endif

namespace fennick::FENNICK_REFERENCE_NAMESPACE {

// The class of a mask of any width: 0 all samples 0 (or no rows or columns),
// 1 all below h and not all 0, 2 some below h and some h or more, 3 all h or
// more and not all full, 4 all full; h = 128, full = 255 (8-bit), h = 16384,
// full = 32768 (16-bit, unsigned comparisons, stride >> 1 elements).
uint16_t ClassifyMask8(const uint8_t* mask, int32_t rows, int32_t columns, int32_t stride);
uint16_t ClassifyMask16(const uint16_t* mask, int32_t rows, int32_t columns, int32_t stride);

// For each line and p = 1 .. positions - 1 in order: cand = prev - 1 when
// prev >= 2, else prev; unless cand = 0 or cur > cand, distance (line, p) <- cand
// and label (line, p) <- label (line, p - 1). Byte steps (16-bit: >> 1).
void PropagateLabels8(uint8_t* distances, uint8_t* labels, int32_t lines, int32_t positions, int32_t lineStep,
                      int32_t positionStep);
void PropagateLabels16(uint16_t* distances, uint16_t* labels, int32_t lines, int32_t positions, int32_t lineStep,
                       int32_t positionStep);

// With 2 rows or more: a downward pass (rows 0 .. rows - 2) and then an upward
// pass (rows rows - 1 .. 1) in which a sample below 128 gains 128 when the
// sample below, respectively above, is 128 or more.
void DilateMarksVertically(uint8_t* plane, int32_t rows, int32_t columns, int32_t stride);

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
