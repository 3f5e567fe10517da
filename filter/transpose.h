// Transposition of 32-bit elements, written once over the block side: the
// SSE2 unit turns 4 x 4 blocks in 128-bit registers, the AVX2 unit 8 x 8
// blocks in 256-bit ones.
#pragma once

#include <cstdint>
#include <cstring>

namespace fennick {
namespace {

constexpr int32_t kStripColumns = 64;

void CopyElement(uint8_t* to, const uint8_t* from) { std::memcpy(to, from, 4); }

// destination (r, k) <- source (k, r) in strips of kStripColumns source
// rows, Block::kSide destination rows at a time; Block::Turn(from, fromStride,
// to, toStride) turns one block of kSide x kSide elements.
template <class Block>
void TransposeElements(void* destination, int32_t destinationStride, const void* source, int32_t sourceStride,
                       int32_t rows, int32_t columns) {
  constexpr int32_t N = Block::kSide;
  if (rows <= 0 || columns <= 0) return;
  auto* to = static_cast<uint8_t*>(destination);
  const auto* from = static_cast<const uint8_t*>(source);
  // Element (k, r) of the source and (r, k) of the destination.
  auto sourceAt = [&](int32_t k, int32_t r) { return from + int64_t(k) * sourceStride + int64_t(r) * 4; };
  auto destinationAt = [&](int32_t r, int32_t k) { return to + int64_t(r) * destinationStride + int64_t(k) * 4; };
  auto single = [&](int32_t r, int32_t k) { CopyElement(destinationAt(r, k), sourceAt(k, r)); };
  const int32_t stripped = columns - columns % kStripColumns;
  const int32_t groups = rows - rows % N;
  for (int32_t strip = 0; strip < stripped; strip += kStripColumns) {
    const int32_t end = strip + kStripColumns;
    // N destination rows at a time: single elements up to the first
    // (4N)-byte-aligned address of the first row, then N x N blocks turned in
    // registers, then the rest of the strip singly.
    for (int32_t r = 0; r < groups; r += N) {
      int32_t k = strip;
      for (; k < end && reinterpret_cast<uintptr_t>(destinationAt(r, k)) % (4 * N) != 0; ++k)
        for (int32_t q = 0; q < N; ++q) single(r + q, k);
      for (; k + N <= end; k += N) Block::Turn(sourceAt(k, r), sourceStride, destinationAt(r, k), destinationStride);
      for (; k < end; ++k)
        for (int32_t q = 0; q < N; ++q) single(r + q, k);
    }
    for (int32_t r = groups; r < rows; ++r)
      for (int32_t k = strip; k < end; ++k) single(r, k);
  }
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t k = stripped; k < columns; ++k) single(r, k);
}

}  // namespace
}  // namespace fennick
