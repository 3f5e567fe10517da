// The pieces of the row walk the conversions share.
#pragma once

#include <cstdint>

#include "blend/row_walk.h"
#include "simd/rows.h"

namespace fennick {
namespace {

// Single columns up to a head, whole groups, single columns to the end: the
// same walk as the blend routines'.
using blend::WalkRow;
using simd::PlanesMayOverlap;

// Columns before the first 16-byte aligned address of a row of `elementSize`
// byte elements (an address off the element grid never aligns: no head).
inline int32_t ColumnsToAlignment(const void* row, int elementSize) {
  const uint32_t misalignment = uint32_t(reinterpret_cast<uintptr_t>(row)) & 15;
  if (misalignment % uint32_t(elementSize) != 0) return 0;
  return int32_t(((16 - misalignment) & 15) / uint32_t(elementSize));
}

// Destination planes of more bytes than this are written past the caches by
// the 256-bit forms (the store kind changes no result).
constexpr int64_t kStreamingBytes = int64_t(4) << 20;

// Element offset of row r for a stride in bytes turned into elements.
template <class T>
inline T* RowOf(T* first, int32_t r, int32_t elementStride) {
  return first + int64_t(r) * elementStride;
}

}  // namespace
}  // namespace fennick
