// Fills with a repeated value and tests for one value throughout, over runs and
// rectangles of 8-bit, 16-bit and 32-bit elements (SSE2 forms).
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "frame/frame_slots.h"
#include "memory/memory_routines.h"

namespace fennick {
namespace {

// Contiguous rectangles with fewer elements than this are handled as one run.
constexpr int64_t kLargestSingleRun = 0x7FFFFFFF;

__m128i Broadcast(uint8_t value) { return _mm_set1_epi8(char(value)); }
__m128i Broadcast(uint16_t value) { return _mm_set1_epi16(short(value)); }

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
  const __m128i pattern = Broadcast(value);
  uint8_t* p = reinterpret_cast<uint8_t*>(destination);
  uint8_t* const end = p + count * int64_t(sizeof(T));
  if (!Aligned(p, 16)) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), pattern);
    p = NextBoundary16(p);
  }
  for (; end - p >= 16; p += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(p), pattern);
  if (p != end) _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 16), pattern);
}

// Calls run(row, elements) for the whole rectangle at once when it is
// contiguous and small enough, else row by row; stops when run returns false.
template <class T, class Run>
bool EveryRun(T* first, int32_t rows, int32_t columns, int64_t elementStride, Run run) {
  const int64_t elements = int64_t(rows) * columns;
  if (elementStride == columns && elements < kLargestSingleRun) return run(first, elements);
  for (int32_t r = 0; r < rows; ++r)
    if (!run(first + r * elementStride, int64_t(columns))) return false;
  return true;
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
    const __m128i pattern = Broadcast(value);
    const int64_t bodyEnd = i + (count - i) / kLanes * kLanes;
    auto equal = [&](int64_t at) {
      return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + at)), pattern);
    };
    for (; i + 4 * kLanes <= bodyEnd; i += 4 * kLanes) {
      const __m128i all = _mm_and_si128(_mm_and_si128(equal(i), equal(i + kLanes)),
                                        _mm_and_si128(equal(i + 2 * kLanes), equal(i + 3 * kLanes)));
      if (_mm_movemask_epi8(all) != 0xFFFF) return false;
    }
    for (; i < bodyEnd; i += kLanes)
      if (_mm_movemask_epi8(equal(i)) != 0xFFFF) return false;
  }
  for (; i < count; ++i)
    if (source[i] != value) return false;
  return true;
}

template <class T>
bool RectHoldsOnly(const T* first, int32_t rows, int32_t columns, int64_t elementStride, T value) {
  return EveryRun(first, rows, columns, elementStride,
                  [value](const T* run, int64_t count) { return RunHoldsOnly(run, count, value); });
}

// The cheap corners: the last element of the first row and, when there are
// several rows, the first and the last element of the last row.
bool CornersHold(const uint16_t* first, int32_t rows, int32_t columns, int64_t elementStride, uint16_t value) {
  if (first[columns - 1] != value) return false;
  if (rows < 2) return true;
  const uint16_t* last = first + (rows - 1) * elementStride;
  return last[0] == value && last[columns - 1] == value;
}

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
  if (rows < 1 || columns < 1) return 1;
  return RectHoldsOnly(static_cast<const uint8_t*>(source), rows, columns, stride, value);
}

uint8_t AllWordsEqualRect(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride, uint16_t value) {
  CallLive(kCoreService0);
  if (rows < 1 || columns < 1) return 1;
  const int64_t elementStride = stride >> 1;
  return CornersHold(source, rows, columns, elementStride, value) &&
         RectHoldsOnly(source, rows, columns, elementStride, value);
}

int32_t UniformValue16(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride) {
  CallLive(kCoreService0);
  if (rows < 1 || columns < 1) return 0;
  const int64_t elementStride = stride >> 1;
  const uint16_t candidate = source[0];
  const bool uniform = CornersHold(source, rows, columns, elementStride, candidate) &&
                       RectHoldsOnly(source, rows, columns, elementStride, candidate);
  return uniform ? int32_t(candidate) : -1;
}

}  // namespace sse2
}  // namespace fennick
