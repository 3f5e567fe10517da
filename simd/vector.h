// The formulas that are the same at 128 and 256 bits, written once over the
// vector type from the width primitives of simd/sse2.h (and simd/avx2.h,
// which includes this header after its own primitives). A 256-bit helper
// gives in each 16-byte half exactly what the 128-bit helper gives for that
// half. Included through simd/sse2.h only.
#pragma once
#define FENNICK_SIMD_FORMULAS_INCLUDED

#include <immintrin.h>  // the vector types of both widths

#include <concepts>
#include <utility>

// __m128i and __m256i carry a may_alias attribute that is dropped where they
// are template arguments; the vector types are distinct all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace fennick::simd {

template <class V>
concept IntegerVector = std::same_as<V, __m128i> || std::same_as<V, __m256i>;
template <class F>
concept FloatVector = std::same_as<F, __m128> || std::same_as<F, __m256>;
// The float vector of the width of V.
template <IntegerVector V>
using FloatOf = decltype(ToFloat(std::declval<V>()));

// Each formula is a function object, so that its name can be passed as an
// operation (PerWordEpu8(a, b, MulRound255Epu16)); the objects and their types
// are local to every unit (anonymous namespace), like static inline functions.
namespace {

// --- lane-wise logic ------------------------------------------------------------

// mask ? a : b, bit by bit
constexpr struct {
  template <IntegerVector V>
  V operator()(V mask, V a, V b) const {
    return Or(And(mask, a), AndNot(mask, b));
  }
} Select{};
// true when every byte of a equals the byte of b
constexpr struct {
  template <IntegerVector V>
  bool operator()(V a, V b) const {
    return AllTopBitsSet(EqualEpi8(a, b));
  }
} SameBytes{};
// ~x
constexpr struct {
  template <IntegerVector V>
  V operator()(V x) const {
    return Xor(x, Set1Epi32<V>(-1));
  }
} Complement{};
// x == 0 ? 0xFF : 0, per byte
constexpr struct {
  template <IntegerVector V>
  V operator()(V x) const {
    return EqualEpi8(x, Zero<V>());
  }
} ZeroEpu8{};
// x == 0 ? 0xFFFF : 0, per 16-bit lane
constexpr struct {
  template <IntegerVector V>
  V operator()(V x) const {
    return EqualEpi16(x, Zero<V>());
  }
} ZeroEpu16{};
// x >= 128 ? 0xFF : 0, per byte
constexpr struct {
  template <IntegerVector V>
  V operator()(V x) const {
    return GreaterEpi8(Zero<V>(), x);
  }
} HighEpu8{};

// --- widening and narrowing (within every 16-byte block) -------------------------

// the low 8 bytes zero-extended to 16-bit lanes
constexpr struct {
  template <IntegerVector V>
  V operator()(V x) const {
    return InterleaveLowEpi8(x, Zero<V>());
  }
} WidenLowEpu8{};
// the high 8 bytes zero-extended to 16-bit lanes
constexpr struct {
  template <IntegerVector V>
  V operator()(V x) const {
    return InterleaveHighEpi8(x, Zero<V>());
  }
} WidenHighEpu8{};
// the low four 16-bit lanes sign-extended to 32-bit lanes
constexpr struct {
  template <IntegerVector V>
  V operator()(V x) const {
    return ShiftRightEpi32<16>(InterleaveLowEpi16(x, x));
  }
} WidenLowEpi16{};
// the high four 16-bit lanes sign-extended to 32-bit lanes
constexpr struct {
  template <IntegerVector V>
  V operator()(V x) const {
    return ShiftRightEpi32<16>(InterleaveHighEpi16(x, x));
  }
} WidenHighEpi16{};
// 16 bytes from two vectors of 16-bit lanes, clamped to 0..255
constexpr struct {
  template <IntegerVector V>
  V operator()(V low, V high) const {
    return SaturatingNarrowEpi16(low, high);
  }
} NarrowEpu16{};
// eight 16-bit lanes from two vectors of 32-bit lanes holding 0..65535
constexpr struct {
  template <IntegerVector V>
  V operator()(V low, V high) const {
    const V bias = Set1Epi32<V>(32768);
    const V packed = SaturatingNarrowEpi32(SubEpi32(low, bias), SubEpi32(high, bias));
    return Xor(packed, Set1Epi16<V>(-32768));
  }
} NarrowEpu32{};
// eight 16-bit lanes from two vectors of 32-bit lanes: x mod 2^16 of each, in order
constexpr struct {
  template <IntegerVector V>
  V operator()(V low, V high) const {
    return SaturatingNarrowEpi32(ShiftRightEpi32<16>(ShiftLeftEpi32<16>(low)),
                                 ShiftRightEpi32<16>(ShiftLeftEpi32<16>(high)));
  }
} NarrowWrapEpi32{};

// --- running sums and broadcasts (within every 16-byte block) ----------------------

// lane i <- sum of lanes 0..i (eight 16-bit lanes, wrapping)
constexpr struct {
  template <IntegerVector V>
  V operator()(V v) const {
    v = AddEpi16(v, ShiftLeftBytes<2>(v));
    v = AddEpi16(v, ShiftLeftBytes<4>(v));
    return AddEpi16(v, ShiftLeftBytes<8>(v));
  }
} PrefixSumEpi16{};
// lane i <- sum of lanes 0..i (four 32-bit lanes, wrapping). The first step
// shifts within 64-bit lanes, which keeps it off the shuffle unit.
constexpr struct {
  template <IntegerVector V>
  V operator()(V v) const {
    v = AddEpi32(v, ShiftLeftEpi64<32>(v));
    const V lane1 = ShuffleEpi32<_MM_SHUFFLE(1, 1, 1, 1)>(v);
    return AddEpi32(v, And(lane1, SetBlockEpi32<V>(-1, -1, 0, 0)));
  }
} PrefixSumEpi32{};
// every 16-bit lane <- lane 7
constexpr struct {
  template <IntegerVector V>
  V operator()(V v) const {
    return ShuffleEpi32<0xFF>(ShuffleHighEpi16<0xFF>(v));
  }
} BroadcastLastEpi16{};
// every 32-bit lane <- lane 3
constexpr struct {
  template <IntegerVector V>
  V operator()(V v) const {
    return ShuffleEpi32<0xFF>(v);
  }
} BroadcastLastEpi32{};

// --- 8-bit samples in 16-bit lanes ------------------------------------------------

// R8(x) = (t + (t >> 8)) >> 8 with t = x + 128, which is x / 255 rounded, for x <= 65025;
// computed as (t * 257) >> 16, which floors the same sum without the inner floor
constexpr struct {
  template <IntegerVector V>
  V operator()(V x) const {
    return MulHighEpu16(AddEpi16(x, Set1Epi16<V>(128)), Set1Epi16<V>(257));
  }
} Round255Epu16{};
// Mul8(a, b) = R8(a * b), for a, b <= 255 in 16-bit lanes
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V b) const {
    return Round255Epu16(MulLowEpi16(a, b));
  }
} MulRound255Epu16{};
// R8((255 - w) * x + w * y), the mix of x toward y by weight w, for x, y, w <= 255 in 16-bit lanes
constexpr struct {
  template <IntegerVector V>
  V operator()(V x, V y, V w) const {
    const V keep = SubEpi16(Set1Epi16<V>(255), w);
    return Round255Epu16(AddEpi16(MulLowEpi16(keep, x), MulLowEpi16(w, y)));
  }
} MixRound255Epu16{};

// Applies a 16-bit lane operation to both halves of 16 bytes and packs the
// results back: op(WidenLow...), op(WidenHigh...), clamped to 0..255.
template <IntegerVector V, class Op>
static inline V PerWordEpu8(V a, V b, Op op) {
  return NarrowEpu16(op(WidenLowEpu8(a), WidenLowEpu8(b)), op(WidenHighEpu8(a), WidenHighEpu8(b)));
}
template <IntegerVector V, class Op>
static inline V PerWordEpu8(V a, V b, V c, Op op) {
  return NarrowEpu16(op(WidenLowEpu8(a), WidenLowEpu8(b), WidenLowEpu8(c)),
                     op(WidenHighEpu8(a), WidenHighEpu8(b), WidenHighEpu8(c)));
}
// Mul8(a, b) per byte
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V b) const {
    return PerWordEpu8(a, b, MulRound255Epu16);
  }
} MulRound255Epu8{};
// a + b - Mul8(a, b) = 255 - Mul8(255 - a, 255 - b), the screen of a and b, per byte
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V b) const {
    return Complement(MulRound255Epu8(Complement(a), Complement(b)));
  }
} ScreenEpu8{};
// a + b - Mul8(a, b), for a, b <= 255 in 16-bit lanes
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V b) const {
    return SubEpi16(AddEpi16(a, b), MulRound255Epu16(a, b));
  }
} ScreenEpu16{};
// high ? Scr(op, other) : Mul8(op, other), the mode whose doubled operand is op
constexpr struct {
  template <IntegerVector V>
  V operator()(V op, V other, V high) const {
    const V product = MulRound255Epu16(op, other);
    return Select(high, SubEpi16(AddEpi16(op, other), product), product);
  }
} MultiplyOrScreenEpu16{};
// x < 128 ? Mul8(2x, d) : Scr(2x - 256, d), the hard light of x over d
constexpr struct {
  template <IntegerVector V>
  V operator()(V x, V d) const {
    const V op = And(AddEpi16(x, x), Set1Epi16<V>(255));
    return MultiplyOrScreenEpu16(op, d, GreaterEpi16(x, Set1Epi16<V>(127)));
  }
} HardLightEpu16{};
// d < 128 ? Mul8(2d, x) : Scr(2d - 255, x), the overlay of x over d
constexpr struct {
  template <IntegerVector V>
  V operator()(V x, V d) const {
    const V high = GreaterEpi16(d, Set1Epi16<V>(127));
    const V op = And(SubEpi16(AddEpi16(d, d), high), Set1Epi16<V>(255));
    return MultiplyOrScreenEpu16(op, x, high);
  }
} OverlayEpu16{};
// d + sign(t - d) * Mul8(w, |t - d|), the move of d toward t by weight w
constexpr struct {
  template <IntegerVector V>
  V operator()(V d, V t, V w) const {
    const V difference = SubEpi16(t, d);
    const V negative = GreaterEpi16(Zero<V>(), difference);
    const V magnitude = SubEpi16(Xor(difference, negative), negative);
    const V step = MulRound255Epu16(w, magnitude);
    return AddEpi16(d, SubEpi16(Xor(step, negative), negative));
  }
} TowardEpu16{};

// --- 16-bit samples (0..32768) ---------------------------------------------------

// 32768 - x, for x <= 32768
constexpr struct {
  template <IntegerVector V>
  V operator()(V x) const {
    return SubEpi16(Set1Epi16<V>(-32768), x);
  }
} InvertQ15{};
// Mul16(a, b) = (a * b + 16384) >> 15 on unsigned 32-bit products, for a, b <= 32768.
// With a * b = hi * 65536 + lo this is 2 * hi + ((lo + 16384) >> 15), and
// (lo + 16384) >> 15 = avg(lo, 16383) >> 14 because avg rounds in 17 bits.
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V b) const {
    const V high = MulHighEpu16(a, b);
    const V low = MulLowEpi16(a, b);
    const V carry = ShiftRightEpu16<14>(AverageEpu16(low, Set1Epi16<V>(16383)));
    return AddEpi16(AddEpi16(high, high), carry);
  }
} MulQ15Epu16{};
// a + b - Mul16(a, b), the union of two 16-bit coverages
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V b) const {
    return SubEpi16(AddEpi16(a, b), MulQ15Epu16(a, b));
  }
} UnionQ15Epu16{};
// the full 32-bit products a * b of the low four 16-bit lanes (unsigned)
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V b) const {
    return InterleaveLowEpi16(MulLowEpi16(a, b), MulHighEpu16(a, b));
  }
} MulLowWideEpu16{};
// the full 32-bit products a * b of the high four 16-bit lanes (unsigned)
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V b) const {
    return InterleaveHighEpi16(MulLowEpi16(a, b), MulHighEpu16(a, b));
  }
} MulHighWideEpu16{};
// ((32768 - w) * x + w * y + 16384) >> 15, the mix of x toward y by weight w, for x, y, w <= 32768.
// This is x + ((w * (y - x) + 16384) >> 15) with an arithmetic shift; the signed product
// w * (y - x) = high * 65536 + low is formed from unsigned 16-bit halves (the high half less w
// where y < x), and its rounded shift is 2 * high + avg(low, 16383) >> 14, as in MulQ15Epu16.
constexpr struct {
  template <IntegerVector V>
  V operator()(V x, V y, V w) const {
    const V difference = SubEpi16(y, x);
    const V rising = EqualEpi16(SaturatingSubEpu16(x, y), Zero<V>());
    const V high = SubEpi16(MulHighEpu16(w, difference), AndNot(rising, w));
    const V low = MulLowEpi16(w, difference);
    const V carry = ShiftRightEpu16<14>(AverageEpu16(low, Set1Epi16<V>(16383)));
    return AddEpi16(x, AddEpi16(AddEpi16(high, high), carry));
  }
} MixQ15Epu16{};
// min(a, b) on unsigned 16-bit lanes
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V b) const {
    const V flip = Set1Epi16<V>(-32768);
    return Xor(MinEpi16(Xor(a, flip), Xor(b, flip)), flip);
  }
} MinEpu16{};
// max(a, b) on unsigned 16-bit lanes
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V b) const {
    const V flip = Set1Epi16<V>(-32768);
    return Xor(MaxEpi16(Xor(a, flip), Xor(b, flip)), flip);
  }
} MaxEpu16{};

// --- dithered scaling, comparisons and moves toward a target -----------------------

// D(p, n) = (((t + 128 + (t >> 16)) >> 8) + n) >> 8 with t = 257 * p, for p <= 65025, n <= 255.
// (t + 128 + (t >> 16)) >> 8 = p + ((p + 128 + (t >> 16)) >> 8), and every sum stays below 65536.
constexpr struct {
  template <IntegerVector V>
  V operator()(V p, V n) const {
    const V high = MulHighEpu16(p, Set1Epi16<V>(257));
    const V carry = ShiftRightEpu16<8>(AddEpi16(AddEpi16(p, Set1Epi16<V>(128)), high));
    return ShiftRightEpu16<8>(AddEpi16(AddEpi16(p, carry), n));
  }
} DitherScale255Epu16{};
// D(a * w, n) per byte
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V w, V n) const {
    return PerWordEpu8(a, w, n, [](V x, V y, V z) { return DitherScale255Epu16(MulLowEpi16(x, y), z); });
  }
} DitherMulEpu8{};
// |a - b| per byte
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V b) const {
    return Or(SaturatingSubEpu8(a, b), SaturatingSubEpu8(b, a));
  }
} AbsDiffEpu8{};
// |a - b| per unsigned 16-bit lane
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V b) const {
    return Or(SaturatingSubEpu16(a, b), SaturatingSubEpu16(b, a));
  }
} AbsDiffEpu16{};
// a >= b ? 0xFF : 0, per unsigned byte
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V b) const {
    return EqualEpi8(MaxEpu8(a, b), a);
  }
} AtLeastEpu8{};
// a >= b ? 0xFFFF : 0, per unsigned 16-bit lane
constexpr struct {
  template <IntegerVector V>
  V operator()(V a, V b) const {
    return EqualEpi16(MaxEpu16(a, b), a);
  }
} AtLeastEpu16{};
// d <= t ? d + r : d - r, per byte (r = 0 where d = t)
constexpr struct {
  template <IntegerVector V>
  V operator()(V d, V t, V r) const {
    return Select(ZeroEpu8(SaturatingSubEpu8(d, t)), AddEpi8(d, r), SubEpi8(d, r));
  }
} MoveTowardEpu8{};
// d <= t ? d + r : d - r, per 16-bit lane (r = 0 where d = t)
constexpr struct {
  template <IntegerVector V>
  V operator()(V d, V t, V r) const {
    return Select(ZeroEpu16(SaturatingSubEpu16(d, t)), AddEpi16(d, r), SubEpi16(d, r));
  }
} MoveTowardEpu16{};
// x / 255 (integer division) on 32-bit lanes, exact for x < 2^24: with y = x + 1,
// (y + ((y + (y >> 8)) >> 8)) >> 8
constexpr struct {
  template <IntegerVector V>
  V operator()(V x) const {
    const V y = AddEpi32(x, Set1Epi32<V>(1));
    const V inner = ShiftRightEpu32<8>(AddEpi32(y, ShiftRightEpu32<8>(y)));
    return ShiftRightEpu32<8>(AddEpi32(y, inner));
  }
} Divide255Epu32{};

// --- quotients in single precision, float lanes -------------------------------------

// float(x) of the low / high four 16-bit lanes (unsigned)
constexpr struct {
  template <IntegerVector V>
  FloatOf<V> operator()(V x) const {
    return ToFloat(InterleaveLowEpi16(x, Zero<V>()));
  }
} WidenLowEpu16Ps{};
constexpr struct {
  template <IntegerVector V>
  FloatOf<V> operator()(V x) const {
    return ToFloat(InterleaveHighEpi16(x, Zero<V>()));
  }
} WidenHighEpu16Ps{};
// (255 * x + (y >> 1)) / y for y > x, x, y <= 255 in 16-bit lanes (other lanes give
// 255 or more, or a negative value where y = 0). Single-precision division truncated:
// exact under rounding toward zero.
constexpr struct {
  template <IntegerVector V>
  V operator()(V x, V y) const {
    const V n = AddEpi16(MulLowEpi16(x, Set1Epi16<V>(255)), ShiftRightEpu16<1>(y));
    const V low = ToInteger(DivPs(WidenLowEpu16Ps(n), WidenLowEpu16Ps(y)));
    const V high = ToInteger(DivPs(WidenHighEpu16Ps(n), WidenHighEpu16Ps(y)));
    return SaturatingNarrowEpi32(low, high);
  }
} Quotient255Epu16{};
// Div8(x, y) = y > x ? (255 * x + (y >> 1)) / y : 255, per byte
constexpr struct {
  template <IntegerVector V>
  V operator()(V x, V y) const {
    const V notBelow = EqualEpi8(MaxEpu8(x, y), x);
    return Or(PerWordEpu8(x, y, Quotient255Epu16), notBelow);
  }
} SaturatingQuotient255Epu8{};
// y > x (unsigned) ? (32768 * x + (y >> 1)) / y : 32768, for x, y <= 32768,
// as trunc(32768 * x / y + 0.5) in single precision: exact under rounding toward zero.
constexpr struct {
  template <IntegerVector V>
  V operator()(V x, V y) const {
    using F = FloatOf<V>;
    const V flip = Set1Epi16<V>(-32768);
    const V below = GreaterEpi16(Xor(y, flip), Xor(x, flip));
    const F scale = Set1Ps<F>(32768.0f), half = Set1Ps<F>(0.5f);
    const auto quotient = [&](F a, F b) { return ToInteger(AddPs(DivPs(MulPs(a, scale), b), half)); };
    // lanes with y <= x (y = 0 among them) take 32768 whatever their quotient
    const V q = NarrowEpu32(quotient(WidenLowEpu16Ps(x), WidenLowEpu16Ps(y)),
                            quotient(WidenHighEpu16Ps(x), WidenHighEpu16Ps(y)));
    return Select(below, q, flip);
  }
} SaturatingQuotientQ15Epu16{};
// mask ? a : b, per float lane
constexpr struct {
  template <FloatVector F>
  F operator()(F mask, F a, F b) const {
    return OrPs(AndPs(mask, a), AndNotPs(mask, b));
  }
} SelectPs{};
// abs(x), per float lane (the sign bit cleared)
constexpr struct {
  template <FloatVector F>
  F operator()(F x) const {
    return AndNotPs(Set1Ps<F>(-0.0f), x);
  }
} AbsPs{};

// --- running sums over the whole vector (box means) ----------------------------------

// lane i <- sum of lanes 0..i of the whole vector (32-bit lanes, wrapping)
constexpr struct {
  template <IntegerVector V>
  V operator()(V v) const {
    const V blocks = PrefixSumEpi32(v);
    return AddEpi32(blocks, CarryIntoNextBlockEpi32(blocks));
  }
} RunningSumEpi32{};
// lane i <- sum of lanes 0..i of the whole vector (16-bit lanes, wrapping)
constexpr struct {
  template <IntegerVector V>
  V operator()(V v) const {
    const V blocks = PrefixSumEpi16(v);
    return AddEpi16(blocks, CarryIntoNextBlockEpi16(blocks));
  }
} RunningSumEpi16{};

// --- the dithered painting: the dithered scaling in fewer steps ----------------------

// D(p, n) as DitherScale255Epu16, for p <= 65025, n <= 255: round(256 * p / 255) is
// p + R8(p) = p + ((p + 128) * 257 >> 16), and p + R8(p) + n stays below 65536
constexpr struct {
  template <IntegerVector V>
  V operator()(V p, V n) const {
    const V rounded = MulHighEpu16(AddEpi16(p, Set1Epi16<V>(128)), Set1Epi16<V>(257));
    return ShiftRightEpu16<8>(AddEpi16(AddEpi16(p, n), rounded));
  }
} DitherScale255ShortEpu16{};
// D(a * w, n) per byte, as DitherMulEpu8
template <IntegerVector V>
static inline V DitherMulShortEpu8(V a, V w, V n) {
  return PerWordEpu8(a, w, n, [](V x, V y, V z) { return DitherScale255ShortEpu16(MulLowEpi16(x, y), z); });
}

}  // namespace
}  // namespace fennick::simd

#pragma GCC diagnostic pop
