// The AVX2 form of row rescaling: for 2 and 4 taps, the outputs inside the
// source eight at a time, each window's taps and its phase's weights loaded
// as the single outputs read them and summed by multiply-adds of 16-bit
// lanes (exact: the same sums modulo 2^32). Nearest sampling, other tap
// counts, mirrored rows and the fills as the SSE form.
#include "simd/avx2.h"

#include "frame/registration.h"
#include "resample/row_rescaling_kernels.h"

namespace fennick {
namespace {

using namespace simd;

// Eight outputs of T = 2 or 4 taps per step while every one of them lies
// inside the source.
struct EightOutputSteps {
  template <int T>
  int32_t operator()(const RowSampler<T>& sampler, uint8_t* out, int32_t x, int32_t outputWidth, int64_t first,
                     int64_t step) const {
    if constexpr (T != 2 && T != 4) {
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
  if (nearest != 0 || (taps != 2 && taps != 4)) {
    sse::RescaleRows8(source, destination, rows, sourceWidth, outputWidth, starts, spans, sourceStride,
                      destinationStride, nearest, taps, weights);
    return;
  }
  RescaleRowsBy<EightOutputSteps>(source, destination, rows, sourceWidth, outputWidth, starts, spans, sourceStride,
                                  destinationStride, nearest, taps, weights);
  _mm256_zeroupper();
}

// Stored after the SSE row of the slot.
const RoutineRow kRescalingRowList[] = {Row<Gate::FastAVX2>(kRescaleRows8, RescaleRows8)};
const RoutineTable kRowRescalingRows{kRescalingRowList};

}  // namespace avx2

}  // namespace fennick
