// Float row convolution, written once over the float vector width: four
// outputs per 16-byte block, each from the W inputs it covers and one row of
// the phase kernel, with the same products and sums in the same order at
// every width. Include after the vocabulary of the unit's width.
#pragma once

#include <concepts>

#include "filter/filter_routines.h"
#include "frame/host_suites.h"

// The vector types lose their may_alias attribute as template arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace fennick {
namespace {

using namespace simd;

// Lane sums of one output per block: the products of the W / 4 input vectors
// with one kernel row, added in pairs, the pair sums added, a fifth product last.
template <int Vectors, class F>
F LaneSums(const F (&in)[Vectors], const float* kernelRow) {
  F p[Vectors];
  for (int v = 0; v < Vectors; ++v) p[v] = MulPs(in[v], LoadBlockPs<F>(kernelRow + 4 * v));
  if constexpr (Vectors == 2) return AddPs(p[0], p[1]);
  if constexpr (Vectors == 3) return AddPs(AddPs(p[0], p[1]), p[2]);
  if constexpr (Vectors == 4) return AddPs(AddPs(p[0], p[1]), AddPs(p[2], p[3]));
  if constexpr (Vectors == 5) return AddPs(AddPs(AddPs(p[0], p[1]), AddPs(p[2], p[3])), p[4]);
}

// Four outputs [(l0 + l2) + (l1 + l3)] per block from the lane sums of each.
template <class F>
F AddLanes(F s0, F s1, F s2, F s3) {
  // [s0.0 + s0.2, s1.0 + s1.2, s0.1 + s0.3, s1.1 + s1.3]
  const F pair01 = AddPs(InterleaveLowPs(s0, s1), InterleaveHighPs(s0, s1));
  const F pair23 = AddPs(InterleaveLowPs(s2, s3), InterleaveHighPs(s2, s3));
  return AddPs(LowPairsPs(pair01, pair23), HighPairsPs(pair01, pair23));
}

// The four outputs of every block of `in` (input vector v of block b holding
// inputs 4 (b + v) .. 4 (b + v) + 3 of the block's first output).
template <int Window, class F>
F PhaseOutputs(const F (&in)[Window / 4], const float* kernel) {
  const F s0 = LaneSums<Window / 4>(in, kernel);
  const F s1 = LaneSums<Window / 4>(in, kernel + Window);
  const F s2 = LaneSums<Window / 4>(in, kernel + 2 * Window);
  const F s3 = LaneSums<Window / 4>(in, kernel + 3 * Window);
  return AddLanes(s0, s1, s2, s3);
}

// Outputs 0 .. W floor(N / W) - (W - 4) - 1, then the rest by the host's
// routine. Wide vectors (more than 16 bytes) take as many outputs per step as
// they hold while whole steps fit; the rest, four per step, slides a window
// of 16-byte vectors by one vector per step, keeping the last W - 4 inputs;
// the upper halves are cleared before it.
template <int Window, class Wide>
void ConvolveRow(HostSlot<ConvolveRowFloat> host, const float* input, uint32_t count, const float* kernel,
                 uint32_t hostValue4, uint32_t hostValue5, float* output) {
  constexpr int kVectors = Window / 4;
  if (count < uint32_t(Window)) return;
  const uint32_t computed = Window * (count / Window) - (Window - 4);
  uint32_t p = 0;
  if constexpr (!std::same_as<Wide, __m128>) {
    constexpr uint32_t kStep = sizeof(Wide) / sizeof(float);
    for (; p + kStep <= computed; p += kStep) {
      Wide in[kVectors];
      for (int v = 0; v < kVectors; ++v) in[v] = LoadUnalignedPs<Wide>(input + p + 4 * v);
      StoreUnalignedPs(output + p, PhaseOutputs<Window>(in, kernel));
    }
    _mm256_zeroupper();  // the rest, and the host's routine, in 16-byte vectors
  }
  __m128 in[kVectors];
  for (int v = 0; v < kVectors - 1; ++v) in[v + 1] = LoadUnalignedPs<__m128>(input + p + 4 * v);
  for (; p < computed; p += 4) {
    // Slide the window by one vector: the last W - 4 inputs are kept.
    for (int v = 0; v < kVectors - 1; ++v) in[v] = in[v + 1];
    in[kVectors - 1] = LoadUnalignedPs<__m128>(input + p + 4 * (kVectors - 1));
    StoreUnalignedPs(output + p, PhaseOutputs<Window>(in, kernel));
  }
  CallHost(host, input + computed, count - computed, kernel, hostValue4, hostValue5, output + computed);
}

}  // namespace
}  // namespace fennick

#pragma GCC diagnostic pop
