// SSE2 helpers for 8-bit and 16-bit sample arithmetic. Each computes, lane by
// lane, exactly the scalar formula in its comment. Everything is static inline
// so that a unit compiled for a later instruction set keeps its own copy.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace fennick::simd {

// --- loads and stores ---------------------------------------------------------

// *p, p 16-byte aligned
static inline __m128i Load(const void* p) { return _mm_load_si128(static_cast<const __m128i*>(p)); }
// *p, any address
static inline __m128i LoadUnaligned(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
// *p = v, p 16-byte aligned
static inline void Store(void* p, __m128i v) { _mm_store_si128(static_cast<__m128i*>(p), v); }
// *p = v, any address
static inline void StoreUnaligned(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
// *p = v bypassing the caches, p 16-byte aligned; needs a fence before others read it
static inline void StoreStreaming(void* p, __m128i v) { _mm_stream_si128(static_cast<__m128i*>(p), v); }
// orders every earlier store (streaming ones included) before every later one
static inline void FenceStores() { _mm_sfence(); }
// orders every earlier load and store before every later one
static inline void FenceMemory() { _mm_mfence(); }

// --- lane-wise logic ------------------------------------------------------------

// mask ? a : b, bit by bit
static inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
// true when any byte of the vector is nonzero in its top bit
static inline bool AnyTopBitSet(__m128i mask) { return _mm_movemask_epi8(mask) != 0; }
// true when every byte of a equals the byte of b
static inline bool SameBytes(__m128i a, __m128i b) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, b)) == 0xFFFF; }
// ~x
static inline __m128i Complement(__m128i x) { return _mm_xor_si128(x, _mm_set1_epi32(-1)); }
// x == 0 ? 0xFF : 0, per byte
static inline __m128i ZeroEpu8(__m128i x) { return _mm_cmpeq_epi8(x, _mm_setzero_si128()); }
// x == 0 ? 0xFFFF : 0, per 16-bit lane
static inline __m128i ZeroEpu16(__m128i x) { return _mm_cmpeq_epi16(x, _mm_setzero_si128()); }
// x >= 128 ? 0xFF : 0, per byte
static inline __m128i HighEpu8(__m128i x) { return _mm_cmplt_epi8(x, _mm_setzero_si128()); }

// --- 8-bit samples in 16-bit lanes ------------------------------------------------

// the low 8 bytes zero-extended to 16-bit lanes
static inline __m128i WidenLowEpu8(__m128i x) { return _mm_unpacklo_epi8(x, _mm_setzero_si128()); }
// the high 8 bytes zero-extended to 16-bit lanes
static inline __m128i WidenHighEpu8(__m128i x) { return _mm_unpackhi_epi8(x, _mm_setzero_si128()); }
// 16 bytes from two vectors of 16-bit lanes, clamped to 0..255
static inline __m128i NarrowEpu16(__m128i low, __m128i high) { return _mm_packus_epi16(low, high); }

// R8(x) = (t + (t >> 8)) >> 8 with t = x + 128, which is x / 255 rounded, for x <= 65025;
// computed as (t * 257) >> 16, which floors the same sum without the inner floor
static inline __m128i Round255Epu16(__m128i x) {
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
// Mul8(a, b) = R8(a * b), for a, b <= 255 in 16-bit lanes
static inline __m128i MulRound255Epu16(__m128i a, __m128i b) { return Round255Epu16(_mm_mullo_epi16(a, b)); }
// R8((255 - w) * x + w * y), the mix of x toward y by weight w, for x, y, w <= 255 in 16-bit lanes
static inline __m128i MixRound255Epu16(__m128i x, __m128i y, __m128i w) {
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), w);
  return Round255Epu16(_mm_add_epi16(_mm_mullo_epi16(keep, x), _mm_mullo_epi16(w, y)));
}

// Applies a 16-bit lane operation to both halves of 16 bytes and packs the
// results back: op(WidenLow...), op(WidenHigh...), clamped to 0..255.
template <class Op>
static inline __m128i PerWordEpu8(__m128i a, __m128i b, Op op) {
  return NarrowEpu16(op(WidenLowEpu8(a), WidenLowEpu8(b)), op(WidenHighEpu8(a), WidenHighEpu8(b)));
}
template <class Op>
static inline __m128i PerWordEpu8(__m128i a, __m128i b, __m128i c, Op op) {
  return NarrowEpu16(op(WidenLowEpu8(a), WidenLowEpu8(b), WidenLowEpu8(c)),
                     op(WidenHighEpu8(a), WidenHighEpu8(b), WidenHighEpu8(c)));
}

// Mul8(a, b) per byte
static inline __m128i MulRound255Epu8(__m128i a, __m128i b) { return PerWordEpu8(a, b, MulRound255Epu16); }
// a + b - Mul8(a, b) = 255 - Mul8(255 - a, 255 - b), the screen of a and b, per byte
static inline __m128i ScreenEpu8(__m128i a, __m128i b) {
  return Complement(MulRound255Epu8(Complement(a), Complement(b)));
}

// --- 16-bit samples (0..32768) ---------------------------------------------------

// 32768 - x, for x <= 32768
static inline __m128i InvertQ15(__m128i x) { return _mm_sub_epi16(_mm_set1_epi16(-32768), x); }

// Mul16(a, b) = (a * b + 16384) >> 15 on unsigned 32-bit products, for a, b <= 32768.
// With a * b = hi * 65536 + lo this is 2 * hi + ((lo + 16384) >> 15), and
// (lo + 16384) >> 15 = avg(lo, 16383) >> 14 because avg rounds in 17 bits.
static inline __m128i MulQ15Epu16(__m128i a, __m128i b) {
  const __m128i high = _mm_mulhi_epu16(a, b);
  const __m128i low = _mm_mullo_epi16(a, b);
  const __m128i carry = _mm_srli_epi16(_mm_avg_epu16(low, _mm_set1_epi16(16383)), 14);
  return _mm_add_epi16(_mm_add_epi16(high, high), carry);
}

// the full 32-bit products a * b of the low four 16-bit lanes (unsigned)
static inline __m128i MulLowWideEpu16(__m128i a, __m128i b) {
  return _mm_unpacklo_epi16(_mm_mullo_epi16(a, b), _mm_mulhi_epu16(a, b));
}
// the full 32-bit products a * b of the high four 16-bit lanes (unsigned)
static inline __m128i MulHighWideEpu16(__m128i a, __m128i b) {
  return _mm_unpackhi_epi16(_mm_mullo_epi16(a, b), _mm_mulhi_epu16(a, b));
}
// eight 16-bit lanes from two vectors of 32-bit lanes holding 0..65535
static inline __m128i NarrowEpu32(__m128i low, __m128i high) {
  const __m128i bias = _mm_set1_epi32(32768);
  const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(low, bias), _mm_sub_epi32(high, bias));
  return _mm_xor_si128(packed, _mm_set1_epi16(-32768));
}
// ((32768 - w) * x + w * y + 16384) >> 15, the mix of x toward y by weight w, for x, y, w <= 32768.
// This is x + ((w * (y - x) + 16384) >> 15) with an arithmetic shift; the signed product
// w * (y - x) = high * 65536 + low is formed from unsigned 16-bit halves (the high half less w
// where y < x), and its rounded shift is 2 * high + avg(low, 16383) >> 14, as in MulQ15Epu16.
static inline __m128i MixQ15Epu16(__m128i x, __m128i y, __m128i w) {
  const __m128i difference = _mm_sub_epi16(y, x);
  const __m128i rising = _mm_cmpeq_epi16(_mm_subs_epu16(x, y), _mm_setzero_si128());
  const __m128i high = _mm_sub_epi16(_mm_mulhi_epu16(w, difference), _mm_andnot_si128(rising, w));
  const __m128i low = _mm_mullo_epi16(w, difference);
  const __m128i carry = _mm_srli_epi16(_mm_avg_epu16(low, _mm_set1_epi16(16383)), 14);
  return _mm_add_epi16(x, _mm_add_epi16(_mm_add_epi16(high, high), carry));
}

// min(a, b) on unsigned 16-bit lanes
static inline __m128i MinEpu16(__m128i a, __m128i b) {
  const __m128i flip = _mm_set1_epi16(-32768);
  return _mm_xor_si128(_mm_min_epi16(_mm_xor_si128(a, flip), _mm_xor_si128(b, flip)), flip);
}
// max(a, b) on unsigned 16-bit lanes
static inline __m128i MaxEpu16(__m128i a, __m128i b) {
  const __m128i flip = _mm_set1_epi16(-32768);
  return _mm_xor_si128(_mm_max_epi16(_mm_xor_si128(a, flip), _mm_xor_si128(b, flip)), flip);
}

// --- painting: dithered scaling, comparisons and moves toward a target ----------

// D(p, n) = (((t + 128 + (t >> 16)) >> 8) + n) >> 8 with t = 257 * p, for p <= 65025, n <= 255.
// (t + 128 + (t >> 16)) >> 8 = p + ((p + 128 + (t >> 16)) >> 8), and every sum stays below 65536.
static inline __m128i DitherScale255Epu16(__m128i p, __m128i n) {
  const __m128i high = _mm_mulhi_epu16(p, _mm_set1_epi16(257));
  const __m128i carry = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, _mm_set1_epi16(128)), high), 8);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, carry), n), 8);
}
// D(a * w, n) per byte
static inline __m128i DitherMulEpu8(__m128i a, __m128i w, __m128i n) {
  return PerWordEpu8(a, w, n, [](__m128i x, __m128i y, __m128i z) {
    return DitherScale255Epu16(_mm_mullo_epi16(x, y), z);
  });
}
// |a - b| per byte
static inline __m128i AbsDiffEpu8(__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)); }
// |a - b| per unsigned 16-bit lane
static inline __m128i AbsDiffEpu16(__m128i a, __m128i b) {
  return _mm_or_si128(_mm_subs_epu16(a, b), _mm_subs_epu16(b, a));
}
// a >= b ? 0xFF : 0, per unsigned byte
static inline __m128i AtLeastEpu8(__m128i a, __m128i b) { return _mm_cmpeq_epi8(_mm_max_epu8(a, b), a); }
// a >= b ? 0xFFFF : 0, per unsigned 16-bit lane
static inline __m128i AtLeastEpu16(__m128i a, __m128i b) { return _mm_cmpeq_epi16(MaxEpu16(a, b), a); }
// d <= t ? d + r : d - r, per byte (r = 0 where d = t)
static inline __m128i MoveTowardEpu8(__m128i d, __m128i t, __m128i r) {
  return Select(ZeroEpu8(_mm_subs_epu8(d, t)), _mm_add_epi8(d, r), _mm_sub_epi8(d, r));
}
// d <= t ? d + r : d - r, per 16-bit lane (r = 0 where d = t)
static inline __m128i MoveTowardEpu16(__m128i d, __m128i t, __m128i r) {
  return Select(ZeroEpu16(_mm_subs_epu16(d, t)), _mm_add_epi16(d, r), _mm_sub_epi16(d, r));
}
// x / 255 (integer division) on 32-bit lanes, exact for x < 2^24: with y = x + 1,
// (y + ((y + (y >> 8)) >> 8)) >> 8
static inline __m128i Divide255Epu32(__m128i x) {
  const __m128i y = _mm_add_epi32(x, _mm_set1_epi32(1));
  const __m128i inner = _mm_srli_epi32(_mm_add_epi32(y, _mm_srli_epi32(y, 8)), 8);
  return _mm_srli_epi32(_mm_add_epi32(y, inner), 8);
}

}  // namespace fennick::simd

// --- coverage division, float compositing, screen / hard light / overlay ------
// (helpers added for these routine families; kept in one block)

namespace fennick::simd {

namespace {
// Holds the caller's MXCSR and puts it back unchanged (flags included) at the
// end of the scope.
struct KeepControlRegister {
  const unsigned saved = _mm_getcsr();
  KeepControlRegister() = default;
  ~KeepControlRegister() { _mm_setcsr(saved); }
  KeepControlRegister(const KeepControlRegister&) = delete;
  KeepControlRegister& operator=(const KeepControlRegister&) = delete;
};
// Holds the caller's MXCSR and rounds toward zero (rounding control OR 0x6000)
// until the end of the scope, when the saved value is put back unchanged.
struct RoundTowardZero {
  const unsigned saved = _mm_getcsr();
  RoundTowardZero() { _mm_setcsr(saved | 0x6000u); }
  ~RoundTowardZero() { _mm_setcsr(saved); }
  RoundTowardZero(const RoundTowardZero&) = delete;
  RoundTowardZero& operator=(const RoundTowardZero&) = delete;
};
}  // namespace

// float(x) of the low / high four 16-bit lanes (unsigned)
static inline __m128 WidenLowEpu16Ps(__m128i x) { return _mm_cvtepi32_ps(_mm_unpacklo_epi16(x, _mm_setzero_si128())); }
static inline __m128 WidenHighEpu16Ps(__m128i x) { return _mm_cvtepi32_ps(_mm_unpackhi_epi16(x, _mm_setzero_si128())); }

// (255 * x + (y >> 1)) / y for y > x, x, y <= 255 in 16-bit lanes (other lanes give
// 255 or more, or a negative value where y = 0). Single-precision division truncated:
// exact under rounding toward zero.
static inline __m128i Quotient255Epu16(__m128i x, __m128i y) {
  const __m128i n = _mm_add_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(255)), _mm_srli_epi16(y, 1));
  const __m128i low = _mm_cvtps_epi32(_mm_div_ps(WidenLowEpu16Ps(n), WidenLowEpu16Ps(y)));
  const __m128i high = _mm_cvtps_epi32(_mm_div_ps(WidenHighEpu16Ps(n), WidenHighEpu16Ps(y)));
  return _mm_packs_epi32(low, high);
}
// Div8(x, y) = y > x ? (255 * x + (y >> 1)) / y : 255, per byte
static inline __m128i SaturatingQuotient255Epu8(__m128i x, __m128i y) {
  const __m128i notBelow = _mm_cmpeq_epi8(_mm_max_epu8(x, y), x);
  return _mm_or_si128(PerWordEpu8(x, y, Quotient255Epu16), notBelow);
}

// y > x (unsigned) ? (32768 * x + (y >> 1)) / y : 32768, for x, y <= 32768,
// as trunc(32768 * x / y + 0.5) in single precision: exact under rounding toward zero.
static inline __m128i SaturatingQuotientQ15Epu16(__m128i x, __m128i y) {
  const __m128i flip = _mm_set1_epi16(-32768);
  const __m128i below = _mm_cmpgt_epi16(_mm_xor_si128(y, flip), _mm_xor_si128(x, flip));
  const __m128 scale = _mm_set1_ps(32768.0f), half = _mm_set1_ps(0.5f);
  const auto quotient = [&](__m128 a, __m128 b) {
    return _mm_cvtps_epi32(_mm_add_ps(_mm_div_ps(_mm_mul_ps(a, scale), b), half));
  };
  // lanes with y <= x (y = 0 among them) take 32768 whatever their quotient
  const __m128i q = NarrowEpu32(quotient(WidenLowEpu16Ps(x), WidenLowEpu16Ps(y)),
                                quotient(WidenHighEpu16Ps(x), WidenHighEpu16Ps(y)));
  return Select(below, q, flip);
}

// a + b - Mul16(a, b), the union of two 16-bit coverages
static inline __m128i UnionQ15Epu16(__m128i a, __m128i b) {
  return _mm_sub_epi16(_mm_add_epi16(a, b), MulQ15Epu16(a, b));
}

// mask ? a : b, per float lane
static inline __m128 SelectPs(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
// abs(x), per float lane (the sign bit cleared)
static inline __m128 AbsPs(__m128 x) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), x); }

// 8-bit samples in 16-bit lanes:
// a + b - Mul8(a, b)
static inline __m128i ScreenEpu16(__m128i a, __m128i b) {
  return _mm_sub_epi16(_mm_add_epi16(a, b), MulRound255Epu16(a, b));
}
// high ? Scr(op, other) : Mul8(op, other), the mode whose doubled operand is op
static inline __m128i MultiplyOrScreenEpu16(__m128i op, __m128i other, __m128i high) {
  const __m128i product = MulRound255Epu16(op, other);
  return Select(high, _mm_sub_epi16(_mm_add_epi16(op, other), product), product);
}
// x < 128 ? Mul8(2x, d) : Scr(2x - 256, d), the hard light of x over d
static inline __m128i HardLightEpu16(__m128i x, __m128i d) {
  const __m128i op = _mm_and_si128(_mm_add_epi16(x, x), _mm_set1_epi16(255));
  return MultiplyOrScreenEpu16(op, d, _mm_cmpgt_epi16(x, _mm_set1_epi16(127)));
}
// d < 128 ? Mul8(2d, x) : Scr(2d - 255, x), the overlay of x over d
static inline __m128i OverlayEpu16(__m128i x, __m128i d) {
  const __m128i high = _mm_cmpgt_epi16(d, _mm_set1_epi16(127));
  const __m128i op = _mm_and_si128(_mm_sub_epi16(_mm_add_epi16(d, d), high), _mm_set1_epi16(255));
  return MultiplyOrScreenEpu16(op, x, high);
}
// d + sign(t - d) * Mul8(w, |t - d|), the move of d toward t by weight w
static inline __m128i TowardEpu16(__m128i d, __m128i t, __m128i w) {
  const __m128i difference = _mm_sub_epi16(t, d);
  const __m128i negative = _mm_cmpgt_epi16(_mm_setzero_si128(), difference);
  const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(difference, negative), negative);
  const __m128i step = MulRound255Epu16(w, magnitude);
  return _mm_add_epi16(d, _mm_sub_epi16(_mm_xor_si128(step, negative), negative));
}

}  // namespace fennick::simd
