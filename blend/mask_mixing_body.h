// Moving each destination sample toward a target (a source sample, a value,
// the product of source and destination, the darker or the brighter of the
// two) by a weight from a mask plane or a constant opacity.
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

// d - Mul8(w, d - Mul8(s, d)), per 16-bit lane
template <class V>
inline V MultiplyMixEpu16(V d, V s, V w) {
  return SubEpi16(d, MulRound255Epu16(w, SubEpi16(d, MulRound255Epu16(s, d))));
}
constexpr auto MultiplyMix8 = [](uint32_t d, uint32_t s, uint32_t w) -> uint8_t {
  return uint8_t(d - Mul8(w, d - Mul8(s, d)));
};

// d > t ? d - Mul8(w, d - t) : d, per byte (the saturated difference is 0 where d <= t)
constexpr auto DarkenEpu8 = [](auto d, auto t, auto w) {
  return SubEpi8(d, MulRound255Epu8(w, SaturatingSubEpu8(d, t)));
};
constexpr auto Darken8 = [](int32_t d, int32_t t, uint32_t w) -> uint8_t {
  return d > t ? uint8_t(d - Mul8(w, uint32_t(d - t))) : uint8_t(d);
};
// t > d ? d + Mul8(w, t - d) : d, per byte
constexpr auto LightenEpu8 = [](auto d, auto t, auto w) {
  return AddEpi8(d, MulRound255Epu8(w, SaturatingSubEpu8(t, d)));
};
constexpr auto Lighten8 = [](int32_t d, int32_t t, uint32_t w) -> uint8_t {
  return t > d ? uint8_t(d + Mul8(w, uint32_t(t - d))) : uint8_t(d);
};

// Runs a per-sample mix d = mix(d, s, m) with source, destination and mask planes.
template <class Scalar, class Vector>
inline void MixWithSource8(Scalar scalar, Vector vector, const uint8_t* source, uint8_t* destination,
                           const uint8_t* mask, int32_t rows, int32_t columns, int32_t sourceStride,
                           int32_t destinationStride, int32_t maskStride) {
  WithFetchAhead<uint8_t>(rows, columns, [&](auto ahead) {
    WalkRowsOver<FENNICK_BLEND_TIER::Vector, 16>(
        [&](int32_t i, uint8_t* d, const uint8_t* s, const uint8_t* m) { d[i] = scalar(d[i], s[i], m[i]); },
        [&]<class V>(V, int32_t i, uint8_t* d, const uint8_t* s, const uint8_t* m) {
          FetchAhead(ahead, d + i);
          StoreAt16(d + i, vector(LoadAt16<V>(d + i), LoadUnaligned<V>(s + i), LoadUnaligned<V>(m + i)));
        },
                 rows, columns, Plane{destination, destinationStride}, Plane{source, sourceStride},
                 Plane{mask, maskStride});
  });
}

// Runs a per-sample mix d = mix(d, value, m) with destination and mask planes.
template <class Scalar, class Vector>
inline void MixWithValue8(Scalar scalar, Vector vector, int16_t value, uint8_t* destination, const uint8_t* mask,
                          int32_t rows, int32_t columns, int32_t destinationStride, int32_t maskStride) {
  WithFetchAhead<uint8_t>(rows, columns, [&](auto ahead) {
    WalkRowsOver<FENNICK_BLEND_TIER::Vector, 16>(
        [&](int32_t i, uint8_t* d, const uint8_t* m) { d[i] = scalar(d[i], int32_t(value), m[i]); },
        [&]<class V>(V, int32_t i, uint8_t* d, const uint8_t* m) {
          FetchAhead(ahead, d + i);
          StoreAt16(d + i, vector(LoadAt16<V>(d + i), Set1Epi8<V>(int8_t(value)), LoadUnaligned<V>(m + i)));
        },
        rows, columns, Plane{destination, destinationStride}, Plane{mask, maskStride});
  });
}

// d + S(m, t - d), only the low byte of the signed product being added
constexpr auto Blend8 = [](int32_t d, int32_t t, uint32_t m) -> uint8_t { return uint8_t(d + SignedMul8(m, t - d)); };
constexpr auto BlendEpu8 = [](auto d, auto t, auto m) { return PerWordEpu8(d, t, m, MixRound255Epu16); };

}  // namespace

namespace FENNICK_BLEND_TIER {

void BlendThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  MixWithSource8(Blend8, BlendEpu8, source, destination, mask, rows, columns, sourceStride, destinationStride,
                 maskStride);
}

void BlendValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                            int32_t destinationStride, int32_t maskStride) {
  MixWithValue8(Blend8, BlendEpu8, value, destination, mask, rows, columns, destinationStride, maskStride);
}

void BlendThroughMask16(const uint16_t* source, uint16_t* destination, const uint16_t* mask, int32_t rows,
                        int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  WithFetchAhead<uint16_t>(rows, columns, [&](auto ahead) {
    WalkRowsOver<Vector, 16>(
        [](int32_t i, uint16_t* d, const uint16_t* s, const uint16_t* m) { d[i] = Mix16(d[i], s[i], m[i]); },
        [ahead]<class V>(V, int32_t k, uint16_t* d, const uint16_t* s, const uint16_t* m) {
          FetchAhead(ahead, d + k);
          StoreAt16(d + k, MixQ15Epu16(LoadAt16<V>(d + k), LoadUnaligned<V>(s + k), LoadUnaligned<V>(m + k)));
        },
                 rows, columns, Plane{destination, destinationStride}, Plane{source, sourceStride},
                 Plane{mask, maskStride});
  });
}

void MultiplyThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                          int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  MixWithSource8(
      MultiplyMix8, [](auto d, auto s, auto m) { return PerWordEpu8(d, s, m, MultiplyMixEpu16<decltype(d)>); }, source,
      destination, mask, rows, columns, sourceStride, destinationStride, maskStride);
}

void MultiplyThroughMask16(const uint16_t* source, uint16_t* destination, const uint16_t* mask, int32_t rows,
                           int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  WithFetchAhead<uint16_t>(rows, columns, [&](auto ahead) {
    WalkRowsOver<Vector, 16>(
        [](int32_t i, uint16_t* d, const uint16_t* s, const uint16_t* m) { d[i] = Mix16(d[i], Mul16(s[i], d[i]), m[i]); },
        [ahead]<class V>(V, int32_t k, uint16_t* d, const uint16_t* s, const uint16_t* m) {
          FetchAhead(ahead, d + k);
          const V x = LoadAt16<V>(d + k);
          StoreAt16(d + k, MixQ15Epu16(x, MulQ15Epu16(LoadUnaligned<V>(s + k), x), LoadUnaligned<V>(m + k)));
        },
        rows, columns, Plane{destination, destinationStride}, Plane{source, sourceStride}, Plane{mask, maskStride});
  });
}

void MultiplyWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                          int32_t sourceStride, int32_t destinationStride, uint8_t opacity) {
  WithFetchAhead<uint8_t>(rows, columns, [&](auto ahead) {
    WalkRowsOver<Vector, 16, RowStart::FirstSample>(
        [&](int32_t i, uint8_t* d, const uint8_t* s) { d[i] = MultiplyMix8(d[i], s[i], opacity); },
        [&]<class V>(V, int32_t i, uint8_t* d, const uint8_t* s) {
          FetchAhead(ahead, d + i);
          const V o = Set1Epi16<V>(opacity);
          const auto mix = [&](V x, V y) { return MultiplyMixEpu16(x, y, o); };
          StoreUnaligned(d + i, PerWordEpu8(LoadUnaligned<V>(d + i), LoadUnaligned<V>(s + i), mix));
        },
        rows, columns, Plane{destination, destinationStride}, Plane{source, sourceStride});
  });
}

void DarkenThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  MixWithSource8(Darken8, DarkenEpu8, source, destination, mask, rows, columns, sourceStride, destinationStride,
                 maskStride);
}

void DarkenValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                             int32_t destinationStride, int32_t maskStride) {
  MixWithValue8(Darken8, DarkenEpu8, value, destination, mask, rows, columns, destinationStride, maskStride);
}

void LightenThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                         int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  MixWithSource8(Lighten8, LightenEpu8, source, destination, mask, rows, columns, sourceStride, destinationStride,
                 maskStride);
}

void LightenValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                              int32_t destinationStride, int32_t maskStride) {
  MixWithValue8(Lighten8, LightenEpu8, value, destination, mask, rows, columns, destinationStride, maskStride);
}

}  // namespace FENNICK_BLEND_TIER

}  // namespace fennick
