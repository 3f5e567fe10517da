// The bodies of the selection-mask routines, written once over the vector
// type: selection_masks.cpp instantiates them at 128 bits,
// selection_masks_avx2.cpp at 256 bits. Included by units of different
// instruction sets: everything is static inline in an anonymous namespace.
#pragma once

#include <algorithm>
#include <cstring>

#include "select/select_routines.h"
#include "simd/rows.h"
#include "simd/sse2.h"

namespace fennick {
namespace {

using namespace simd;

// --- classification -----------------------------------------------------------

// Large masks are read well ahead of use: the hardware prefetcher alone leaves
// the read below what the processor's caches deliver. A prefetch never faults,
// also beyond the mask.
constexpr int64_t kPrefetchDistance = 2048;
static inline void PrefetchAhead(const uint8_t* p, int64_t distance) {
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(p) + uintptr_t(distance)), _MM_HINT_T0);
}

// Folds every vector of one row into the accumulator: an unaligned load at an
// unaligned row start, aligned loads from the first boundary of the vector's
// size, and one unaligned load ending at the row's end when bytes remain
// (folding a byte twice changes nothing). The row holds at least one vector.
template <class V, class Accumulator>
static inline void FoldRow(const uint8_t* row, int64_t bytes, Accumulator& accumulator) {
  constexpr int64_t kSize = sizeof(V);
  const uint8_t* p = row;
  const uint8_t* const end = row + bytes;
  if ((reinterpret_cast<uintptr_t>(p) & (kSize - 1)) != 0) {
    accumulator.Add(LoadUnaligned<V>(p));
    p += kSize - (reinterpret_cast<uintptr_t>(p) & (kSize - 1));
  }
  auto aligned = [&](int64_t k) { return Load<V>(p + k * kSize); };
  for (; end - p >= 8 * kSize; p += 8 * kSize) {
    for (int64_t line = 0; line < 8 * kSize; line += 64) PrefetchAhead(p + line, kPrefetchDistance);
    accumulator.Add(aligned(0), aligned(1), aligned(2), aligned(3));
    accumulator.Add(aligned(4), aligned(5), aligned(6), aligned(7));
  }
  for (; end - p >= 4 * kSize; p += 4 * kSize) accumulator.Add(aligned(0), aligned(1), aligned(2), aligned(3));
  for (; end - p >= kSize; p += kSize) accumulator.Add(aligned(0));
  if (p != end) accumulator.Add(LoadUnaligned<V>(end - kSize));
}

// A wider accumulator fed 128-bit vectors, each in both halves, for rows
// shorter than one wide vector.
template <class Accumulator>
struct BothHalves {
  Accumulator& accumulator;
  static __m256i Twice(__m128i v) { return _mm256_broadcastsi128_si256(v); }
  void Add(__m128i v) { accumulator.Add(Twice(v)); }
  void Add(__m128i a, __m128i b, __m128i c, __m128i d) { accumulator.Add(Twice(a), Twice(b), Twice(c), Twice(d)); }
};

// Runs the accumulator over every row, top to bottom, and stops after the
// first row that makes the mixed class certain. Rows shorter than a wide
// vector (at least 16 bytes) are folded 16 bytes at a time.
template <class V, template <class> class Accumulator>
static inline uint16_t ClassifyRows(const uint8_t* first, int32_t rows, int64_t rowBytes, int64_t stride) {
  Accumulator<V> accumulator;
  for (int32_t r = 0; r < rows; ++r) {
    if constexpr (sizeof(V) > 16) {
      if (rowBytes < int64_t(sizeof(V))) {
        BothHalves<Accumulator<V>> halves{accumulator};
        FoldRow<__m128i>(first + r * stride, rowBytes, halves);
      } else {
        FoldRow<V>(first + r * stride, rowBytes, accumulator);
      }
    } else {
      FoldRow<V>(first + r * stride, rowBytes, accumulator);
    }
    if (accumulator.SeenHigh() && accumulator.SeenLow()) return kMaskMixed;
  }
  if (accumulator.AllZero()) return kMaskEmpty;
  if (accumulator.AllFull()) return kMaskFull;
  return accumulator.SeenLow() ? kMaskLow : kMaskHigh;
}

// 8-bit samples: the OR and the AND of everything seen; bit 7 tells 128 or more.
template <class V>
struct ByteBits {
  V any = Zero<V>();
  V all = Set1Epi8<V>(-1);
  void Add(V v) {
    any = Or(any, v);
    all = And(all, v);
  }
  void Add(V a, V b, V c, V d) {
    any = Or(any, Or(Or(a, b), Or(c, d)));
    all = And(all, And(And(a, b), And(c, d)));
  }
  bool SeenHigh() const { return AnyTopBitSet(any); }
  bool SeenLow() const { return !AllTopBitsSet(all); }
  bool AllZero() const { return AllTopBitsSet(EqualEpi8(any, Zero<V>())); }
  bool AllFull() const { return AllTopBitsSet(EqualEpi8(all, Set1Epi8<V>(-1))); }
};

// 16-bit samples: unsigned minimum and maximum per lane, kept as signed values
// of sample ^ 0x8000 so that the signed minimum and maximum order them.
template <class V>
struct WordRange {
  static V Biased(V v) { return Xor(v, Set1Epi16<V>(short(0x8000))); }
  static V BiasedConstant(int value) { return Set1Epi16<V>(short(value ^ 0x8000)); }
  V low = BiasedConstant(0xFFFF);
  V high = BiasedConstant(0);
  void Add(V v) {
    v = Biased(v);
    low = MinEpi16(low, v);
    high = MaxEpi16(high, v);
  }
  void Add(V a, V b, V c, V d) {
    a = Biased(a), b = Biased(b), c = Biased(c), d = Biased(d);
    low = MinEpi16(low, MinEpi16(MinEpi16(a, b), MinEpi16(c, d)));
    high = MaxEpi16(high, MaxEpi16(MaxEpi16(a, b), MaxEpi16(c, d)));
  }
  // Some maximum of 16384 or more / some minimum below 16384 (unsigned).
  bool SeenHigh() const { return AnyTopBitSet(GreaterEpi16(high, BiasedConstant(16383))); }
  bool SeenLow() const { return AnyTopBitSet(GreaterEpi16(BiasedConstant(16384), low)); }
  bool AllZero() const { return AllTopBitsSet(EqualEpi16(high, BiasedConstant(0))); }
  bool AllFull() const {
    const V full = BiasedConstant(32768);
    return AllTopBitsSet(And(EqualEpi16(low, full), EqualEpi16(high, full)));
  }
};

template <class V>
static inline uint16_t ClassifyMask8Rows(const uint8_t* mask, int32_t rows, int32_t columns, int32_t stride) {
  if (rows < 1 || columns < 1) return kMaskEmpty;
  if (columns < 16) return CallHost(kClassifyMask8, mask, rows, columns, stride);
  return ClassifyRows<V, ByteBits>(mask, rows, columns, stride);
}

template <class V>
static inline uint16_t ClassifyMask16Rows(const uint16_t* mask, int32_t rows, int32_t columns, int32_t stride) {
  if (rows < 1 || columns < 1) return kMaskEmpty;
  if (columns < 8) return CallHost(kClassifyMask16, mask, rows, columns, stride);
  const int64_t elementStride = stride >> 1;
  return ClassifyRows<V, WordRange>(reinterpret_cast<const uint8_t*>(mask), rows, int64_t(columns) * 2,
                                    elementStride * 2);
}

// --- propagation ----------------------------------------------------------------

// The spread along one line, element by element.
template <class T>
static inline void PropagateLine(T* distance, T* label, int32_t positions, int64_t positionStep) {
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
  template <class V>
  static V SaturatingDecrement(V v) { return SaturatingSubEpu8(v, Set1Epi8<V>(1)); }
  template <class V>
  static V Max(V a, V b) { return MaxEpu8(a, b); }
  template <class V>
  static V Subtract(V a, V b) { return SubEpi8(a, b); }
  template <class V>
  static V Equal(V a, V b) { return EqualEpi8(a, b); }
  template <class V>
  static V Splat(int value) { return Set1Epi8<V>(char(value)); }
};
struct WordLanes {
  template <class V>
  static V SaturatingDecrement(V v) { return SaturatingSubEpu16(v, Set1Epi16<V>(1)); }
  // max(a, b) unsigned = (a - b saturated at 0) + b
  template <class V>
  static V Max(V a, V b) { return AddEpi16(SaturatingSubEpu16(a, b), b); }
  template <class V>
  static V Subtract(V a, V b) { return SubEpi16(a, b); }
  template <class V>
  static V Equal(V a, V b) { return EqualEpi16(a, b); }
  template <class V>
  static V Splat(int value) { return Set1Epi16<V>(short(value)); }
};

// The spread along kVectors vectors of adjacent lines at once, position by
// position; the vectors of lines are independent, so their steps overlap.
template <class V, class Lanes, int kVectors, class T>
static inline void PropagateAdjacentLines(T* distance, T* label, int32_t positions, int64_t positionStep) {
  constexpr int kLanes = sizeof(V) / sizeof(T);
  const V zero = Zero<V>();
  const V one = Lanes::template Splat<V>(1);
  V previous[kVectors], previousLabel[kVectors];
  for (int v = 0; v < kVectors; ++v) {
    previous[v] = LoadUnaligned<V>(distance + v * kLanes);
    previousLabel[v] = LoadUnaligned<V>(label + v * kLanes);
  }
  for (int32_t p = 1; p < positions; ++p)
    for (int v = 0; v < kVectors; ++v) {
      T* const d = distance + p * positionStep + v * kLanes;
      T* const l = label + p * positionStep + v * kLanes;
      const V current = LoadUnaligned<V>(d);
      // previous - 1 when previous >= 2, else previous (subtracting the all-ones of previous == 1 adds 1 back)
      const V candidate = Lanes::Subtract(Lanes::SaturatingDecrement(previous[v]), Lanes::Equal(previous[v], one));
      // The larger of the two is the new distance: the candidate when current <= candidate, and current when
      // the candidate is 0. It spreads its label when it is the candidate and not 0 (a tie spreads).
      const V spread = Lanes::Max(current, candidate);
      const V spreads = AndNot(Lanes::Equal(previous[v], zero), Lanes::Equal(spread, candidate));
      previous[v] = spread;
      previousLabel[v] = Select(spreads, previousLabel[v], LoadUnaligned<V>(l));
      StoreUnaligned(d, spread);
      StoreUnaligned(l, previousLabel[v]);
    }
}

// Byte distances in elements (16-bit: an arithmetic shift right by 1).
template <class T>
static inline int64_t InElements(int32_t bytes) {
  return sizeof(T) == 1 ? bytes : bytes >> 1;
}

// Lines one element apart are adjacent columns, spread four vectors and then
// one vector at a time (wide vectors, then 16 bytes), with the lines beyond a
// whole vector one by one; other line steps line by line. Wide vectors take
// the lines only where no two elements of the call share an address (a
// position step of at least the line count, distances and labels apart),
// since elsewhere the order of the 128-bit steps decides the result.
template <class V, class Lanes, class T>
static inline void PropagateLabels(T* distance, T* label, int32_t lines, int32_t positions, int32_t lineStepBytes,
                                   int32_t positionStepBytes) {
  if (lines < 1 || positions < 2) return;
  const int64_t lineStep = InElements<T>(lineStepBytes);
  const int64_t positionStep = InElements<T>(positionStepBytes);
  int32_t line = 0;
  if (lineStep == 1) {
    auto spread = [&]<class W>() {
      constexpr int32_t kLanes = sizeof(W) / sizeof(T);
      for (; line + 4 * kLanes <= lines; line += 4 * kLanes)
        PropagateAdjacentLines<W, Lanes, 4>(distance + line, label + line, positions, positionStep);
      for (; line + kLanes <= lines; line += kLanes)
        PropagateAdjacentLines<W, Lanes, 1>(distance + line, label + line, positions, positionStep);
    };
    if constexpr (sizeof(V) > 16) {
      const int64_t reach = int64_t(lines) + (positions - 1) * (positionStep < 0 ? -positionStep : positionStep);
      const int64_t apart = label - distance;
      if ((positionStep >= lines || -positionStep >= lines) && (apart >= reach || -apart >= reach))
        spread.template operator()<V>();
    }
    spread.template operator()<__m128i>();
  }
  for (; line < lines; ++line)
    PropagateLine(distance + line * lineStep, label + line * lineStep, positions, positionStep);
}

// --- dilation -------------------------------------------------------------------

// Both passes of the scalar dilation at once: a sample ORs in bit 7 of the
// samples above and below it as they were before the call. Columns are taken
// in chunks; walking down a chunk, the original of the row above is kept
// aside, a vector at a time (wide vectors, then 16 bytes) and singly for the
// columns beyond. Wide vectors are used only where rows do not share bytes
// (a stride of at least the row length), since elsewhere the order of the
// 128-bit steps decides the result.
template <class V>
static inline void DilateMarks(uint8_t* plane, int32_t rows, int32_t columns, int32_t stride) {
  if (rows < 2 || columns < 1) return;
  if constexpr (sizeof(V) > 16)
    if (int64_t(stride) < columns && -int64_t(stride) < columns) return DilateMarks<__m128i>(plane, rows, columns, stride);
  constexpr int32_t kChunk = 1024;
  alignas(32) uint8_t above[kChunk];
  for (int32_t chunk = 0; chunk < columns; chunk += kChunk) {
    const int32_t width = std::min(kChunk, columns - chunk);
    std::memset(above, 0, size_t(width));
    for (int32_t r = 0; r < rows; ++r) {
      uint8_t* const row = plane + int64_t(r) * stride + chunk;
      const uint8_t* const below = r + 1 < rows ? row + stride : nullptr;
      WalkRowWidest<V, 16>(
          width, 0,
          [&](int32_t c) {
            const uint8_t original = row[c];
            const uint8_t neighbours = uint8_t(above[c] | (below != nullptr ? below[c] : 0));
            row[c] = uint8_t(original | (neighbours & 0x80));
            above[c] = original;
          },
          [&]<class W>(int32_t c) {
            const W original = LoadUnaligned<W>(row + c);
            W neighbours = LoadUnaligned<W>(above + c);
            if (below != nullptr) neighbours = Or(neighbours, LoadUnaligned<W>(below + c));
            StoreUnaligned(row + c, Or(original, And(neighbours, Set1Epi8<W>(char(0x80)))));
            StoreUnaligned(above + c, original);
          });
    }
  }
}

}  // namespace
}  // namespace fennick
