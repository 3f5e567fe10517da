// Vertical pass of a separable filter with 2r + 1 fixed-point taps ('filt' 28, 74).
#pragma once

#include <cstdint>

namespace fennick {

// The host's kernel record: the radius at byte 80 and 2r + 1 weights at byte
// 84, one per 32-bit word, of which the low 16 bits count (units of 1/256).
struct ColumnKernelRecord {
  uint8_t unread[80];
  uint32_t radius;
  uint32_t weights[1];  // 2 * radius + 1 words
};

// out = (128 + sum_k weight[k] * source(row - r + k)) >> 8, accumulated in
// 16 bits (8-bit samples) or 32 bits (16-bit samples) with wrap-around.
void ConvolveColumns8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceStride, int32_t destinationStride, const ColumnKernelRecord* kernel);
void ConvolveColumns16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride, const ColumnKernelRecord* kernel);

}  // namespace fennick
