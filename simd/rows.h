// Row addressing of a plane given by its first sample and a signed row
// stride in bytes.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstdint>
#include <utility>

namespace fennick::simd {

// Row r of the plane: first + r * (byteStride >> log2(sizeof(T))) samples. The
// stride is turned into samples by an arithmetic shift, as the 16-bit and float
// routines do; for strides that are whole samples this is first + r * byteStride bytes.
template <class T>
static inline T* RowAt(T* first, int64_t r, int32_t byteStride) {
  static_assert(std::has_single_bit(sizeof(T)));
  return first + r * int64_t(byteStride >> std::countr_zero(sizeof(T)));
}


// --- added for the conversions and copies at both widths ---

// Whether two planes of `rows` rows share a byte: each spans from its lowest
// row's first byte to its highest row's last. The 256-bit forms take the
// 128-bit blocks where a destination may overwrite a source it has yet to
// read (or one destination another), so that the order of reads and writes
// stays the SSE2 form's.
static inline bool PlanesMayOverlap(const void* a, int64_t aRowBytes, int64_t aStride, const void* b, int64_t bRowBytes,
                                    int64_t bStride, int32_t rows) {
  auto span = [rows](const void* first, int64_t rowBytes, int64_t stride) {
    const intptr_t start = reinterpret_cast<intptr_t>(first);
    const intptr_t reach = intptr_t(rows - 1) * stride;
    return std::pair{start + (reach < 0 ? reach : 0), start + (reach > 0 ? reach : 0) + intptr_t(rowBytes)};
  };
  const auto [aBegin, aEnd] = span(a, aRowBytes, aStride);
  const auto [bBegin, bEnd] = span(b, bRowBytes, bStride);
  return aBegin < bEnd && bBegin < aEnd;
}


// One row of `columns` elements: single elements up to `head` (capped at
// `columns`), whole blocks of the vector V (B elements per 16 bytes), then,
// where V is wider, whole blocks of 16 bytes, then single elements to the end.
// `block.template operator()<W>(i)` handles the block of vectors W from i.
template <class V, int B, class Single, class Block>
static inline void WalkRowWidest(int32_t columns, int32_t head, Single single, Block block) {
  constexpr int32_t kWide = B * int32_t(sizeof(V) / 16);
  int32_t i = 0;
  for (const int32_t end = head < columns ? head : columns; i < end; ++i) single(i);
  for (; i + kWide <= columns; i += kWide) block.template operator()<V>(i);
  if constexpr (kWide != B)
    for (; i + B <= columns; i += B) block.template operator()<__m128i>(i);
  for (; i < columns; ++i) single(i);
}

}  // namespace fennick::simd
