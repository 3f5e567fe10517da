// Every painting routine against its oracle over the sweep: every destination
// alignment (which moves the head/block split and so the noise bytes the
// two-byte-per-pixel routines use), widths around the block lengths, rows 0, 1
// and 3, gapped and contiguous rows, negative strides for the destinations and
// the plane set, canaries, and a noise table whose bytes tell their position.
#include <gtest/gtest.h>

#include "paint_cases.h"
#include "support/started_host.h"
#include "support/sweep.h"

namespace fennick::test {
namespace {

class PaintSweep : public ::testing::TestWithParam<PaintCase> {
 protected:
  void SetUp() override {
    FENNICK_SKIP_CLOSED_GATE(GetParam());
    StartedHost();
  }
};

TEST_P(PaintSweep, MatchesOracleAtEveryAlignmentAndWidth) {
  const PaintCase& paint = GetParam();
  const ScopedNoiseTable noise;
  SweepOptions options;
  options.elementSize = paint.elementSize;
  options.blockLengths = paint.elementSize == 1 ? std::vector<int32_t>{16, 32, 64} : std::vector<int32_t>{8, 16, 32};
  options.maxAlignment = 32;
  ForEachSweepCase(options, [&](const SweepCase& c, std::mt19937& random) {
    PaintScene scene(paint, c, random);
    return scene.RoutineMatchesOracle(c);
  });
}

INSTANTIATE_TEST_SUITE_P(Paint, PaintSweep, ::testing::ValuesIn(PaintCases().begin(), PaintCases().end()),
                         [](const ::testing::TestParamInfo<PaintCase>& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(PaintAVX2, PaintSweep, ::testing::ValuesIn(Avx2PaintCases().begin(), Avx2PaintCases().end()),
                         [](const ::testing::TestParamInfo<PaintCase>& info) { return info.param.name; });

}  // namespace
}  // namespace fennick::test
