// Every blend routine against its oracle over the sweep: every start
// alignment, widths around the block lengths, rows 0, 1 and 3, gapped and
// contiguous rows, negative strides, canaries, and the destination equal to a
// source where the routine allows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "blend_cases.h"
#include "support/started_host.h"
#include "support/sweep.h"

namespace fennick::test {
namespace {

constexpr uint16_t kSpecial16[] = {0, 1, 16383, 16384, 16385, 32767, 32768};
constexpr uint8_t kSpecial8[] = {0, 1, 127, 128, 254, 255};

// Random samples of the routine's range, a quarter of them the values at the
// edges of the arithmetic.
void FillSamples(TestPlane& plane, std::mt19937& random) {
  plane.FillRandom(random);
  std::uniform_int_distribution<int32_t> pick(0, plane.ElementSize() == 1 ? 255 : 32768);
  for (int32_t r = 0; r < plane.Rows(); ++r)
    for (int32_t c = 0; c < plane.Columns(); ++c) {
      const bool special = random() % 4 == 0;
      if (plane.ElementSize() == 1)
        plane.At<uint8_t>(r, c) = special ? kSpecial8[random() % std::size(kSpecial8)] : uint8_t(pick(random));
      else
        plane.At<uint16_t>(r, c) = special ? kSpecial16[random() % std::size(kSpecial16)] : uint16_t(pick(random));
    }
}

uint32_t PickParameter(const BlendCase& blend, std::mt19937& random) {
  switch (blend.parameter) {
    case Parameter::None:
      return 0;
    case Parameter::Sample: {
      const uint32_t full = blend.elementSize == 1 ? 255 : 32768;
      const uint32_t pick = random() % 8;
      return pick == 0 ? 0 : pick == 1 ? full : pick == 2 ? full / 2 + 1 : random() % (full + 1);
    }
    case Parameter::Word:
      return random() & 0xFFFF;
    case Parameter::Flags:
      return FlagParameter(random());
  }
  return 0;
}

// Runs routine and oracle on equal copies of the planes, with plane `alias`
// (if any) replaced by the written plane, and compares every byte.
bool RunCase(const BlendCase& blend, const SweepCase& c, std::mt19937& random, int alias) {
  std::vector<TestPlane> actual;
  for (int k = 0; k < blend.planeCount; ++k) {
    actual.emplace_back(c, k);
    FillSamples(actual.back(), random);
  }
  std::vector<TestPlane> expected = actual;
  const uint32_t parameter = PickParameter(blend, random);
  RunOnPlanes(blend, blend.routine, actual, c.rows, c.columns, parameter, alias);
  RunOnPlanes(blend, blend.oracle, expected, c.rows, c.columns, parameter, alias);
  for (int k = 0; k < blend.planeCount; ++k)
    if (!SamePlanes(actual[k], expected[k], c, k == blend.written ? "written plane" : "plane")) {
      ADD_FAILURE() << blend.name << " with parameter " << parameter
                    << (alias >= 0 ? " in place of plane " + std::to_string(alias) : "");
      return false;
    }
  return true;
}

// The in-place sweep of the reduced run leaves the long rows to the ordinary
// sweep and the overlap test.
SweepOptions OptionsFor(const BlendCase& blend, bool inPlace = false) {
  SweepOptions options;
  options.elementSize = blend.elementSize;
  options.blockLengths = blend.elementSize == 1 ? std::vector<int32_t>{16, 32} : std::vector<int32_t>{8, 16, 32};
  if (blend.avx2) {
    options.maxAlignment = 32;
    options.blockLengths.push_back(2 * options.blockLengths.back());
  }
  // around the 4096-sample row buffers: the longest buffered rows and direct ones
  if (blend.rowBuffers && !ReducedSweep()) options.extraWidths = {4095, 4096, 4097, 5000};
  if (blend.rowBuffers && ReducedSweep() && !inPlace) options.extraWidths = {4096, 4097};
  return options;
}

class BlendSweep : public ::testing::TestWithParam<BlendCase> {
 protected:
  void SetUp() override { StartedHost(); }
};

TEST_P(BlendSweep, MatchesOracleAtEveryAlignmentAndWidth) {
  ForEachSweepCase(OptionsFor(GetParam()),
                   [&](const SweepCase& c, std::mt19937& random) { return RunCase(GetParam(), c, random, -1); });
}

class BlendInPlaceSweep : public BlendSweep {};

TEST_P(BlendInPlaceSweep, MatchesOracleWithTheDestinationAsASource) {
  const BlendCase& blend = GetParam();
  for (int alias : blend.aliasable)
    ForEachSweepCase(OptionsFor(blend, true),
                     [&](const SweepCase& c, std::mt19937& random) { return RunCase(blend, c, random, alias); });
}

std::string CaseName(const ::testing::TestParamInfo<BlendCase>& info) { return info.param.name; }

std::vector<BlendCase> InPlaceCases() {
  std::vector<BlendCase> cases;
  for (const BlendCase& c : BlendCases())
    if (!c.aliasable.empty()) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Blend, BlendSweep, ::testing::ValuesIn(BlendCases().begin(), BlendCases().end()), CaseName);
INSTANTIATE_TEST_SUITE_P(Blend, BlendInPlaceSweep, ::testing::ValuesIn(InPlaceCases()), CaseName);

}  // namespace
}  // namespace fennick::test
