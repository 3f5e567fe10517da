// Selection masks: classification of a whole mask, the one-directional spread
// of distances with their labels, and the vertical growth of the mark bit.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "select/select_routines.h"

namespace fennick {
namespace {

__m128i LoadUnaligned(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
void StoreUnaligned(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
// mask ? a : b, lane by lane (mask lanes all ones or all zeros)
__m128i Select(__m128i mask, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }

// --- classification -----------------------------------------------------------

// Large masks are read well ahead of use: the hardware prefetcher alone leaves
// the read below what the processor's caches deliver. A prefetch never faults,
// also beyond the mask.
constexpr int64_t kPrefetchDistance = 2048;
void PrefetchAhead(const uint8_t* p, int64_t distance) {
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(p) + uintptr_t(distance)), _MM_HINT_T0);
}

// Folds every 16 bytes of one row into the accumulator: an unaligned load at an
// unaligned row start, aligned loads from the first 16-byte boundary, and one
// unaligned load ending at the row's end when bytes remain (folding a byte
// twice changes nothing). The row holds at least 16 bytes.
template <class Accumulator>
void FoldRow(const uint8_t* row, int64_t bytes, Accumulator& accumulator) {
  const uint8_t* p = row;
  const uint8_t* const end = row + bytes;
  if ((reinterpret_cast<uintptr_t>(p) & 15) != 0) {
    accumulator.Add(LoadUnaligned(p));
    p += 16 - (reinterpret_cast<uintptr_t>(p) & 15);
  }
  auto aligned = [&](int64_t at) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p + at)); };
  for (; end - p >= 128; p += 128) {
    PrefetchAhead(p, kPrefetchDistance);
    PrefetchAhead(p, kPrefetchDistance + 64);
    accumulator.Add(aligned(0), aligned(16), aligned(32), aligned(48));
    accumulator.Add(aligned(64), aligned(80), aligned(96), aligned(112));
  }
  for (; end - p >= 64; p += 64) accumulator.Add(aligned(0), aligned(16), aligned(32), aligned(48));
  for (; end - p >= 16; p += 16) accumulator.Add(aligned(0));
  if (p != end) accumulator.Add(LoadUnaligned(end - 16));
}

// Runs the accumulator over every row, top to bottom, and stops after the
// first row that makes the mixed class certain.
template <class Accumulator>
uint16_t ClassifyRows(const uint8_t* first, int32_t rows, int64_t rowBytes, int64_t stride) {
  Accumulator accumulator;
  for (int32_t r = 0; r < rows; ++r) {
    FoldRow(first + r * stride, rowBytes, accumulator);
    if (accumulator.SeenHigh() && accumulator.SeenLow()) return kMaskMixed;
  }
  if (accumulator.AllZero()) return kMaskEmpty;
  if (accumulator.AllFull()) return kMaskFull;
  return accumulator.SeenLow() ? kMaskLow : kMaskHigh;
}

bool EveryLane(__m128i equal) { return _mm_movemask_epi8(equal) == 0xFFFF; }

// 8-bit samples: the OR and the AND of everything seen; bit 7 tells 128 or more.
struct ByteBits {
  __m128i any = _mm_setzero_si128();
  __m128i all = _mm_set1_epi8(-1);
  void Add(__m128i v) {
    any = _mm_or_si128(any, v);
    all = _mm_and_si128(all, v);
  }
  void Add(__m128i a, __m128i b, __m128i c, __m128i d) {
    any = _mm_or_si128(any, _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)));
    all = _mm_and_si128(all, _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d)));
  }
  bool SeenHigh() const { return _mm_movemask_epi8(any) != 0; }
  bool SeenLow() const { return _mm_movemask_epi8(all) != 0xFFFF; }
  bool AllZero() const { return EveryLane(_mm_cmpeq_epi8(any, _mm_setzero_si128())); }
  bool AllFull() const { return EveryLane(_mm_cmpeq_epi8(all, _mm_set1_epi8(-1))); }
};

// 16-bit samples: unsigned minimum and maximum per lane, kept as signed values
// of sample ^ 0x8000 so that the signed SSE2 minimum and maximum order them.
struct WordRange {
  static __m128i Biased(__m128i v) { return _mm_xor_si128(v, _mm_set1_epi16(short(0x8000))); }
  static __m128i BiasedConstant(int value) { return _mm_set1_epi16(short(value ^ 0x8000)); }
  __m128i low = BiasedConstant(0xFFFF);
  __m128i high = BiasedConstant(0);
  void Add(__m128i v) {
    v = Biased(v);
    low = _mm_min_epi16(low, v);
    high = _mm_max_epi16(high, v);
  }
  void Add(__m128i a, __m128i b, __m128i c, __m128i d) {
    a = Biased(a), b = Biased(b), c = Biased(c), d = Biased(d);
    low = _mm_min_epi16(low, _mm_min_epi16(_mm_min_epi16(a, b), _mm_min_epi16(c, d)));
    high = _mm_max_epi16(high, _mm_max_epi16(_mm_max_epi16(a, b), _mm_max_epi16(c, d)));
  }
  // Some maximum of 16384 or more / some minimum below 16384 (unsigned).
  bool SeenHigh() const { return _mm_movemask_epi8(_mm_cmpgt_epi16(high, BiasedConstant(16383))) != 0; }
  bool SeenLow() const { return _mm_movemask_epi8(_mm_cmplt_epi16(low, BiasedConstant(16384))) != 0; }
  bool AllZero() const { return EveryLane(_mm_cmpeq_epi16(high, BiasedConstant(0))); }
  bool AllFull() const {
    const __m128i full = BiasedConstant(32768);
    return EveryLane(_mm_and_si128(_mm_cmpeq_epi16(low, full), _mm_cmpeq_epi16(high, full)));
  }
};

// --- propagation ----------------------------------------------------------------

// The spread along one line, element by element.
template <class T>
void PropagateLine(T* distance, T* label, int32_t positions, int64_t positionStep) {
  for (int32_t p = 1; p < positions; ++p) {
    const T previous = distance[(p - 1) * positionStep];
    const T candidate = previous >= 2 ? T(previous - 1) : previous;
    T& current = distance[p * positionStep];
    if (candidate == 0 || current > candidate) continue;
    current = candidate;
    label[p * positionStep] = label[(p - 1) * positionStep];
  }
}

// Lane operations of the propagation for 8-bit and 16-bit elements.
struct ByteLanes {
  static __m128i SaturatingDecrement(__m128i v) { return _mm_subs_epu8(v, _mm_set1_epi8(1)); }
  static __m128i Max(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
  static __m128i Subtract(__m128i a, __m128i b) { return _mm_sub_epi8(a, b); }
  static __m128i Equal(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
  static __m128i Splat(int value) { return _mm_set1_epi8(char(value)); }
};
struct WordLanes {
  static __m128i SaturatingDecrement(__m128i v) { return _mm_subs_epu16(v, _mm_set1_epi16(1)); }
  // max(a, b) unsigned = (a - b saturated at 0) + b
  static __m128i Max(__m128i a, __m128i b) { return _mm_add_epi16(_mm_subs_epu16(a, b), b); }
  static __m128i Subtract(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
  static __m128i Equal(__m128i a, __m128i b) { return _mm_cmpeq_epi16(a, b); }
  static __m128i Splat(int value) { return _mm_set1_epi16(short(value)); }
};

// The spread along kVectors x 16 (8) adjacent lines at once, position by
// position; the vectors of lines are independent, so their steps overlap.
template <class Lanes, int kVectors, class T>
void PropagateAdjacentLines(T* distance, T* label, int32_t positions, int64_t positionStep) {
  constexpr int kLanes = 16 / sizeof(T);
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = Lanes::Splat(1);
  __m128i previous[kVectors], previousLabel[kVectors];
  for (int v = 0; v < kVectors; ++v) {
    previous[v] = LoadUnaligned(distance + v * kLanes);
    previousLabel[v] = LoadUnaligned(label + v * kLanes);
  }
  for (int32_t p = 1; p < positions; ++p)
    for (int v = 0; v < kVectors; ++v) {
      T* const d = distance + p * positionStep + v * kLanes;
      T* const l = label + p * positionStep + v * kLanes;
      const __m128i current = LoadUnaligned(d);
      // previous - 1 when previous >= 2, else previous (subtracting the all-ones of previous == 1 adds 1 back)
      const __m128i candidate =
          Lanes::Subtract(Lanes::SaturatingDecrement(previous[v]), Lanes::Equal(previous[v], one));
      // The larger of the two is the new distance: the candidate when current <= candidate, and current when
      // the candidate is 0. It spreads its label when it is the candidate and not 0 (a tie spreads).
      const __m128i spread = Lanes::Max(current, candidate);
      const __m128i spreads = _mm_andnot_si128(Lanes::Equal(previous[v], zero), Lanes::Equal(spread, candidate));
      previous[v] = spread;
      previousLabel[v] = Select(spreads, previousLabel[v], LoadUnaligned(l));
      StoreUnaligned(d, spread);
      StoreUnaligned(l, previousLabel[v]);
    }
}

// Byte distances in elements (16-bit: an arithmetic shift right by 1).
template <class T>
int64_t InElements(int32_t bytes) {
  return sizeof(T) == 1 ? bytes : bytes >> 1;
}

// Lines one element apart are adjacent columns, spread 64 (32) and then 16 (8)
// at a time, with the lines beyond a whole vector one by one; other line steps
// line by line.
template <class Lanes, class T>
void PropagateLabels(T* distance, T* label, int32_t lines, int32_t positions, int32_t lineStepBytes,
                     int32_t positionStepBytes) {
  if (lines < 1 || positions < 2) return;
  const int64_t lineStep = InElements<T>(lineStepBytes);
  const int64_t positionStep = InElements<T>(positionStepBytes);
  int32_t line = 0;
  if (lineStep == 1) {
    constexpr int32_t kLanes = 16 / sizeof(T);
    for (; line + 4 * kLanes <= lines; line += 4 * kLanes)
      PropagateAdjacentLines<Lanes, 4>(distance + line, label + line, positions, positionStep);
    for (; line + kLanes <= lines; line += kLanes)
      PropagateAdjacentLines<Lanes, 1>(distance + line, label + line, positions, positionStep);
  }
  for (; line < lines; ++line)
    PropagateLine(distance + line * lineStep, label + line * lineStep, positions, positionStep);
}

}  // namespace

namespace scalar {

// Downward, each sample below 128 gains the mark of the sample below it (not yet
// visited); upward, of the sample above it as the downward pass left it.
void DilateMarksVertically(uint8_t* plane, int32_t rows, int32_t columns, int32_t stride) {
  if (rows < 2) return;
  auto row = [&](int32_t r) { return plane + int64_t(r) * stride; };
  for (int32_t r = 0; r <= rows - 2; ++r)
    for (int32_t c = 0; c < columns; ++c)
      if (row(r)[c] < 128 && row(r + 1)[c] >= 128) row(r)[c] = uint8_t(row(r)[c] + 128);
  for (int32_t r = rows - 1; r >= 1; --r)
    for (int32_t c = 0; c < columns; ++c)
      if (row(r)[c] < 128 && row(r - 1)[c] >= 128) row(r)[c] = uint8_t(row(r)[c] + 128);
}

}  // namespace scalar

namespace sse2 {

uint16_t ClassifyMask8(const uint8_t* mask, int32_t rows, int32_t columns, int32_t stride) {
  if (rows < 1 || columns < 1) return kMaskEmpty;
  if (columns < 16) return CallHost(kClassifyMask8, mask, rows, columns, stride);
  return ClassifyRows<ByteBits>(mask, rows, columns, stride);
}

uint16_t ClassifyMask16(const uint16_t* mask, int32_t rows, int32_t columns, int32_t stride) {
  if (rows < 1 || columns < 1) return kMaskEmpty;
  if (columns < 8) return CallHost(kClassifyMask16, mask, rows, columns, stride);
  const int64_t elementStride = stride >> 1;
  return ClassifyRows<WordRange>(reinterpret_cast<const uint8_t*>(mask), rows, int64_t(columns) * 2,
                                 elementStride * 2);
}

void PropagateLabels8(uint8_t* distances, uint8_t* labels, int32_t lines, int32_t positions, int32_t lineStep,
                      int32_t positionStep) {
  PropagateLabels<ByteLanes>(distances, labels, lines, positions, lineStep, positionStep);
}

void PropagateLabels16(uint16_t* distances, uint16_t* labels, int32_t lines, int32_t positions, int32_t lineStep,
                       int32_t positionStep) {
  PropagateLabels<WordLanes>(distances, labels, lines, positions, lineStep, positionStep);
}

// The vector form of the scalar dilation. Both passes at once: a sample ORs in bit 7 of the samples above and below it
// as they were before the call. Columns are taken in chunks; walking down a
// chunk, the original of the row above is kept aside, 16 columns at a time and
// singly for the columns beyond a whole vector.
void DilateMarksVertically(uint8_t* plane, int32_t rows, int32_t columns, int32_t stride) {
  if (rows < 2 || columns < 1) return;
  constexpr int32_t kChunk = 1024;
  alignas(16) uint8_t above[kChunk];
  const __m128i mark = _mm_set1_epi8(char(0x80));
  for (int32_t chunk = 0; chunk < columns; chunk += kChunk) {
    const int32_t width = std::min(kChunk, columns - chunk);
    std::memset(above, 0, size_t(width));
    for (int32_t r = 0; r < rows; ++r) {
      uint8_t* const row = plane + int64_t(r) * stride + chunk;
      const uint8_t* const below = r + 1 < rows ? row + stride : nullptr;
      int32_t c = 0;
      for (; c + 16 <= width; c += 16) {
        const __m128i original = LoadUnaligned(row + c);
        __m128i neighbours = _mm_load_si128(reinterpret_cast<const __m128i*>(above + c));
        if (below != nullptr) neighbours = _mm_or_si128(neighbours, LoadUnaligned(below + c));
        StoreUnaligned(row + c, _mm_or_si128(original, _mm_and_si128(neighbours, mark)));
        _mm_store_si128(reinterpret_cast<__m128i*>(above + c), original);
      }
      for (; c < width; ++c) {
        const uint8_t original = row[c];
        const uint8_t neighbours = uint8_t(above[c] | (below != nullptr ? below[c] : 0));
        row[c] = uint8_t(original | (neighbours & 0x80));
        above[c] = original;
      }
    }
  }
}

}  // namespace sse2

}  // namespace fennick
