#include "filter/filter_routines.h"

#include <emmintrin.h>

#include <cstring>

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

constexpr int32_t kStripColumns = 64;

void CopyElement(uint8_t* to, const uint8_t* from) { std::memcpy(to, from, 4); }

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

void Transpose32(void* destination, int32_t destinationStride, const void* source, int32_t sourceStride,
                 int32_t rows, int32_t columns) {
  if (rows <= 0 || columns <= 0) return;
  auto* to = static_cast<uint8_t*>(destination);
  const auto* from = static_cast<const uint8_t*>(source);
  // Element (k, r) of the source and (r, k) of the destination.
  auto sourceAt = [&](int32_t k, int32_t r) { return from + int64_t(k) * sourceStride + int64_t(r) * 4; };
  auto destinationAt = [&](int32_t r, int32_t k) { return to + int64_t(r) * destinationStride + int64_t(k) * 4; };
  auto single = [&](int32_t r, int32_t k) { CopyElement(destinationAt(r, k), sourceAt(k, r)); };
  const int32_t stripped = columns - columns % kStripColumns;
  const int32_t quads = rows - rows % 4;
  for (int32_t strip = 0; strip < stripped; strip += kStripColumns) {
    const int32_t end = strip + kStripColumns;
    // Four destination rows at a time: single elements up to the first
    // 16-byte-aligned address of the first row, then 4 x 4 blocks turned in
    // registers, then the rest of the strip singly.
    for (int32_t r = 0; r < quads; r += 4) {
      int32_t k = strip;
      for (; k < end && reinterpret_cast<uintptr_t>(destinationAt(r, k)) % 16 != 0; ++k)
        for (int32_t q = 0; q < 4; ++q) single(r + q, k);
      for (; k + 4 <= end; k += 4) {
        __m128 e0 = _mm_loadu_ps(reinterpret_cast<const float*>(sourceAt(k, r)));
        __m128 e1 = _mm_loadu_ps(reinterpret_cast<const float*>(sourceAt(k + 1, r)));
        __m128 e2 = _mm_loadu_ps(reinterpret_cast<const float*>(sourceAt(k + 2, r)));
        __m128 e3 = _mm_loadu_ps(reinterpret_cast<const float*>(sourceAt(k + 3, r)));
        _MM_TRANSPOSE4_PS(e0, e1, e2, e3);
        _mm_storeu_ps(reinterpret_cast<float*>(destinationAt(r, k)), e0);
        _mm_storeu_ps(reinterpret_cast<float*>(destinationAt(r + 1, k)), e1);
        _mm_storeu_ps(reinterpret_cast<float*>(destinationAt(r + 2, k)), e2);
        _mm_storeu_ps(reinterpret_cast<float*>(destinationAt(r + 3, k)), e3);
      }
      for (; k < end; ++k)
        for (int32_t q = 0; q < 4; ++q) single(r + q, k);
    }
    for (int32_t r = quads; r < rows; ++r)
      for (int32_t k = strip; k < end; ++k) single(r, k);
  }
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t k = stripped; k < columns; ++k) single(r, k);
}

}  // namespace sse2

}  // namespace fennick
