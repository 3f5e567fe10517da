// Local deviation, one output at a time: the column sums of p and p^2 of the
// three window columns slide one column per output, so each output reads
// three new samples. The scalar form walks whole rows so; the vector form
// the outputs its vectors do not cover.
#pragma once

#include <cmath>
#include <cstdint>

#include "frame/frame_slots.h"
#include "frame/host_suites.h"

namespace fennick {
namespace {

struct ColumnSum {
  int32_t sum, squares;
};

ColumnSum ColumnOf(const uint8_t* above, const uint8_t* here, const uint8_t* below, int32_t x) {
  const int32_t a = above[x], b = here[x], c = below[x];
  return {a + b + c, a * a + b * b + c * c};
}

// floor(sqrt((9Q - S^2) / 21)), the root taken in single precision.
uint8_t Deviation(int32_t sum, int32_t squares) {
  const int32_t variance = (9 * squares - sum * sum) / 21;
  return uint8_t(int32_t(std::sqrt(float(variance))));
}

// Outputs x .. end - 1 of the row whose centre samples are `here`.
void DeviationRun(const uint8_t* above, const uint8_t* here, const uint8_t* below, uint8_t* out, int32_t x,
                  int32_t end) {
  ColumnSum left = ColumnOf(above, here, below, x - 1), middle = ColumnOf(above, here, below, x);
  for (; x < end; ++x) {
    const ColumnSum right = ColumnOf(above, here, below, x + 1);
    out[x] = Deviation(left.sum + middle.sum + right.sum, left.squares + middle.squares + right.squares);
    left = middle, middle = right;
  }
}

// The live 'core' slot 0 on entry, then row(above, here, below, out) for
// every output row, top to bottom.
template <class Row>
void DeviationRows(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                   int32_t destinationStride, Row row) {
  CallLive(kCoreService0);
  if (rows < 1 || columns < 1) return;
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* here = source + int64_t(y) * sourceStride;
    row(here - sourceStride, here, here + sourceStride, destination + int64_t(y) * destinationStride);
  }
}

}  // namespace
}  // namespace fennick
