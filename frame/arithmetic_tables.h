// Exact 8-bit lookup tables and the shared vector constants, built at start-up
// and read-only afterwards.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace fennick {

// Mul8(a, b) = (t + (t >> 8)) >> 8 with t = a * b + 128, at a * 256 + b.
extern uint8_t gMultiplyTable[256 * 256];
// a + b - Mul8(a, b), at a * 256 + b.
extern uint8_t gScreenTable[256 * 256];
// sign(d) * Mul8(a, |d|) for d = -255..255, at a * 512 + (d + 255).
extern int16_t gSignedProductTable[256 * 512];
// (255 * a + (b >> 1)) / b when b > a, else 255, at a * 256 + b.
extern uint8_t gDivideTable[256 * 256];

// Fills the four tables; always 0.
int16_t BuildArithmeticTables();

struct alignas(16) ConstantBlock {
  __m128i kZero;        // all bytes 0
  __m128i kBytes80;     // 16 bytes 0x80
  __m128i kWords0080;   // 8 words 0x0080
  __m128i kAllOnes;     // all bits set
  __m128i kWords00FF;   // 8 words 0x00FF
  __m128i kWords4000;   // 8 words 0x4000
  __m128i kDwords4000;  // 4 double words 0x00004000
  __m128i kWords8000;   // 8 words 0x8000
  __m128i kDwords8000;  // 4 double words 0x00008000
};
static_assert(sizeof(ConstantBlock) == 144);

extern ConstantBlock gConstants;
void FillConstantBlock();

}  // namespace fennick
