// Scalar forms of the rounded products, for the heads and tails of the blend
// routines: 8-bit products come from the multiply table, 16-bit ones are
// computed directly.
#pragma once

#include <cstdint>

#include "frame/arithmetic_tables.h"

namespace fennick::blend {

inline constexpr uint32_t kFull16 = 32768;

// Mul8(a, b) = a * b / 255 rounded, for a, b <= 255
inline uint8_t Mul8(uint32_t a, uint32_t b) { return gMultiplyTable[a * 256 + b]; }
// sign(d) * Mul8(w, |d|) for d = -255..255
inline int16_t SignedMul8(uint32_t w, int32_t d) { return gSignedProductTable[w * 512 + uint32_t(d + 255)]; }
// Mul16(a, b) = (a * b + 16384) >> 15, for a, b <= 32768
inline uint16_t Mul16(uint32_t a, uint32_t b) { return uint16_t((a * b + 16384u) >> 15); }
// ((32768 - w) * x + w * y + 16384) >> 15, for x, y, w <= 32768
inline uint16_t Mix16(uint32_t x, uint32_t y, uint32_t w) {
  return uint16_t(((kFull16 - w) * x + w * y + 16384u) >> 15);
}

}  // namespace fennick::blend
