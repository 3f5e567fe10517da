// Selection masks: classification of a whole mask, the one-directional spread
// of distances with their labels, and the vertical growth of the mark bit (the
// vector bodies in select/selection_kernels.h), at 128 bits.
#include "select/selection_kernels.h"

namespace fennick {

namespace scalar {

// Downward, each sample below 128 gains the mark of the sample below it (not yet
// visited); upward, of the sample above it as the downward pass left it.
void DilateMarksVertically(uint8_t* plane, int32_t rows, int32_t columns, int32_t stride) {
  if (rows < 2) return;
  auto row = [&](int32_t r) { return plane + int64_t(r) * stride; };
  for (int32_t r = 0; r <= rows - 2; ++r)
    for (int32_t c = 0; c < columns; ++c)
      if (row(r)[c] < 128 && row(r + 1)[c] >= 128) row(r)[c] = uint8_t(row(r)[c] + 128);
  for (int32_t r = rows - 1; r >= 1; --r)
    for (int32_t c = 0; c < columns; ++c)
      if (row(r)[c] < 128 && row(r - 1)[c] >= 128) row(r)[c] = uint8_t(row(r)[c] + 128);
}

}  // namespace scalar

namespace sse2 {

uint16_t ClassifyMask8(const uint8_t* mask, int32_t rows, int32_t columns, int32_t stride) {
  return ClassifyMask8Rows<__m128i>(mask, rows, columns, stride);
}

uint16_t ClassifyMask16(const uint16_t* mask, int32_t rows, int32_t columns, int32_t stride) {
  return ClassifyMask16Rows<__m128i>(mask, rows, columns, stride);
}

void PropagateLabels8(uint8_t* distances, uint8_t* labels, int32_t lines, int32_t positions, int32_t lineStep,
                      int32_t positionStep) {
  PropagateLabels<__m128i, ByteLanes>(distances, labels, lines, positions, lineStep, positionStep);
}

void PropagateLabels16(uint16_t* distances, uint16_t* labels, int32_t lines, int32_t positions, int32_t lineStep,
                       int32_t positionStep) {
  PropagateLabels<__m128i, WordLanes>(distances, labels, lines, positions, lineStep, positionStep);
}

// The vector form of the scalar dilation.
void DilateMarksVertically(uint8_t* plane, int32_t rows, int32_t columns, int32_t stride) {
  DilateMarks<__m128i>(plane, rows, columns, stride);
}

}  // namespace sse2

}  // namespace fennick
