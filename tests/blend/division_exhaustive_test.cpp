// The 256-bit forms of the 16-bit division modes over every pair of 16-bit
// samples (inside 0..32768 and outside it), against the single-precision rule
// they keep: y > x (unsigned) ? trunc(32768 * x / y + 0.5) with each step
// rounded toward zero, else 32768. Planes of 65,536 columns hold every x in
// each row and one y per row. FENNICK_SWEEP=reduced takes every 61st y.
// Runs where start-up would install the AVX2 tier; the rule is checked in
// 256-bit lanes (division_rule_avx2.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "blend_cases.h"
#include "caller_mxcsr.h"
#include "division_rule.h"
#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "support/started_host.h"
#include "support/sweep.h"

namespace fennick::test {
namespace {

constexpr int32_t kSamples = 65536;
constexpr int32_t kRowsPerCall = 16;  // one y per row

struct DivisionMode {
  const char* name;
  // d = Div(a, b), or d = 32768 - Div(32768 - a, b) (the dividend taken mod 2^16)
  bool burn;
};
const DivisionMode kModes[] = {{"DividePlanes16_avx2", false}, {"ColorBurn16_avx2", true}};

class DivisionExhaustive : public ::testing::TestWithParam<DivisionMode> {
 protected:
  void SetUp() override {
    if (!GateOpen(Gate::FastAVX2, StartUpFeatures())) GTEST_SKIP() << "no AVX2 tier on this processor";
    StartedHost();
  }
};

TEST_P(DivisionExhaustive, EveryPairGivesTheSinglePrecisionRule) {
  const DivisionMode& mode = GetParam();
  const BlendCase& blend = FindBlendCase(mode.name);
  const int32_t step = ReducedSweep() ? 61 : 1;
  std::vector<TestPlane> planes;
  for (int p = 0; p < 3; ++p) planes.emplace_back(2, kRowsPerCall, kSamples, 0, 0, false);
  alignas(32) static int32_t dividends[kSamples];
  for (int32_t a = 0; a < kSamples; ++a) {
    for (int32_t r = 0; r < kRowsPerCall; ++r) planes[0].At<uint16_t>(r, a) = uint16_t(a);
    dividends[a] = mode.burn ? uint16_t(32768 - a) : a;
  }
  const ScopedMxcsr towardZero(_mm_getcsr() | 0x6000);
  int64_t wrong = 0;
  for (int32_t first = 0; first < kSamples; first += kRowsPerCall * step) {
    int32_t rows = 0;
    for (; rows < kRowsPerCall && first + rows * step < kSamples; ++rows)
      std::fill_n(planes[2].Row<uint16_t>(rows), kSamples, uint16_t(first + rows * step));
    RunOnPlanes(blend, blend.routine, planes, rows, kSamples, 0);
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t b = first + r * step;
      const int32_t a = FirstRuleMismatch(planes[1].Row<uint16_t>(r), dividends, kSamples, b, mode.burn);
      if (a >= 0 && ++wrong <= 5) ADD_FAILURE() << mode.name << ": b " << b << ", a from " << a;
    }
  }
  EXPECT_EQ(wrong, 0) << mode.name;
}

INSTANTIATE_TEST_SUITE_P(Blend, DivisionExhaustive, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<DivisionMode>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fennick::test
