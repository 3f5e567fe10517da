// Local deviation: the column sums of p and p^2 of the three window columns
// slide one column per output, so each output reads three new samples.
#include "filter/filter_routines.h"

#include <cmath>

#include "frame/host_suites.h"
#include "frame/frame_slots.h"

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

}  // namespace

namespace scalar {

void LocalDeviation8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                     int32_t sourceStride, int32_t destinationStride) {
  CallLive(kCoreService0);
  if (rows < 1 || columns < 1) return;
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* here = source + int64_t(y) * sourceStride;
    const uint8_t* above = here - sourceStride;
    const uint8_t* below = here + sourceStride;
    uint8_t* out = destination + int64_t(y) * destinationStride;
    ColumnSum left = ColumnOf(above, here, below, -1), middle = ColumnOf(above, here, below, 0);
    for (int32_t x = 0; x < columns; ++x) {
      const ColumnSum right = ColumnOf(above, here, below, x + 1);
      out[x] = Deviation(left.sum + middle.sum + right.sum, left.squares + middle.squares + right.squares);
      left = middle, middle = right;
    }
  }
}

}  // namespace scalar

}  // namespace fennick
