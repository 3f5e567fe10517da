// The routines that divide in single precision give every caller the results
// of the integer definitions and its MXCSR back unchanged (rounding, flush and
// denormal bits and exception flags), also when they have nothing to do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blend_cases.h"
#include "caller_mxcsr.h"
#include "frame/registration.h"
#include "support/started_host.h"
#include "support/sweep.h"

namespace fennick::test {
namespace {

const char* const kDividing[] = {"CombineCoverageOver8",  "CombineCoverageOver16",  "CombineCoverageUnder8",
                                 "CombineCoverageUnder16", "MixCoverageThroughMask8", "ColorBurn8",
                                 "ColorBurn16",           "DividePlanes16"};
// The dividing routines' names, each also with its 256-bit form where that runs.
std::vector<std::string> Dividing() {
  std::vector<std::string> names;
  for (const char* name : kDividing) {
    names.push_back(name);
    if (GateOpen(Gate::FastAVX2, ProcessorFeatures())) names.push_back(std::string(name) + "_avx2");
  }
  return names;
}

class DivisionRounding : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { StartedHost(); }
};

TEST_P(DivisionRounding, CallersMxcsrComesBackAndResultsMatch) {
  const BlendCase& blend = FindBlendCase(GetParam().c_str());
  std::mt19937 random(0xD1F);
  const uint32_t full = blend.elementSize == 1 ? 255 : 32768;
  for (const CallerMxcsr& caller : kCallerMxcsr)
    for (int32_t rows : {0, 3}) {
      const SweepCase c{6, 53, rows, 8, false, 0, 16, blend.elementSize};
      std::vector<TestPlane> actual;
      for (int k = 0; k < blend.planeCount; ++k) {
        actual.emplace_back(c, k);
        if (blend.elementSize == 1)
          actual.back().FillSamples<uint8_t>(random, 0, uint8_t(full));
        else
          actual.back().FillSamples<uint16_t>(random, 0, uint16_t(full));
      }
      std::vector<TestPlane> expected = actual;
      uint32_t after;
      {
        const ScopedMxcsr mxcsr(caller.value);
        RunOnPlanes(blend, blend.routine, actual, c.rows, c.columns, 0);
        after = _mm_getcsr();
      }
      EXPECT_EQ(after, caller.value) << blend.name << " called " << caller.name << ", rows " << rows;
      RunOnPlanes(blend, blend.oracle, expected, c.rows, c.columns, 0);
      for (int k = 0; k < blend.planeCount; ++k)
        ASSERT_TRUE(SamePlanes(actual[k], expected[k], c)) << blend.name << " called " << caller.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Blend, DivisionRounding, ::testing::ValuesIn(Dividing()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace fennick::test
