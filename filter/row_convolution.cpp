// The float row convolutions in 16-byte vectors and the transposition in 4 x 4 blocks.
// The vocabulary first: the shared body is written in it.
#include "simd/sse2.h"

#include <cstring>

#include "filter/row_convolution.h"
#include "filter/transpose.h"

namespace fennick {
namespace {

// Four rows of four elements turned in registers.
struct Block4 {
  static constexpr int32_t kSide = 4;
  static void Turn(const uint8_t* from, int32_t fromStride, uint8_t* to, int32_t toStride) {
    __m128 e0 = _mm_loadu_ps(reinterpret_cast<const float*>(from));
    __m128 e1 = _mm_loadu_ps(reinterpret_cast<const float*>(from + fromStride));
    __m128 e2 = _mm_loadu_ps(reinterpret_cast<const float*>(from + 2 * int64_t(fromStride)));
    __m128 e3 = _mm_loadu_ps(reinterpret_cast<const float*>(from + 3 * int64_t(fromStride)));
    _MM_TRANSPOSE4_PS(e0, e1, e2, e3);
    _mm_storeu_ps(reinterpret_cast<float*>(to), e0);
    _mm_storeu_ps(reinterpret_cast<float*>(to + toStride), e1);
    _mm_storeu_ps(reinterpret_cast<float*>(to + 2 * int64_t(toStride)), e2);
    _mm_storeu_ps(reinterpret_cast<float*>(to + 3 * int64_t(toStride)), e3);
  }
};

}  // namespace

namespace sse2 {

void ConvolveRowFloat8(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                       uint32_t hostValue5, float* output) {
  ConvolveRow<8, __m128>(kConvolveRowFloat8, input, count, kernel, hostValue4, hostValue5, output);
}
void ConvolveRowFloat12(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                        uint32_t hostValue5, float* output) {
  ConvolveRow<12, __m128>(kConvolveRowFloat12, input, count, kernel, hostValue4, hostValue5, output);
}
void ConvolveRowFloat16(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                        uint32_t hostValue5, float* output) {
  ConvolveRow<16, __m128>(kConvolveRowFloat16, input, count, kernel, hostValue4, hostValue5, output);
}
void ConvolveRowFloat20(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                        uint32_t hostValue5, float* output) {
  ConvolveRow<20, __m128>(kConvolveRowFloat20, input, count, kernel, hostValue4, hostValue5, output);
}

void Transpose32(void* destination, int32_t destinationStride, const void* source, int32_t sourceStride, int32_t rows,
                 int32_t columns) {
  TransposeElements<Block4>(destination, destinationStride, source, sourceStride, rows, columns);
}

}  // namespace sse2

}  // namespace fennick
