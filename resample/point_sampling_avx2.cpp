// The AVX2 forms of sampling at listed positions, eight outputs per step.
// 2-D, for single-channel rows of unit step: each output's two source rows
// fetched by masked gathers of four bytes that hold both of its columns.
// 1-D, for pixels of up to four channels whose pair (i, i + 1) fits in eight
// bytes: each output's pair taken by one eight-byte load. The interpolations
// are in 16-bit lanes by the exact symmetric product. Other layouts take the
// SSE form.
#include "simd/avx2.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "frame/registration.h"
#include "resample/resample_routines.h"

namespace fennick {
namespace {

using namespace simd;

// a + sign(b - a) × R8(f × |b - a|), the symmetric rounding of the signed
// product table, for a, b, f <= 255 in 16-bit lanes (any high words zero).
inline __m256i LerpEpu8(__m256i a, __m256i b, __m256i f) {
  const __m256i d = SubEpi16(b, a);
  return AddEpi16(a, _mm256_sign_epi16(MulRound255Epu16(f, _mm256_abs_epi16(d)), d));
}

// Where eight positions fall on one axis of `extent` samples: valid lanes
// (all ones), index and fraction.
struct AxisLanes {
  __m256i valid, index, fraction;
};
inline AxisLanes LocateLanes(__m256i q, uint32_t lo, uint32_t bias, int32_t last) {
  const __m256i d = _mm256_sub_epi32(q, _mm256_set1_epi32(int32_t((lo << 16) + bias)));
  const __m256i outside = Or(_mm256_cmpgt_epi32(Zero<__m256i>(), d), _mm256_cmpgt_epi32(d, _mm256_set1_epi32(last)));
  return {Xor(outside, Set1Epi32<__m256i>(-1)), _mm256_srai_epi32(d, 16),
          And(_mm256_srli_epi32(d, 8), Set1Epi32<__m256i>(255))};
}

// The first n of the eight words at p in their lanes, the others 0; short
// blocks read only their n words, by a gather (masked-off elements of a
// gather never fault; those of a masked load may on some processors, and do
// under emulators).
inline __m256i LoadFirstWords(const uint32_t* p, int32_t n) {
  if (n >= 8) return LoadUnaligned<__m256i>(p);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  return _mm256_mask_i32gather_epi32(Zero<__m256i>(), reinterpret_cast<const int*>(p), lane,
                                     _mm256_cmpgt_epi32(_mm256_set1_epi32(n), lane), 4);
}

// The x and y positions of eight outputs from 16 interleaved words; of the
// last block only the words of its `count` outputs are read.
inline void LoadPositions(const uint32_t* p, int32_t count, __m256i& x, __m256i& y) {
  const int32_t words = std::min(count, 8) * 2;
  const __m256i low = LoadFirstWords(p, words), high = LoadFirstWords(p + 8, words - 8);
  const __m256 lowFloats = _mm256_castsi256_ps(low), highFloats = _mm256_castsi256_ps(high);
  // per half: x of low, x of high (outputs 0 1 4 5 | 2 3 6 7), then into order
  const __m256i xs = _mm256_castps_si256(_mm256_shuffle_ps(lowFloats, highFloats, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m256i ys = _mm256_castps_si256(_mm256_shuffle_ps(lowFloats, highFloats, _MM_SHUFFLE(3, 1, 3, 1)));
  x = _mm256_permute4x64_epi64(xs, _MM_SHUFFLE(3, 1, 2, 0));
  y = _mm256_permute4x64_epi64(ys, _MM_SHUFFLE(3, 1, 2, 0));
}

// The last valid offset of an axis of hi - lo samples, clamped to 32 bits
// (below 0 when no position is valid).
inline int32_t LastOffset(uint32_t lo, uint32_t hi) {
  const int64_t last = (int64_t(hi) - int64_t(lo) - 1) * 65536;
  return int32_t(std::clamp<int64_t>(last, -1, std::numeric_limits<int32_t>::max()));
}

// One row of outputs; `width` = xhi - xlo >= 4 columns, so the four bytes
// from min(index, width - 4) hold the sample and its right neighbour.
void SampleRow2D(const uint32_t* positions, const uint8_t* source, uint8_t* out, int32_t count, int32_t yStride,
                 int32_t destinationStep, uint32_t xlo, uint32_t ylo, int32_t width, int32_t lastX, int32_t lastY,
                 uint32_t bias, bool interpolate) {
  const __m256i lastWindow = _mm256_set1_epi32(width - 4);
  const __m256i stride = _mm256_set1_epi32(yStride);
  const __m256i bytes = Set1Epi32<__m256i>(255);
  const __m256i keepFractions = interpolate ? bytes : Zero<__m256i>();
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // byte 0 of every 32-bit lane into the first four bytes of its half
  const __m256i kLowBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12,
                                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const int* top = reinterpret_cast<const int*>(source);
  const int* bottom = reinterpret_cast<const int*>(source + yStride);
  for (int32_t j = 0; j < count; j += 8, positions += 16) {
    __m256i qx, qy;
    LoadPositions(positions, count - j, qx, qy);
    const AxisLanes px = LocateLanes(qx, xlo, bias, lastX), py = LocateLanes(qy, ylo, bias, lastY);
    const __m256i inRow = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - j), lane);
    const __m256i valid = And(inRow, And(px.valid, py.valid));
    const __m256i fx = And(px.fraction, keepFractions), fy = And(py.fraction, keepFractions);
    const __m256i window = _mm256_min_epi32(px.index, lastWindow);
    const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(py.index, stride), window);
    const __m256i shift = _mm256_slli_epi32(_mm256_sub_epi32(px.index, window), 3);
    const __m256i below = AndNot(_mm256_cmpeq_epi32(fy, Zero<__m256i>()), valid);
    const __m256i upper = _mm256_srlv_epi32(_mm256_mask_i32gather_epi32(Zero<__m256i>(), top, at, valid, 1), shift);
    const __m256i lower = _mm256_srlv_epi32(_mm256_mask_i32gather_epi32(Zero<__m256i>(), bottom, at, below, 1), shift);
    const __m256i left = LerpEpu8(And(upper, bytes), And(lower, bytes), fy);
    const __m256i right = LerpEpu8(And(_mm256_srli_epi32(upper, 8), bytes), And(_mm256_srli_epi32(lower, 8), bytes), fy);
    const __m256i result = LerpEpu8(left, right, fx);
    unsigned mask = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(valid)));
    if (mask == 0xFF && destinationStep == 1) {  // eight adjacent outputs: one store
      StoreLow(out + j, _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
                            _mm256_shuffle_epi8(result, kLowBytes), _mm256_setr_epi32(0, 4, 0, 4, 0, 4, 0, 4))));
      continue;
    }
    alignas(32) int32_t values[8];
    Store(values, result);
    for (; mask != 0; mask &= mask - 1) {
      const int k = __builtin_ctz(mask);
      out[int64_t(j + k) * destinationStep] = uint8_t(values[k]);
    }
  }
}

// The eight bytes at row + at[k] of outputs k and k + 1 in the 64-bit halves
// of one 16-byte block.
inline __m128i TwoWindows(const uint8_t* row, const int32_t* at) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + at[0])),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + at[1])));
}

// How 1-D rows of one layout are sampled: `channels` <= 4 samples a pixel,
// pixels `step` bytes apart, step + channels <= 8, so that eight bytes from
// pixel i hold pixels i and i + 1; the last eight bytes of the row's valid
// pixels are at `lastWindow`.
class RowSampler1D {
 public:
  RowSampler1D(int32_t channels, int32_t step, int32_t destinationStep, uint32_t lo, uint32_t hi, bool interpolate)
      : channels_(channels), destinationStep_(destinationStep), lo_(lo), bias_(interpolate ? 128 : 32768),
        last_(LastOffset(lo, hi)), step_(_mm256_set1_epi32(step)),
        lastWindow_(_mm256_set1_epi32(int32_t((int64_t(hi) - int64_t(lo) - 1) * step + channels - 8))),
        keepFractions_(Set1Epi32<__m256i>(interpolate ? 255 : 0)) {
    // Per 64-bit window: pixel i's samples (bytes 0..channels - 1) and pixel
    // i + 1's (from byte step) into 16-bit lanes 0..3; the fraction into all four.
    alignas(32) int8_t first[32], second[32], fraction[32], packed[32];
    for (int32_t b = 0; b < 32; ++b) {
      const int32_t window = b & ~7, k = (b & 7) / 2;
      const bool sample = b % 2 == 0 && k < channels;
      first[b] = int8_t(sample ? (window & 15) + k : -1);
      second[b] = int8_t(sample ? (window & 15) + step + k : -1);
      fraction[b] = int8_t(b % 2 == 0 ? window & 15 : -1);
      // the `channels` samples of the four outputs of a half (one in each 32-bit lane) in a row
      const int32_t p = b & 15;
      packed[b] = int8_t(p < 4 * channels ? p / channels * 4 + p % channels : -1);
    }
    first_ = Load<__m256i>(first), second_ = Load<__m256i>(second), fraction_ = Load<__m256i>(fraction);
    packed_ = Load<__m256i>(packed);
    alignas(32) int32_t halves[8];
    for (int32_t l = 0; l < 8; ++l) halves[l] = l < channels ? l : l < 2 * channels ? l - channels + 4 : 0;
    halves_ = Load<__m256i>(halves);
  }

  void Row(const uint32_t* positions, const uint8_t* row, uint8_t* out, int32_t count) const {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int32_t j = 0; j < count; j += 8, positions += 8) {
      const AxisLanes p = LocateLanes(LoadFirstWords(positions, count - j), lo_, bias_, last_);
      const __m256i valid = And(p.valid, _mm256_cmpgt_epi32(_mm256_set1_epi32(count - j), lane));
      const __m256i at = _mm256_mullo_epi32(p.index, step_);
      const __m256i window = And(_mm256_min_epi32(at, lastWindow_), valid);
      const __m256i shift = _mm256_slli_epi32(_mm256_sub_epi32(at, window), 3);
      const __m256i fractions = And(p.fraction, keepFractions_);
      alignas(32) int32_t windows[8];
      Store(windows, window);
      const __m256i low = _mm256_set_m128i(TwoWindows(row, windows + 2), TwoWindows(row, windows));
      const __m256i high = _mm256_set_m128i(TwoWindows(row, windows + 6), TwoWindows(row, windows + 4));
      const __m256i first = Interpolate(low, LowHalf(shift), LowHalf(fractions));
      const __m256i last = Interpolate(high, HighHalf(shift), HighHalf(fractions));
      const __m256i result = RowOrderNarrowed(SaturatingNarrowEpi16(first, last));
      // output k's samples in 32-bit lane k
      unsigned mask = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(valid)));
      if (mask == 0xFF && destinationStep_ == channels_) {
        StorePacked(out + int64_t(j) * channels_, result);
        continue;
      }
      alignas(32) uint8_t values[32];
      Store(values, result);
      for (; mask != 0; mask &= mask - 1) {
        const int32_t k = __builtin_ctz(mask);
        for (int32_t c = 0; c < channels_; ++c) out[int64_t(j + k) * destinationStep_ + c] = values[4 * k + c];
      }
    }
  }

 private:
  // The interpolated samples of four outputs (16-bit lanes, four per output)
  // from their windows, shifts (bits) and fractions (32-bit lanes 0..3).
  __m256i Interpolate(__m256i windows, __m128i shift, __m128i fractions) const {
    const __m256i aligned = _mm256_srlv_epi64(windows, _mm256_cvtepu32_epi64(shift));
    const __m256i f = _mm256_shuffle_epi8(_mm256_cvtepu32_epi64(fractions), fraction_);
    return LerpEpu8(_mm256_shuffle_epi8(aligned, first_), _mm256_shuffle_epi8(aligned, second_), f);
  }
  // The `channels` samples of eight adjacent outputs (one in each 32-bit lane), in a row.
  void StorePacked(uint8_t* out, __m256i result) const {
    const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(result, packed_), halves_);
    switch (channels_) {
      case 1: StoreLow(out, LowHalf(packed)); break;
      case 2: StoreUnaligned(out, LowHalf(packed)); break;
      case 3: StoreUnaligned(out, LowHalf(packed)), StoreLow(out + 16, HighHalf(packed)); break;
      default: StoreUnaligned(out, packed); break;
    }
  }

  int32_t channels_, destinationStep_;
  uint32_t lo_, bias_;
  int32_t last_;
  __m256i step_, lastWindow_, keepFractions_, first_, second_, fraction_, packed_, halves_;
};

}  // namespace

namespace avx2 {

void SamplePoints2D8(const uint32_t* positions, const uint8_t* source, uint8_t* destination, int32_t rows,
                     int32_t count, int32_t channels, int32_t xStep, int32_t yStride, int32_t destinationRowStride,
                     int32_t destinationStep, uint32_t xlo, uint32_t xhi, uint32_t ylo, uint32_t yhi,
                     uint16_t interpolate) {
  const int64_t width = int64_t(xhi) - int64_t(xlo), height = int64_t(yhi) - int64_t(ylo);
  // Gather offsets are 32-bit: the last window of the last row must be reachable.
  const bool gatherable = width >= 4 && height >= 1 &&
                          (height - 1) * (int64_t(yStride) < 0 ? -int64_t(yStride) : int64_t(yStride)) + width <=
                              std::numeric_limits<int32_t>::max();
  if (channels != 1 || xStep != 1 || !gatherable) {
    sse::SamplePoints2D8(positions, source, destination, rows, count, channels, xStep, yStride, destinationRowStride,
                         destinationStep, xlo, xhi, ylo, yhi, interpolate);
    return;
  }
  if (rows < 1 || count <= 0) return;
  const uint32_t bias = interpolate != 0 ? 128 : 32768;
  const int32_t lastX = LastOffset(xlo, xhi), lastY = LastOffset(ylo, yhi);
  for (int32_t r = 0; r < rows; ++r, positions += int64_t(count) * 2)
    SampleRow2D(positions, source, destination + int64_t(r) * destinationRowStride, count, yStride, destinationStep,
                xlo, ylo, int32_t(width), lastX, lastY, bias, interpolate != 0);
  _mm256_zeroupper();
}

void SamplePoints1D8(const uint32_t* positions, const uint8_t* source, uint8_t* destination, int32_t rows,
                     int32_t count, int32_t channels, int32_t sourceRowStride, int32_t sourceStep,
                     int32_t destinationRowStride, int32_t destinationStep, uint32_t lo, uint32_t hi,
                     uint16_t interpolate) {
  // Window offsets are 32-bit, and the valid pixels of a row hold at least one window.
  const int64_t bytes = (int64_t(hi) - int64_t(lo) - 1) * sourceStep + channels;
  if (channels < 1 || channels > 4 || sourceStep < 1 || sourceStep + channels > 8 || bytes < 8 ||
      bytes > std::numeric_limits<int32_t>::max()) {
    sse::SamplePoints1D8(positions, source, destination, rows, count, channels, sourceRowStride, sourceStep,
                         destinationRowStride, destinationStep, lo, hi, interpolate);
    return;
  }
  if (rows < 1 || count <= 0) return;
  const RowSampler1D sampler(channels, sourceStep, destinationStep, lo, hi, interpolate != 0);
  for (int32_t r = 0; r < rows; ++r, positions += count)
    sampler.Row(positions, source + int64_t(r) * sourceRowStride, destination + int64_t(r) * destinationRowStride,
                count);
  _mm256_zeroupper();
}

namespace {
constinit const RoutineRow kRowList[] = {Row<Gate::FastAVX2, SamplePoints1D8>(kSamplePoints1D8),
                               Row<Gate::FastAVX2, SamplePoints2D8>(kSamplePoints2D8)};
}  // namespace
constinit const RoutineTable kSamplingRows{kRowList};
}  // namespace avx2

}  // namespace fennick
