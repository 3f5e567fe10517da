// Shaped-kernel mean: the whole kernel is weighed once per row, at the first
// output; every further output adds the changes of the difference list, so
// the cost per output follows the perimeter of the shape. A 3 x 3 kernel whose
// difference list matches its weights is summed directly instead, every window
// in registers, at the unit's vector width (the SSE2 unit 128 bits, the AVX2
// unit 256 bits). Include after the vocabulary of the unit's width.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "filter/filter_routines.h"
#include "filter/window_division.h"
#include "frame/host_suites.h"
#include "memory/memory_slots.h"

// The vector types lose their may_alias attribute as template arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace fennick {

namespace {

using namespace simd;

constexpr int32_t kPieceColumns = 512;
constexpr int32_t kMaxCopyRows = 32767;  // the rectangle copy takes signed 16-bit row counts

// T / 2 + the weighted sum over the spans of the window with top-left `window`;
// four weights are read at a time and groups of four zeros skipped.
uint64_t FullWindowSum(const ShapedKernel& kernel, const uint16_t* window, int32_t sourceStep) {
  uint64_t sum = kernel.divisor / 2;
  for (uint32_t i = 0; i < kernel.rows; ++i) {
    const uint8_t* weights = kernel.weights + uint64_t(i) * kernel.weightStride;
    const uint16_t* samples = window + int64_t(i) * sourceStep;
    uint32_t j = kernel.spans[2 * i];
    const uint32_t end = kernel.spans[2 * i + 1];
    for (; j + 4 <= end; j += 4) {
      uint32_t group;
      std::memcpy(&group, weights + j, 4);
      if (group == 0) continue;
      for (uint32_t k = j; k < j + 4; ++k) sum += uint64_t(weights[k]) * samples[k];
    }
    for (; j < end; ++j) sum += uint64_t(weights[j]) * samples[j];
  }
  return sum;
}

// accumulator[x] += change * samples[x] for 1 <= x < columns, the 32-bit
// product sign-extended; eight columns per step, by |change| added or subtracted.
template <bool kNegative>
void AddChange(uint64_t* accumulator, const uint16_t* samples, int32_t columns, int32_t change) {
  const __m128i magnitude = _mm_set1_epi16(int16_t(kNegative ? -change : change)), zero = _mm_setzero_si128();
  auto add = [](uint64_t* a, __m128i products) {
    StoreUnaligned(a, kNegative ? _mm_sub_epi64(LoadUnaligned(a), products) : _mm_add_epi64(LoadUnaligned(a), products));
  };
  int32_t x = 1;
  for (; x + 8 <= columns; x += 8) {
    const __m128i in = LoadUnaligned(samples + x);
    const __m128i low = _mm_mullo_epi16(in, magnitude), high = _mm_mulhi_epu16(in, magnitude);
    const __m128i first = _mm_unpacklo_epi16(low, high), second = _mm_unpackhi_epi16(low, high);
    add(accumulator + x, _mm_unpacklo_epi32(first, zero));
    add(accumulator + x + 2, _mm_unpackhi_epi32(first, zero));
    add(accumulator + x + 4, _mm_unpacklo_epi32(second, zero));
    add(accumulator + x + 6, _mm_unpackhi_epi32(second, zero));
  }
  for (; x < columns; ++x) accumulator[x] += uint64_t(int64_t(change * int32_t(samples[x])));
}

// accumulator[x] += the change of output x for 1 <= x < columns, pair by pair
// in 64-bit lanes.
void AddWideChanges(uint64_t* accumulator, const ShapedKernel& kernel, const uint16_t* window, int32_t sourceStep,
                    int32_t columns) {
  const int16_t* list = kernel.differences;
  for (uint32_t i = 0; i < kernel.rows; ++i) {
    const int32_t count = *list++;
    const uint16_t* windowRow = window + int64_t(i) * sourceStep;
    for (int32_t p = 0; p < count; ++p, list += 2) {
      const uint16_t* samples = windowRow + list[0] - 1;  // column x - 1 + o for output x
      if (list[1] < 0)
        AddChange<true>(accumulator, samples, columns, list[1]);
      else
        AddChange<false>(accumulator, samples, columns, list[1]);
    }
  }
}

// Sum of |d| over the difference list.
int64_t ChangeMagnitude(const ShapedKernel& kernel) {
  int64_t magnitude = 0;
  const int16_t* list = kernel.differences;
  for (uint32_t i = 0; i < kernel.rows; ++i) {
    const int32_t count = *list++;
    for (int32_t p = 0; p < count; ++p, list += 2) magnitude += list[1] < 0 ? -int32_t(list[1]) : list[1];
  }
  return magnitude;
}

// When sum |d| * 65535 < 2^31, the whole change of every output fits a signed
// 32-bit sum, so the changes are gathered in 32-bit lanes, many pairs per pass
// over a block of columns: change[x] += d * (s - 32768) for every pair, from
// the start value 32768 * sum d (all modulo 2^32).
constexpr int64_t kNarrowChangeLimit = (int64_t(1) << 31) / 65535;
constexpr int32_t kPairsPerPass = 32;

struct Pair {
  const uint16_t* samples;  // the sample of output x is samples[x]
  int32_t change;
};

void GatherChanges(uint32_t* changes, const Pair* pairs, int32_t count, int32_t columns) {
  __m128i weights[kPairsPerPass];
  for (int32_t p = 0; p < count; ++p) weights[p] = _mm_set1_epi16(int16_t(pairs[p].change));
  const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
  int32_t x = 1;
  for (; x + 8 <= columns; x += 8) {
    __m128i low = LoadUnaligned(changes + x), high = LoadUnaligned(changes + x + 4);
    for (int32_t p = 0; p < count; ++p) {
      const __m128i centred = _mm_xor_si128(LoadUnaligned(pairs[p].samples + x), flip);  // s - 32768, signed
      const __m128i productLow = _mm_mullo_epi16(centred, weights[p]);
      const __m128i productHigh = _mm_mulhi_epi16(centred, weights[p]);
      low = _mm_add_epi32(low, _mm_unpacklo_epi16(productLow, productHigh));
      high = _mm_add_epi32(high, _mm_unpackhi_epi16(productLow, productHigh));
    }
    StoreUnaligned(changes + x, low);
    StoreUnaligned(changes + x + 4, high);
  }
  for (; x < columns; ++x)
    for (int32_t p = 0; p < count; ++p)
      changes[x] += uint32_t(pairs[p].change * (int32_t(pairs[p].samples[x]) - 32768));
}

// accumulator[x] += the change of output x for 1 <= x < columns, gathered narrowly.
void AddNarrowChanges(uint64_t* accumulator, const ShapedKernel& kernel, const uint16_t* window, int32_t sourceStep,
                      int32_t columns) {
  alignas(16) uint32_t changes[kPieceColumns];
  Pair pairs[kPairsPerPass];
  int32_t pending = 0;
  uint32_t start = 0;
  const int16_t* list = kernel.differences;
  for (uint32_t i = 0; i < kernel.rows; ++i) {
    const int32_t count = *list++;
    for (int32_t p = 0; p < count; ++p, list += 2) start += uint32_t(32768 * int32_t(list[1]));
  }
  std::fill(changes, changes + columns, start);
  list = kernel.differences;
  for (uint32_t i = 0; i < kernel.rows; ++i) {
    const int32_t count = *list++;
    const uint16_t* windowRow = window + int64_t(i) * sourceStep;
    for (int32_t p = 0; p < count; ++p, list += 2) {
      pairs[pending++] = {windowRow + list[0] - 1, list[1]};
      if (pending == kPairsPerPass) GatherChanges(changes, pairs, pending, columns), pending = 0;
    }
  }
  GatherChanges(changes, pairs, pending, columns);
  for (int32_t x = 1; x < columns; ++x) accumulator[x] += uint64_t(int64_t(int32_t(changes[x])));
}

// floor(n / divisor) for a fixed divisor: the high half of n times
// floor((2^64 - 1) / divisor) is the quotient or one less, which one
// comparison of the remainder corrects.
class QuotientBy {
 public:
  explicit QuotientBy(uint64_t divisor) : divisor_(divisor), multiplier_(~uint64_t(0) / divisor) {}
  uint64_t operator()(uint64_t n) const {
    uint64_t q = uint64_t((static_cast<unsigned __int128>(n) * multiplier_) >> 64);
    if (n - q * divisor_ >= divisor_) ++q;
    return q;
  }

 private:
  uint64_t divisor_, multiplier_;
};

// --- 3 x 3 kernels summed directly ------------------------------------------------

// The taps of a 3 x 3 kernel whose windows are summed directly: at most nine,
// each a window row and column with its weight, padded to pairs with a tap of
// weight 0; bias = T / 2 + 32768 * (sum of the weights), modulo 2^32.
struct DirectTaps {
  int32_t count = 0;
  int64_t offset[10];  // from the window origin, in samples
  int16_t weight[10];
  uint32_t bias;
};

// True (and the taps filled in) when the running sums of every output row
// equal T / 2 plus the weighted sum of each output's own window: a 3 x 3
// kernel, every non-zero weight inside its row's span, no non-zero weight in
// a span past column 2 and, kernel row by kernel row, the changes at each
// offset o = 0 .. 3 adding up to w[i][o - 1] - w[i][o] (no change elsewhere).
// Those sums stay below 2^32 and, on rows of four or more outputs, the
// windows read only samples the changes read. T is 2 .. 2^31 for the
// reciprocal.
bool DirectlySummed(const ShapedKernel& kernel, int32_t sourceStep, DirectTaps& taps) {
  if (kernel.rows != 3 || kernel.columns != 3 || kernel.divisor < 2 || kernel.divisor > (uint32_t(1) << 31))
    return false;
  uint32_t weightSum = 0;
  const int16_t* list = kernel.differences;
  for (uint32_t i = 0; i < 3; ++i) {
    const uint8_t* weights = kernel.weights + uint64_t(i) * kernel.weightStride;
    const uint32_t first = kernel.spans[2 * i], end = kernel.spans[2 * i + 1];
    for (uint32_t j = 0; j < 3; ++j)
      if (weights[j] != 0 && (j < first || j >= end)) return false;
    for (uint32_t j = std::max(first, uint32_t(3)); j < end; ++j)
      if (weights[j] != 0) return false;
    int32_t change[4] = {};
    const int32_t count = *list++;
    for (int32_t p = 0; p < count; ++p, list += 2) {
      if (list[0] >= 0 && list[0] <= 3)
        change[list[0]] += list[1];
      else if (list[1] != 0)
        return false;
    }
    for (int32_t o = 0; o <= 3; ++o)
      if (change[o] != (o > 0 ? weights[o - 1] : 0) - (o < 3 ? weights[o] : 0)) return false;
    for (uint32_t j = 0; j < 3; ++j) {
      if (weights[j] == 0) continue;
      taps.offset[taps.count] = int64_t(i) * sourceStep + j;
      taps.weight[taps.count++] = weights[j];
      weightSum += weights[j];
    }
  }
  if (taps.count % 2 != 0) taps.offset[taps.count] = taps.offset[taps.count - 1], taps.weight[taps.count++] = 0;
  taps.bias = kernel.divisor / 2 + 32768 * weightSum;
  return true;
}

// One output row of a directly summed kernel, one vector of outputs per step
// (the last step moved back to end at the last output; columns >= the
// vector's lanes): samples less 32768 as signed 16-bit lanes, two taps per
// multiply-add into 32-bit sums, bias added, divided by T.
template <class V>
void DirectMeanRow(const uint16_t* const* tap, const V* pairWeights, int32_t pairs, V bias,
                   const WindowDivision::Lanes<V>& divisor, uint16_t* out, int32_t columns) {
  constexpr int32_t kStep = int32_t(sizeof(V) / sizeof(uint16_t));
  const V flip = Set1Epi16<V>(-32768);
  auto block = [&](int32_t x) {
    V low = bias, high = bias;
    for (int32_t p = 0; p < pairs; ++p) {
      const V a = Xor(LoadUnaligned<V>(tap[2 * p] + x), flip), b = Xor(LoadUnaligned<V>(tap[2 * p + 1] + x), flip);
      low = AddEpi32(low, MulAddEpi16(InterleaveLowEpi16(a, b), pairWeights[p]));
      high = AddEpi32(high, MulAddEpi16(InterleaveHighEpi16(a, b), pairWeights[p]));
    }
    StoreUnaligned(out + x,
                   NarrowWrapEpi32(WindowDivision::Reciprocal(low, divisor), WindowDivision::Reciprocal(high, divisor)));
  };
  int32_t x = 0;
  for (; x + kStep <= columns; x += kStep) block(x);
  if (x < columns) block(columns - kStep);
}

template <class V>
void DirectMeanRows(const DirectTaps& taps, const ShapedKernel& kernel, const uint16_t* origin, uint16_t* destination,
                    int32_t rows, int32_t columns, int32_t sourceStep, int32_t destinationStep, uint64_t* accumulator) {
  V pairWeights[5];
  const int32_t pairs = taps.count / 2;
  for (int32_t p = 0; p < pairs; ++p)
    pairWeights[p] = Set1Epi32<V>(int32_t(uint32_t(uint16_t(taps.weight[2 * p])) |
                                          uint32_t(uint16_t(taps.weight[2 * p + 1])) << 16));
  const V bias = Set1Epi32<V>(int32_t(taps.bias));
  const WindowDivision::Lanes<V> divisor = WindowDivision(kernel.divisor).ReciprocalLanes<V>();
  const uint16_t* tap[10];
  for (int32_t y = 0; y < rows; ++y, origin += sourceStep, destination += destinationStep) {
    // The accumulators are cleared as on every other path, though unused here.
    CallLive(kFillBytes, accumulator, 8 * columns, 0);
    for (int32_t k = 0; k < taps.count; ++k) tap[k] = origin + taps.offset[k];
    DirectMeanRow<V>(tap, pairWeights, pairs, bias, divisor, destination, columns);
  }
}

// The whole routine at the unit's width; `self` processes each piece of 512
// columns but the last.
template <class V>
void ShapedMean16Rows(SignatureOf<kShapedMean16>* self, const uint16_t* source, uint16_t* destination, int32_t rows,
                      int32_t columns, int32_t sourceStride, int32_t destinationStride,
                      const ShapedMeanRecord* record) {
  for (; columns > kPieceColumns; columns -= kPieceColumns, source += kPieceColumns, destination += kPieceColumns)
    self(source, destination, rows, kPieceColumns, sourceStride, destinationStride, record);
  const ShapedKernel& kernel = *record->kernel;
  const int32_t sourceStep = sourceStride >> 1, destinationStep = destinationStride >> 1;
  const uint16_t* origin = source - int64_t(kernel.rows >> 1) * sourceStep - (kernel.columns >> 1);
  if (kernel.columns < 1 || kernel.rows < 1 || kernel.divisor == 0) {
    // The block under the first window's origin is copied as it is, in bands
    // the rectangle copy can count.
    int32_t done = 0;
    do {
      const int32_t band = std::min(rows - done, kMaxCopyRows);
      CallLive(kCopyRect, origin + int64_t(done) * sourceStep, destination + int64_t(done) * destinationStep,
               ReduceToInt16(band), ReduceToInt16(2 * columns), sourceStride, destinationStride);
      done += band;
    } while (done < rows);
    return;
  }
  if (rows < 1 || columns < 1) return;
  // On a cache-line boundary: the live byte fill of a misaligned block slows
  // the 128-bit code that runs after it.
  alignas(64) uint64_t accumulator[kPieceColumns];
  DirectTaps taps;
  if (columns >= int32_t(sizeof(V) / sizeof(uint16_t)) && DirectlySummed(kernel, sourceStep, taps)) {
    DirectMeanRows<V>(taps, kernel, origin, destination, rows, columns, sourceStep, destinationStep, accumulator);
    return;
  }
  const QuotientBy quotient(kernel.divisor);
  const bool narrow = ChangeMagnitude(kernel) < kNarrowChangeLimit;
  for (int32_t y = 0; y < rows; ++y, origin += sourceStep, destination += destinationStep) {
    CallLive(kFillBytes, accumulator, 8 * columns, 0);
    accumulator[0] = FullWindowSum(kernel, origin, sourceStep);
    if (narrow)
      AddNarrowChanges(accumulator, kernel, origin, sourceStep, columns);
    else
      AddWideChanges(accumulator, kernel, origin, sourceStep, columns);
    uint64_t running = 0;
    for (int32_t x = 0; x < columns; ++x) {
      running += accumulator[x];
      destination[x] = uint16_t(quotient(running));
    }
  }
}

}  // namespace
}  // namespace fennick

#pragma GCC diagnostic pop
