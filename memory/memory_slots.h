// The 'memo' slots: the ones the memory routines serve and the host's block
// copy that routines of other subsystems call through the live table.
#pragma once

#include <cstdint>

#include "frame/host_suites.h"

namespace fennick {

// Bounds of the bytes that differ from a value: top, left (inclusive),
// bottom, right (exclusive).
struct DifferingBounds {
  uint16_t top, left, bottom, right;
};

// The host's block copy (never replaced): source, destination, byte count.
inline constexpr HostSlot<void(const void*, void*, uint64_t)> kBlockCopy{Suite::Memory, 0, "BlockCopy"};

// The host's float rectangle fill (never replaced), called by the float
// darken entry: destination, rows, columns, stride in bytes, step in samples, value.
inline constexpr HostSlot<void(float*, int32_t, int32_t, int32_t, int32_t, float)> kFillFloatRect{Suite::Memory, 110,
                                                                                                  "FillFloatRect"};

// Copies. Rectangle copy: source, destination, rows, row bytes, source and
// destination strides in bytes; callers from other subsystems reduce rows and
// row bytes to signed 16 bits (ReduceToInt16), as the host's callers do.
inline constexpr HostSlot<void(const void*, void*, int32_t, int32_t, int32_t, int32_t)> kCopyRect{Suite::Memory, 1,
                                                                                                  "CopyRect"};
// destination (r, c) <- source (r, c); strides and steps in elements.
inline constexpr HostSlot<void(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>
    kCopySteppedBytes{Suite::Memory, 11, "CopySteppedBytes"};
inline constexpr HostSlot<void(const uint16_t*, uint16_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>
    kCopySteppedWords{Suite::Memory, 67, "CopySteppedWords"};

// Fills: destination, count or rows, columns and stride in bytes, value.
inline constexpr HostSlot<void(void*, int32_t, uint8_t)> kFillBytes{Suite::Memory, 3, "FillBytes"};
inline constexpr HostSlot<void(void*, int32_t, int32_t, int32_t, uint8_t)> kFillByteRect{Suite::Memory, 4,
                                                                                          "FillByteRect"};
inline constexpr HostSlot<void(uint16_t*, int32_t, uint16_t)> kFillWords{Suite::Memory, 65, "FillWords"};
inline constexpr HostSlot<void(uint16_t*, int32_t, int32_t, int32_t, uint16_t)> kFillWordRect{Suite::Memory, 66,
                                                                                               "FillWordRect"};
inline constexpr HostSlot<void(void*, int32_t, uint32_t)> kFillDwords{Suite::Memory, 136, "FillDwords"};
inline constexpr HostSlot<void(void*, int32_t, int32_t, int32_t, uint32_t)> kFillDwordRect{Suite::Memory, 137,
                                                                                            "FillDwordRect"};

// Uniformity tests; strides in bytes.
inline constexpr HostSlot<uint8_t(const void*, int32_t, uint8_t)> kAllBytesEqual{Suite::Memory, 17, "AllBytesEqual"};
inline constexpr HostSlot<uint8_t(const void*, int32_t, int32_t, int32_t, uint8_t)> kAllBytesEqualRect{
    Suite::Memory, 18, "AllBytesEqualRect"};
inline constexpr HostSlot<uint8_t(const uint16_t*, int32_t, int32_t, int32_t, uint16_t)> kAllWordsEqualRect{
    Suite::Memory, 102, "AllWordsEqualRect"};
// The common value 0..65535, -1 when elements differ, 0 when empty.
inline constexpr HostSlot<int32_t(const uint16_t*, int32_t, int32_t, int32_t)> kUniformValue16{Suite::Memory, 83,
                                                                                                "UniformValue16"};
// The common value (0 when elements differ or the rectangle is empty); *uniform
// receives 1 or 0 unless `uniform` is null.
inline constexpr HostSlot<uint32_t(const uint32_t*, int32_t, int32_t, int32_t, uint8_t*)> kUniformValue32{
    Suite::Memory, 135, "UniformValue32"};

// Bounds of the bytes that differ from `value`; returns `bounds`, writes
// nothing when it is null.
inline constexpr HostSlot<DifferingBounds*(const uint8_t*, int32_t, int32_t, int32_t, uint8_t, DifferingBounds*)>
    kFindDifferingBounds8{Suite::Memory, 36, "FindDifferingBounds8"};

// Keeps the low 16 bits and sign-extends them, as every caller of 'memo' slot 1 does.
constexpr int32_t ReduceToInt16(int32_t value) { return int16_t(value); }

}  // namespace fennick
