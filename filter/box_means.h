// Box means with running column sums: every column sum moves down one row per
// output row, and a horizontal running sum moves one column per output, so
// the cost per sample does not grow with the window. The column sums and the
// 16-bit means are written once over the vector width (the SSE2 unit uses
// 128-bit vectors, the AVX2 unit 256-bit ones); include after the vocabulary
// of the unit's width.
#pragma once

#include <algorithm>
#include <bit>
#include <concepts>

#include "filter/filter_routines.h"
#include "filter/window_division.h"
#include "memory/memory_slots.h"
#include "simd/rows.h"

// The vector types lose their may_alias attribute as template arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace fennick {
namespace {

using namespace simd;

constexpr int32_t kPieceColumns = 8192;  // column sums held on the stack by one call

// Column sums with a zero just before the first one, so the sum leaving the
// window before the first output is sums[-1].
template <class Sum>
struct ColumnSums {
  static constexpr int32_t kLead = 16 / sizeof(Sum);
  alignas(16) Sum storage[kLead + kPieceColumns];
  ColumnSums() { storage[kLead - 1] = 0; }
  Sum* sums() { return storage + kLead; }
};

// sums[j] += enter[j] (- leave[j] when sliding) for j < count, a vector of
// samples per step.
template <bool kSlide, class V, class Sum, class Sample>
void AccumulateRow(Sum* sums, const Sample* enter, const Sample* leave, int32_t count) {
  constexpr int32_t kStep = int32_t(sizeof(V) / sizeof(Sample));
  constexpr int32_t kHalf = kStep / 2, kQuarter = kStep / 4;
  const V zero = Zero<V>();
  int32_t j = 0;
  if constexpr (sizeof(Sample) == 1) {
    for (; j + kStep <= count; j += kStep) {
      const V in = ForWidening(LoadUnaligned<V>(enter + j));
      V lo = InterleaveLowEpi8(in, zero), hi = InterleaveHighEpi8(in, zero);
      if constexpr (kSlide) {
        const V out = ForWidening(LoadUnaligned<V>(leave + j));
        lo = SubEpi16(lo, InterleaveLowEpi8(out, zero));
        hi = SubEpi16(hi, InterleaveHighEpi8(out, zero));
      }
      if constexpr (sizeof(Sum) == 2) {
        StoreUnaligned(sums + j, AddEpi16(LoadUnaligned<V>(sums + j), lo));
        StoreUnaligned(sums + j + kHalf, AddEpi16(LoadUnaligned<V>(sums + j + kHalf), hi));
      } else {
        lo = ForWidening(lo), hi = ForWidening(hi);
        const V parts[4] = {WidenLowEpi16(lo), WidenHighEpi16(lo), WidenLowEpi16(hi), WidenHighEpi16(hi)};
        for (int p = 0; p < 4; ++p)
          StoreUnaligned(sums + j + kQuarter * p, AddEpi32(LoadUnaligned<V>(sums + j + kQuarter * p), parts[p]));
      }
    }
  } else {
    // Sliding: (e ^ 0x8000) - (l ^ 0x8000) = e - l, formed by one multiply-add
    // of the interleaved samples with (1, -1) as signed 16-bit values.
    const V flip = Set1Epi16<V>(int16_t(0x8000)), plusMinus = Set1Epi32<V>(int32_t(0xFFFF0001));
    for (; j + kStep <= count; j += kStep) {
      const V in = ForWidening(LoadUnaligned<V>(enter + j));
      V lo, hi;
      if constexpr (kSlide) {
        const V e = Xor(in, flip), l = Xor(ForWidening(LoadUnaligned<V>(leave + j)), flip);
        lo = MulAddEpi16(InterleaveLowEpi16(e, l), plusMinus);
        hi = MulAddEpi16(InterleaveHighEpi16(e, l), plusMinus);
      } else {
        lo = InterleaveLowEpi16(in, zero), hi = InterleaveHighEpi16(in, zero);
      }
      StoreUnaligned(sums + j, AddEpi32(LoadUnaligned<V>(sums + j), lo));
      StoreUnaligned(sums + j + kHalf, AddEpi32(LoadUnaligned<V>(sums + j + kHalf), hi));
    }
  }
  for (; j < count; ++j) {
    Sum value = Sum(sums[j] + enter[j]);
    if constexpr (kSlide) value = Sum(value - leave[j]);
    sums[j] = value;
  }
}

// Outputs are produced in runs of this many columns, each right after its
// column sums have moved, so both passes work on data still in the cache.
constexpr int32_t kRunColumns = 512;

// Builds the column sums of the window around output row 0 (zeroed through
// the live byte fill). For each output row: moves the sums to that row, then
// lets `meanRun(y, x, end, h)` produce outputs x .. end - 1 from the running
// horizontal sum h (the bias plus the window before output x, which it
// returns moved past end - 1).
template <class V, class Sum, class Sample, class MeanRun>
void SlideColumnSums(const Sample* source, int32_t rows, int32_t columns, int32_t sourceStride, int32_t r, Sum* sums,
                     Sum bias, MeanRun meanRun) {
  const int32_t count = 2 * r + columns;
  CallLive(kFillBytes, sums, int32_t(count * sizeof(Sum)), 0);
  const Sample* left = source - r;
  for (int32_t k = -r; k <= r; ++k) AccumulateRow<false, V>(sums, RowAt(left, k, sourceStride), left, count);
  for (int32_t y = 0; y < rows; ++y) {
    const Sample* enter = RowAt(left, y + r, sourceStride);
    const Sample* leave = RowAt(left, y - 1 - r, sourceStride);
    if (y > 0) AccumulateRow<true, V>(sums, enter, leave, 2 * r);
    // The bias plus the 2r column sums before the first output's last one:
    // adding sums[x + 2r] and subtracting sums[x - 1] gives output x's window.
    Sum h = bias;
    for (int32_t j = 0; j < 2 * r; ++j) h = Sum(h + sums[j]);
    for (int32_t x = 0; x < columns; x += kRunColumns) {
      const int32_t end = std::min(columns, x + kRunColumns);
      if (y > 0) AccumulateRow<true, V>(sums + 2 * r + x, enter + 2 * r + x, leave + 2 * r + x, end - x);
      h = meanRun(y, x, end, h);
    }
  }
}

// The window sums of the 2 x lanes outputs from x on with 32-bit column sums,
// in two vectors; `carry` holds the sum of output x - 1 in every lane and
// moves on to that of the last of them. The running sums of the differences
// do not depend on the carry, so from one step to the next the carry waits
// for two additions only, not for the running sums and broadcasts.
template <class V>
struct WindowSums {
  V first, second;
};
template <class V>
WindowSums<V> NextWindows(const uint32_t* sums, int32_t x, int32_t r, V& carry) {
  constexpr int32_t kLanes = int32_t(sizeof(V) / sizeof(uint32_t));
  const uint32_t* entering = sums + x + 2 * r;
  const uint32_t* leaving = sums + x - 1;
  const V a = RunningSumEpi32(SubEpi32(LoadUnaligned<V>(entering), LoadUnaligned<V>(leaving)));
  const V b = RunningSumEpi32(SubEpi32(LoadUnaligned<V>(entering + kLanes), LoadUnaligned<V>(leaving + kLanes)));
  const V first = AddEpi32(a, carry);
  const V middle = AddEpi32(carry, BroadcastFinalEpi32(a));
  carry = AddEpi32(middle, BroadcastFinalEpi32(b));
  return {first, AddEpi32(b, middle)};
}

template <bool kByFloat, class V>
uint32_t MeanRun16(const uint32_t* sums, uint16_t* out, int32_t x, int32_t end, int32_t r, const WindowDivision& divide,
                   uint32_t h) {
  using F = FloatOf<V>;
  constexpr int32_t kStep = int32_t(2 * sizeof(V) / sizeof(uint32_t));
  V carry = Set1Epi32<V>(int32_t(h));
  const WindowDivision::Lanes<V> lanes = divide.ReciprocalLanes<V>();
  const F area = Set1Ps<F>(float(divide.Area()));
  auto quotient = [&](V n) {
    return kByFloat ? TruncateToInteger(DivPs(ToFloat(n), area)) : WindowDivision::Reciprocal(n, lanes);
  };
  const auto store = [&](V a, V b) {
    StoreUnaligned(out + x, AfterNarrowing(NarrowWrapEpi32(quotient(a), quotient(b))));
  };
  if (r == 1 && x + kStep <= end) {
    // Three column sums a window: added directly they need no running sum.
    constexpr int32_t kLanes = kStep / 2;
    const V bias = Set1Epi32<V>(4);
    const auto windows = [&](int32_t at) {
      return AddEpi32(AddEpi32(LoadUnaligned<V>(sums + at), LoadUnaligned<V>(sums + at + 1)),
                      AddEpi32(LoadUnaligned<V>(sums + at + 2), bias));
    };
    for (; x + kStep <= end; x += kStep) store(windows(x), windows(x + kLanes));
    carry = Set1Epi32<V>(int32_t(4 + sums[x - 1] + sums[x] + sums[x + 1]));
  }
  for (; x + kStep <= end; x += kStep) {
    const auto [a, b] = NextWindows(sums, x, r, carry);
    store(a, b);
  }
  h = uint32_t(FirstEpi32(carry));
  for (; x < end; ++x) {
    h += sums[x + 2 * r] - sums[x - 1];
    out[x] = uint16_t(divide(h));
  }
  return h;
}

// Leaves radii from `limit` on (and negative ones) to the host's own routine,
// with the arguments unchanged, and splits rows whose column sums would not
// fit one piece into calls of `routine` itself, advancing past them. True
// when columns are left for the caller to compute.
template <class Sample>
bool TakeSquareWindow(HostSlot<void(const Sample*, Sample*, int32_t, int32_t, int32_t, int32_t, int32_t)> host,
                      void (*routine)(const Sample*, Sample*, int32_t, int32_t, int32_t, int32_t, int32_t),
                      int32_t limit, const Sample*& source, Sample*& destination, int32_t rows, int32_t& columns,
                      int32_t sourceStride, int32_t destinationStride, int32_t r) {
  if (r >= limit || r < 0) {
    CallHost(host, source, destination, rows, columns, sourceStride, destinationStride, r);
    return false;
  }
  while (2 * r + int64_t(columns) > kPieceColumns) {
    const int32_t piece = kPieceColumns - 2 * r;
    routine(source, destination, rows, piece, sourceStride, destinationStride, r);
    source += piece, destination += piece, columns -= piece;
  }
  return rows >= 1 && columns >= 1;
}

// Small windows (A < 257): out = ((W + A/2) * R) >> 23 with 16-bit sums.
template <class V>
uint16_t MeanRunSmall(const uint16_t* sums, uint8_t* out, int32_t x, int32_t end, int32_t r, uint16_t h, uint32_t R) {
  constexpr int32_t kStep = int32_t(sizeof(V) / sizeof(uint16_t));
  V carry = Set1Epi16<V>(int16_t(h));
  const V rLow = Set1Epi16<V>(int16_t(R & 0xFFFF)), rHigh = Set1Epi16<V>(int16_t(R >> 16));
  const auto store = [&](V w) {
    // (w * R) >> 16 = w * R_high + ((w * R_low) >> 16), below 2^16 for every window
    const V scaled = ShiftRightEpu16<7>(AddEpi16(MulHighEpu16(w, rLow), MulLowEpi16(w, rHigh)));
    StoreLowHalf(out + x, AfterNarrowing(NarrowEpu16(scaled, scaled)));
  };
  if (r == 1 && x + kStep <= end) {
    // Three column sums a window: added directly they need no running sum.
    const V bias = Set1Epi16<V>(int16_t(4));
    for (; x + kStep <= end; x += kStep)
      store(AddEpi16(AddEpi16(LoadUnaligned<V>(sums + x), LoadUnaligned<V>(sums + x + 1)),
                     AddEpi16(LoadUnaligned<V>(sums + x + 2), bias)));
    carry = Set1Epi16<V>(int16_t(4 + sums[x - 1] + sums[x] + sums[x + 1]));
  }
  for (; x + kStep <= end; x += kStep) {
    // the carry waits for one addition per step, the running sum for none
    const V run = RunningSumEpi16(SubEpi16(LoadUnaligned<V>(sums + x + 2 * r), LoadUnaligned<V>(sums + x - 1)));
    store(AddEpi16(run, carry));
    carry = AddEpi16(carry, BroadcastFinalEpi16(run));
  }
  h = uint16_t(FirstEpi32(carry));
  for (; x < end; ++x) {
    h = uint16_t(h + sums[x + 2 * r] - sums[x - 1]);
    out[x] = uint8_t((uint32_t(h) * R) >> 23);
  }
  return h;
}

// Large windows: out = min(255, (((W + B) >> s) * R) >> 23) with 32-bit sums.
template <int kShift, class V>
uint32_t MeanRunLarge(const uint32_t* sums, uint8_t* out, int32_t x, int32_t end, int32_t r, uint32_t h, uint32_t R) {
  constexpr int32_t kStep = int32_t(2 * sizeof(V) / sizeof(uint32_t));
  V carry = Set1Epi32<V>(int32_t(h));
  const V factor = Set1Epi16<V>(int16_t(R));
  for (; x + kStep <= end; x += kStep) {
    const auto [a, b] = NextWindows(sums, x, r, carry);
    const V xa = ShiftRightEpu32<kShift>(a), xb = ShiftRightEpu32<kShift>(b);
    const V low = NarrowWrapEpi32(xa, xb);
    const V high = SaturatingNarrowEpi32(ShiftRightEpu32<16>(xa), ShiftRightEpu32<16>(xb));
    // (x * R) >> 16 = x_high * R + ((x_low * R) >> 16), below 2^16 since R < 2^15
    const V scaled = AfterNarrowing(ShiftRightEpu16<7>(AddEpi16(MulHighEpu16(low, factor), MulLowEpi16(high, factor))));
    StoreLowHalf(out + x, AfterNarrowing(NarrowEpu16(scaled, scaled)));
  }
  h = uint32_t(FirstEpi32(carry));
  for (; x < end; ++x) {
    h += sums[x + 2 * r] - sums[x - 1];
    out[x] = uint8_t(std::min<uint32_t>(255, ((h >> kShift) * R) >> 23));
  }
  return h;
}

// The 8-bit box mean in vectors of type V; `routine` is the form itself.
template <class V>
void BoxMean8Rows(SignatureOf<kBoxMean8>* routine, const uint8_t* source, uint8_t* destination, int32_t rows,
                  int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t radius) {
  if (!TakeSquareWindow(kBoxMean8, routine, 128, source, destination, rows, columns, sourceStride, destinationStride,
                        radius))
    return;
  const int32_t r = radius;
  const uint32_t area = uint32_t(2 * r + 1) * uint32_t(2 * r + 1);
  auto row = [&](int32_t y) { return RowAt(destination, y, destinationStride); };
  if (area < 257) {
    ColumnSums<uint16_t> storage;
    const uint16_t* sums = storage.sums();
    const uint32_t R = (uint32_t(1) << 23) / area;
    SlideColumnSums<V>(
        source, rows, columns, sourceStride, r, storage.sums(), uint16_t(area / 2),
        [&](int32_t y, int32_t x, int32_t end, uint16_t h) { return MeanRunSmall<V>(sums, row(y), x, end, r, h, R); });
    return;
  }
  const bool preShift = r > 100;
  const uint32_t scaledArea = preShift ? (area + 64) >> 7 : area;
  const uint32_t R = (scaledArea / 2 + (uint32_t(1) << 23)) / scaledArea;
  const uint32_t bias = ((uint32_t(1) << 22) / R) << (preShift ? 7 : 0);
  ColumnSums<uint32_t> storage;
  const uint32_t* sums = storage.sums();
  SlideColumnSums<V>(source, rows, columns, sourceStride, r, storage.sums(), bias,
                     [&](int32_t y, int32_t x, int32_t end, uint32_t h) {
                       return preShift ? MeanRunLarge<7, V>(sums, row(y), x, end, r, h, R)
                                       : MeanRunLarge<0, V>(sums, row(y), x, end, r, h, R);
                     });
}

// The 16-bit box mean in vectors of type V; `routine` is the form itself,
// which computes the pieces of rows too wide for one call.
template <class V>
void BoxMean16Rows(SignatureOf<kBoxMean16>* routine, const uint16_t* source, uint16_t* destination, int32_t rows,
                   int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t radius) {
  if (!TakeSquareWindow(kBoxMean16, routine, 180, source, destination, rows, columns, sourceStride, destinationStride,
                        radius))
    return;
  const int32_t r = radius;
  const uint32_t area = uint32_t(2 * r + 1) * uint32_t(2 * r + 1);
  const WindowDivision divide(area);
  ColumnSums<uint32_t> storage;
  const uint32_t* sums = storage.sums();
  SlideColumnSums<V>(source, rows, columns, sourceStride, r, storage.sums(), area / 2,
                     [&](int32_t y, int32_t x, int32_t end, uint32_t h) {
                       uint16_t* out = RowAt(destination, y, destinationStride);
                       return divide.ByFloat() ? MeanRun16<true, V>(sums, out, x, end, r, divide, h)
                                               : MeanRun16<false, V>(sums, out, x, end, r, divide, h);
                     });
}

// --- the vertical box mean ---------------------------------------------------------------

// Vertical means: out = (S * R) >> 23, where S holds the bias n / 2.
uint8_t ExactVerticalMean(uint32_t sum, uint32_t R) { return uint8_t((uint64_t(sum) * R) >> 23); }

// (S * R) >> 23 of a vector of 32-bit sums, the product formed in single
// precision (rounded to nearest)
template <class V>
V ScaledVerticalSums(const uint32_t* sums, FloatOf<V> factor) {
  return ShiftRightEpi32<23>(ToInteger(MulPs(ToFloat(LoadUnaligned<V>(sums)), factor)));
}

// All but the last one to eight columns with the product formed in single
// precision, shifted and saturated; the rest exactly. Wide vectors take four
// vectors of sums per step while whole steps fit, the rest eight columns per
// step in 16-byte vectors.
template <class Wide>
void VerticalMeanRow(const uint32_t* sums, uint8_t* out, int32_t columns, uint32_t R) {
  const int32_t vectorColumns = (columns - 1) / 8 * 8;
  int32_t x = 0;
  if constexpr (!std::same_as<Wide, __m128i>) {
    constexpr int32_t kLanes = int32_t(sizeof(Wide) / sizeof(uint32_t)), kStep = 4 * kLanes;
    const FloatOf<Wide> factor = Set1Ps<FloatOf<Wide>>(float(R));
    for (; x + kStep <= vectorColumns; x += kStep) {
      const Wide words0 = SaturatingNarrowEpi32(ScaledVerticalSums<Wide>(sums + x, factor),
                                                ScaledVerticalSums<Wide>(sums + x + kLanes, factor));
      const Wide words1 = SaturatingNarrowEpi32(ScaledVerticalSums<Wide>(sums + x + 2 * kLanes, factor),
                                                ScaledVerticalSums<Wide>(sums + x + 3 * kLanes, factor));
      StoreUnaligned(out + x, RowOrderNarrowedTwice(SaturatingNarrowEpi16(words0, words1)));
    }
  }
  const __m128 factor = Set1Ps<__m128>(float(R));
  for (; x < vectorColumns; x += 8) {
    const __m128i words = SaturatingNarrowEpi32(ScaledVerticalSums<__m128i>(sums + x, factor),
                                                ScaledVerticalSums<__m128i>(sums + x + 4, factor));
    StoreLow(out + x, SaturatingNarrowEpi16(words, words));
  }
  for (x = vectorColumns; x < columns; ++x) out[x] = ExactVerticalMean(sums[x], R);
}

// The vertical box mean, the column sums in vectors of type V; `routine` is
// the form itself, which computes the pieces of rows too wide for one call.
template <class V>
void BoxMeanVertical8Rows(SignatureOf<kBoxMeanVertical8>* routine, const uint8_t* source, uint8_t* destination,
                          int32_t rows, int32_t columns, int32_t sourceStride, int32_t destinationStride,
                          int32_t height) {
  while (columns > kPieceColumns) {
    routine(source, destination, rows, kPieceColumns, sourceStride, destinationStride, height);
    source += kPieceColumns, destination += kPieceColumns, columns -= kPieceColumns;
  }
  if (rows < 1 || columns < 1 || height < 1) return;
  const uint32_t n = uint32_t(height);
  const uint32_t R = (uint32_t(1) << 23) / n;
  alignas(16) uint32_t sums[kPieceColumns];
  std::fill(sums, sums + columns, n / 2);
  for (int32_t k = 0; k < height; ++k) AccumulateRow<false, V>(sums, RowAt(source, k, sourceStride), source, columns);
  for (int32_t y = 0;; ++y) {
    uint8_t* out = RowAt(destination, y, destinationStride);
    if (y == rows - 1) {
      for (int32_t x = 0; x < columns; ++x) out[x] = ExactVerticalMean(sums[x], R);
      return;
    }
    VerticalMeanRow<V>(sums, out, columns, R);
    AccumulateRow<true, V>(sums, RowAt(source, int64_t(y) + height, sourceStride), RowAt(source, y, sourceStride),
                           columns);
  }
}

}  // namespace
}  // namespace fennick

#pragma GCC diagnostic pop
