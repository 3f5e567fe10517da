// The float row convolutions in 256-bit vectors, eight outputs per step (the
// two 16-byte halves each four), and the transposition in 8 x 8 blocks of
// 32-bit elements.
// The vocabulary first: the shared body is written in it.
#include "simd/avx2.h"

#include "filter/row_convolution.h"
#include "filter/transpose.h"
#include "frame/registration.h"

namespace fennick {
namespace {

// Eight rows of eight elements turned in registers: pairs of rows
// interleaved, pairs of pairs shuffled, then the 16-byte halves exchanged.
struct Block8 {
  static constexpr int32_t kSide = 8;
  static void Turn(const uint8_t* from, int32_t fromStride, uint8_t* to, int32_t toStride) {
    __m256 e[8], t[8];
    for (int i = 0; i < 8; ++i) e[i] = _mm256_loadu_ps(reinterpret_cast<const float*>(from + i * int64_t(fromStride)));
    for (int i = 0; i < 8; i += 2) {
      t[i] = _mm256_unpacklo_ps(e[i], e[i + 1]);
      t[i + 1] = _mm256_unpackhi_ps(e[i], e[i + 1]);
    }
    for (int i = 0; i < 8; i += 4) {
      e[i] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(1, 0, 1, 0));
      e[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(3, 2, 3, 2));
      e[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(1, 0, 1, 0));
      e[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(3, 2, 3, 2));
    }
    for (int i = 0; i < 4; ++i) {
      _mm256_storeu_ps(reinterpret_cast<float*>(to + i * int64_t(toStride)),
                       _mm256_permute2f128_ps(e[i], e[i + 4], 0x20));
      _mm256_storeu_ps(reinterpret_cast<float*>(to + (i + 4) * int64_t(toStride)),
                       _mm256_permute2f128_ps(e[i], e[i + 4], 0x31));
    }
  }
};

}  // namespace

namespace avx2 {

void ConvolveRowFloat8(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                       uint32_t hostValue5, float* output) {
  ConvolveRow<8, __m256>(kConvolveRowFloat8, input, count, kernel, hostValue4, hostValue5, output);
}
void ConvolveRowFloat12(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                        uint32_t hostValue5, float* output) {
  ConvolveRow<12, __m256>(kConvolveRowFloat12, input, count, kernel, hostValue4, hostValue5, output);
}
void ConvolveRowFloat16(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                        uint32_t hostValue5, float* output) {
  ConvolveRow<16, __m256>(kConvolveRowFloat16, input, count, kernel, hostValue4, hostValue5, output);
}
void ConvolveRowFloat20(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                        uint32_t hostValue5, float* output) {
  ConvolveRow<20, __m256>(kConvolveRowFloat20, input, count, kernel, hostValue4, hostValue5, output);
}

void Transpose32(void* destination, int32_t destinationStride, const void* source, int32_t sourceStride, int32_t rows,
                 int32_t columns) {
  TransposeElements<Block8>(destination, destinationStride, source, sourceStride, rows, columns);
  _mm256_zeroupper();
}

// Stored after the SSE4.1 rows of the filter subsystem.
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, ConvolveRowFloat8>(kConvolveRowFloat8),
    Row<Gate::FastAVX2, ConvolveRowFloat12>(kConvolveRowFloat12),
    Row<Gate::FastAVX2, ConvolveRowFloat16>(kConvolveRowFloat16),
    Row<Gate::FastAVX2, ConvolveRowFloat20>(kConvolveRowFloat20),
    Row<Gate::FastAVX2, Transpose32>(kTranspose32),
};
constinit const RoutineTable kRowConvolutionRows{kRowList};

}  // namespace avx2
}  // namespace fennick
