// The row walk of the rectangle copy, shared by its SSE2 and SSSE3 forms.
// Included by units of different instruction sets: keep it static inline.
#pragma once

#include <cstdint>

#include "frame/host_suites.h"
#include "memory/memory_slots.h"

namespace fennick {

// Copies rows x rowBytes bytes through the block copy of the live 'memo'
// table: one call for a contiguous rectangle, else one call per row.
static inline void CopyRectThroughBlockCopy(const void* source, void* destination, int32_t rows, int32_t rowBytes,
                                            int32_t sourceStride, int32_t destinationStride) {
  if (source == destination || rows < 1 || rowBytes < 1) return;
  const int64_t total = int64_t(rows) * rowBytes;
  if (sourceStride == rowBytes && destinationStride == rowBytes && total < 0x7FFFFFFF) {
    CallLive(kBlockCopy, source, destination, uint64_t(total));
    return;
  }
  const auto* from = static_cast<const uint8_t*>(source);
  auto* to = static_cast<uint8_t*>(destination);
  for (int32_t r = 0; r < rows; ++r, from += sourceStride, to += destinationStride)
    CallLive(kBlockCopy, from, to, uint64_t(rowBytes));
}

}  // namespace fennick
