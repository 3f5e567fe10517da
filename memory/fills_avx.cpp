// AVX forms of the byte and 32-bit fills and the 32-bit uniformity test. All
// of them work on 32-byte aligned blocks whose first and last block are
// masked so that exactly the bytes of the run are stored or compared.
#include <immintrin.h>

#include <cstring>

#include "frame/registration.h"
#include "memory/memory_slots.h"

namespace fennick {
namespace {

// 32 bytes 0x00, 32 bytes 0xFF, 32 bytes 0x00: 32 bytes read from 32 - m
// exclude the first m bytes of a block, from 64 - n keep its first n bytes.
alignas(32) constexpr uint8_t kBlockMasks[96] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
};

// Bitwise operations on 256-bit integers through their float forms (AVX has no
// integer ones).
__m256i And(__m256i a, __m256i b) { return _mm256_castps_si256(_mm256_and_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b))); }
__m256i Xor(__m256i a, __m256i b) { return _mm256_castps_si256(_mm256_xor_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b))); }
__m256i Or(__m256i a, __m256i b) { return _mm256_castps_si256(_mm256_or_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b))); }

__m256i MaskSkippingFirst(uintptr_t m) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kBlockMasks + 32 - m)); }
__m256i MaskKeepingFirst(uintptr_t n) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kBlockMasks + 64 - n)); }

// Stores the bytes of `pattern` whose mask bytes are set, as two 16-byte
// masked stores; a half with an empty mask is not stored at all.
void StoreMasked(uint8_t* block, __m256i pattern, __m256i mask) {
  const __m128i low = _mm256_castsi256_si128(mask);
  const __m128i high = _mm256_extractf128_si256(mask, 1);
  if (!_mm_testz_si128(low, low))
    _mm_maskmoveu_si128(_mm256_castsi256_si128(pattern), low, reinterpret_cast<char*>(block));
  if (!_mm_testz_si128(high, high))
    _mm_maskmoveu_si128(_mm256_extractf128_si256(pattern, 1), high, reinterpret_cast<char*>(block + 16));
}

// The pattern rotated so that the bytes of a 32-byte aligned block repeat it
// starting at `destination`: rotate left by 8 x (address mod 4).
uint32_t PatternAt(const uint8_t* destination, uint32_t pattern) {
  const unsigned shift = 8 * unsigned(reinterpret_cast<uintptr_t>(destination) & 3);
  return shift == 0 ? pattern : (pattern << shift) | (pattern >> (32 - shift));
}

// Runs this long would only evict the cache: their whole blocks are streamed
// past it (and fenced, so the routine's stores are ordered when it returns).
constexpr int64_t kStreamingBytes = int64_t(4) << 20;

// Fills n bytes with the repeated 32-bit pattern (its low byte first at
// `destination`). Leaves the upper register halves dirty: callers end with
// _mm256_zeroupper().
void FillPattern(uint8_t* destination, uint64_t n, uint32_t pattern) {
  const __m256i v = _mm256_set1_epi32(int(PatternAt(destination, pattern)));
  const uintptr_t m = reinterpret_cast<uintptr_t>(destination) & 31;
  uint8_t* block = destination - m;
  uint8_t* const end = destination + n;
  __m256i mask = MaskSkippingFirst(m);
  if (m != 0 && n >= 32 - m) {
    StoreMasked(block, v, mask);
    block += 32;
    mask = _mm256_set1_epi32(-1);
  }
  if (end - block >= kStreamingBytes) {
    for (; end - block >= 128; block += 128) {
      __m256i* b = reinterpret_cast<__m256i*>(block);
      _mm256_stream_si256(b, v);
      _mm256_stream_si256(b + 1, v);
      _mm256_stream_si256(b + 2, v);
      _mm256_stream_si256(b + 3, v);
    }
    _mm_sfence();
  }
  for (; end - block >= 128; block += 128) {
    __m256i* b = reinterpret_cast<__m256i*>(block);
    _mm256_store_si256(b, v);
    _mm256_store_si256(b + 1, v);
    _mm256_store_si256(b + 2, v);
    _mm256_store_si256(b + 3, v);
  }
  for (; end - block >= 32; block += 32) _mm256_store_si256(reinterpret_cast<__m256i*>(block), v);
  if (end != block) StoreMasked(block, v, And(mask, MaskKeepingFirst(uintptr_t(end - block))));
}

// True when every byte of the block under `mask` equals the byte of `pattern`.
bool BlockMatches(const uint8_t* block, __m256i pattern, __m256i mask) {
  const __m256i difference = Xor(_mm256_load_si256(reinterpret_cast<const __m256i*>(block)), pattern);
  return _mm256_testz_si256(difference, mask);
}

// True when all n bytes from `start` (a 4-byte aligned address) repeat the
// 32-bit pattern; 128 bytes per step, then 64, the first and last block masked.
bool RunMatches(const uint8_t* start, uint64_t n, uint32_t pattern) {
  const __m256i v = _mm256_set1_epi32(int(pattern));
  const __m256i all = _mm256_set1_epi32(-1);
  const uintptr_t m = reinterpret_cast<uintptr_t>(start) & 31;
  const uint8_t* block = start - m;
  const uint8_t* const end = start + n;
  __m256i mask = MaskSkippingFirst(m);
  if (m != 0 && n >= 32 - m) {
    if (!BlockMatches(block, v, mask)) return false;
    block += 32;
    mask = all;
  }
  for (; end - block >= 128; block += 128) {
    const __m256i* b = reinterpret_cast<const __m256i*>(block);
    const __m256i difference = Or(Or(Xor(_mm256_load_si256(b), v), Xor(_mm256_load_si256(b + 1), v)),
                                  Or(Xor(_mm256_load_si256(b + 2), v), Xor(_mm256_load_si256(b + 3), v)));
    if (!_mm256_testz_si256(difference, all)) return false;
  }
  for (; end - block >= 64; block += 64) {
    const __m256i* b = reinterpret_cast<const __m256i*>(block);
    const __m256i difference = Or(Xor(_mm256_load_si256(b), v),
                                               Xor(_mm256_load_si256(b + 1), v));
    if (!_mm256_testz_si256(difference, all)) return false;
  }
  if (end - block >= 32) {
    if (!BlockMatches(block, v, all)) return false;
    block += 32;
  }
  return end == block || BlockMatches(block, v, And(mask, MaskKeepingFirst(uintptr_t(end - block))));
}

// Calls run(row, bytes) once for a contiguous rectangle, else for each row;
// stops when run returns false.
template <class Run>
bool EveryRow(uint8_t* first, int32_t rows, int64_t rowBytes, int32_t stride, Run run) {
  if (stride == rowBytes) return run(first, uint64_t(rows) * uint64_t(rowBytes));
  for (int32_t r = 0; r < rows; ++r)
    if (!run(first + int64_t(r) * stride, uint64_t(rowBytes))) return false;
  return true;
}

void FillRect(void* destination, int32_t rows, int64_t rowBytes, int32_t stride, uint32_t pattern) {
  EveryRow(static_cast<uint8_t*>(destination), rows, rowBytes, stride, [pattern](uint8_t* run, uint64_t n) {
    FillPattern(run, n, pattern);
    return true;
  });
  _mm256_zeroupper();
}

}  // namespace

namespace avx {

void FillBytes(void* destination, int32_t count, uint8_t value) {
  uint8_t* p = static_cast<uint8_t*>(destination);
  const uint32_t pattern = value * 0x01010101u;
  if (count >= 16) {
    FillPattern(p, uint64_t(count), pattern);
    _mm256_zeroupper();
    return;
  }
  for (; count >= 4; count -= 4, p += 4) std::memcpy(p, &pattern, 4);
  for (; count > 0; --count) *p++ = value;
}

void FillByteRect(void* destination, int32_t rows, int32_t columns, int32_t stride, uint8_t value) {
  if (rows < 1 || columns < 1) return;
  FillRect(destination, rows, columns, stride, value * 0x01010101u);
}

void FillDwords(void* destination, int32_t count, uint32_t value) {
  uint8_t* p = static_cast<uint8_t*>(destination);
  if (count >= 4) {
    FillPattern(p, uint64_t(count) * 4, value);
    _mm256_zeroupper();
    return;
  }
  for (; count > 0; --count, p += 4) std::memcpy(p, &value, 4);
}

void FillDwordRect(void* destination, int32_t rows, int32_t columns, int32_t stride, uint32_t value) {
  if (rows < 1 || columns < 1) return;
  FillRect(destination, rows, int64_t(columns) * 4, stride, value);
}

// Exact 32-bit equality through an integer test of the exclusive or, so the
// result does not depend on the thread's denormal settings.
uint32_t UniformValue32(const uint32_t* source, int32_t rows, int32_t columns, int32_t stride, uint8_t* uniform) {
  if (rows < 1 || columns < 1) {
    if (uniform != nullptr) *uniform = 1;
    return 0;
  }
  const uint32_t candidate = source[0];
  auto* first = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(source));
  const bool same = EveryRow(first, rows, int64_t(columns) * 4, stride,
                             [candidate](const uint8_t* run, uint64_t n) { return RunMatches(run, n, candidate); });
  _mm256_zeroupper();
  if (uniform != nullptr) *uniform = same ? 1 : 0;
  return same ? candidate : 0;
}

// Stored by RegisterMemoryRoutinesAVX after the SSE2 rows, overriding the
// SSE2 fills of slots 3, 4 and 136.
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX, UniformValue32>(kUniformValue32), Row<Gate::FastAVX, FillBytes>(kFillBytes),
    Row<Gate::FastAVX, FillByteRect>(kFillByteRect),     Row<Gate::FastAVX, FillDwords>(kFillDwords),
    Row<Gate::FastAVX, FillDwordRect>(kFillDwordRect),
};
constinit const RoutineTable kMemoryRows{kRowList};

}  // namespace avx
}  // namespace fennick
