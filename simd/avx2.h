// The 256-bit vocabulary: the width primitives of simd/sse2.h with the same
// names on __m256i (and __m256), so that the formulas of simd/vector.h serve
// both widths. A 256-bit primitive works on each 16-byte half as its 128-bit
// namesake does (interleaves, narrowings, byte shifts and shuffles stay within
// a half, as the instructions do). Only units compiled for AVX2 (file names
// ending in _avx2) include this header; it includes simd/sse2.h after its own
// primitives, so that the shared formulas see both widths.
#pragma once

// The shared formulas find only the primitives declared before them.
#ifdef FENNICK_SIMD_FORMULAS_INCLUDED
#error "include simd/avx2.h before simd/sse2.h (and before any header that includes it)"
#endif

#include <immintrin.h>

#include <cstring>

#include <concepts>
#include <cstddef>
#include <cstdint>

// __m128i and __m256i carry a may_alias attribute that is dropped where they
// are template arguments; the vector types are distinct all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace fennick::simd {

// --- loads and stores ---------------------------------------------------------

template <class V>
  requires std::same_as<V, __m256i>
static inline V Load(const void* p) {
  return _mm256_load_si256(static_cast<const __m256i*>(p));
}
template <class V>
  requires std::same_as<V, __m256i>
static inline V LoadUnaligned(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
static inline void Store(void* p, __m256i v) { _mm256_store_si256(static_cast<__m256i*>(p), v); }
static inline void StoreUnaligned(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
static inline void StoreStreaming(void* p, __m256i v) { _mm256_stream_si256(static_cast<__m256i*>(p), v); }

// --- width primitives ---------------------------------------------------------------

template <class V>
  requires std::same_as<V, __m256i>
static inline V Zero() {
  return _mm256_setzero_si256();
}
template <class V>
  requires std::same_as<V, __m256i>
static inline V Set1Epi8(int8_t x) {
  return _mm256_set1_epi8(x);
}
template <class V>
  requires std::same_as<V, __m256i>
static inline V Set1Epi16(int16_t x) {
  return _mm256_set1_epi16(x);
}
template <class V>
  requires std::same_as<V, __m256i>
static inline V Set1Epi32(int32_t x) {
  return _mm256_set1_epi32(x);
}
template <class V>
  requires std::same_as<V, __m256i>
static inline V SetBlockEpi32(int32_t e3, int32_t e2, int32_t e1, int32_t e0) {
  return _mm256_set_epi32(e3, e2, e1, e0, e3, e2, e1, e0);
}
template <class F>
  requires std::same_as<F, __m256>
static inline F Set1Ps(float x) {
  return _mm256_set1_ps(x);
}

static inline __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
static inline __m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
static inline __m256i Xor(__m256i a, __m256i b) { return _mm256_xor_si256(a, b); }
static inline __m256i AndNot(__m256i a, __m256i b) { return _mm256_andnot_si256(a, b); }
static inline __m256i AddEpi8(__m256i a, __m256i b) { return _mm256_add_epi8(a, b); }
static inline __m256i SubEpi8(__m256i a, __m256i b) { return _mm256_sub_epi8(a, b); }
static inline __m256i AddEpi16(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
static inline __m256i SubEpi16(__m256i a, __m256i b) { return _mm256_sub_epi16(a, b); }
static inline __m256i AddEpi32(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
static inline __m256i SubEpi32(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
static inline __m256i SaturatingSubEpu8(__m256i a, __m256i b) { return _mm256_subs_epu8(a, b); }
static inline __m256i SaturatingSubEpu16(__m256i a, __m256i b) { return _mm256_subs_epu16(a, b); }
static inline __m256i MulLowEpi16(__m256i a, __m256i b) { return _mm256_mullo_epi16(a, b); }
static inline __m256i MulHighEpu16(__m256i a, __m256i b) { return _mm256_mulhi_epu16(a, b); }
static inline __m256i AverageEpu16(__m256i a, __m256i b) { return _mm256_avg_epu16(a, b); }
static inline __m256i MaxEpu8(__m256i a, __m256i b) { return _mm256_max_epu8(a, b); }
static inline __m256i MinEpi16(__m256i a, __m256i b) { return _mm256_min_epi16(a, b); }
static inline __m256i MaxEpi16(__m256i a, __m256i b) { return _mm256_max_epi16(a, b); }
static inline __m256i EqualEpi8(__m256i a, __m256i b) { return _mm256_cmpeq_epi8(a, b); }
static inline __m256i EqualEpi16(__m256i a, __m256i b) { return _mm256_cmpeq_epi16(a, b); }
static inline __m256i GreaterEpi8(__m256i a, __m256i b) { return _mm256_cmpgt_epi8(a, b); }
static inline __m256i GreaterEpi16(__m256i a, __m256i b) { return _mm256_cmpgt_epi16(a, b); }
template <int n>
static inline __m256i ShiftRightEpu16(__m256i x) { return _mm256_srli_epi16(x, n); }
template <int n>
static inline __m256i ShiftRightEpu32(__m256i x) { return _mm256_srli_epi32(x, n); }
template <int n>
static inline __m256i ShiftRightEpi32(__m256i x) { return _mm256_srai_epi32(x, n); }
template <int n>
static inline __m256i ShiftLeftEpi32(__m256i x) { return _mm256_slli_epi32(x, n); }
template <int n>
static inline __m256i ShiftLeftEpi64(__m256i x) { return _mm256_slli_epi64(x, n); }
template <int n>
static inline __m256i ShiftLeftBytes(__m256i x) { return _mm256_bslli_epi128(x, n); }
template <int order>
static inline __m256i ShuffleEpi32(__m256i x) { return _mm256_shuffle_epi32(x, order); }
template <int order>
static inline __m256i ShuffleHighEpi16(__m256i x) { return _mm256_shufflehi_epi16(x, order); }
static inline __m256i InterleaveLowEpi8(__m256i a, __m256i b) { return _mm256_unpacklo_epi8(a, b); }
static inline __m256i InterleaveHighEpi8(__m256i a, __m256i b) { return _mm256_unpackhi_epi8(a, b); }
static inline __m256i InterleaveLowEpi16(__m256i a, __m256i b) { return _mm256_unpacklo_epi16(a, b); }
static inline __m256i InterleaveHighEpi16(__m256i a, __m256i b) { return _mm256_unpackhi_epi16(a, b); }
static inline __m256i InterleaveLowEpi32(__m256i a, __m256i b) { return _mm256_unpacklo_epi32(a, b); }
static inline __m256i InterleaveHighEpi32(__m256i a, __m256i b) { return _mm256_unpackhi_epi32(a, b); }
static inline __m256i InterleaveLowEpi64(__m256i a, __m256i b) { return _mm256_unpacklo_epi64(a, b); }
static inline __m256i InterleaveHighEpi64(__m256i a, __m256i b) { return _mm256_unpackhi_epi64(a, b); }
static inline __m256i SaturatingNarrowEpi16(__m256i a, __m256i b) { return _mm256_packus_epi16(a, b); }
static inline __m256i SaturatingNarrowEpi32(__m256i a, __m256i b) { return _mm256_packs_epi32(a, b); }
static inline bool AnyTopBitSet(__m256i x) { return _mm256_movemask_epi8(x) != 0; }
static inline bool AllTopBitsSet(__m256i x) { return _mm256_movemask_epi8(x) == -1; }
// the top bit of each byte of x, byte k in bit k
static inline uint32_t TopBitsEpi8(__m256i x) { return uint32_t(_mm256_movemask_epi8(x)); }

static inline __m256 ToFloat(__m256i x) { return _mm256_cvtepi32_ps(x); }
static inline __m256i ToInteger(__m256 x) { return _mm256_cvtps_epi32(x); }
static inline __m256 AddPs(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
static inline __m256 MulPs(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
static inline __m256 DivPs(__m256 a, __m256 b) { return _mm256_div_ps(a, b); }
static inline __m256 AndPs(__m256 a, __m256 b) { return _mm256_and_ps(a, b); }
static inline __m256 OrPs(__m256 a, __m256 b) { return _mm256_or_ps(a, b); }
static inline __m256 AndNotPs(__m256 a, __m256 b) { return _mm256_andnot_ps(a, b); }


// --- blend bodies written once over the width (see simd/sse2.h) ---------------------

template <class V>
  requires std::same_as<V, __m256i>
static inline V LoadAt16(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
static inline void StoreAt16(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
// one 32-byte streaming store where p is aligned to 32 bytes, else two of 16
static inline void StoreStreamingAt16(void* p, __m256i v) {
  if ((reinterpret_cast<uintptr_t>(p) & 31) == 0) {
    _mm256_stream_si256(static_cast<__m256i*>(p), v);
  } else {
    _mm_stream_si128(static_cast<__m128i*>(p), _mm256_castsi256_si128(v));
    _mm_stream_si128(static_cast<__m128i*>(p) + 1, _mm256_extracti128_si256(v, 1));
  }
}
// each 16-byte block of v to p whose 16 bits of `blocks` (low half first) are not all 0
static inline void StoreBlocksWithBits(void* p, __m256i v, uint32_t blocks) {
  if ((blocks & 0xFFFFu) != 0) _mm_storeu_si128(static_cast<__m128i*>(p), _mm256_castsi256_si128(v));
  if ((blocks >> 16) != 0) _mm_storeu_si128(static_cast<__m128i*>(p) + 1, _mm256_extracti128_si256(v, 1));
}
static inline void StoreChangedBlocks(void* p, __m256i old, __m256i v) {
  StoreBlocksWithBits(p, v, ~uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(old, v))));
}
static inline void StoreBlocksWhereAny(void* p, __m256i v, __m256i flags) {
  StoreBlocksWithBits(p, v, uint32_t(_mm256_movemask_epi8(flags)));
}
static inline __m256i MinEpu8(__m256i a, __m256i b) { return _mm256_min_epu8(a, b); }
// --- double and float lanes of the range-weighted mean --------------------------------

template <class D>
  requires std::same_as<D, __m256d>
static inline D ZeroPd() {
  return _mm256_setzero_pd();
}
template <class D>
  requires std::same_as<D, __m256d>
static inline D Set1Pd(double x) {
  return _mm256_set1_pd(x);
}
static inline __m256d AddPd(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
static inline __m256d MulPd(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
static inline __m256d DivPd(__m256d a, __m256d b) { return _mm256_div_pd(a, b); }
static inline __m256d MinPd(__m256d a, __m256d b) { return _mm256_min_pd(a, b); }
static inline __m256d MaxPd(__m256d a, __m256d b) { return _mm256_max_pd(a, b); }
static inline __m256d AndPd(__m256d a, __m256d b) { return _mm256_and_pd(a, b); }
static inline __m256d OrPd(__m256d a, __m256d b) { return _mm256_or_pd(a, b); }
static inline __m256d AndNotPd(__m256d a, __m256d b) { return _mm256_andnot_pd(a, b); }
static inline __m256d NotEqualPd(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_NEQ_UQ); }
// int32(trunc(x)) of the four double lanes, in a 128-bit vector
static inline __m128i TruncateToInt32(__m256d x) { return _mm256_cvttpd_epi32(x); }
// --- added for the conversions, selection masks, copies and painting at both widths ---

template <int n>
static inline __m256i ShiftRightEpi16(__m256i x) { return _mm256_srai_epi16(x, n); }
static inline __m256i SaturatingAddEpu16(__m256i a, __m256i b) { return _mm256_adds_epu16(a, b); }
// 64-bit quarters 0, 2, 1, 3: the two halves of one narrowing brought together; the same
// order taken before a widening gives its results in row order
static inline __m256i RowOrderNarrowed(__m256i x) { return _mm256_permute4x64_epi64(x, _MM_SHUFFLE(3, 1, 2, 0)); }
// 32-bit lanes 0, 4, 1, 5, 2, 6, 3, 7: the quarters of two narrowings brought together
static inline __m256i RowOrderNarrowedTwice(__m256i x) {
  return _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}
// the lanes of x in reverse order (bytes; 16-bit lanes), across both halves
static inline __m256i ReverseEpi8(__m256i x) {
  const __m256i order = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10,
                                         9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(x, order), _MM_SHUFFLE(1, 0, 3, 2));
}
static inline __m256i ReverseEpi16(__m256i x) {
  const __m256i order = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15, 12, 13, 10, 11,
                                         8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
  return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(x, order), _MM_SHUFFLE(1, 0, 3, 2));
}
// --- for the resampling passes ----------------------------------------------------
static inline __m256i MulAddEpi16(__m256i a, __m256i b) { return _mm256_madd_epi16(a, b); }
template <class F>
  requires std::same_as<F, __m256>
static inline F LoadUnalignedPs(const float* p) {
  return _mm256_loadu_ps(p);
}
static inline void StoreUnalignedPs(float* p, __m256 v) { _mm256_storeu_ps(p, v); }
static inline __m256 SubPs(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
static inline __m256 MinPs(__m256 a, __m256 b) { return _mm256_min_ps(a, b); }
static inline __m256 GreaterPs(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_GT_OS); }
static inline __m256 AtLeastPs(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_GE_OS); }
template <class F>
  requires std::same_as<F, __m256>
static inline F LaneIndicesPs() {
  return _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
}

// --- column sums and window division of the box means ------------------------------------

static inline __m256i MulEvenEpu32(__m256i a, __m256i b) { return _mm256_mul_epu32(a, b); }
template <int n>
static inline __m256i ShiftRightEpu64(__m256i x) { return _mm256_srli_epi64(x, n); }
static inline __m256i ShiftRightEpu32By(__m256i x, __m128i count) { return _mm256_srl_epi32(x, count); }
static inline __m256i TruncateToInteger(__m256 x) { return _mm256_cvttps_epi32(x); }
// 64-bit lanes 0, 2, 1, 3: the interleaves of each block then take the lanes in order
static inline __m256i ForWidening(__m256i x) { return _mm256_permute4x64_epi64(x, _MM_SHUFFLE(3, 1, 2, 0)); }
static inline __m256i AfterNarrowing(__m256i x) { return _mm256_permute4x64_epi64(x, _MM_SHUFFLE(3, 1, 2, 0)); }
static inline __m256i CarryIntoNextBlockEpi32(__m256i x) {
  return _mm256_permute2x128_si256(_mm256_shuffle_epi32(x, 0xFF), x, 0x08);
}
static inline __m256i BroadcastFinalEpi32(__m256i x) { return _mm256_permutevar8x32_epi32(x, _mm256_set1_epi32(7)); }
static inline int32_t FirstEpi32(__m256i x) { return _mm256_cvtsi256_si32(x); }
static inline __m256i CarryIntoNextBlockEpi16(__m256i x) {
  const __m256i last = _mm256_shuffle_epi32(_mm256_shufflehi_epi16(x, 0xFF), 0xFF);
  return _mm256_permute2x128_si256(last, last, 0x08);
}
static inline __m256i BroadcastFinalEpi16(__m256i x) {
  return _mm256_permute4x64_epi64(_mm256_shufflehi_epi16(x, 0xFF), 0xFF);
}
static inline void StoreLowHalf(void* p, __m256i v) {
  _mm_storeu_si128(static_cast<__m128i*>(p), _mm256_castsi256_si128(v));
}
static inline void StoreHighHalf(void* p, __m256i v) {
  _mm_storeu_si128(static_cast<__m128i*>(p), _mm256_extracti128_si256(v, 1));
}

// --- windows of the resampling passes and point sampling ---------------------------
// the 4 bytes at base + index[i] (in elements of T) in 32-bit lane i, i = 0..7; any addresses
template <class T>
static inline __m256i LoadFourBytesAt(const T* base, const int32_t* index) {
  const auto at = [&](int i) {
    int32_t value;
    std::memcpy(&value, base + index[i], sizeof value);
    return _mm_cvtsi32_si128(value);
  };
  const auto four = [&](int i) {
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(at(i), at(i + 1)), _mm_unpacklo_epi32(at(i + 2), at(i + 3)));
  };
  return _mm256_set_m128i(four(4), four(0));
}

// --- box reductions ---------------------------------------------------------------
template <int order>
static inline __m256i ShuffleTwoEpi32(__m256i a, __m256i b) {
  return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), order));
}

// --- descriptor distances ----------------------------------------------------------------

template <class V>
  requires std::same_as<V, __m256i>
static inline V LoadAligned16(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
static inline __m256i SumAbsDiffEpu8(__m256i a, __m256i b) { return _mm256_sad_epu8(a, b); }
static inline __m256i AddEpi64(__m256i a, __m256i b) { return _mm256_add_epi64(a, b); }
static inline __m128i FoldBlocksEpi64(__m256i x) {
  return _mm_add_epi64(_mm256_castsi256_si128(x), _mm256_extracti128_si256(x, 1));
}

// the low and the high 16-byte half of x
static inline __m128i LowHalf(__m256i x) { return _mm256_castsi256_si128(x); }
static inline __m128i HighHalf(__m256i x) { return _mm256_extracti128_si256(x, 1); }
static inline __m256i ToIntegerTruncated(__m256 x) { return _mm256_cvttps_epi32(x); }

// --- the 16-bit painting's products and mixes ------------------------------------------

// Mul16(a, b) = (a * b + 16384) >> 15 for a, b <= 32768 (the tier's form of
// MulQ15Epu16): the rounding multiply gives it for a, b < 32768, and -b
// (0x8000 where b = 32768 too) where a = 32768, whose magnitude is the answer.
static inline __m256i MulQ15FastEpu16(__m256i a, __m256i b) { return _mm256_abs_epi16(_mm256_mulhrs_epi16(a, b)); }
// ((32768 - w) * x + w * y + 16384) >> 15 for x, y, w <= 32768 (the tier's form
// of MixQ15Epu16): x + ((w * (y - x) + 16384) >> 15), with the rounding
// multiply of w and y - x taken mod 2^16. Its sign is flipped where w = 32768
// reads as -32768; there the product is -(y - x) and the flip makes it exact.
// Where y - x = 32768 reads as -32768 (x = 0, y = 32768) the sum is -w, the
// only case above 32768, and its negation w is the answer: min(r, -r) as
// unsigned gives it and leaves every r <= 32768 as it is.
static inline __m256i MixQ15FastEpu16(__m256i x, __m256i y, __m256i w) {
  const __m256i r = _mm256_add_epi16(x, _mm256_sign_epi16(_mm256_mulhrs_epi16(w, _mm256_sub_epi16(y, x)), w));
  return _mm256_min_epu16(r, _mm256_sub_epi16(_mm256_setzero_si256(), r));
}

// --- the painting's conditional stores ----------------------------------------------

// each 16-byte block of v to p whose block of flags has a top bit set, in one
// 32-byte store where both have
static inline void StoreWhereAnyFlag(void* p, __m256i v, __m256i flags) {
  const uint32_t bits = uint32_t(_mm256_movemask_epi8(flags));
  if ((bits & 0xFFFFu) != 0 && (bits >> 16) != 0)
    _mm256_storeu_si256(static_cast<__m256i*>(p), v);
  else
    StoreBlocksWithBits(p, v, bits);
}

// --- the painting with two noise bytes per pixel ------------------------------------

// the 16 bytes at p in the low half and the 16 at p + apart in the high half, any addresses
template <class V>
  requires std::same_as<V, __m256i>
static inline V LoadBlocksApart(const void* p, ptrdiff_t apart) {
  const __m128i low = _mm_loadu_si128(static_cast<const __m128i*>(p));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(static_cast<const char*>(p) + apart));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}
// the same through two 16-byte broadcasts and a blend, which leave the lane
// shuffles to the interleaves that follow
template <class V>
  requires std::same_as<V, __m256i>
static inline V LoadBlocksApartBlended(const void* p, ptrdiff_t apart) {
  const __m256i low = _mm256_broadcastsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(p)));
  const __m256i high = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(static_cast<const char*>(p) + apart)));
  return _mm256_blend_epi32(low, high, 0xF0);
}
// --- float row convolution: kernel blocks, in-block interleaves and pairs ----------
template <class F>
  requires std::same_as<F, __m256>
static inline F LoadBlockPs(const float* p) {
  return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(p));
}
static inline __m256 InterleaveLowPs(__m256 a, __m256 b) { return _mm256_unpacklo_ps(a, b); }
static inline __m256 InterleaveHighPs(__m256 a, __m256 b) { return _mm256_unpackhi_ps(a, b); }
static inline __m256 LowPairsPs(__m256 a, __m256 b) {
  return _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
}
static inline __m256 HighPairsPs(__m256 a, __m256 b) {
  return _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
}

// --- local deviation ------------------------------------------------------------------
static inline __m256 SqrtPs(__m256 x) { return _mm256_sqrt_ps(x); }

// --- blend stores of changed blocks, four vectors at a time (maximum and minimum) ----

// bits k (low halves) and k + 4 (high halves) set where the 16-byte half of the
// flags f_k (k = 0..3) holds a byte other than 0xFF
static inline uint32_t BlocksNotAllSet(__m256i f0, __m256i f1, __m256i f2, __m256i f3) {
  const __m256i q = _mm256_packs_epi32(_mm256_packs_epi32(f0, f1), _mm256_packs_epi32(f2, f3));
  return ~uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(q, _mm256_set1_epi32(-1))))) & 0xFFu;
}
// the halves of v (vector k of a group) to p whose bits of `blocks` are set, both in one store
static inline void StoreGroupBlocks(void* p, __m256i v, uint32_t blocks, int k) {
  const uint32_t halves = (blocks >> k) & 0x11u;
  if (halves == 0x11u)
    _mm256_storeu_si256(static_cast<__m256i*>(p), v);
  else if (halves == 0x01u)
    _mm_storeu_si128(static_cast<__m128i*>(p), _mm256_castsi256_si128(v));
  else if (halves == 0x10u)
    _mm_storeu_si128(static_cast<__m128i*>(p) + 1, _mm256_extracti128_si256(v, 1));
}

// --- selection by the top bit of each byte ------------------------------------------
// the byte of a where the byte of x has its top bit set, else that of b
static inline __m256i SelectByTopBitEpi8(__m256i x, __m256i a, __m256i b) { return _mm256_blendv_epi8(b, a, x); }

// --- the 16-bit division modes and coverage shares ----------------------------------

// y > x (unsigned) ? trunc(32768 * x / y + 0.5) : 32768 per 16-bit lane, for every
// pair of 16-bit values, in single precision under rounding toward zero (the tier's
// form of SaturatingQuotientQ15Epu16, its quotients the same). The numerator
// 32768 * x is the interleave of x above a zero half, shifted right by one; where
// y <= x the quotient is 32768 or more, infinite or not a number, and truncates to
// 32768 or more as unsigned (0x80000000 for the last two), so the unsigned minimum
// with 32768 gives full scale there without a comparison. Truncating the sum, the
// steps before it are those of the rule in any rounding mode.
static inline __m256i SaturatingQuotientQ15FastEpu16(__m256i x, __m256i y) {
  const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi32(32768);
  const __m256 half = _mm256_set1_ps(0.5f);
  const auto quotient = [&](__m256i shiftedX, __m256i wideY) {
    const __m256 n = _mm256_cvtepi32_ps(_mm256_srli_epi32(shiftedX, 1));
    const __m256 q = _mm256_add_ps(_mm256_div_ps(n, _mm256_cvtepi32_ps(wideY)), half);
    return _mm256_min_epu32(_mm256_cvttps_epi32(q), full);
  };
  return _mm256_packus_epi32(quotient(_mm256_unpacklo_epi16(zero, x), _mm256_unpacklo_epi16(y, zero)),
                             quotient(_mm256_unpackhi_epi16(zero, x), _mm256_unpackhi_epi16(y, zero)));
}

// The 8-bit coverage share per byte: 0 where d = 0, 255 where 0 < d <= m, else
// (255 * m + d / 2) / d, the division table's entry (0 wherever m = 0). The
// quotient of an integer by d is that of its integer part, so this is
// trunc((510 * m + d) / (2 * d)), taken in single precision for each byte
// position of the 32-bit lanes: the byte k of m and of d are masked in place,
// both scaled by 2^(8k), which leaves the quotient as it is (only the top byte
// is shifted down, to stay positive). Dividend and divisor are exact (17 and 9
// significant bits), and where d > m the quotient lies below 255 and, if not
// whole, at least 1 / 510 below the next integer, far more than its rounding
// error: in any rounding mode it truncates to the integer quotient. Where
// 0 < d <= m it is at least 255.5, and the signed and unsigned saturations of
// the narrowing give 255; where d = 0 it is not a number or infinite and
// truncates to 0x80000000, which they give as 0. The narrowed bytes come by
// byte position; one shuffle puts them back in place.
static inline __m256i Share255Epu8(__m256i m, __m256i d) {
  const __m256 twice255 = _mm256_set1_ps(510.0f);
  const auto quotient = [&](__m256i mk, __m256i dk) {
    const __m256 df = _mm256_cvtepi32_ps(dk);
    const __m256 n = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(mk), twice255), df);
    return _mm256_cvttps_epi32(_mm256_div_ps(n, _mm256_add_ps(df, df)));
  };
  const auto byte = [](int k) { return _mm256_set1_epi32(0xFF << (8 * k)); };
  const __m256i q0 = quotient(_mm256_and_si256(m, byte(0)), _mm256_and_si256(d, byte(0)));
  const __m256i q1 = quotient(_mm256_and_si256(m, byte(1)), _mm256_and_si256(d, byte(1)));
  const __m256i q2 = quotient(_mm256_and_si256(m, byte(2)), _mm256_and_si256(d, byte(2)));
  const __m256i q3 = quotient(_mm256_srli_epi32(m, 24), _mm256_srli_epi32(d, 24));
  // per 16-byte half: the bytes of positions 0 of the four lanes, then those of positions 1, 2 and 3
  const __m256i byPosition = _mm256_packus_epi16(_mm256_packs_epi32(q0, q1), _mm256_packs_epi32(q2, q3));
  const __m256i inPlace = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                           0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  return _mm256_shuffle_epi8(byPosition, inPlace);
}

}  // namespace fennick::simd

#include "simd/sse2.h"

#pragma GCC diagnostic pop
