// The range-weighted mean in 128-bit lanes: the direct method four outputs
// at a time, in two pairs of double lanes.
#include <smmintrin.h>

// The vocabulary of the unit's width first: the shared body is written in it.
#include "simd/sse2.h"

#include "filter/range_weighted_mean.h"

// The vector types lose their may_alias attribute as template arguments.
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace fennick {
namespace {

// The samples are read from rows converted to doubles once.
struct DirectLanes128 : CentreWeights<4> {
  using Double = __m128d;
  static constexpr int32_t kOutputs = 4;
  static constexpr bool kConvertedRows = true;
  using CentreWeights::CentreWeights;
  DoublePair<Double> Weights(const uint8_t* v) const { return {TwoWeights(v, 0), TwoWeights(v, 2)}; }
  static DoublePair<Double> Values(const uint8_t*, int, const double* d) { return {_mm_loadu_pd(d), _mm_loadu_pd(d + 2)}; }
  static void Store(uint8_t* out, __m128i q01, __m128i q23) {
    const __m128i quotients = _mm_unpacklo_epi64(q01, q23);
    const int32_t packed = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(quotients, quotients), quotients));
    std::memcpy(out, &packed, 4);
  }
};

}  // namespace

namespace sse41 {

void RangeWeightedMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, const RangeWeightParameters* parameters) {
  RangeWeightedMeanRows<DirectLanes128, __m128>(source, destination, rows, columns, sourceStride, destinationStride,
                                                parameters);
}

}  // namespace sse41

}  // namespace fennick
