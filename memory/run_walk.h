// The walks shared by the fills and uniformity tests of every width: runs and
// rectangles, the corner elements of the 16-bit tests, and the whole-vector
// comparison of four vectors written once over the vector type (fills.cpp
// instantiates it at 128 bits, fills_avx2.cpp at 256 bits). Included by units
// of different instruction sets: everything is static inline in an anonymous
// namespace.
#pragma once

#include <cstdint>

#include "frame/frame_slots.h"
#include "simd/sse2.h"

namespace fennick {
namespace {

// Contiguous rectangles with fewer elements than this are handled as one run.
constexpr int64_t kLargestSingleRun = 0x7FFFFFFF;

// Calls run(row, elements) for the whole rectangle at once when it is
// contiguous and small enough, else row by row; stops when run returns false.
template <class T, class Run>
static inline bool EveryRun(T* first, int32_t rows, int32_t columns, int64_t elementStride, Run run) {
  const int64_t elements = int64_t(rows) * columns;
  if (elementStride == columns && elements < kLargestSingleRun) return run(first, elements);
  for (int32_t r = 0; r < rows; ++r)
    if (!run(first + r * elementStride, int64_t(columns))) return false;
  return true;
}

// The cheap corners: the last element of the first row and, when there are
// several rows, the first and the last element of the last row.
static inline bool CornersHold(const uint16_t* first, int32_t rows, int32_t columns, int64_t elementStride,
                               uint16_t value) {
  if (first[columns - 1] != value) return false;
  if (rows < 2) return true;
  const uint16_t* last = first + (rows - 1) * elementStride;
  return last[0] == value && last[columns - 1] == value;
}

// The value in every lane of the vector V.
template <class V>
static inline V Replicated(uint8_t value) {
  return simd::Set1Epi8<V>(int8_t(value));
}
template <class V>
static inline V Replicated(uint16_t value) {
  return simd::Set1Epi16<V>(int16_t(value));
}

// True when the four vectors V from p equal `pattern` byte for byte.
template <class V>
static inline bool FourVectorsHold(const void* p, V pattern) {
  const auto* bytes = static_cast<const uint8_t*>(p);
  auto equal = [&](int k) { return simd::EqualEpi8(simd::LoadUnaligned<V>(bytes + k * sizeof(V)), pattern); };
  return simd::AllTopBitsSet(simd::And(simd::And(equal(0), equal(1)), simd::And(equal(2), equal(3))));
}

// --- the rectangle tests, given the test of one run ------------------------------

// holds(run, elements, value) over every run until one fails.
template <class T, class Holds>
static inline bool RectHolds(const T* first, int32_t rows, int32_t columns, int64_t elementStride, T value,
                             Holds holds) {
  return EveryRun(first, rows, columns, elementStride,
                  [&](const T* run, int64_t count) { return holds(run, count, value); });
}

template <class Holds>
static inline uint8_t AllBytesEqualRectOf(const void* source, int32_t rows, int32_t columns, int32_t stride,
                                          uint8_t value, Holds holds) {
  if (rows < 1 || columns < 1) return 1;
  return RectHolds(static_cast<const uint8_t*>(source), rows, columns, stride, value, holds);
}

template <class Holds>
static inline uint8_t AllWordsEqualRectOf(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride,
                                          uint16_t value, Holds holds) {
  CallLive(kCoreService0);
  if (rows < 1 || columns < 1) return 1;
  const int64_t elementStride = stride >> 1;
  return CornersHold(source, rows, columns, elementStride, value) &&
         RectHolds(source, rows, columns, elementStride, value, holds);
}

template <class Holds>
static inline int32_t UniformValue16Of(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride,
                                       Holds holds) {
  CallLive(kCoreService0);
  if (rows < 1 || columns < 1) return 0;
  const int64_t elementStride = stride >> 1;
  const uint16_t candidate = source[0];
  const bool uniform = CornersHold(source, rows, columns, elementStride, candidate) &&
                       RectHolds(source, rows, columns, elementStride, candidate, holds);
  return uniform ? int32_t(candidate) : -1;
}

}  // namespace
}  // namespace fennick
