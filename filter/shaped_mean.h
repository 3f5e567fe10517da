// Weighted mean over a kernel of any shape ('filt' 108).
#pragma once

#include <cstdint>

namespace fennick {

// The host's kernel description.
struct ShapedKernel {
  uint32_t rows;          // H
  int32_t columns;        // W
  uint32_t weightStride;  // bytes between weight rows
  uint32_t reserved12;
  const uint8_t* weights;  // H rows of W weights
  uint32_t divisor;        // T
  uint32_t reserved28;
  const uint32_t* spans;  // H pairs (first, end) of the columns that may weigh
  // Per kernel row: a count c, then c pairs (column offset, weight change)
  // that turn the sum at one output into the sum at the next.
  const int16_t* differences;
};

// The parameter record passed by the host; only the kernel address is read.
struct ShapedMeanRecord {
  uint8_t unread[24];
  const ShapedKernel* kernel;
};

// out = (T / 2 + sum w * source) / T over each output's window, whose top-left
// sample lies H / 2 rows above and W / 2 columns left of it. Strides in bytes.
void ShapedMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                  int32_t sourceStride, int32_t destinationStride, const ShapedMeanRecord* record);

}  // namespace fennick
