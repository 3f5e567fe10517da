// Every 256-bit filter form returns with the upper halves of the YMM
// registers clean (XGETBV with ECX = 1, bit 2), on each of its paths: the
// vector bodies, the hand-backs to the host and the calls of live slots.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "filter/filter_routines.h"
#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "support/shaped_kernel.h"
#include "support/started_host.h"

#if __has_include("support/upper_state.h")
#include "support/upper_state.h"
#define FENNICK_UPPER_STATE_READABLE 1
#else
#define FENNICK_UPPER_STATE_READABLE 0
#endif

namespace fennick {
namespace {

struct Call {
  const char* name;
  std::function<void()> run;
};

TEST(FilterUpperState, EveryAvx2FormReturnsClean) {
#if FENNICK_UPPER_STATE_READABLE
  if (!GateOpen(Gate::FastAVX2, ProcessorFeatures())) GTEST_SKIP() << "no AVX2 routines on this processor";
  if (!test::UpperStateCheckable()) GTEST_SKIP() << "XGETBV(1) does not report the upper state here";
  test::StartedHost();
  constexpr int32_t kSide = 64, kMargin = 8, kStride = kSide + 2 * kMargin;
  static std::vector<uint8_t> source8(size_t(kStride) * kStride, 77), out8(size_t(kSide) * kSide);
  static std::vector<uint16_t> source16(size_t(kStride) * kStride, 1234), out16(size_t(kSide) * kSide);
  const uint8_t* centre8 = source8.data() + kMargin * kStride + kMargin;
  const uint16_t* centre16 = source16.data() + kMargin * kStride + kMargin;
  static std::vector<float> table(511, 1.0f);
  static RangeWeightParameters parameters[3];
  for (int32_t radius : {0, 1, 2}) {
    parameters[radius].radius = radius, parameters[radius].range = radius == 1 ? 30 : 5;
    parameters[radius].weights = table.data() + 255;
  }
  alignas(32) static uint8_t first[4 * kDescriptorBytes], second[4 * kDescriptorBytes], mask[kDescriptorBytes];
  for (int k = 0; k < 4 * kDescriptorBytes; ++k) first[k] = uint8_t(k * 7), second[k] = uint8_t(k * 7 + (k % 3));
  static uint32_t flags[8];
  static uint32_t kernelWords[21 + 3] = {};
  kernelWords[20] = 1, kernelWords[21] = 64, kernelWords[22] = 128, kernelWords[23] = 64;
  const auto* columnKernel = reinterpret_cast<const ColumnKernelRecord*>(kernelWords);
  static MatchList list{};
  alignas(16) static float rowKernel[4 * 20], rowInput[64], rowOutput[64];
  for (int k = 0; k < 4 * 20; ++k) rowKernel[k] = float(k % 7) * 0.125f;
  for (int k = 0; k < 64; ++k) rowInput[k] = float(k);
  static const test::ShapedKernelDescription box(3, 3, std::vector<uint8_t>(9, 1), 9), disc(7, 7, test::Disc(3), 37);
  const std::vector<Call> calls = {
      {"BoxMean8 r=3", [&] { avx2::BoxMean8(centre8, out8.data(), kSide, kSide, kStride, kSide, 3); }},
      {"BoxMean8 r=8", [&] { avx2::BoxMean8(centre8, out8.data(), kSide, kSide, kStride, kSide, 8); }},
      {"BoxMean8 r=200 (the host's routine)",
       [&] { avx2::BoxMean8(centre8, out8.data(), kSide, kSide, kStride, kSide, 200); }},
      {"BoxMean16 r=3", [&] { avx2::BoxMean16(centre16, out16.data(), kSide, kSide, 2 * kStride, 2 * kSide, 3); }},
      {"BoxMean16 r=8", [&] { avx2::BoxMean16(centre16, out16.data(), kSide, kSide, 2 * kStride, 2 * kSide, 8); }},
      {"BoxMean16 r=200 (the host's routine)",
       [&] { avx2::BoxMean16(centre16, out16.data(), kSide, kSide, 2 * kStride, 2 * kSide, 200); }},
      {"BoxMeanVertical8 n=7", [&] { avx2::BoxMeanVertical8(centre8, out8.data(), kSide, kSide, kStride, kSide, 7); }},
      {"ConvolveColumns8",
       [&] { avx2::ConvolveColumns8(centre8, out8.data(), kSide, kSide, kStride, kSide, columnKernel); }},
      {"ConvolveColumns16",
       [&] { avx2::ConvolveColumns16(centre16, out16.data(), kSide, kSide, 2 * kStride, 2 * kSide, columnKernel); }},
      {"RangeWeightedMean8 R=0 (the live copy)",
       [&] { avx2::RangeWeightedMean8(centre8, out8.data(), kSide, kSide, kStride, kSide, &parameters[0]); }},
      {"RangeWeightedMean8 R=1",
       [&] { avx2::RangeWeightedMean8(centre8, out8.data(), kSide, kSide, kStride, kSide, &parameters[1]); }},
      {"RangeWeightedMean8 R=2",
       [&] { avx2::RangeWeightedMean8(centre8, out8.data(), kSide, kSide, kStride, kSide, &parameters[2]); }},
      {"ShapedMean16 3 x 3 (summed directly)",
       [&] { avx2::ShapedMean16(centre16, out16.data(), kSide, kSide, 2 * kStride, 2 * kSide, box.Record()); }},
      {"ShapedMean16 7 x 7 (by the difference list)",
       [&] { avx2::ShapedMean16(centre16, out16.data(), kSide, kSide, 2 * kStride, 2 * kSide, disc.Record()); }},
      {"ConvolveRowFloat8", [&] { avx2::ConvolveRowFloat8(rowInput, 61, rowKernel, 0, 0, rowOutput); }},
      {"ConvolveRowFloat12", [&] { avx2::ConvolveRowFloat12(rowInput, 61, rowKernel, 0, 0, rowOutput); }},
      {"ConvolveRowFloat16", [&] { avx2::ConvolveRowFloat16(rowInput, 61, rowKernel, 0, 0, rowOutput); }},
      {"ConvolveRowFloat20", [&] { avx2::ConvolveRowFloat20(rowInput, 61, rowKernel, 0, 0, rowOutput); }},
      {"LocalDeviation8", [&] { avx2::LocalDeviation8(centre8, out8.data(), kSide, kSide, kStride, kSide); }},
      {"LocalDeviation8 (rows of 20)",
       [&] { avx2::LocalDeviation8(centre8, out8.data(), kSide, 20, kStride, kSide); }},
      {"Transpose32", [&] { avx2::Transpose32(out8.data(), 4 * 16, source8.data(), 4 * 16, 16, 16); }},
      {"MaskedBlockDistance128", [&] { avx2::MaskedBlockDistance128(first, second, mask); }},
      {"MatchDescriptors128", [&] {
         list.used = list.first;
         avx2::MatchDescriptors128(first, 4, second, 4, flags, &list, 1.0f);
       }}};
  for (const Call& call : calls) {
    call.run();
    EXPECT_TRUE(test::UpperStateClean()) << call.name;
  }
  if (list.first != nullptr) ::operator delete(list.first);
  list = {};
#else
  GTEST_SKIP() << "the upper-state reader is not part of this build";
#endif
}

}  // namespace
}  // namespace fennick
