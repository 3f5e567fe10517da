// Every AVX2 resampling form returns with the upper YMM halves clean, on its
// 256-bit paths and on the paths it hands to the SSE forms.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "resample/resample_routines.h"
#include "resample_test_support.h"
#include "support/upper_state.h"

namespace fennick {
namespace {

constexpr int32_t kWidth = 40, kRows = 3, kSourceWidth = 64;

struct UpperStateCase {
  const char* name;
  std::function<void()> call;
};

std::vector<UpperStateCase> Cases() {
  static std::vector<uint8_t> bytes(size_t(kSourceWidth) * 24 * 4, 9), out(size_t(kSourceWidth) * 24 * 4);
  static std::vector<int32_t> offsets(kWidth, 4);
  static std::vector<uint32_t> indices(kRows, 2), positions;
  static std::vector<uint8_t> phases(kWidth, 1);
  static std::vector<int16_t> weights(16 * 4, 4096);
  if (positions.empty())
    for (int32_t j = 0; j < kWidth; ++j) positions.insert(positions.end(), {uint32_t(j) << 15 | 200, 5u << 14});
  const auto words = [] { return reinterpret_cast<uint16_t*>(bytes.data()); };
  const auto floats = [] { return reinterpret_cast<float*>(bytes.data()); };
  std::vector<UpperStateCase> cases;
  for (int16_t taps : {int16_t(2), int16_t(4), int16_t(8), int16_t(5)})
    cases.push_back({taps == 2   ? "FilterHorizontal8 2 taps"
                     : taps == 4 ? "FilterHorizontal8 4 taps"
                     : taps == 8 ? "FilterHorizontal8 8 taps"
                                 : "FilterHorizontal8 5 taps",
                     [taps] {
                       avx2::FilterHorizontal8(bytes.data(), out.data(), kRows, kWidth, offsets.data(), phases.data(),
                                               kSourceWidth, kWidth, taps, weights.data());
                     }});
  for (int16_t taps : {int16_t(0), int16_t(2), int16_t(3)})
    cases.push_back({taps == 0 ? "FilterVertical8 0 taps" : taps == 2 ? "FilterVertical8 2 taps" : "FilterVertical8 3 taps",
                     [taps] {
                       avx2::FilterVertical8(bytes.data(), out.data(), kRows, kWidth, indices.data(), phases.data(),
                                             kSourceWidth, kWidth, taps, weights.data());
                     }});
  // 16 taps from padded windows; 3 taps handed to the SSE form (all windows
  // alike span fewer samples than a padded window)
  for (int16_t taps : {int16_t(2), int16_t(4), int16_t(8), int16_t(16), int16_t(3)})
    cases.push_back({taps == 2    ? "FilterHorizontal16 2 taps"
                     : taps == 4  ? "FilterHorizontal16 4 taps"
                     : taps == 8  ? "FilterHorizontal16 8 taps"
                     : taps == 16 ? "FilterHorizontal16 16 taps"
                                  : "FilterHorizontal16 3 taps",
                     [=] {
                       avx2::FilterHorizontal16(words() + 8, reinterpret_cast<uint16_t*>(out.data()), kRows, kWidth,
                                                offsets.data(), phases.data(), kSourceWidth * 2, kWidth * 2, taps,
                                                weights.data());
                     }});
  cases.push_back({"FilterVerticalFloat", [=] {
                     avx2::FilterVerticalFloat(floats(), reinterpret_cast<float*>(out.data()), kRows, kWidth,
                                               indices.data(), phases.data(), kSourceWidth * 4, kWidth * 4, 4,
                                               weights.data());
                   }});
  for (int16_t taps : {int16_t(4), int16_t(6), int16_t(5)})
    cases.push_back({taps == 4   ? "FilterHorizontalFloat 4 taps"
                     : taps == 6 ? "FilterHorizontalFloat 6 taps"
                                 : "FilterHorizontalFloat 5 taps",
                     [=] {
                       avx2::FilterHorizontalFloat(floats(), reinterpret_cast<float*>(out.data()), kRows, kWidth,
                                                   offsets.data(), phases.data(), kSourceWidth * 4, kWidth * 4, taps,
                                                   weights.data());
                     }});
  for (int32_t channels : {3, 5})
    cases.push_back({channels == 3 ? "SamplePoints1D8 three channels" : "SamplePoints1D8 five channels", [=] {
                       avx2::SamplePoints1D8(positions.data(), bytes.data(), out.data(), 2, kWidth / 2, channels,
                                             kSourceWidth * 3, channels, kWidth * 3, channels, 0, 20, 1);
                     }});
  for (int32_t channels : {1, 3})
    cases.push_back({channels == 1 ? "SamplePoints2D8 one channel" : "SamplePoints2D8 three channels", [=] {
                       avx2::SamplePoints2D8(positions.data(), bytes.data(), out.data(), 1, kWidth, channels, channels,
                                             kSourceWidth * 3, kWidth * 3, channels, 0, 20, 0, 8, 1);
                     }});
  for (uint32_t boxWidth : {1u, 4u, 3u})
    cases.push_back({boxWidth == 1 ? "BoxReduce8 1 wide" : boxWidth == 4 ? "BoxReduce8 4 wide" : "BoxReduce8 3 wide", [=] {
                       avx2::BoxReduce8(bytes.data(), out.data(), kRows, kWidth, kSourceWidth * 4, 1, kWidth, 1,
                                        boxWidth, 2);
                     }});
  cases.push_back({"BoxReduce8 handed to the host", [=] {
                     avx2::BoxReduce8(bytes.data(), out.data(), 0, kBoxReduceMaxWidth + 1, kSourceWidth, 1, kWidth, 1,
                                      1, 1);
                   }});
  static const int32_t starts[kRows] = {0, 256 * 5, -256 * 3}, spans[kRows] = {256 * 30, 256 * 60, 0};
  static const std::vector<int16_t> phaseWeights(128 * 4, 4096);
  for (int16_t taps : {int16_t(4), int16_t(3)})
    cases.push_back({taps == 4 ? "RescaleRows8 4 taps" : "RescaleRows8 3 taps", [taps] {
                       avx2::RescaleRows8(bytes.data() + 8, out.data(), kRows, 30, kWidth, starts, spans, kSourceWidth,
                                          kWidth, 0, taps, phaseWeights.data());
                     }});
  cases.push_back({"RescaleRows8 nearest", [] {
                     avx2::RescaleRows8(bytes.data() + 8, out.data(), kRows, 30, kWidth, starts, spans, kSourceWidth,
                                        kWidth, 1, 4, phaseWeights.data());
                   }});
  static const uint32_t runs[kRows] = {1, 2, 0};
  cases.push_back({"AverageRowRuns8", [] {
                     avx2::AverageRowRuns8(bytes.data(), out.data(), kRows, kWidth, runs, kSourceWidth, kWidth);
                   }});
  return cases;
}

TEST(ResamplingUpperState, EveryAvx2FormReturnsWithTheUpperHalvesClean) {
  FENNICK_REQUIRE_GATE(Gate::FastAVX2);
  if (!test::UpperStateCheckable()) GTEST_SKIP() << "XGETBV(1) is not available";
  test::StartedHost();
  for (const UpperStateCase& c : Cases()) {
    c.call();
    const bool clean = test::UpperStateClean();
    EXPECT_TRUE(clean) << c.name << " returned with upper YMM halves in use";
  }
}

}  // namespace
}  // namespace fennick
