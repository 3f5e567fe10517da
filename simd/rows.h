// Row addressing of a plane given by its first sample and a signed row
// stride in bytes.
#pragma once

#include <bit>
#include <cstdint>

namespace fennick::simd {

// Row r of the plane: first + r * (byteStride >> log2(sizeof(T))) samples. The
// stride is turned into samples by an arithmetic shift, as the 16-bit and float
// routines do; for strides that are whole samples this is first + r * byteStride bytes.
template <class T>
static inline T* RowAt(T* first, int64_t r, int32_t byteStride) {
  static_assert(std::has_single_bit(sizeof(T)));
  return first + r * int64_t(byteStride >> std::countr_zero(sizeof(T)));
}

}  // namespace fennick::simd
