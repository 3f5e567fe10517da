// The mask combination routines, written once over the vector width: a unit
// defines FENNICK_BLEND_TIER (the tier namespace) and `Vector` in it
// (__m128i or __m256i), includes its vocabulary (simd/sse2.h or simd/avx2.h),
// then this header (blend/tier_sse2.h or blend/tier_avx2.h do the first three).
// Planes combined as masks (maximum, minimum, soft minimum,
// erasing one coverage by another) and fills or copies switched by a mask.
// Every width walks the rows in the same head, blocks and tail, and stores
// exactly the 16-byte blocks the 128-bit form stores.
#include "blend/blend_routines.h"
#include "blend/row_walk.h"
#include "blend/sample_arithmetic.h"

namespace fennick {

using namespace blend;
using namespace simd;

namespace {

// Stores only the 16-byte blocks of each 32-sample step that `op` changes, so
// memory that keeps its value stays clean. The 256-bit body tests four
// vectors at once: one branch where all their blocks change (each vector
// stored whole) or none does.
template <class Scalar, class Op>
inline void StoreChangedBlocks8(Scalar scalar, Op op, const uint8_t* source, uint8_t* destination, int32_t rows,
                                int32_t columns, int32_t sourceStride, int32_t destinationStride) {
  WithFetchAhead<uint8_t>(rows, columns, [&](auto ahead) {
    WalkRowsOver<FENNICK_BLEND_TIER::Vector, 32, RowStart::AlignedBody, FENNICK_BLEND_TIER::kGroupVectors>(
        [&](int32_t i, uint8_t* d, const uint8_t* s) { scalar(d[i], s[i]); },
        [&]<class V>(V, int32_t k, uint8_t* d, const uint8_t* s) {
          if constexpr (requires { typename V::Vector; }) {
            using U = typename V::Vector;
            constexpr int32_t n = int32_t(sizeof(U));
            U y[4], same[4];
            for (int j = 0; j < 4; ++j) {
              FetchAhead(ahead, d + k + j * n);
              const U x = LoadAt16<U>(d + k + j * n);
              y[j] = op(x, LoadUnaligned<U>(s + k + j * n));
              same[j] = EqualEpi8(x, y[j]);
            }
            // a bit for each 16-byte block of the four vectors
            constexpr uint32_t all = (1u << (sizeof(U) / 4)) - 1;
            const uint32_t changed = BlocksNotAllSet(same[0], same[1], same[2], same[3]);
            if (changed == all) {
              for (int j = 0; j < 4; ++j) StoreAt16(d + k + j * n, y[j]);
            } else if (changed != 0) {
              for (int j = 0; j < 4; ++j) StoreGroupBlocks(d + k + j * n, y[j], changed, j);
            }
          } else {
            FetchAhead(ahead, d + k);
            const V x = LoadAt16<V>(d + k);
            StoreChangedBlocks(d + k, x, op(x, LoadUnaligned<V>(s + k)));
          }
        },
        rows, columns, Plane{destination, destinationStride}, Plane{source, sourceStride});
  });
  if (rows > 0 && columns > 0) FenceMemory();
}

// Stores `value` where the mask sample is zero, touching only 16-byte blocks
// that hold a zero mask sample. The destination is read only for such blocks,
// so that a mask with few zero samples costs one read stream. In planes larger
// than the caches (kFetchAhead) a destination block read only once its mask
// block has arrived costs a second trip to memory; there, while any of the
// last 32 vectors changed, the destination is fetched 512 bytes ahead. A group
// of the tier's vectors is tested at once, one branch while none changes.
template <int B, bool kFetchAhead, class T, class Zero, class Broadcast>
inline void FillWhereZeroRows(Zero zero, Broadcast broadcast, const T* mask, T* destination, int32_t rows,
                              int32_t columns, int32_t maskStride, int32_t destinationStride, T value) {
  constexpr int64_t kChangedBlockFetchDistance = 512;
  uint32_t recentChanges = 0;  // one bit per vector (per group its first), the latest lowest
  // the fetches of `count` vectors of `bytes` from d, and their record of changes
  const auto fetch = [&](const T* d, bool changes, int count, int32_t bytes) {
    if constexpr (kFetchAhead) {
      if (recentChanges != 0)
        for (int32_t at = 0; at < count * bytes; at += 64)
          PrefetchLine(reinterpret_cast<const char*>(d) + kChangedBlockFetchDistance + at);
      recentChanges = (recentChanges << count) | uint32_t(changes);
    }
  };
  const auto fill = [&]<class V>(V z, T* d) { StoreBlocksWhereAny(d, Select(z, broadcast(V{}), LoadAt16<V>(d)), z); };
  WalkRowsOver<FENNICK_BLEND_TIER::Vector, B, RowStart::AlignedBody, FENNICK_BLEND_TIER::kGroupVectors>(
      [&](int32_t i, T* d, const T* m) {
        if (m[i] == 0) d[i] = value;
      },
      [&]<class V>(V, int32_t i, T* d, const T* m) {
        if constexpr (requires { typename V::Vector; }) {
          using U = typename V::Vector;
          constexpr int32_t n = int32_t(sizeof(U) / sizeof(T));
          U z[V::kCount];
          U any = z[0] = zero(LoadUnaligned<U>(m + i));
          for (int j = 1; j < V::kCount; ++j) any = Or(any, z[j] = zero(LoadUnaligned<U>(m + i + j * n)));
          const bool changes = AnyTopBitSet(any);
          fetch(d + i, changes, V::kCount, int32_t(sizeof(U)));
          if (changes)
            for (int j = 0; j < V::kCount; ++j)
              if (AnyTopBitSet(z[j])) fill(z[j], d + i + j * n);
        } else {
          const V z = zero(LoadUnaligned<V>(m + i));
          const bool changes = AnyTopBitSet(z);
          fetch(d + i, changes, 1, int32_t(sizeof(V)));
          if (changes) fill(z, d + i);
        }
      },
      rows, columns, Plane{destination, destinationStride}, Plane{mask, maskStride});
}
template <int B, class T, class Zero, class Broadcast>
inline void FillWhereZero(Zero zero, Broadcast broadcast, const T* mask, T* destination, int32_t rows,
                          int32_t columns, int32_t maskStride, int32_t destinationStride, T value) {
  WithFetchAhead<T>(rows, columns, [&](auto ahead) {
    FillWhereZeroRows<B, decltype(ahead)::value>(zero, broadcast, mask, destination, rows, columns, maskStride,
                                      destinationStride, value);
  });
}

// d = m >= 128 ? t : d over 32-sample steps, every block stored; `target(i, s)`
// gives the scalar target of sample i and `targets(V{}, k, s)` the vector from k.
template <class Target, class Targets, class... S>
inline void SelectWhereMaskHigh8(Target target, Targets targets, uint8_t* destination, const uint8_t* mask,
                                 int32_t rows, int32_t columns, int32_t destinationStride, int32_t maskStride,
                                 Plane<S>... source) {
  WalkRowsOver<FENNICK_BLEND_TIER::Vector, 32>(
      [&](int32_t i, uint8_t* d, const uint8_t* m, auto*... s) {
        if (m[i] >= 128) d[i] = target(i, s...);
      },
      [&]<class V>(V, int32_t k, uint8_t* d, const uint8_t* m, auto*... s) {
        StoreAt16(d + k, SelectByTopBitEpi8(LoadUnaligned<V>(m + k), targets(V{}, k, s...), LoadAt16<V>(d + k)));
      },
      rows, columns, Plane{destination, destinationStride}, Plane{mask, maskStride}, source...);
}

// Removes coverage a from sample b: full a clears b, partial a scales b by its
// complement and then becomes full where nothing of b is left, else empty.
template <uint32_t full, class T, class Mul>
inline void EraseSample(T& a, T& b, Mul mul) {
  if (a == full) {
    b = 0;
  } else if (a != 0 && b == 0) {
    a = 0;
  } else if (a != 0) {
    b = T(mul(full - a, b));
    a = b == 0 ? T(full) : T(0);
  }
}

}  // namespace

namespace FENNICK_BLEND_TIER {

void MaxPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                int32_t destinationStride) {
  StoreChangedBlocks8(
      [](uint8_t& d, uint8_t s) {
        if (s > d) d = s;
      },
      [](auto d, auto s) { return MaxEpu8(d, s); }, source, destination, rows, columns, sourceStride,
      destinationStride);
}

void MinPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                int32_t destinationStride) {
  StoreChangedBlocks8(
      [](uint8_t& d, uint8_t s) {
        if (s < d) d = s;
      },
      [](auto d, auto s) { return MinEpu8(d, s); }, source, destination, rows, columns, sourceStride,
      destinationStride);
}

// The body's result stores (streaming ones at least at 128 bits) are followed by a store fence so that the
// results are in memory, in order, when the call returns.
void SoftMinimum8(const uint8_t* a, const uint8_t* b, uint8_t* destination, int32_t rows, int32_t columns,
                  int32_t aStride, int32_t bStride, int32_t destinationStride) {
  // lo - Mul8(hi - lo, lo - Mul8(a, b)), per 16-bit lane
  const auto softMinimum = [](auto x, auto y) {
    const auto lo = MinEpi16(x, y);
    const auto spread = SubEpi16(MaxEpi16(x, y), lo);
    return SubEpi16(lo, MulRound255Epu16(spread, SubEpi16(lo, MulRound255Epu16(x, y))));
  };
  const bool stream = StreamsResults(rows, columns, 1, kStreamingBytes);
  WithFetchAhead<uint8_t>(rows, columns, [&](auto ahead) {
    WalkRowsOver<Vector, 16>(
        [](int32_t i, uint8_t* d, const uint8_t* x, const uint8_t* y) {
          const uint32_t lo = x[i] < y[i] ? x[i] : y[i], hi = x[i] < y[i] ? y[i] : x[i];
          d[i] = uint8_t(lo - Mul8(hi - lo, lo - Mul8(x[i], y[i])));
        },
        [&]<class V>(V, int32_t i, uint8_t* d, const uint8_t* x, const uint8_t* y) {
          FetchAhead(ahead, x + i);
          FetchAhead(ahead, y + i);
          StoreResult(d + i, PerWordEpu8(LoadUnaligned<V>(x + i), LoadUnaligned<V>(y + i), softMinimum), stream);
        },
        rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  });
  FenceStores();
}

void SoftMinimum16(const uint16_t* a, const uint16_t* b, uint16_t* destination, int32_t rows, int32_t columns,
                   int32_t aStride, int32_t bStride, int32_t destinationStride) {
  const bool stream = StreamsResults(rows, columns, 2, kStreamingBytes);
  WithFetchAhead<uint16_t>(rows, columns, [&](auto ahead) {
    WalkRowsOver<Vector, 8>(
        [](int32_t i, uint16_t* d, const uint16_t* x, const uint16_t* y) {
          const uint32_t lo = x[i] < y[i] ? x[i] : y[i], hi = x[i] < y[i] ? y[i] : x[i];
          d[i] = uint16_t(lo - Mul16(hi - lo, uint16_t(lo - Mul16(x[i], y[i]))));
        },
        [&]<class V>(V, int32_t i, uint16_t* d, const uint16_t* x, const uint16_t* y) {
          FetchAhead(ahead, x + i);
          FetchAhead(ahead, y + i);
          const V p = LoadUnaligned<V>(x + i), q = LoadUnaligned<V>(y + i);
          const V lo = MinEpu16(p, q);
          const V spread = SubEpi16(MaxEpu16(p, q), lo);
          StoreResult(d + i, SubEpi16(lo, MulQ15Epu16(spread, SubEpi16(lo, MulQ15Epu16(p, q)))), stream);
        },
        rows, columns, Plane{destination, destinationStride}, Plane{a, aStride}, Plane{b, bStride});
  });
  FenceStores();
}

void EraseThroughMask8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride) {
  WalkRowsOver<Vector, 16>([](int32_t i, uint8_t* y, uint8_t* x) { EraseSample<255>(x[i], y[i], Mul8); },
                           []<class V>(V, int32_t i, uint8_t* y, uint8_t* x) {
                             const V coverage = LoadUnaligned<V>(x + i), erased = LoadAt16<V>(y + i);
                             const V kept = MulRound255Epu8(Complement(coverage), erased);
                             const V full = EqualEpi8(coverage, Set1Epi8<V>(-1));
                             // a partial coverage over a nonzero sample that it erases entirely becomes full
                             const V cleared = AndNot(Or(ZeroEpu8(coverage), ZeroEpu8(erased)), ZeroEpu8(kept));
                             StoreAt16(y + i, kept);
                             StoreUnaligned(x + i, Or(full, cleared));
                           },
                           rows, columns, Plane{b, bStride}, Plane{a, aStride});
}

void EraseThroughMask16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride) {
  WalkRowsOver<Vector, 8>([](int32_t i, uint16_t* y, uint16_t* x) { EraseSample<kFull16>(x[i], y[i], Mul16); },
                          []<class V>(V, int32_t i, uint16_t* y, uint16_t* x) {
                            const V coverage = LoadUnaligned<V>(x + i), erased = LoadAt16<V>(y + i);
                            const V kept = MulQ15FastEpu16(InvertQ15(coverage), erased);
                            // The coverage becomes full where nothing is kept and either the sample
                            // was nonzero (an empty coverage keeps all of it) or the coverage was
                            // full, and empty elsewhere. For samples up to 32768 the top bit of
                            // coverage | -sample is set where the coverage is full or the sample nonzero.
                            const V fullOrErasing = Or(coverage, SubEpi16(Zero<V>(), erased));
                            StoreAt16(y + i, kept);
                            StoreUnaligned(x + i, And(ZeroEpu16(kept), And(fullOrErasing, Set1Epi16<V>(-32768))));
                          },
                          rows, columns, Plane{b, bStride}, Plane{a, aStride});
}

void CopyWhereMaskHigh8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  SelectWhereMaskHigh8([](int32_t i, const uint8_t* s) { return s[i]; },
                       []<class V>(V, int32_t k, const uint8_t* s) { return LoadUnaligned<V>(s + k); }, destination,
                       mask, rows, columns, destinationStride, maskStride, Plane{source, sourceStride});
}

void FillWhereMaskHigh8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                        int32_t destinationStride, int32_t maskStride) {
  SelectWhereMaskHigh8([&](int32_t) { return uint8_t(value); },
                       [&]<class V>(V, int32_t) { return Set1Epi8<V>(int8_t(value)); }, destination, mask, rows,
                       columns, destinationStride, maskStride);
}

void FillWhereMaskZero8(const uint8_t* mask, uint8_t* destination, int32_t rows, int32_t columns, int32_t maskStride,
                        int32_t destinationStride, uint8_t value) {
  FillWhereZero<16>([](auto m) { return ZeroEpu8(m); }, [&]<class V>(V) { return Set1Epi8<V>(int8_t(value)); }, mask,
                    destination, rows, columns, maskStride, destinationStride, value);
}

void FillWhereMaskZero16(const uint16_t* mask, uint16_t* destination, int32_t rows, int32_t columns, int32_t maskStride,
                         int32_t destinationStride, uint16_t value) {
  FillWhereZero<8>([](auto m) { return ZeroEpu16(m); }, [&]<class V>(V) { return Set1Epi16<V>(int16_t(value)); },
                   mask, destination, rows, columns, maskStride, destinationStride, value);
}

}  // namespace FENNICK_BLEND_TIER

}  // namespace fennick
