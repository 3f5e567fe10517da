// The AVX2 form of row rescaling: for 2 and 4 taps, the outputs inside the
// source eight at a time, each window's taps and its phase's weights loaded
// as the single outputs read them and summed by multiply-adds of 16-bit
// lanes (exact: the same sums modulo 2^32). Nearest samples inside the source
// eight at a time too, picked by byte shuffles out of 16-byte windows, where
// the row is long enough and four outputs span at most 16 samples. Other tap
// counts, mirrored rows and the fills as the SSE form.
#include "simd/avx2.h"

#include <algorithm>

#include "frame/registration.h"
#include "resample/row_rescaling_kernels.h"

namespace fennick {
namespace {

using namespace simd;

// Eight nearest samples per step while every one of them lies inside the
// source: outputs 0..3 from the 16 bytes at the first one's sample (or the
// row's last 16 bytes), outputs 4..7 likewise from output 4's, each picked by
// its offset into its window (the high words of 32.32 positions relative to
// the window). Rows of 10 samples or more hold a window between source[-3]
// and source[W + 2]; steps of at most 5 samples keep four outputs inside one.
int32_t NearestSteps(const RowSampler<0>& sampler, uint8_t* out, int32_t x, int32_t outputWidth, int64_t first,
                     int64_t step) {
  constexpr int64_t kSample = int64_t(1) << 32;
  if (sampler.width < 10 || step > 5 * kSample) return x;
  const int64_t last = int64_t(sampler.width) + 2, lastWindow = last - 15;
  const __m256i near = _mm256_setr_epi64x(0, step, 0, step);
  const __m256i far = _mm256_setr_epi64x(2 * step, 3 * step, 2 * step, 3 * step);
  // positions modulo 2^64, as PositionOf forms them
  const auto advance = [](int64_t position, int64_t by) { return int64_t(uint64_t(position) + uint64_t(by)); };
  // the position of sample `at` relative to the window from `window`
  const auto relative = [](int64_t at, int64_t window) { return int64_t(uint64_t(at) - (uint64_t(window) << 32)); };
  for (int64_t p0 = PositionOf(first, step, x); x + 8 <= outputWidth; x += 8, p0 = advance(p0, 8 * step)) {
    const int64_t p4 = advance(p0, 4 * step);
    if (advance(p4, 3 * step) >> 32 > last) break;  // this and the later outputs singly
    const int64_t window0 = std::min(p0 >> 32, lastWindow), window4 = std::min(p4 >> 32, lastWindow);
    const int64_t r0 = relative(p0, window0), r4 = relative(p4, window4);
    const __m256i positions = _mm256_setr_epi64x(r0, r0, r4, r4);
    // per half: offsets of outputs 0..3 (4..7)
    const __m256i offsets = ShuffleTwoEpi32<_MM_SHUFFLE(3, 1, 3, 1)>(_mm256_add_epi64(positions, near),
                                                                     _mm256_add_epi64(positions, far));
    const __m256i words = SaturatingNarrowEpi32(offsets, offsets);
    const __m256i windows = LoadBlocksApart<__m256i>(sampler.row + window0, ptrdiff_t(window4 - window0));
    const __m256i picked = _mm256_shuffle_epi8(windows, SaturatingNarrowEpi16(words, words));
    StoreLow(out + x, _mm_unpacklo_epi32(LowHalf(picked), HighHalf(picked)));
  }
  return x;
}

// Eight outputs of T = 2 or 4 taps (or nearest samples, T = 0) per step while
// every one of them lies inside the source.
struct EightOutputSteps {
  template <int T>
  int32_t operator()(const RowSampler<T>& sampler, uint8_t* out, int32_t x, int32_t outputWidth, int64_t first,
                     int64_t step) const {
    if constexpr (T == 0) {
      return NearestSteps(sampler, out, x, outputWidth, first, step);
    } else if constexpr (T != 2 && T != 4) {
      return x;
    } else {
      const int64_t last = int64_t(sampler.width) + 2;
      for (; x + 8 <= outputWidth; x += 8) {
        // Each output's window and weights, built up in registers (lane i: output i).
        const uint8_t* window[8];
        const int16_t* w[8];
        for (int32_t i = 0; i < 8; ++i) {
          const int64_t position = PositionOf(first, step, x + i);
          const int64_t ip = position >> 32;
          if (ip > last) return x;  // this and the later outputs singly
          window[i] = sampler.row + ip + 1 - (T + 1) / 2;
          w[i] = sampler.weights + (int32_t(position >> 25) & 127) * T;
        }
        __m256i sums;  // of outputs 0..7, in order
        if constexpr (T == 2) {
          const auto pair = [&](int i) { return int16_t(LoadValue<uint16_t>(window[i])); };
          const __m128i samples = _mm_setr_epi16(pair(0), pair(1), pair(2), pair(3), pair(4), pair(5), pair(6), pair(7));
          __m128i pairs[4];
          for (int i = 0; i < 4; ++i) pairs[i] = _mm_unpacklo_epi32(LoadLow32(w[2 * i]), LoadLow32(w[2 * i + 1]));
          const __m256i weights = _mm256_set_m128i(_mm_unpacklo_epi64(pairs[2], pairs[3]), _mm_unpacklo_epi64(pairs[0], pairs[1]));
          sums = MulAddEpi16(_mm256_cvtepu8_epi16(samples), weights);
        } else {
          const auto quarter = [&](int i) {  // outputs i .. i + 3: windows, weights
            const __m128i low = _mm_unpacklo_epi32(LoadLow32(window[i]), LoadLow32(window[i + 1]));
            const __m128i samples = _mm_unpacklo_epi64(low, _mm_unpacklo_epi32(LoadLow32(window[i + 2]), LoadLow32(window[i + 3])));
            const __m256i weights = _mm256_set_m128i(_mm_unpacklo_epi64(LoadLow(w[i + 2]), LoadLow(w[i + 3])),
                                                     _mm_unpacklo_epi64(LoadLow(w[i]), LoadLow(w[i + 1])));
            return MulAddEpi16(_mm256_cvtepu8_epi16(samples), weights);
          };
          sums = _mm256_permute4x64_epi64(_mm256_hadd_epi32(quarter(0), quarter(4)), _MM_SHUFFLE(3, 1, 2, 0));
        }
        const __m256i shifted = ShiftRightEpi32<14>(AddEpi32(sums, Set1Epi32<__m256i>(8192)));
        const __m256i words = SaturatingNarrowEpi32(shifted, shifted);  // per half: four outputs, twice
        const __m256i bytes = SaturatingNarrowEpi16(words, words);
        StoreLow(out + x, _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 0, 4, 0, 4, 0, 4))));
      }
      return x;
    }
  }
};

}  // namespace

namespace avx2 {

void RescaleRows8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t sourceWidth,
                  int32_t outputWidth, const int32_t* starts, const int32_t* spans, int32_t sourceStride,
                  int32_t destinationStride, uint8_t nearest, int16_t taps, const int16_t* weights) {
  if (nearest == 0 && taps != 2 && taps != 4) {
    sse::RescaleRows8(source, destination, rows, sourceWidth, outputWidth, starts, spans, sourceStride,
                      destinationStride, nearest, taps, weights);
    return;
  }
  RescaleRowsBy<EightOutputSteps>(source, destination, rows, sourceWidth, outputWidth, starts, spans, sourceStride,
                                  destinationStride, nearest, taps, weights);
  _mm256_zeroupper();
}

// Stored after the SSE row of the slot.
constinit const RoutineRow kRescalingRowList[] = {Row<Gate::FastAVX2, RescaleRows8>(kRescaleRows8)};
constinit const RoutineTable kRowRescalingRows{kRescalingRowList};

}  // namespace avx2

}  // namespace fennick
