// Shaped-kernel mean: the whole kernel is weighed once per row, at the first
// output; every further output adds the changes of the difference list, so
// the cost per output follows the perimeter of the shape.
#include "filter/filter_routines.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "frame/host_suites.h"
#include "simd/sse2.h"
#include "memory/memory_slots.h"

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

}  // namespace

namespace sse2 {

void ShapedMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                  int32_t sourceStride, int32_t destinationStride, const ShapedMeanRecord* record) {
  for (; columns > kPieceColumns; columns -= kPieceColumns, source += kPieceColumns, destination += kPieceColumns)
    ShapedMean16(source, destination, rows, kPieceColumns, sourceStride, destinationStride, record);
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
  const QuotientBy quotient(kernel.divisor);
  const bool narrow = ChangeMagnitude(kernel) < kNarrowChangeLimit;
  alignas(16) uint64_t accumulator[kPieceColumns];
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

}  // namespace sse2

}  // namespace fennick
