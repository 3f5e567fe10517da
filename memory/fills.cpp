// Fills with a repeated value and tests for one value throughout, over runs and
// rectangles of 8-bit, 16-bit and 32-bit elements (SSE2 forms).
#include <emmintrin.h>

#include <cstring>

#include "frame/frame_slots.h"
#include "memory/memory_routines.h"
#include "memory/run_walk.h"

namespace fennick {
namespace {

uint8_t* NextBoundary16(uint8_t* p) { return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t(15)); }
bool Aligned(const void* p, uintptr_t alignment) { return (reinterpret_cast<uintptr_t>(p) & (alignment - 1)) == 0; }

// Runs shorter than one vector are written singly. Otherwise an unaligned store
// covers the head, streaming stores the aligned body, and one unaligned store
// ending exactly at the end of the run the tail. No fence follows.
template <class T>
void FillRun(T* destination, int64_t count, T value) {
  constexpr int64_t kLanes = 16 / sizeof(T);
  if (count < kLanes) {
    for (int64_t i = 0; i < count; ++i) destination[i] = value;
    return;
  }
  const __m128i pattern = Replicated<__m128i>(value);
  uint8_t* p = reinterpret_cast<uint8_t*>(destination);
  uint8_t* const end = p + count * int64_t(sizeof(T));
  if (!Aligned(p, 16)) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), pattern);
    p = NextBoundary16(p);
  }
  for (; end - p >= 16; p += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(p), pattern);
  if (p != end) _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 16), pattern);
}

// True when all `count` elements equal `value`: single elements up to the first
// 16-byte boundary, whole vectors, single elements for the rest.
template <class T>
bool RunHoldsOnly(const T* source, int64_t count, T value) {
  constexpr int64_t kLanes = 16 / sizeof(T);
  int64_t i = 0;
  if (count >= kLanes) {
    const int64_t head = int64_t((-reinterpret_cast<uintptr_t>(source) & 15) / sizeof(T));
    for (; i < head; ++i)
      if (source[i] != value) return false;
    const __m128i pattern = Replicated<__m128i>(value);
    const int64_t bodyEnd = i + (count - i) / kLanes * kLanes;
    for (; i + 4 * kLanes <= bodyEnd; i += 4 * kLanes)
      if (!FourVectorsHold(source + i, pattern)) return false;
    for (; i < bodyEnd; i += kLanes)
      if (!simd::SameBytes(simd::LoadUnaligned<__m128i>(source + i), pattern)) return false;
  }
  for (; i < count; ++i)
    if (source[i] != value) return false;
  return true;
}

// The test of one run as the rectangle tests take it.
constexpr auto kRunHolds = [](const auto* run, int64_t count, auto value) { return RunHoldsOnly(run, count, value); };

}  // namespace

namespace sse2 {

void FillBytes(void* destination, int32_t count, uint8_t value) {
  FillRun(static_cast<uint8_t*>(destination), count, value);
}

void FillByteRect(void* destination, int32_t rows, int32_t columns, int32_t stride, uint8_t value) {
  if (rows < 1 || columns < 1) return;
  EveryRun(static_cast<uint8_t*>(destination), rows, columns, stride, [value](uint8_t* run, int64_t count) {
    FillRun(run, count, value);
    return true;
  });
}

void FillWords(uint16_t* destination, int32_t count, uint16_t value) { FillRun(destination, count, value); }

void FillWordRect(uint16_t* destination, int32_t rows, int32_t columns, int32_t stride, uint16_t value) {
  if (rows < 1 || columns < 1) return;
  EveryRun(destination, rows, columns, stride >> 1, [value](uint16_t* run, int64_t count) {
    FillRun(run, count, value);
    return true;
  });
}

// 32-bit values may start at any byte; only 4-byte aligned runs take the
// vector path, 128 bytes per step while 32 elements remain.
void FillDwords(void* destination, int32_t count, uint32_t value) {
  uint8_t* p = static_cast<uint8_t*>(destination);
  int64_t left = count;
  auto writeSingly = [&] {
    for (; left > 0; --left, p += 4) std::memcpy(p, &value, 4);
  };
  if (count < 16 || !Aligned(p, 4)) return writeSingly();
  const __m128i pattern = _mm_set1_epi32(int(value));
  if (!Aligned(p, 16)) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), pattern);
    uint8_t* boundary = NextBoundary16(p);
    left -= (boundary - p) / 4;
    p = boundary;
  }
  for (; left >= 32; left -= 32, p += 128)
    for (int i = 0; i < 8; ++i) _mm_stream_si128(reinterpret_cast<__m128i*>(p) + i, pattern);
  for (; left >= 4; left -= 4, p += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(p), pattern);
  writeSingly();
}

uint8_t AllBytesEqual(const void* source, int32_t count, uint8_t value) {
  return RunHoldsOnly(static_cast<const uint8_t*>(source), count, value);
}

uint8_t AllBytesEqualRect(const void* source, int32_t rows, int32_t columns, int32_t stride, uint8_t value) {
  return AllBytesEqualRectOf(source, rows, columns, stride, value, kRunHolds);
}

uint8_t AllWordsEqualRect(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride, uint16_t value) {
  return AllWordsEqualRectOf(source, rows, columns, stride, value, kRunHolds);
}

int32_t UniformValue16(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride) {
  return UniformValue16Of(source, rows, columns, stride, kRunHolds);
}

}  // namespace sse2
}  // namespace fennick
