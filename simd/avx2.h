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

#include <concepts>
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
static inline __m256i SaturatingNarrowEpi16(__m256i a, __m256i b) { return _mm256_packus_epi16(a, b); }
static inline __m256i SaturatingNarrowEpi32(__m256i a, __m256i b) { return _mm256_packs_epi32(a, b); }
static inline bool AnyTopBitSet(__m256i x) { return _mm256_movemask_epi8(x) != 0; }
static inline bool AllTopBitsSet(__m256i x) { return _mm256_movemask_epi8(x) == -1; }

static inline __m256 ToFloat(__m256i x) { return _mm256_cvtepi32_ps(x); }
static inline __m256i ToInteger(__m256 x) { return _mm256_cvtps_epi32(x); }
static inline __m256 AddPs(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
static inline __m256 MulPs(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
static inline __m256 DivPs(__m256 a, __m256 b) { return _mm256_div_ps(a, b); }
static inline __m256 AndPs(__m256 a, __m256 b) { return _mm256_and_ps(a, b); }
static inline __m256 OrPs(__m256 a, __m256 b) { return _mm256_or_ps(a, b); }
static inline __m256 AndNotPs(__m256 a, __m256 b) { return _mm256_andnot_ps(a, b); }

// --- for the resampling passes ----------------------------------------------------
static inline __m256i MulAddEpi16(__m256i a, __m256i b) { return _mm256_madd_epi16(a, b); }
template <class F>
  requires std::same_as<F, __m256>
static inline F LoadUnalignedPs(const float* p) {
  return _mm256_loadu_ps(p);
}
static inline void StoreUnalignedPs(float* p, __m256 v) { _mm256_storeu_ps(p, v); }

}  // namespace fennick::simd

#include "simd/sse2.h"

#pragma GCC diagnostic pop
