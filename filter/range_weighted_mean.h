// Range-weighted smoothing of 8-bit planes ('filt' 157), with the exact
// argument list of its slot.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fennick {

// The host's parameter record; only these fields are read.
struct RangeWeightParameters {
  uint8_t unread0[8];
  int32_t radius;  // R: the window is (2R + 1) x (2R + 1)
  uint8_t unread1[4];
  int32_t range;  // t: differences up to floor(2.5 t + 0.99999) count in the histogram method
  uint8_t unread2[4];
  const float* weights;  // address of Wt[0] of Wt[-255 .. 255]
};
static_assert(offsetof(RangeWeightParameters, radius) == 8 && offsetof(RangeWeightParameters, range) == 16 &&
              offsetof(RangeWeightParameters, weights) == 24);

// Every output is sum(v x Wt[c - v]) / sum(Wt[c - v]) over the window around
// its centre c, rounded and clamped to 0..255; `source` is the centre of the
// first output and R rows and columns of margin around the block are read.
void RangeWeightedMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, const RangeWeightParameters* parameters);

}  // namespace fennick
