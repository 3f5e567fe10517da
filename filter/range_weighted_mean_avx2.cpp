// The range-weighted mean in 256-bit lanes: the direct method eight outputs
// at a time in two vectors of four double lanes; the histogram scan eight
// bins per vector.
// The vocabulary of the unit's width first: the shared body is written in it.
#include "simd/avx2.h"

#include "filter/range_weighted_mean.h"
#include "frame/registration.h"

// The vector types lose their may_alias attribute as template arguments.
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace fennick {
namespace {

// The weights are loaded singly by their bin addresses (gathers cost more
// here); the samples are converted from their bytes at each use, which costs
// less here than 256-bit loads of rows converted once: per row the eight
// samples from the left neighbour and the eight from the right one, the
// middle ones taken from both by in-lane shuffles.
struct DirectLanes256 : CentreWeights<8> {
  using Double = __m256d;
  static constexpr int32_t kOutputs = 8;
  static constexpr bool kConvertedRows = false;
  using CentreWeights::CentreWeights;
  DoublePair<Double> Weights(const uint8_t* v) const {
    return {_mm256_set_m128d(TwoWeights(v, 2), TwoWeights(v, 0)), _mm256_set_m128d(TwoWeights(v, 6), TwoWeights(v, 4))};
  }
  // The eight samples from v on as doubles.
  static DoublePair<Double> Converted(const uint8_t* v) {
    const __m256i values = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)));
    return {_mm256_cvtepi32_pd(_mm256_castsi256_si128(values)),
            _mm256_cvtepi32_pd(_mm256_extracti128_si256(values, 1))};
  }
  static DoublePair<Double> Values(const uint8_t* v, int dx, const double*) {
    if (dx != 0) return Converted(v);
    const auto [a0, a1] = Converted(v - 1);
    const auto [b0, b1] = Converted(v + 1);
    return {_mm256_shuffle_pd(a0, b0, 0b0101), _mm256_shuffle_pd(a1, b1, 0b0101)};
  }
  static void Store(uint8_t* out, __m128i q0123, __m128i q4567) {
    const __m128i words = _mm_packs_epi32(q0123, q4567);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
  }
};

}  // namespace

namespace avx2 {

void RangeWeightedMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, const RangeWeightParameters* parameters) {
  RangeWeightedMeanRows<DirectLanes256, __m256>(source, destination, rows, columns, sourceStride, destinationStride,
                                                parameters);
}

// Stored after the SSE4.1 rows of the filter subsystem.
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, RangeWeightedMean8>(kRangeWeightedMean8),
};
constinit const RoutineTable kRangeWeightedMeanRows{kRowList};

}  // namespace avx2

}  // namespace fennick
