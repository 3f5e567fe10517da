// The 128-bit vocabulary: the width primitives on __m128i (and __m128), then
// the formulas shared with the 256-bit width (simd/vector.h), then helpers
// that exist at this width only. Each helper computes, lane by lane, exactly
// the scalar formula in its comment. Everything is static inline so that a
// unit compiled for a later instruction set keeps its own copy.
#pragma once

#include <emmintrin.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

// __m128i and __m256i carry a may_alias attribute that is dropped where they
// are template arguments; the vector types are distinct all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace fennick::simd {

// --- loads and stores ---------------------------------------------------------

// *p, p aligned to the vector's size
template <class V = __m128i>
  requires std::same_as<V, __m128i>
static inline V Load(const void* p) {
  return _mm_load_si128(static_cast<const __m128i*>(p));
}
// *p, any address
template <class V = __m128i>
  requires std::same_as<V, __m128i>
static inline V LoadUnaligned(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
// *p = v, p aligned to the vector's size
static inline void Store(void* p, __m128i v) { _mm_store_si128(static_cast<__m128i*>(p), v); }
// *p = v, any address
static inline void StoreUnaligned(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
// *p = v bypassing the caches, p aligned to the vector's size; needs a fence before others read it
static inline void StoreStreaming(void* p, __m128i v) { _mm_stream_si128(static_cast<__m128i*>(p), v); }
// orders every earlier store (streaming ones included) before every later one
static inline void FenceStores() { _mm_sfence(); }
// orders every earlier load and store before every later one
static inline void FenceMemory() { _mm_mfence(); }

// --- width primitives: one operation each, the same names at every width ----------

// every lane 0
template <class V = __m128i>
  requires std::same_as<V, __m128i>
static inline V Zero() {
  return _mm_setzero_si128();
}
// every 8-, 16- or 32-bit lane x
template <class V = __m128i>
  requires std::same_as<V, __m128i>
static inline V Set1Epi8(int8_t x) {
  return _mm_set1_epi8(x);
}
template <class V = __m128i>
  requires std::same_as<V, __m128i>
static inline V Set1Epi16(int16_t x) {
  return _mm_set1_epi16(x);
}
template <class V = __m128i>
  requires std::same_as<V, __m128i>
static inline V Set1Epi32(int32_t x) {
  return _mm_set1_epi32(x);
}
// 32-bit lanes e0, e1, e2, e3 (from the lowest) in every 16-byte block
template <class V = __m128i>
  requires std::same_as<V, __m128i>
static inline V SetBlockEpi32(int32_t e3, int32_t e2, int32_t e1, int32_t e0) {
  return _mm_set_epi32(e3, e2, e1, e0);
}
// every float lane x
template <class F = __m128>
  requires std::same_as<F, __m128>
static inline F Set1Ps(float x) {
  return _mm_set1_ps(x);
}

// a & b, a | b, a ^ b, ~a & b
static inline __m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
static inline __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
static inline __m128i Xor(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
static inline __m128i AndNot(__m128i a, __m128i b) { return _mm_andnot_si128(a, b); }
// a + b, a - b, wrapping, per 8-, 16- or 32-bit lane
static inline __m128i AddEpi8(__m128i a, __m128i b) { return _mm_add_epi8(a, b); }
static inline __m128i SubEpi8(__m128i a, __m128i b) { return _mm_sub_epi8(a, b); }
static inline __m128i AddEpi16(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
static inline __m128i SubEpi16(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
static inline __m128i AddEpi32(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
static inline __m128i SubEpi32(__m128i a, __m128i b) { return _mm_sub_epi32(a, b); }
// max(a - b, 0), unsigned, per byte or 16-bit lane
static inline __m128i SaturatingSubEpu8(__m128i a, __m128i b) { return _mm_subs_epu8(a, b); }
static inline __m128i SaturatingSubEpu16(__m128i a, __m128i b) { return _mm_subs_epu16(a, b); }
// (a * b) mod 2^16; (a * b) >> 16 unsigned; per 16-bit lane
static inline __m128i MulLowEpi16(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }
static inline __m128i MulHighEpu16(__m128i a, __m128i b) { return _mm_mulhi_epu16(a, b); }
// (a + b + 1) >> 1, unsigned, per 16-bit lane
static inline __m128i AverageEpu16(__m128i a, __m128i b) { return _mm_avg_epu16(a, b); }
// max(a, b) unsigned bytes; min(a, b), max(a, b) signed 16-bit lanes
static inline __m128i MaxEpu8(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
static inline __m128i MinEpi16(__m128i a, __m128i b) { return _mm_min_epi16(a, b); }
static inline __m128i MaxEpi16(__m128i a, __m128i b) { return _mm_max_epi16(a, b); }
// a == b ? all ones : 0, per byte or 16-bit lane; a > b (signed) likewise
static inline __m128i EqualEpi8(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
static inline __m128i EqualEpi16(__m128i a, __m128i b) { return _mm_cmpeq_epi16(a, b); }
static inline __m128i GreaterEpi8(__m128i a, __m128i b) { return _mm_cmpgt_epi8(a, b); }
static inline __m128i GreaterEpi16(__m128i a, __m128i b) { return _mm_cmpgt_epi16(a, b); }
// x >> n logical per 16-, 32-bit lane; x >> n arithmetic and x << n per 32-bit lane
template <int n>
static inline __m128i ShiftRightEpu16(__m128i x) { return _mm_srli_epi16(x, n); }
template <int n>
static inline __m128i ShiftRightEpu32(__m128i x) { return _mm_srli_epi32(x, n); }
template <int n>
static inline __m128i ShiftRightEpi32(__m128i x) { return _mm_srai_epi32(x, n); }
template <int n>
static inline __m128i ShiftLeftEpi32(__m128i x) { return _mm_slli_epi32(x, n); }
// x << n per 64-bit lane
template <int n>
static inline __m128i ShiftLeftEpi64(__m128i x) { return _mm_slli_epi64(x, n); }
// every 16-byte block moved up by n bytes, zeros shifted in
template <int n>
static inline __m128i ShiftLeftBytes(__m128i x) { return _mm_slli_si128(x, n); }
// within every 16-byte block: 32-bit lane i <- lane (order >> 2i) & 3; the high
// four 16-bit lanes likewise, the low four unchanged
template <int order>
static inline __m128i ShuffleEpi32(__m128i x) { return _mm_shuffle_epi32(x, order); }
template <int order>
static inline __m128i ShuffleHighEpi16(__m128i x) { return _mm_shufflehi_epi16(x, order); }
// within every 16-byte block: the low (high) halves of a and b, lanes alternating a, b
static inline __m128i InterleaveLowEpi8(__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); }
static inline __m128i InterleaveHighEpi8(__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); }
static inline __m128i InterleaveLowEpi16(__m128i a, __m128i b) { return _mm_unpacklo_epi16(a, b); }
static inline __m128i InterleaveHighEpi16(__m128i a, __m128i b) { return _mm_unpackhi_epi16(a, b); }
// the same for 32-bit and 64-bit lanes
static inline __m128i InterleaveLowEpi32(__m128i a, __m128i b) { return _mm_unpacklo_epi32(a, b); }
static inline __m128i InterleaveHighEpi32(__m128i a, __m128i b) { return _mm_unpackhi_epi32(a, b); }
static inline __m128i InterleaveLowEpi64(__m128i a, __m128i b) { return _mm_unpacklo_epi64(a, b); }
static inline __m128i InterleaveHighEpi64(__m128i a, __m128i b) { return _mm_unpackhi_epi64(a, b); }
// within every 16-byte block: the lanes of a then of b, narrowed with saturation
// (16-bit signed to unsigned bytes; 32-bit signed to signed 16 bits)
static inline __m128i SaturatingNarrowEpi16(__m128i a, __m128i b) { return _mm_packus_epi16(a, b); }
static inline __m128i SaturatingNarrowEpi32(__m128i a, __m128i b) { return _mm_packs_epi32(a, b); }
// any, or every, byte of x has its top bit set
static inline bool AnyTopBitSet(__m128i x) { return _mm_movemask_epi8(x) != 0; }
static inline bool AllTopBitsSet(__m128i x) { return _mm_movemask_epi8(x) == 0xFFFF; }
// the top bit of each byte of x, byte k in bit k
static inline uint32_t TopBitsEpi8(__m128i x) { return uint32_t(_mm_movemask_epi8(x)); }
// asks for the cache line at p ahead of its use; any address, never faults.
// Written as an instruction of its own: GCC's dead-code elimination drops some
// _mm_prefetch requests that stand behind a condition in a loop.
static inline void PrefetchLine(const void* p) { asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p))); }

// float(x), per 32-bit lane; x rounded to an integer by the current rounding mode
static inline __m128 ToFloat(__m128i x) { return _mm_cvtepi32_ps(x); }
static inline __m128i ToInteger(__m128 x) { return _mm_cvtps_epi32(x); }
// a + b, a * b, a / b; a & b, a | b, ~a & b, per float lane
static inline __m128 AddPs(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
static inline __m128 MulPs(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
static inline __m128 DivPs(__m128 a, __m128 b) { return _mm_div_ps(a, b); }
static inline __m128 AndPs(__m128 a, __m128 b) { return _mm_and_ps(a, b); }
static inline __m128 OrPs(__m128 a, __m128 b) { return _mm_or_ps(a, b); }
static inline __m128 AndNotPs(__m128 a, __m128 b) { return _mm_andnot_ps(a, b); }


// --- blend bodies written once over the width: blocks at 16-byte-aligned addresses,
// unsigned byte minimum, float lanes -----------------------------------------------

// *p, p aligned to 16 bytes
template <class V = __m128i>
  requires std::same_as<V, __m128i>
static inline V LoadAt16(const void* p) {
  return _mm_load_si128(static_cast<const __m128i*>(p));
}
// *p = v, p aligned to 16 bytes
static inline void StoreAt16(void* p, __m128i v) { _mm_store_si128(static_cast<__m128i*>(p), v); }
// *p = v bypassing the caches, p aligned to 16 bytes; needs a fence before others read it
static inline void StoreStreamingAt16(void* p, __m128i v) { _mm_stream_si128(static_cast<__m128i*>(p), v); }
// each 16-byte block of v to p (aligned to 16 bytes) where it differs from the block of old
static inline void StoreChangedBlocks(void* p, __m128i old, __m128i v) {
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(old, v)) != 0xFFFF) StoreAt16(p, v);
}
// each 16-byte block of v to p (aligned to 16 bytes) where the block of flags has a top bit set
static inline void StoreBlocksWhereAny(void* p, __m128i v, __m128i flags) {
  if (_mm_movemask_epi8(flags) != 0) StoreAt16(p, v);
}
// min(a, b) unsigned bytes
static inline __m128i MinEpu8(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
// the byte of a where the byte of x has its top bit set, else that of b
static inline __m128i SelectByTopBitEpi8(__m128i x, __m128i a, __m128i b) {
  const __m128i high = _mm_cmpgt_epi8(_mm_setzero_si128(), x);
  return _mm_or_si128(_mm_and_si128(high, a), _mm_andnot_si128(high, b));
}
// the floats at p, any address; v to p, any address
// --- double and float lanes of the range-weighted mean --------------------------------

// every double lane 0 or x
template <class D = __m128d>
  requires std::same_as<D, __m128d>
static inline D ZeroPd() {
  return _mm_setzero_pd();
}
template <class D = __m128d>
  requires std::same_as<D, __m128d>
static inline D Set1Pd(double x) {
  return _mm_set1_pd(x);
}
// a + b, a * b, a / b, min(a, b), max(a, b) (b where either is a NaN), a & b, per double lane
static inline __m128d AddPd(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
static inline __m128d MulPd(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
static inline __m128d DivPd(__m128d a, __m128d b) { return _mm_div_pd(a, b); }
static inline __m128d MinPd(__m128d a, __m128d b) { return _mm_min_pd(a, b); }
static inline __m128d MaxPd(__m128d a, __m128d b) { return _mm_max_pd(a, b); }
static inline __m128d AndPd(__m128d a, __m128d b) { return _mm_and_pd(a, b); }
// a | b, ~a & b, per double lane
static inline __m128d OrPd(__m128d a, __m128d b) { return _mm_or_pd(a, b); }
static inline __m128d AndNotPd(__m128d a, __m128d b) { return _mm_andnot_pd(a, b); }
// a != b (unordered: true for NaNs) ? all ones : 0, per double lane
static inline __m128d NotEqualPd(__m128d a, __m128d b) { return _mm_cmpneq_pd(a, b); }
// int32(trunc(x)) of each double lane, in the low 32-bit lanes of a 128-bit vector (zeros above)
static inline __m128i TruncateToInt32(__m128d x) { return _mm_cvttpd_epi32(x); }
// the floats at p, any address
// --- added for the conversions, selection masks, copies and painting at both widths ---

// x >> n arithmetic per 16-bit lane; min(a + b, 65535) unsigned per 16-bit lane
template <int n>
static inline __m128i ShiftRightEpi16(__m128i x) { return _mm_srai_epi16(x, n); }
static inline __m128i SaturatingAddEpu16(__m128i a, __m128i b) { return _mm_adds_epu16(a, b); }
// (MinEpu8 is with the blend helpers above)
// the results of one in-block narrowing (or the bytes before an in-block widening) in row order:
// at 128 bits x itself
static inline __m128i RowOrderNarrowed(__m128i x) { return x; }
// the results of two in-block narrowings (32-bit lanes to bytes) in row order: at 128 bits x itself
static inline __m128i RowOrderNarrowedTwice(__m128i x) { return x; }
// the lanes of x in reverse order (bytes; 16-bit lanes)
static inline __m128i ReverseEpi8(__m128i x) {
  x = _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 1, 2, 3));
  x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
  return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
}
static inline __m128i ReverseEpi16(__m128i x) {
  x = _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 1, 2, 3));
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
}
// --- for the resampling passes ----------------------------------------------------
// a0 * b0 + a1 * b1 of each pair of signed 16-bit lanes, per 32-bit lane
static inline __m128i MulAddEpi16(__m128i a, __m128i b) { return _mm_madd_epi16(a, b); }
// the floats at p, any address; *p = v, any address
template <class F = __m128>
  requires std::same_as<F, __m128>
static inline F LoadUnalignedPs(const float* p) {
  return _mm_loadu_ps(p);
}
static inline void StoreUnalignedPs(float* p, __m128 v) { _mm_storeu_ps(p, v); }
// a - b, min(a, b) (b where either is NaN), per float lane
static inline __m128 SubPs(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
static inline __m128 MinPs(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
// a > b, a >= b ? all ones : 0 (false where either is NaN; signalling), per float lane
static inline __m128 GreaterPs(__m128 a, __m128 b) { return _mm_cmpgt_ps(a, b); }
static inline __m128 AtLeastPs(__m128 a, __m128 b) { return _mm_cmpge_ps(a, b); }
// float lane i <- i
template <class F = __m128>
  requires std::same_as<F, __m128>
static inline F LaneIndicesPs() {
  return _mm_setr_ps(0, 1, 2, 3);
}

// --- column sums and window division of the box means ------------------------------------

// (MulAddEpi16 is with the resampling helpers above)
// the full 64-bit products of the even 32-bit lanes (unsigned)
static inline __m128i MulEvenEpu32(__m128i a, __m128i b) { return _mm_mul_epu32(a, b); }
// x >> n logical per 64-bit lane
template <int n>
static inline __m128i ShiftRightEpu64(__m128i x) { return _mm_srli_epi64(x, n); }
// x >> count logical per 32-bit lane, count in the low 64 bits of a 128-bit vector
static inline __m128i ShiftRightEpu32By(__m128i x, __m128i count) { return _mm_srl_epi32(x, count); }
// x truncated toward zero to a 32-bit integer, per float lane
static inline __m128i TruncateToInteger(__m128 x) { return _mm_cvttps_epi32(x); }
// The 64-bit lanes arranged so that the interleaves of every 16-byte block with
// another (InterleaveLow/High) take the vector's lanes in order: the low
// interleave its first half, the high one its second; and back after a
// narrowing of two such vectors. At 128 bits both are the identity.
static inline __m128i ForWidening(__m128i x) { return x; }
static inline __m128i AfterNarrowing(__m128i x) { return x; }
// every 32-bit lane of each 16-byte block above the first <- the block below's lane 3
// (the carry of a running sum into the next block); 0 at 128 bits
static inline __m128i CarryIntoNextBlockEpi32(__m128i) { return _mm_setzero_si128(); }
// every 32-bit lane <- the vector's last
static inline __m128i BroadcastFinalEpi32(__m128i x) { return _mm_shuffle_epi32(x, 0xFF); }
// the 32-bit value of lane 0
static inline int32_t FirstEpi32(__m128i x) { return _mm_cvtsi128_si32(x); }
// every 16-bit lane of each 16-byte block above the first <- the block below's lane 7; 0 at 128 bits
static inline __m128i CarryIntoNextBlockEpi16(__m128i) { return _mm_setzero_si128(); }
// every 16-bit lane <- the vector's last
static inline __m128i BroadcastFinalEpi16(__m128i x) { return _mm_shuffle_epi32(_mm_shufflehi_epi16(x, 0xFF), 0xFF); }
// the low half of v to p (8 bytes at 128 bits), any address
static inline void StoreLowHalf(void* p, __m128i v) { _mm_storel_epi64(static_cast<__m128i*>(p), v); }
// the high half of v to p (8 bytes at 128 bits), any address
static inline void StoreHighHalf(void* p, __m128i v) {
  _mm_storel_epi64(static_cast<__m128i*>(p), _mm_unpackhi_epi64(v, v));
}

// --- box reductions ---------------------------------------------------------------
// within every 16-byte block: 32-bit lanes a[order & 3], a[(order >> 2) & 3], b[(order >> 4) & 3], b[order >> 6]
template <int order>
static inline __m128i ShuffleTwoEpi32(__m128i a, __m128i b) {
  return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), order));
}

// --- descriptor distances ----------------------------------------------------------------

// the 16-byte-aligned vector at p (any address at 256 bits, where p need only be 16-byte aligned)
template <class V = __m128i>
  requires std::same_as<V, __m128i>
static inline V LoadAligned16(const void* p) {
  return _mm_load_si128(static_cast<const __m128i*>(p));
}
// sum of |a - b| over each group of eight bytes, in the group's 64-bit lane
static inline __m128i SumAbsDiffEpu8(__m128i a, __m128i b) { return _mm_sad_epu8(a, b); }
// a + b, wrapping, per 64-bit lane
static inline __m128i AddEpi64(__m128i a, __m128i b) { return _mm_add_epi64(a, b); }
// the 64-bit lanes of every 16-byte block added lane by lane into one block (identity at 128 bits)
static inline __m128i FoldBlocksEpi64(__m128i x) { return x; }

// x truncated toward zero to an integer, per float lane (MinPs is with the blend helpers above)
static inline __m128i ToIntegerTruncated(__m128 x) { return _mm_cvttps_epi32(x); }

// --- the painting's conditional stores ----------------------------------------------

// v to p (aligned to 16 bytes) where flags has a top bit set
static inline void StoreWhereAnyFlag(void* p, __m128i v, __m128i flags) { StoreBlocksWhereAny(p, v, flags); }

// --- the painting with two noise bytes per pixel ------------------------------------

// the 16 bytes at p, any address (at 256 bits: the 16 at p, then the 16 at p + apart)
template <class V = __m128i>
  requires std::same_as<V, __m128i>
static inline V LoadBlocksApart(const void* p, ptrdiff_t) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
// the same, at 256 bits without a shuffle (two broadcasts and a blend)
template <class V = __m128i>
  requires std::same_as<V, __m128i>
static inline V LoadBlocksApartBlended(const void* p, ptrdiff_t apart) {
  return LoadBlocksApart<V>(p, apart);
}

}  // namespace fennick::simd

#include "simd/vector.h"

namespace fennick::simd {

// --- 128 bits only: partial loads and stores ------------------------------------

// The T at p, any address.
template <class T>
static inline T LoadValue(const void* p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}
// the 8 bytes at p in the low half, zeros above; any address
static inline __m128i LoadLow(const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }
// the 4 bytes at p in lane 0, zeros above; any address
static inline __m128i LoadLow32(const void* p) { return _mm_cvtsi32_si128(LoadValue<int32_t>(p)); }
// the low 8 bytes of v to p; any address
static inline void StoreLow(void* p, __m128i v) { _mm_storel_epi64(static_cast<__m128i*>(p), v); }

// --- the 16-bit painting's products and mixes (the 256-bit forms take shorter sequences) ---

static inline __m128i MulQ15FastEpu16(__m128i a, __m128i b) { return MulQ15Epu16(a, b); }
static inline __m128i MixQ15FastEpu16(__m128i x, __m128i y, __m128i w) { return MixQ15Epu16(x, y, w); }
// --- float row convolution: kernel blocks, in-block interleaves and pairs ----------
// the four floats at p (16-byte aligned), in every 16-byte block
template <class F = __m128>
  requires std::same_as<F, __m128>
static inline F LoadBlockPs(const float* p) {
  return _mm_load_ps(p);
}
// within every 16-byte block: [a0, b0, a1, b1]; [a2, b2, a3, b3]
static inline __m128 InterleaveLowPs(__m128 a, __m128 b) { return _mm_unpacklo_ps(a, b); }
static inline __m128 InterleaveHighPs(__m128 a, __m128 b) { return _mm_unpackhi_ps(a, b); }
// within every 16-byte block: [a0, a1, b0, b1]; [a2, a3, b2, b3]
static inline __m128 LowPairsPs(__m128 a, __m128 b) { return _mm_movelh_ps(a, b); }
static inline __m128 HighPairsPs(__m128 a, __m128 b) { return _mm_movehl_ps(b, a); }

// --- local deviation ------------------------------------------------------------------
// sqrt(x) correctly rounded by the current rounding mode, per float lane
static inline __m128 SqrtPs(__m128 x) { return _mm_sqrt_ps(x); }

// --- coverage division and float compositing --------------------------------------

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

}  // namespace fennick::simd

#pragma GCC diagnostic pop
