// The pieces of the row walk the conversions share.
#pragma once

#include <cstdint>
#include <utility>

#include "blend/row_walk.h"

namespace fennick {
namespace {

// Single columns up to a head, whole groups, single columns to the end: the
// same walk as the blend routines'.
using blend::WalkRow;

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

// Whether two planes of `rows` rows share a byte: each spans from its lowest
// row's first byte to its highest row's last. The 256-bit forms take the
// 128-bit blocks where a destination may overwrite a source it has yet to
// read, so that the order of reads and writes stays the SSE2 form's.
inline bool PlanesMayOverlap(const void* a, int64_t aRowBytes, int32_t aStride, const void* b, int64_t bRowBytes,
                             int32_t bStride, int32_t rows) {
  auto span = [rows](const void* first, int64_t rowBytes, int32_t stride) {
    const intptr_t start = reinterpret_cast<intptr_t>(first);
    const intptr_t reach = intptr_t(rows - 1) * stride;
    return std::pair{start + (reach < 0 ? reach : 0), start + (reach > 0 ? reach : 0) + intptr_t(rowBytes)};
  };
  const auto [aBegin, aEnd] = span(a, aRowBytes, aStride);
  const auto [bBegin, bEnd] = span(b, bRowBytes, bStride);
  return aBegin < bEnd && bBegin < aEnd;
}

}  // namespace
}  // namespace fennick
