// The row walk the conversions share: single columns up to `head`, whole
// groups of N columns, then single columns to the end of the row.
#pragma once

#include <algorithm>
#include <cstdint>

namespace fennick {
namespace {

template <int N, class Single, class Group>
inline void WalkRow(int32_t columns, int32_t head, Single single, Group group) {
  int32_t x = 0;
  for (const int32_t end = std::min(head, columns); x < end; ++x) single(x);
  for (; x + N <= columns; x += N) group(x);
  for (; x < columns; ++x) single(x);
}

// Columns before the first 16-byte aligned address of a row of `elementSize`
// byte elements (an address off the element grid never aligns: no head).
inline int32_t ColumnsToAlignment(const void* row, int elementSize) {
  const uint32_t misalignment = uint32_t(reinterpret_cast<uintptr_t>(row)) & 15;
  if (misalignment % uint32_t(elementSize) != 0) return 0;
  return int32_t(((16 - misalignment) & 15) / uint32_t(elementSize));
}

// Element offset of row r for a stride in bytes turned into elements.
template <class T>
inline T* RowOf(T* first, int32_t r, int32_t elementStride) {
  return first + int64_t(r) * elementStride;
}

}  // namespace
}  // namespace fennick
