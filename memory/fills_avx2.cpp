// AVX2 forms of the fills and uniformity tests. A run of at least one vector
// is covered by an unaligned 32-byte store or load at each end and aligned
// 32-byte vectors between them; shorter runs by two overlapping stores or
// loads of the largest width that fits. Nothing outside the run is written or
// read. Calls that store less than kStreamingBytes use ordinary stores, larger
// ones stream their aligned body past the cache and fence it.
#include "simd/avx2.h"

#include <bit>
#include <cstring>

#include "memory/memory_routines.h"
#include "memory/run_walk.h"

namespace fennick {
namespace {

// Half of this processor family's last-level cache: a fill this large would
// evict more than it could leave for its reader.
constexpr uint64_t kStreamingBytes = uint64_t(16) << 20;

// The value as a 32-bit pattern whose bytes repeat from the element's first byte.
uint32_t PatternOf(uint8_t value) { return value * 0x01010101u; }
uint32_t PatternOf(uint16_t value) { return value * 0x00010001u; }

// Two stores of v, at the first and the last sizeof v of the n bytes at p
// (sizeof v <= n < 2 x sizeof v).
template <class Scalar>
void StoreBothEnds(uint8_t* p, uint64_t n, Scalar v) {
  std::memcpy(p, &v, sizeof v);
  std::memcpy(p + n - sizeof v, &v, sizeof v);
}

// The aligned 32-byte blocks from the first one after p up to the last 32
// bytes before `end` (which the caller's tail store covers).
template <bool kStreaming>
inline void FillBody(uint8_t* p, uint8_t* end, uint32_t pattern) {
  const unsigned phase = 8 * unsigned(reinterpret_cast<uintptr_t>(p) & 3);
  const __m256i v = _mm256_set1_epi32(int(std::rotl(pattern, int(phase))));
  auto store = [v](uint8_t* at) {
    if constexpr (kStreaming)
      simd::StoreStreaming(at, v);
    else
      simd::Store(at, v);
  };
  // The first aligned block after p; the head store covers everything before it.
  uint8_t* block = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 32) & ~uintptr_t(31));
  // Streaming stores take whole cache lines only: a line that the ordinary
  // head or tail store also writes is stored ordinarily, so that no line is
  // written both past and through the cache.
  uint8_t* streamEnd = end;
  if constexpr (kStreaming) {
    streamEnd = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(end - 32) & ~uintptr_t(63));
    if ((reinterpret_cast<uintptr_t>(block) & 32) != 0 && end - block > 32) {
      simd::Store(block, v);
      block += 32;
    }
  }
  for (; streamEnd - block >= 128 && end - block >= 128; block += 128) {
    store(block);
    store(block + 32);
    store(block + 64);
    store(block + 96);
  }
  for (; streamEnd - block >= 32 && end - block > 32; block += 32) store(block);
  for (; end - block > 32; block += 32) simd::Store(block, v);
}

// The n bytes from each row of p's rows with the repeated pattern, its low
// byte first at the row's start. n is a whole number of elements, so a store
// at the start plus any multiple of the element size repeats the pattern
// unrotated; aligned stores take it rotated to the phase of a 4-byte aligned
// address. The store widths are chosen once for all rows. No fence follows
// streaming stores.
template <bool kStreaming>
void FillEachRow(uint8_t* first, int32_t rows, uint64_t n, int64_t stride, uint32_t pattern) {
  auto each = [&](auto fill) {
    for (int32_t r = 0; r < rows; ++r) fill(first + r * stride);
  };
  if (n >= 32) {
    const __m256i edge = _mm256_set1_epi32(int(pattern));
    return each([&](uint8_t* p) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), edge);
      if (n > 64) FillBody<kStreaming>(p, p + n, pattern);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + n - 32), edge);
    });
  }
  if (n >= 16) return each([&](uint8_t* p) { StoreBothEnds(p, n, _mm_set1_epi32(int(pattern))); });
  if (n >= 8) return each([&](uint8_t* p) { StoreBothEnds(p, n, pattern * 0x0000000100000001ull); });
  if (n >= 4) return each([&](uint8_t* p) { StoreBothEnds(p, n, pattern); });
  if (n >= 2) return each([&](uint8_t* p) { StoreBothEnds(p, n, uint16_t(pattern)); });
  each([&](uint8_t* p) { *p = uint8_t(pattern); });
}

// Fills `rows` rows of rowBytes bytes, `stride` bytes apart (one run when they
// are contiguous), with the store kind of the call's size; returns with the
// upper register halves clean.
void FillRows(uint8_t* first, int32_t rows, int64_t rowBytes, int64_t stride, uint32_t pattern) {
  if (rows < 1 || rowBytes < 1) return;
  const uint64_t total = uint64_t(rows) * uint64_t(rowBytes);
  auto fill = [&]<bool kStreaming>() {
    if (stride == rowBytes) return FillEachRow<kStreaming>(first, 1, total, 0, pattern);
    FillEachRow<kStreaming>(first, rows, uint64_t(rowBytes), stride, pattern);
  };
  if (total >= kStreamingBytes) {
    fill.template operator()<true>();
    simd::FenceStores();
  } else {
    fill.template operator()<false>();
  }
  _mm256_zeroupper();
}

template <class V, class T>
bool EndVectorsHold(const uint8_t* p, uint64_t n, T value) {
  const V v = Replicated<V>(value);
  return simd::AllTopBitsSet(simd::And(simd::EqualEpi8(simd::LoadUnaligned<V>(p), v),
                                       simd::EqualEpi8(simd::LoadUnaligned<V>(p + n - sizeof(V)), v)));
}
template <class Scalar>
bool BothEndsHold(const uint8_t* p, uint64_t n, Scalar v) {
  Scalar first, last;
  std::memcpy(&first, p, sizeof first);
  std::memcpy(&last, p + n - sizeof last, sizeof last);
  return first == v && last == v;
}

// True when all `count` elements from `source` equal `value`: groups of four
// 32-byte vectors, the first at the start of the run, then aligned ones, the
// last ending at its end; runs shorter than four vectors through vectors or
// scalars at both ends. Leaves the upper halves dirty.
template <class T>
bool RunHolds(const T* source, int64_t count, T value) {
  if (count < 1) return true;
  const auto* p = reinterpret_cast<const uint8_t*>(source);
  const uint64_t n = uint64_t(count) * sizeof(T);
  const uint32_t pattern = PatternOf(value);
  if (n < 32) {
    if (n >= 16) return EndVectorsHold<__m128i>(p, n, value);
    if (n >= 8) return BothEndsHold(p, n, pattern * 0x0000000100000001ull);
    if (n >= 4) return BothEndsHold(p, n, pattern);
    if (n >= 2) return BothEndsHold(p, n, uint16_t(pattern));
    return *p == uint8_t(pattern);
  }
  if (n < 64) return EndVectorsHold<__m256i>(p, n, value);
  // the first and the last 64 bytes
  if (n < 128) return EndVectorsHold<__m256i>(p, n, value) && EndVectorsHold<__m256i>(p + 32, n - 64, value);
  const __m256i v = Replicated<__m256i>(value);
  if (!FourVectorsHold(p, v)) return false;
  const uint8_t* const end = p + n;
  const uint8_t* block = reinterpret_cast<const uint8_t*>((reinterpret_cast<uintptr_t>(p) + 128) & ~uintptr_t(31));
  for (; end - block >= 128; block += 128)
    if (!FourVectorsHold(block, v)) return false;
  return block == end || FourVectorsHold(end - 128, v);
}

constexpr auto kRunHolds = [](const auto* run, int64_t count, auto value) { return RunHolds(run, count, value); };

// Runs `test` and returns its result with the upper register halves clean.
template <class Test>
auto Clean(Test test) {
  const auto result = test();
  _mm256_zeroupper();
  return result;
}

}  // namespace

namespace avx2 {

void FillBytes(void* destination, int32_t count, uint8_t value) {
  FillRows(static_cast<uint8_t*>(destination), 1, count, count, PatternOf(value));
}

void FillByteRect(void* destination, int32_t rows, int32_t columns, int32_t stride, uint8_t value) {
  FillRows(static_cast<uint8_t*>(destination), rows, columns, stride, PatternOf(value));
}

void FillWords(uint16_t* destination, int32_t count, uint16_t value) {
  FillRows(reinterpret_cast<uint8_t*>(destination), 1, int64_t(count) * 2, int64_t(count) * 2, PatternOf(value));
}

// Rows lie (stride >> 1) words apart, as in the SSE2 form.
void FillWordRect(uint16_t* destination, int32_t rows, int32_t columns, int32_t stride, uint16_t value) {
  FillRows(reinterpret_cast<uint8_t*>(destination), rows, int64_t(columns) * 2, int64_t(stride >> 1) * 2,
           PatternOf(value));
}

void FillDwords(void* destination, int32_t count, uint32_t value) {
  FillRows(static_cast<uint8_t*>(destination), 1, int64_t(count) * 4, int64_t(count) * 4, value);
}

void FillDwordRect(void* destination, int32_t rows, int32_t columns, int32_t stride, uint32_t value) {
  FillRows(static_cast<uint8_t*>(destination), rows, int64_t(columns) * 4, stride, value);
}

uint8_t AllBytesEqual(const void* source, int32_t count, uint8_t value) {
  return Clean([&] { return RunHolds(static_cast<const uint8_t*>(source), count, value); });
}

uint8_t AllBytesEqualRect(const void* source, int32_t rows, int32_t columns, int32_t stride, uint8_t value) {
  return Clean([&] { return AllBytesEqualRectOf(source, rows, columns, stride, value, kRunHolds); });
}

uint8_t AllWordsEqualRect(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride, uint16_t value) {
  return Clean([&] { return AllWordsEqualRectOf(source, rows, columns, stride, value, kRunHolds); });
}

int32_t UniformValue16(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride) {
  return Clean([&] { return UniformValue16Of(source, rows, columns, stride, kRunHolds); });
}

}  // namespace avx2
}  // namespace fennick
