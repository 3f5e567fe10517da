// Box means with running column sums: every column sum moves down one row per
// output row, and a horizontal running sum moves one column per output, so
// the cost per sample does not grow with the window.
#include "filter/filter_routines.h"

#include <algorithm>
#include <bit>

#include "simd/rows.h"
#include "simd/sse2.h"
#include "memory/memory_slots.h"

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

// sums[j] += enter[j] (- leave[j] when sliding) for j < count.
template <bool kSlide, class Sum, class Sample>
void AccumulateRow(Sum* sums, const Sample* enter, const Sample* leave, int32_t count) {
  const __m128i zero = _mm_setzero_si128();
  int32_t j = 0;
  if constexpr (sizeof(Sample) == 1) {
    for (; j + 16 <= count; j += 16) {
      const __m128i in = LoadUnaligned(enter + j);
      __m128i lo = _mm_unpacklo_epi8(in, zero), hi = _mm_unpackhi_epi8(in, zero);
      if constexpr (kSlide) {
        const __m128i out = LoadUnaligned(leave + j);
        lo = _mm_sub_epi16(lo, _mm_unpacklo_epi8(out, zero));
        hi = _mm_sub_epi16(hi, _mm_unpackhi_epi8(out, zero));
      }
      if constexpr (sizeof(Sum) == 2) {
        StoreUnaligned(sums + j, _mm_add_epi16(LoadUnaligned(sums + j), lo));
        StoreUnaligned(sums + j + 8, _mm_add_epi16(LoadUnaligned(sums + j + 8), hi));
      } else {
        const __m128i parts[4] = {WidenLowEpi16(lo), WidenHighEpi16(lo), WidenLowEpi16(hi), WidenHighEpi16(hi)};
        for (int p = 0; p < 4; ++p) StoreUnaligned(sums + j + 4 * p, _mm_add_epi32(LoadUnaligned(sums + j + 4 * p), parts[p]));
      }
    }
  } else {
    // Sliding: (e ^ 0x8000) - (l ^ 0x8000) = e - l, formed by one multiply-add
    // of the interleaved samples with (1, -1) as signed 16-bit values.
    const __m128i flip = _mm_set1_epi16(int16_t(0x8000)), plusMinus = _mm_set1_epi32(0xFFFF0001);
    for (; j + 8 <= count; j += 8) {
      const __m128i in = LoadUnaligned(enter + j);
      __m128i lo, hi;
      if constexpr (kSlide) {
        const __m128i e = _mm_xor_si128(in, flip), l = _mm_xor_si128(LoadUnaligned(leave + j), flip);
        lo = _mm_madd_epi16(_mm_unpacklo_epi16(e, l), plusMinus);
        hi = _mm_madd_epi16(_mm_unpackhi_epi16(e, l), plusMinus);
      } else {
        lo = _mm_unpacklo_epi16(in, zero), hi = _mm_unpackhi_epi16(in, zero);
      }
      StoreUnaligned(sums + j, _mm_add_epi32(LoadUnaligned(sums + j), lo));
      StoreUnaligned(sums + j + 4, _mm_add_epi32(LoadUnaligned(sums + j + 4), hi));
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
template <class Sum, class Sample, class MeanRun>
void SlideColumnSums(const Sample* source, int32_t rows, int32_t columns, int32_t sourceStride, int32_t r,
                     Sum* sums, Sum bias, MeanRun meanRun) {
  const int32_t count = 2 * r + columns;
  CallLive(kFillBytes, sums, int32_t(count * sizeof(Sum)), 0);
  const Sample* left = source - r;
  for (int32_t k = -r; k <= r; ++k) AccumulateRow<false>(sums, RowAt(left, k, sourceStride), left, count);
  for (int32_t y = 0; y < rows; ++y) {
    const Sample* enter = RowAt(left, y + r, sourceStride);
    const Sample* leave = RowAt(left, y - 1 - r, sourceStride);
    if (y > 0) AccumulateRow<true>(sums, enter, leave, 2 * r);
    // The bias plus the 2r column sums before the first output's last one:
    // adding sums[x + 2r] and subtracting sums[x - 1] gives output x's window.
    Sum h = bias;
    for (int32_t j = 0; j < 2 * r; ++j) h = Sum(h + sums[j]);
    for (int32_t x = 0; x < columns; x += kRunColumns) {
      const int32_t end = std::min(columns, x + kRunColumns);
      if (y > 0) AccumulateRow<true>(sums + 2 * r + x, enter + 2 * r + x, leave + 2 * r + x, end - x);
      h = meanRun(y, x, end, h);
    }
  }
}

// Small windows (A < 257): out = ((W + A/2) * R) >> 23 with 16-bit sums.
uint16_t MeanRunSmall(const uint16_t* sums, uint8_t* out, int32_t x, int32_t end, int32_t r, uint16_t h,
                      uint32_t R) {
  __m128i carry = _mm_set1_epi16(int16_t(h));
  const __m128i rLow = _mm_set1_epi16(int16_t(R & 0xFFFF)), rHigh = _mm_set1_epi16(int16_t(R >> 16));
  for (; x + 8 <= end; x += 8) {
    const __m128i w = _mm_add_epi16(PrefixSumEpi16(_mm_sub_epi16(LoadUnaligned(sums + x + 2 * r), LoadUnaligned(sums + x - 1))), carry);
    carry = BroadcastLastEpi16(w);
    // (w * R) >> 16 = w * R_high + ((w * R_low) >> 16), below 2^16 for every window
    const __m128i scaled = _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(w, rLow), _mm_mullo_epi16(w, rHigh)), 7);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(scaled, scaled));
  }
  h = uint16_t(_mm_cvtsi128_si32(carry));
  for (; x < end; ++x) {
    h = uint16_t(h + sums[x + 2 * r] - sums[x - 1]);
    out[x] = uint8_t((uint32_t(h) * R) >> 23);
  }
  return h;
}

// The window sums of outputs x .. x + 7 with 32-bit column sums, in two
// vectors; `carry` holds the sum of output x - 1 in every lane and moves on
// to that of output x + 7.
struct EightWindows {
  __m128i first, second;
};
EightWindows NextEightWindows(const uint32_t* sums, int32_t x, int32_t r, __m128i& carry) {
  const uint32_t* entering = sums + x + 2 * r;
  const uint32_t* leaving = sums + x - 1;
  const __m128i a = _mm_add_epi32(PrefixSumEpi32(_mm_sub_epi32(LoadUnaligned(entering), LoadUnaligned(leaving))), carry);
  const __m128i b =
      _mm_add_epi32(PrefixSumEpi32(_mm_sub_epi32(LoadUnaligned(entering + 4), LoadUnaligned(leaving + 4))), BroadcastLastEpi32(a));
  carry = BroadcastLastEpi32(b);
  return {a, b};
}

// Large windows: out = min(255, (((W + B) >> s) * R) >> 23) with 32-bit sums.
template <int kShift>
uint32_t MeanRunLarge(const uint32_t* sums, uint8_t* out, int32_t x, int32_t end, int32_t r, uint32_t h, uint32_t R) {
  __m128i carry = _mm_set1_epi32(int32_t(h));
  const __m128i factor = _mm_set1_epi16(int16_t(R));
  for (; x + 8 <= end; x += 8) {
    const auto [a, b] = NextEightWindows(sums, x, r, carry);
    const __m128i xa = _mm_srli_epi32(a, kShift), xb = _mm_srli_epi32(b, kShift);
    const __m128i low = NarrowWrapEpi32(xa, xb);
    const __m128i high = _mm_packs_epi32(_mm_srli_epi32(xa, 16), _mm_srli_epi32(xb, 16));
    // (x * R) >> 16 = x_high * R + ((x_low * R) >> 16), below 2^16 since R < 2^15
    const __m128i scaled =
        _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(low, factor), _mm_mullo_epi16(high, factor)), 7);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(scaled, scaled));
  }
  h = uint32_t(_mm_cvtsi128_si32(carry));
  for (; x < end; ++x) {
    h += sums[x + 2 * r] - sums[x - 1];
    out[x] = uint8_t(std::min<uint32_t>(255, ((h >> kShift) * R) >> 23));
  }
  return h;
}

// floor(n / A) for the window area A: by single-precision division while n
// and A stay below 2^24 (A < 512), else by multiplication with the
// upward-corrected reciprocal m = floor(2^(32 + L) / A) + 1, L = ceil(log2 A).
// Window areas are odd, so A >= 512 is never a power of two.
class WindowDivision {
 public:
  explicit WindowDivision(uint32_t area) : area_(area), byFloat_(area < 512) {
    const int L = 32 - std::countl_zero(area - 1);
    multiplier_ = uint32_t((uint64_t(1) << (32 + L)) / area + 1);
    shift_ = L - 1;
  }
  bool ByFloat() const { return byFloat_; }
  uint32_t operator()(uint32_t n) const {
    if (byFloat_) return uint32_t(int32_t(float(int32_t(n)) / float(area_)));
    const uint32_t t = uint32_t((uint64_t(n) * multiplier_) >> 32);
    return (t + ((n - t) >> 1)) >> shift_;
  }
  uint32_t Area() const { return area_; }
  // The multiplier and shift in every lane, for Reciprocal.
  struct Lanes {
    __m128i multiplier, shift;
  };
  Lanes ReciprocalLanes() const { return {_mm_set1_epi32(int32_t(multiplier_)), _mm_cvtsi32_si128(shift_)}; }
  static __m128i Reciprocal(__m128i n, const Lanes& lanes) {
    const __m128i even = _mm_mul_epu32(n, lanes.multiplier);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(n, 32), lanes.multiplier);
    // t = the high halves of the four products, in lane order
    const __m128i t = _mm_or_si128(_mm_srli_epi64(even, 32), _mm_and_si128(odd, _mm_set_epi32(-1, 0, -1, 0)));
    return _mm_srl_epi32(_mm_add_epi32(t, _mm_srli_epi32(_mm_sub_epi32(n, t), 1)), lanes.shift);
  }

 private:
  uint32_t area_;
  bool byFloat_;
  uint32_t multiplier_;
  int shift_;
};

template <bool kByFloat>
uint32_t MeanRun16(const uint32_t* sums, uint16_t* out, int32_t x, int32_t end, int32_t r,
                   const WindowDivision& divide, uint32_t h) {
  __m128i carry = _mm_set1_epi32(int32_t(h));
  const WindowDivision::Lanes lanes = divide.ReciprocalLanes();
  const __m128 area = _mm_set1_ps(float(divide.Area()));
  auto quotient = [&](__m128i n) {
    return kByFloat ? _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), area)) : WindowDivision::Reciprocal(n, lanes);
  };
  for (; x + 8 <= end; x += 8) {
    const auto [a, b] = NextEightWindows(sums, x, r, carry);
    StoreUnaligned(out + x, NarrowWrapEpi32(quotient(a), quotient(b)));
  }
  h = uint32_t(_mm_cvtsi128_si32(carry));
  for (; x < end; ++x) {
    h += sums[x + 2 * r] - sums[x - 1];
    out[x] = uint16_t(divide(h));
  }
  return h;
}

// Vertical means: out = (S * R) >> 23, where S holds the bias n / 2.
uint8_t ExactVerticalMean(uint32_t sum, uint32_t R) { return uint8_t((uint64_t(sum) * R) >> 23); }

// All but the last one to eight columns with the product formed in single
// precision (rounded to nearest), shifted and saturated; the rest exactly.
void VerticalMeanRow(const uint32_t* sums, uint8_t* out, int32_t columns, uint32_t R) {
  const int32_t vectorColumns = (columns - 1) / 8 * 8;
  const __m128 factor = _mm_set1_ps(float(R));
  for (int32_t x = 0; x < vectorColumns; x += 8) {
    const __m128i a = _mm_srai_epi32(_mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(LoadUnaligned(sums + x)), factor)), 23);
    const __m128i b = _mm_srai_epi32(_mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(LoadUnaligned(sums + x + 4)), factor)), 23);
    const __m128i words = _mm_packs_epi32(a, b);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
  }
  for (int32_t x = vectorColumns; x < columns; ++x) out[x] = ExactVerticalMean(sums[x], R);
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

}  // namespace

namespace sse2 {

void BoxMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
              int32_t destinationStride, int32_t radius) {
  if (!TakeSquareWindow(kBoxMean8, BoxMean8, 128, source, destination, rows, columns, sourceStride,
                        destinationStride, radius))
    return;
  const int32_t r = radius;
  const uint32_t area = uint32_t(2 * r + 1) * uint32_t(2 * r + 1);
  auto row = [&](int32_t y) { return RowAt(destination, y, destinationStride); };
  if (area < 257) {
    ColumnSums<uint16_t> storage;
    const uint16_t* sums = storage.sums();
    const uint32_t R = (uint32_t(1) << 23) / area;
    SlideColumnSums(source, rows, columns, sourceStride, r, storage.sums(), uint16_t(area / 2),
                    [&](int32_t y, int32_t x, int32_t end, uint16_t h) {
                      return MeanRunSmall(sums, row(y), x, end, r, h, R);
                    });
    return;
  }
  const bool preShift = r > 100;
  const uint32_t scaledArea = preShift ? (area + 64) >> 7 : area;
  const uint32_t R = (scaledArea / 2 + (uint32_t(1) << 23)) / scaledArea;
  const uint32_t bias = ((uint32_t(1) << 22) / R) << (preShift ? 7 : 0);
  ColumnSums<uint32_t> storage;
  const uint32_t* sums = storage.sums();
  SlideColumnSums(source, rows, columns, sourceStride, r, storage.sums(), bias,
                  [&](int32_t y, int32_t x, int32_t end, uint32_t h) {
                    return preShift ? MeanRunLarge<7>(sums, row(y), x, end, r, h, R)
                                    : MeanRunLarge<0>(sums, row(y), x, end, r, h, R);
                  });
}

void BoxMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
               int32_t destinationStride, int32_t radius) {
  if (!TakeSquareWindow(kBoxMean16, BoxMean16, 180, source, destination, rows, columns, sourceStride,
                        destinationStride, radius))
    return;
  const int32_t r = radius;
  const uint32_t area = uint32_t(2 * r + 1) * uint32_t(2 * r + 1);
  const WindowDivision divide(area);
  ColumnSums<uint32_t> storage;
  const uint32_t* sums = storage.sums();
  SlideColumnSums(source, rows, columns, sourceStride, r, storage.sums(), area / 2,
                  [&](int32_t y, int32_t x, int32_t end, uint32_t h) {
                    uint16_t* out = RowAt(destination, y, destinationStride);
                    return divide.ByFloat() ? MeanRun16<true>(sums, out, x, end, r, divide, h)
                                            : MeanRun16<false>(sums, out, x, end, r, divide, h);
                  });
}

}  // namespace sse2

namespace sse {

void BoxMeanVertical8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceStride, int32_t destinationStride, int32_t height) {
  while (columns > kPieceColumns) {
    BoxMeanVertical8(source, destination, rows, kPieceColumns, sourceStride, destinationStride, height);
    source += kPieceColumns, destination += kPieceColumns, columns -= kPieceColumns;
  }
  if (rows < 1 || columns < 1 || height < 1) return;
  const uint32_t n = uint32_t(height);
  const uint32_t R = (uint32_t(1) << 23) / n;
  alignas(16) uint32_t sums[kPieceColumns];
  std::fill(sums, sums + columns, n / 2);
  for (int32_t k = 0; k < height; ++k) AccumulateRow<false>(sums, RowAt(source, k, sourceStride), source, columns);
  for (int32_t y = 0;; ++y) {
    uint8_t* out = RowAt(destination, y, destinationStride);
    if (y == rows - 1) {
      for (int32_t x = 0; x < columns; ++x) out[x] = ExactVerticalMean(sums[x], R);
      return;
    }
    VerticalMeanRow(sums, out, columns, R);
    AccumulateRow<true>(sums, RowAt(source, int64_t(y) + height, sourceStride), RowAt(source, y, sourceStride),
                        columns);
  }
}

}  // namespace sse

}  // namespace fennick
