#include "filter/filter_routines.h"

#include <emmintrin.h>

#include <cstring>

#include "filter/transpose.h"

namespace fennick {
namespace {

// Lane sums of one output: the products of the W / 4 input vectors with one
// kernel row, added in pairs, the pair sums added, a fifth product last.
template <int Vectors>
__m128 LaneSums(const __m128 (&in)[Vectors], const float* kernelRow) {
  __m128 p[Vectors];
  for (int v = 0; v < Vectors; ++v) p[v] = _mm_mul_ps(in[v], _mm_load_ps(kernelRow + 4 * v));
  if constexpr (Vectors == 2) return _mm_add_ps(p[0], p[1]);
  if constexpr (Vectors == 3) return _mm_add_ps(_mm_add_ps(p[0], p[1]), p[2]);
  if constexpr (Vectors == 4) return _mm_add_ps(_mm_add_ps(p[0], p[1]), _mm_add_ps(p[2], p[3]));
  if constexpr (Vectors == 5) return _mm_add_ps(_mm_add_ps(_mm_add_ps(p[0], p[1]), _mm_add_ps(p[2], p[3])), p[4]);
}

// Four outputs [(l0 + l2) + (l1 + l3)] from the lane sums of each.
__m128 AddLanes(__m128 s0, __m128 s1, __m128 s2, __m128 s3) {
  // [s0.0 + s0.2, s1.0 + s1.2, s0.1 + s0.3, s1.1 + s1.3]
  const __m128 pair01 = _mm_add_ps(_mm_unpacklo_ps(s0, s1), _mm_unpackhi_ps(s0, s1));
  const __m128 pair23 = _mm_add_ps(_mm_unpacklo_ps(s2, s3), _mm_unpackhi_ps(s2, s3));
  return _mm_add_ps(_mm_movelh_ps(pair01, pair23), _mm_movehl_ps(pair23, pair01));
}

template <int Window>
void ConvolveRow(HostSlot<ConvolveRowFloat> host, const float* input, uint32_t count, const float* kernel,
                 uint32_t hostValue4, uint32_t hostValue5, float* output) {
  constexpr int kVectors = Window / 4;
  if (count < uint32_t(Window)) return;
  const uint32_t computed = Window * (count / Window) - (Window - 4);
  __m128 in[kVectors];
  for (int v = 0; v < kVectors - 1; ++v) in[v + 1] = _mm_loadu_ps(input + 4 * v);
  for (uint32_t p = 0; p < computed; p += 4) {
    // Slide the window by one vector: the last W - 4 inputs are kept.
    for (int v = 0; v < kVectors - 1; ++v) in[v] = in[v + 1];
    in[kVectors - 1] = _mm_loadu_ps(input + p + 4 * (kVectors - 1));
    const __m128 s0 = LaneSums<kVectors>(in, kernel);
    const __m128 s1 = LaneSums<kVectors>(in, kernel + Window);
    const __m128 s2 = LaneSums<kVectors>(in, kernel + 2 * Window);
    const __m128 s3 = LaneSums<kVectors>(in, kernel + 3 * Window);
    _mm_storeu_ps(output + p, AddLanes(s0, s1, s2, s3));
  }
  CallHost(host, input + computed, count - computed, kernel, hostValue4, hostValue5, output + computed);
}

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
  ConvolveRow<8>(kConvolveRowFloat8, input, count, kernel, hostValue4, hostValue5, output);
}
void ConvolveRowFloat12(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                        uint32_t hostValue5, float* output) {
  ConvolveRow<12>(kConvolveRowFloat12, input, count, kernel, hostValue4, hostValue5, output);
}
void ConvolveRowFloat16(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                        uint32_t hostValue5, float* output) {
  ConvolveRow<16>(kConvolveRowFloat16, input, count, kernel, hostValue4, hostValue5, output);
}
void ConvolveRowFloat20(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                        uint32_t hostValue5, float* output) {
  ConvolveRow<20>(kConvolveRowFloat20, input, count, kernel, hostValue4, hostValue5, output);
}

void Transpose32(void* destination, int32_t destinationStride, const void* source, int32_t sourceStride, int32_t rows,
                 int32_t columns) {
  TransposeElements<Block4>(destination, destinationStride, source, sourceStride, rows, columns);
}

}  // namespace sse2

}  // namespace fennick
