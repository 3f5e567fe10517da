// SSE2 helpers of the filter routines. Included by units of different
// instruction sets: keep everything static inline.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace fennick {

// lane i <- sum of lanes 0..i (8 lanes of 16 bits, wrapping).
static inline __m128i PrefixSumEpi16(__m128i v) {
  v = _mm_add_epi16(v, _mm_slli_si128(v, 2));
  v = _mm_add_epi16(v, _mm_slli_si128(v, 4));
  return _mm_add_epi16(v, _mm_slli_si128(v, 8));
}

// lane i <- sum of lanes 0..i (4 lanes of 32 bits, wrapping).
// The first step shifts within 64-bit lanes, which keeps it off the shuffle unit.
static inline __m128i PrefixSumEpi32(__m128i v) {
  v = _mm_add_epi32(v, _mm_slli_epi64(v, 32));
  const __m128i lane1 = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 1));
  return _mm_add_epi32(v, _mm_and_si128(lane1, _mm_set_epi32(-1, -1, 0, 0)));
}

// Every lane <- lane 7 (16-bit lanes).
static inline __m128i BroadcastLastEpi16(__m128i v) {
  return _mm_shuffle_epi32(_mm_shufflehi_epi16(v, 0xFF), 0xFF);
}

// Every lane <- lane 3 (32-bit lanes).
static inline __m128i BroadcastLastEpi32(__m128i v) { return _mm_shuffle_epi32(v, 0xFF); }

// The low 16 bits of the eight 32-bit lanes of a and b, in order.
static inline __m128i PackLow16Epi32(__m128i a, __m128i b) {
  return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
}

// 32-bit lanes of the low (Lo) or high (Hi) four 16-bit lanes, sign-extended.
static inline __m128i WidenLoEpi16(__m128i v) { return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16); }
static inline __m128i WidenHiEpi16(__m128i v) { return _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16); }

// Eight unsigned 8-bit samples zero-extended to 16-bit lanes.
static inline __m128i LoadEpu8AsEpi16(const uint8_t* p) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

static inline __m128i LoadU(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
static inline void StoreU(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

}  // namespace fennick
