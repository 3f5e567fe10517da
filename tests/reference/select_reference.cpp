#include "reference/select_reference.h"

namespace fennick::FENNICK_REFERENCE_NAMESPACE {
namespace {

template <class T>
uint16_t Classify(const T* mask, int32_t rows, int32_t columns, int64_t stride, uint32_t half, uint32_t full) {
  int64_t zero = 0, low = 0, high = 0, complete = 0, count = 0;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      const uint32_t v = mask[r * stride + c];
      ++count;
      if (v == 0) ++zero;
      if (v < half) ++low;
      if (v >= half) ++high;
      if (v == full) ++complete;
    }
  if (zero == count) return 0;
  if (low == count) return 1;
  if (complete == count) return 4;
  if (high == count) return 3;
  return 2;
}

template <class T>
void Propagate(T* distances, T* labels, int32_t lines, int32_t positions, int64_t lineStep, int64_t positionStep) {
  for (int32_t line = 0; line < lines; ++line)
    for (int32_t p = 1; p < positions; ++p) {
      T* const d = distances + line * lineStep;
      T* const l = labels + line * lineStep;
      const uint32_t prev = d[(p - 1) * positionStep];
      const uint32_t cur = d[p * positionStep];
      const uint32_t cand = prev >= 2 ? prev - 1 : prev;
      if (cand == 0 || cur > cand) continue;
      d[p * positionStep] = T(cand);
      l[p * positionStep] = l[(p - 1) * positionStep];
    }
}

}  // namespace

uint16_t ClassifyMask8(const uint8_t* mask, int32_t rows, int32_t columns, int32_t stride) {
  return Classify(mask, rows, columns, stride, 128, 255);
}

uint16_t ClassifyMask16(const uint16_t* mask, int32_t rows, int32_t columns, int32_t stride) {
  return Classify(mask, rows, columns, stride >> 1, 16384, 32768);
}

void PropagateLabels8(uint8_t* distances, uint8_t* labels, int32_t lines, int32_t positions, int32_t lineStep,
                      int32_t positionStep) {
  Propagate(distances, labels, lines, positions, lineStep, positionStep);
}

void PropagateLabels16(uint16_t* distances, uint16_t* labels, int32_t lines, int32_t positions, int32_t lineStep,
                       int32_t positionStep) {
  Propagate(distances, labels, lines, positions, lineStep >> 1, positionStep >> 1);
}

void DilateMarksVertically(uint8_t* plane, int32_t rows, int32_t columns, int32_t stride) {
  if (rows < 2) return;
  for (int32_t r = 0; r + 1 < rows; ++r) {
    uint8_t* const here = plane + int64_t(r) * stride;
    const uint8_t* const below = here + stride;
    for (int32_t c = 0; c < columns; ++c)
      if (here[c] < 128 && below[c] >= 128) here[c] = uint8_t(here[c] + 128);
  }
  for (int32_t r = rows - 1; r >= 1; --r) {
    uint8_t* const here = plane + int64_t(r) * stride;
    const uint8_t* const above = here - stride;
    for (int32_t c = 0; c < columns; ++c)
      if (here[c] < 128 && above[c] >= 128) here[c] = uint8_t(here[c] + 128);
  }
}

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
