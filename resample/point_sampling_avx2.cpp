// The AVX2 form of 2-D sampling for single-channel rows of unit step: eight
// outputs per step, each output's two source rows fetched by masked gathers
// of four bytes that hold both of its columns, and the interpolations in
// 16-bit lanes by the exact symmetric product. Other layouts take the SSE form.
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

// The x and y positions of eight outputs from 16 interleaved words; of the
// last block only the words of its `count` outputs are read, by gathers
// (masked-off elements of a gather never fault; those of a masked load may
// on some processors, and do under emulators).
inline void LoadPositions(const uint32_t* p, int32_t count, __m256i& x, __m256i& y) {
  const int* words = reinterpret_cast<const int*>(p);
  __m256i low, high;
  if (count >= 8) {
    low = LoadUnaligned<__m256i>(words), high = LoadUnaligned<__m256i>(words + 8);
  } else {
    const __m256i word = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), lane = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    low = _mm256_mask_i32gather_epi32(Zero<__m256i>(), words, word, _mm256_cmpgt_epi32(_mm256_set1_epi32(count), lane), 4);
    high = _mm256_mask_i32gather_epi32(Zero<__m256i>(), words + 8, word,
                                       _mm256_cmpgt_epi32(_mm256_set1_epi32(count - 4), lane), 4);
  }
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


namespace {
const RoutineRow kRowList[] = {Row<Gate::FastAVX2>(kSamplePoints2D8, SamplePoints2D8)};
}  // namespace
const RoutineTable kSamplingRows{kRowList};
}  // namespace avx2

}  // namespace fennick
