#include "frame/arithmetic_tables.h"

namespace fennick {

uint8_t gMultiplyTable[256 * 256];
uint8_t gScreenTable[256 * 256];
int16_t gSignedProductTable[256 * 512];
uint8_t gDivideTable[256 * 256];
ConstantBlock gConstants;

namespace {

int32_t RoundedProduct(int32_t t) { return (t + (t >> 8)) >> 8; }

}  // namespace

int16_t BuildArithmeticTables() {
  for (int32_t a = 0; a < 256; ++a) {
    for (int32_t b = 0; b < 256; ++b) {
      const int32_t product = RoundedProduct(a * b + 128);
      gMultiplyTable[a * 256 + b] = uint8_t(product);
      gScreenTable[a * 256 + b] = uint8_t(a + b - product);
    }
  }
  for (int32_t a = 0; a < 256; ++a) {
    for (int32_t d = -255; d <= 255; ++d) {
      // Negative products round with 127 instead of 128 (one less), which makes
      // the rounding symmetric about zero; >> is an arithmetic shift (C++20).
      const int32_t product = RoundedProduct(a * d + (d < 0 ? 127 : 128));
      gSignedProductTable[a * 512 + d + 255] = int16_t(product);
    }
  }
  for (int32_t a = 0; a < 256; ++a) {
    for (int32_t b = 0; b < 256; ++b) gDivideTable[a * 256 + b] = uint8_t(b > a ? (255 * a + (b >> 1)) / b : 255);
  }
  return 0;
}

void FillConstantBlock() {
  gConstants.kZero = _mm_setzero_si128();
  gConstants.kBytes80 = _mm_set1_epi8(char(0x80));
  gConstants.kWords0080 = _mm_set1_epi16(0x0080);
  gConstants.kAllOnes = _mm_set1_epi32(-1);
  gConstants.kWords00FF = _mm_set1_epi16(0x00FF);
  gConstants.kWords4000 = _mm_set1_epi16(0x4000);
  gConstants.kDwords4000 = _mm_set1_epi32(0x4000);
  gConstants.kWords8000 = _mm_set1_epi16(short(0x8000));
  gConstants.kDwords8000 = _mm_set1_epi32(0x8000);
}

}  // namespace fennick
