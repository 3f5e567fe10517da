// Where the 128-bit forms stream their results past the caches, the tiers
// choose the store kind: the 128-bit forms stream always (their descriptions
// fix it); the 256-bit forms stream only when a call writes at least
// kStreamingBytes, and store ordinarily below that, where the results fit in
// the caches (as glibc's memset does). The kind changes no result, and every
// routine keeps its fence at exit whichever kind it used. Included by the tier
// headers after the vocabulary.
#pragma once

#include <cstdint>

namespace fennick::blend {

// Whether a call of rows x columns samples of `sampleBytes` streams at a tier
// that streams from `streamingBytes` written on.
inline bool StreamsResults(int32_t rows, int32_t columns, int64_t sampleBytes, int64_t streamingBytes) {
  return int64_t(rows) * columns * sampleBytes >= streamingBytes;
}

// *p = v (p aligned to 16 bytes), past the caches when `stream`.
template <class V>
static inline void StoreResult(void* p, V v, bool stream) {
  if (stream)
    simd::StoreStreamingAt16(p, v);
  else
    simd::StoreAt16(p, v);
}

}  // namespace fennick::blend
