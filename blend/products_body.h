// Products of two planes, optionally with complements of the inputs or of the
// result. A destination equal to a source is allowed: each block is read
// before it is written. Where this says streaming stores, the 256-bit forms
// stream only calls that write 1 MiB or more (blend/result_stores.h).
//
// Streaming stores bypass the cache and are weakly ordered, so every routine
// here that uses them ends with a fence: when it returns, its results are in
// memory and ordered before any later store of the caller, which may hand the
// planes to another thread. A store fence is enough for that, and the 16-bit
// routines end with one. The 8-bit routines end with a full fence instead,
// also after an empty call: that is their contract, and the full fence orders
// the loads before it as well, at the price of a few cycles per call.
//
// Written once over the vector width: a unit includes blend/tier_sse2.h or
// blend/tier_avx2.h (the tier namespace FENNICK_BLEND_TIER with its `Vector`),
// then this header. Every width walks the same head, blocks and tail.
#include "blend/blend_routines.h"
#include "blend/row_walk.h"
#include "blend/sample_arithmetic.h"

namespace fennick {

using namespace blend;
using namespace simd;

namespace {

// The tier's result stores (blend/result_stores.h) when the destination row is
// neither source row, else ordinary ones (the choice is the same for every
// block of a row).
template <class V>
inline void StoreBeside(void* at, const void* destinationRow, const void* aRow, const void* bRow, V v, bool stream) {
  StoreResult(at, v, stream && destinationRow != aRow && destinationRow != bRow);
}

inline uint8_t ByteMask(uint8_t flag) { return flag != 0 ? 0xFF : 0x00; }
// flag ? 32768 - x : x
inline uint32_t InvertIf16(uint32_t x, uint8_t flag) { return flag != 0 ? kFull16 - x : x; }

}  // namespace

namespace FENNICK_BLEND_TIER {

void MultiplyInPlace8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                      int32_t destinationStride) {
  WithFetchAhead<uint8_t>(rows, columns, [&](auto ahead) {
    WalkRowsOver<Vector, 16>(
        [](int32_t i, uint8_t* d, const uint8_t* s) { d[i] = Mul8(s[i], d[i]); },
        [ahead]<class V>(V, int32_t i, uint8_t* d, const uint8_t* s) {
          FetchAhead(ahead, d + i);
          StoreAt16(d + i, MulRound255Epu8(LoadUnaligned<V>(s + i), LoadAt16<V>(d + i)));
        },
        rows, columns, Plane{destination, destinationStride}, Plane{source, sourceStride});
  });
}

void MultiplyInPlace16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride) {
  WithFetchAhead<uint16_t>(rows, columns, [&](auto ahead) {
    WalkRowsOver<Vector, 16>([](int32_t i, uint16_t* d, const uint16_t* s) { d[i] = Mul16(s[i], d[i]); },
                 [ahead]<class V>(V, int32_t k, uint16_t* d, const uint16_t* s) {
                   FetchAhead(ahead, d + k);
                   StoreAt16(d + k, MulQ15Epu16(LoadUnaligned<V>(s + k), LoadAt16<V>(d + k)));
                 },
                 rows, columns, Plane{destination, destinationStride}, Plane{source, sourceStride});
  });
}

void MultiplyPlanes8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows, int32_t columns,
                     int32_t aStride, int32_t destinationStride, int32_t bStride) {
  const bool stream = StreamsResults(rows, columns, 1, kStreamingBytes);
  WalkRowsOver<Vector, 32>([](int32_t i, uint8_t* d, const uint8_t* x, const uint8_t* y) { d[i] = Mul8(x[i], y[i]); },
               [&]<class V>(V, int32_t k, uint8_t* d, const uint8_t* x, const uint8_t* y) {
                 StoreResult(d + k, MulRound255Epu8(LoadUnaligned<V>(x + k), LoadUnaligned<V>(y + k)), stream);
               },
               rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceMemory();
}

void MultiplyPlanes16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                      int32_t aStride, int32_t destinationStride, int32_t bStride) {
  const bool stream = StreamsResults(rows, columns, 2, kStreamingBytes);
  WalkRowsOver<Vector, 16>([](int32_t i, uint16_t* d, const uint16_t* x, const uint16_t* y) { d[i] = Mul16(x[i], y[i]); },
               [&]<class V>(V, int32_t k, uint16_t* d, const uint16_t* x, const uint16_t* y) {
                 StoreResult(d + k, MulQ15Epu16(LoadUnaligned<V>(x + k), LoadUnaligned<V>(y + k)), stream);
               },
               rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceStores();
}

void ComplementMultiply8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows, int32_t columns,
                         int32_t aStride, int32_t destinationStride, int32_t bStride) {
  const bool stream = StreamsResults(rows, columns, 1, kStreamingBytes);
  WalkRowsOver<Vector, 16>(
      [](int32_t i, uint8_t* d, const uint8_t* x, const uint8_t* y) { d[i] = uint8_t(255 - Mul8(255 - x[i], y[i])); },
      [&]<class V>(V, int32_t i, uint8_t* d, const uint8_t* x, const uint8_t* y) {
        StoreResult(d + i, Complement(MulRound255Epu8(Complement(LoadUnaligned<V>(x + i)), LoadUnaligned<V>(y + i))),
                    stream);
      },
      rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceMemory();
}

void ComplementMultiply16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                          int32_t aStride, int32_t destinationStride, int32_t bStride) {
  const bool stream = StreamsResults(rows, columns, 2, kStreamingBytes);
  WalkRowsOver<Vector, 16>([](int32_t i, uint16_t* d, const uint16_t* x,
                  const uint16_t* y) { d[i] = uint16_t(kFull16 - Mul16(kFull16 - x[i], y[i])); },
               [&]<class V>(V, int32_t k, uint16_t* d, const uint16_t* x, const uint16_t* y) {
                 StoreResult(d + k, InvertQ15(MulQ15Epu16(InvertQ15(LoadUnaligned<V>(x + k)), LoadUnaligned<V>(y + k))),
                             stream);
               },
               rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceStores();
}

void MultiplyWithInversions8(const uint8_t* a, const uint8_t* b, uint8_t* destination, int32_t rows, int32_t columns,
                             int32_t aStride, int32_t bStride, int32_t destinationStride, uint8_t invertA,
                             uint8_t invertB, uint8_t invertResult) {
  const uint8_t ia = ByteMask(invertA), ib = ByteMask(invertB), ir = ByteMask(invertResult);
  const bool stream = StreamsResults(rows, columns, 1, kStreamingBytes);
  WalkRowsOver<Vector, 16>([&](int32_t i, uint8_t* d, const uint8_t* x,
                   const uint8_t* y) { d[i] = uint8_t(ir ^ Mul8(x[i] ^ ia, y[i] ^ ib)); },
               [&]<class V>(V, int32_t i, uint8_t* d, const uint8_t* x, const uint8_t* y) {
                 const V va = Set1Epi8<V>(int8_t(ia)), vb = Set1Epi8<V>(int8_t(ib)), vr = Set1Epi8<V>(int8_t(ir));
                 const V product = MulRound255Epu8(Xor(LoadUnaligned<V>(x + i), va), Xor(LoadUnaligned<V>(y + i), vb));
                 StoreBeside(d + i, d, x, y, Xor(product, vr), stream);
               },
               rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceMemory();
}

// Rows whose destination is neither source use the tier's result stores, so the
// routine ends with a store fence like the other 16-bit products, also when
// every row used ordinary stores.
void MultiplyWithInversions16(const uint16_t* a, const uint16_t* b, uint16_t* destination, int32_t rows,
                              int32_t columns, int32_t aStride, int32_t bStride, int32_t destinationStride,
                              uint8_t invertA, uint8_t invertB, uint8_t invertResult) {
  const auto invertIf = [](auto mask, auto x) { return Select(mask, InvertQ15(x), x); };
  const auto wordMask = []<class V>(V, uint8_t flag) { return Set1Epi16<V>(flag != 0 ? -1 : 0); };
  const bool stream = StreamsResults(rows, columns, 2, kStreamingBytes);
  WalkRowsOver<Vector, 8>(
      [&](int32_t i, uint16_t* d, const uint16_t* x, const uint16_t* y) {
        d[i] = uint16_t(InvertIf16(Mul16(InvertIf16(x[i], invertA), InvertIf16(y[i], invertB)), invertResult));
      },
      [&]<class V>(V, int32_t i, uint16_t* d, const uint16_t* x, const uint16_t* y) {
        const V ma = wordMask(V{}, invertA), mb = wordMask(V{}, invertB), mr = wordMask(V{}, invertResult);
        const V product = MulQ15Epu16(invertIf(ma, LoadUnaligned<V>(x + i)), invertIf(mb, LoadUnaligned<V>(y + i)));
        StoreBeside(d + i, d, x, y, invertIf(mr, product), stream);
      },
      rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  FenceStores();
}

}  // namespace FENNICK_BLEND_TIER

}  // namespace fennick
