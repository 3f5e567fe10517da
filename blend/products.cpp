// Products of two planes, optionally with complements of the inputs or of the
// result. A destination equal to a source is allowed: each block is read
// before it is written.
//
// Streaming stores bypass the cache and are weakly ordered, so every routine
// here that uses them ends with a fence: when it returns, its results are in
// memory and ordered before any later store of the caller, which may hand the
// planes to another thread. A store fence is enough for that, and the 16-bit
// routines end with one. The 8-bit routines end with a full fence instead,
// also after an empty call: that is their contract, and the full fence orders
// the loads before it as well, at the price of a few cycles per call.
#include "blend/blend_routines.h"
#include "blend/row_walk.h"
#include "blend/sample_arithmetic.h"
#include "simd/sse2.h"

namespace fennick {

using namespace blend;
using namespace simd;

namespace {

// Streaming stores when the destination row is neither source row, else
// ordinary ones (the choice is the same for every block of a row).
inline void StoreBeside(void* at, const void* destinationRow, const void* aRow, const void* bRow, __m128i v) {
  if (destinationRow == aRow || destinationRow == bRow)
    Store(at, v);
  else
    StoreStreaming(at, v);
}

inline uint8_t ByteMask(uint8_t flag) { return flag != 0 ? 0xFF : 0x00; }
inline __m128i WordMask(uint8_t flag) { return _mm_set1_epi16(flag != 0 ? -1 : 0); }
// flag ? 32768 - x : x
inline uint32_t InvertIf16(uint32_t x, uint8_t flag) { return flag != 0 ? kFull16 - x : x; }

}  // namespace

namespace sse2 {

void MultiplyInPlace8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                      int32_t destinationStride) {
  WalkRows<16>(
      [](int32_t i, uint8_t* d, const uint8_t* s) { d[i] = Mul8(s[i], d[i]); },
      [](int32_t i, uint8_t* d, const uint8_t* s) { Store(d + i, MulRound255Epu8(LoadUnaligned(s + i), Load(d + i))); },
      rows, columns, Plane{destination, destinationStride}, Plane{source, sourceStride});
}

void MultiplyInPlace16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride) {
  WalkRows<16>([](int32_t i, uint16_t* d, const uint16_t* s) { d[i] = Mul16(s[i], d[i]); },
               [](int32_t i, uint16_t* d, const uint16_t* s) {
                 for (int32_t k = i; k < i + 16; k += 8) Store(d + k, MulQ15Epu16(LoadUnaligned(s + k), Load(d + k)));
               },
               rows, columns, Plane{destination, destinationStride}, Plane{source, sourceStride});
}

void MultiplyPlanes8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows, int32_t columns,
                     int32_t aStride, int32_t destinationStride, int32_t bStride) {
  WalkRows<32>([](int32_t i, uint8_t* d, const uint8_t* x, const uint8_t* y) { d[i] = Mul8(x[i], y[i]); },
               [](int32_t i, uint8_t* d, const uint8_t* x, const uint8_t* y) {
                 for (int32_t k = i; k < i + 32; k += 16)
                   StoreStreaming(d + k, MulRound255Epu8(LoadUnaligned(x + k), LoadUnaligned(y + k)));
               },
               rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceMemory();
}

void MultiplyPlanes16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                      int32_t aStride, int32_t destinationStride, int32_t bStride) {
  WalkRows<16>([](int32_t i, uint16_t* d, const uint16_t* x, const uint16_t* y) { d[i] = Mul16(x[i], y[i]); },
               [](int32_t i, uint16_t* d, const uint16_t* x, const uint16_t* y) {
                 for (int32_t k = i; k < i + 16; k += 8)
                   StoreStreaming(d + k, MulQ15Epu16(LoadUnaligned(x + k), LoadUnaligned(y + k)));
               },
               rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceStores();
}

void ComplementMultiply8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows, int32_t columns,
                         int32_t aStride, int32_t destinationStride, int32_t bStride) {
  WalkRows<16>(
      [](int32_t i, uint8_t* d, const uint8_t* x, const uint8_t* y) { d[i] = uint8_t(255 - Mul8(255 - x[i], y[i])); },
      [](int32_t i, uint8_t* d, const uint8_t* x, const uint8_t* y) {
        StoreStreaming(d + i, Complement(MulRound255Epu8(Complement(LoadUnaligned(x + i)), LoadUnaligned(y + i))));
      },
      rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceMemory();
}

void ComplementMultiply16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                          int32_t aStride, int32_t destinationStride, int32_t bStride) {
  WalkRows<16>([](int32_t i, uint16_t* d, const uint16_t* x,
                  const uint16_t* y) { d[i] = uint16_t(kFull16 - Mul16(kFull16 - x[i], y[i])); },
               [](int32_t i, uint16_t* d, const uint16_t* x, const uint16_t* y) {
                 for (int32_t k = i; k < i + 16; k += 8)
                   StoreStreaming(d + k, InvertQ15(MulQ15Epu16(InvertQ15(LoadUnaligned(x + k)), LoadUnaligned(y + k))));
               },
               rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceStores();
}

void MultiplyWithInversions8(const uint8_t* a, const uint8_t* b, uint8_t* destination, int32_t rows, int32_t columns,
                             int32_t aStride, int32_t bStride, int32_t destinationStride, uint8_t invertA,
                             uint8_t invertB, uint8_t invertResult) {
  const uint8_t ia = ByteMask(invertA), ib = ByteMask(invertB), ir = ByteMask(invertResult);
  const __m128i va = _mm_set1_epi8(char(ia)), vb = _mm_set1_epi8(char(ib)), vr = _mm_set1_epi8(char(ir));
  WalkRows<16>([&](int32_t i, uint8_t* d, const uint8_t* x,
                   const uint8_t* y) { d[i] = uint8_t(ir ^ Mul8(x[i] ^ ia, y[i] ^ ib)); },
               [&](int32_t i, uint8_t* d, const uint8_t* x, const uint8_t* y) {
                 const __m128i product =
                     MulRound255Epu8(_mm_xor_si128(LoadUnaligned(x + i), va), _mm_xor_si128(LoadUnaligned(y + i), vb));
                 StoreBeside(d + i, d, x, y, _mm_xor_si128(product, vr));
               },
               rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceMemory();
}

// Rows whose destination is neither source use streaming stores, so the
// routine ends with a store fence like the other 16-bit products, also when
// every row used ordinary stores.
void MultiplyWithInversions16(const uint16_t* a, const uint16_t* b, uint16_t* destination, int32_t rows,
                              int32_t columns, int32_t aStride, int32_t bStride, int32_t destinationStride,
                              uint8_t invertA, uint8_t invertB, uint8_t invertResult) {
  const __m128i ma = WordMask(invertA), mb = WordMask(invertB), mr = WordMask(invertResult);
  const auto invertIf = [](__m128i mask, __m128i x) { return Select(mask, InvertQ15(x), x); };
  WalkRows<8>(
      [&](int32_t i, uint16_t* d, const uint16_t* x, const uint16_t* y) {
        d[i] = uint16_t(InvertIf16(Mul16(InvertIf16(x[i], invertA), InvertIf16(y[i], invertB)), invertResult));
      },
      [&](int32_t i, uint16_t* d, const uint16_t* x, const uint16_t* y) {
        const __m128i product = MulQ15Epu16(invertIf(ma, LoadUnaligned(x + i)), invertIf(mb, LoadUnaligned(y + i)));
        StoreBeside(d + i, d, x, y, invertIf(mr, product));
      },
      rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceStores();
}

}  // namespace sse2

}  // namespace fennick
