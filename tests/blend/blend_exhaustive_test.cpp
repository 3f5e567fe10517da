// The 8-bit blend routines over every input combination: all 65,536 pairs of
// two-plane routines and all 16.7 M triples of three-plane routines and of
// routines with a value, opacity or factor. Each combination is computed once
// by the vector body (wide aligned rows) and once by the scalar head or tail
// (rows of 8 samples starting alternately on and half-way off a 16-byte
// boundary). FENNICK_SWEEP=reduced takes every 17th value of the third input.
// EraseThroughMask16, in each of its forms, over every pair of samples
// 0..32768 in the body (reduced: every 61st coverage).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "blend_cases.h"
#include "support/started_host.h"
#include "support/sweep.h"

namespace fennick::test {
namespace {

constexpr int32_t kPairs = 256 * 256;

struct Layout {
  const char* name;
  int32_t rows, columns, gapBytes;
};
// Every sample in the body.
constexpr Layout kBodyLayout{"body", kPairs / 1024, 1024, 0};
// Rows of 8 samples at pitch 24: rows starting on a 16-byte boundary are all
// tail, the others all head.
constexpr Layout kScalarLayout{"head and tail", kPairs / 8, 8, 16};

int32_t ChunkCount(const BlendCase& blend) {
  if (blend.parameter == Parameter::Flags) return 8;
  return blend.planeCount == 3 || blend.parameter != Parameter::None ? 256 : 1;
}

uint32_t ChunkParameter(const BlendCase& blend, int32_t k) {
  switch (blend.parameter) {
    case Parameter::Flags:
      return FlagParameter(uint32_t(k));
    case Parameter::Word:
      return uint32_t(k) | uint32_t(k * 37 & 0xFF) << 8;  // the high byte must not matter
    default:
      return uint32_t(k);
  }
}

// Sample i of chunk k: the pair (i & 255, i >> 8) in the first two planes and,
// in the third, a value that runs through 0..255 for each pair as k does.
uint8_t ChunkSample(int plane, int32_t i, int32_t k) {
  const int32_t x = i & 255, y = i >> 8;
  return uint8_t(plane == 0 ? x : plane == 1 ? y : (k + 7 * x + y) & 255);
}

bool RunChunk(const BlendCase& blend, const Layout& layout, std::vector<TestPlane>& actual, int32_t k) {
  for (int p = 0; p < blend.planeCount; ++p)
    for (int32_t i = 0; i < kPairs; ++i)
      actual[p].At<uint8_t>(i / layout.columns, i % layout.columns) = ChunkSample(p, i, k);
  std::vector<TestPlane> expected = actual;
  const uint32_t parameter = ChunkParameter(blend, k);
  RunOnPlanes(blend, blend.routine, actual, layout.rows, layout.columns, parameter);
  RunOnPlanes(blend, blend.oracle, expected, layout.rows, layout.columns, parameter);
  const SweepCase described{0, layout.columns, layout.rows, layout.gapBytes, false, 0, 16, 1};
  for (int p = 0; p < blend.planeCount; ++p)
    if (!SamePlanes(actual[p], expected[p], described)) {
      ADD_FAILURE() << blend.name << " in the " << layout.name << " layout, plane " << p << ", chunk " << k
                    << ", parameter " << parameter;
      return false;
    }
  return true;
}

std::vector<BlendCase> EightBitCases() {
  std::vector<BlendCase> cases;
  for (const BlendCase& c : BlendCases())
    if (c.elementSize == 1) cases.push_back(c);
  return cases;
}

class BlendExhaustive : public ::testing::TestWithParam<BlendCase> {
 protected:
  void SetUp() override { StartedHost(); }
};

TEST_P(BlendExhaustive, EveryInputCombinationInBodyHeadAndTail) {
  const BlendCase& blend = GetParam();
  const int32_t chunks = ChunkCount(blend);
  const int32_t step = ReducedSweep() && chunks == 256 ? 17 : 1;
  for (const Layout& layout : {kBodyLayout, kScalarLayout}) {
    std::mt19937 random(0xB1E2D);
    std::vector<TestPlane> planes;
    for (int p = 0; p < blend.planeCount; ++p) {
      planes.emplace_back(1, layout.rows, layout.columns, layout.gapBytes, 0, false);
      planes.back().FillRandom(random);  // canaries
    }
    for (int32_t k = 0; k < chunks; k += step)
      if (!RunChunk(blend, layout, planes, k)) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Blend, BlendExhaustive, ::testing::ValuesIn(EightBitCases()),
                         [](const ::testing::TestParamInfo<BlendCase>& info) { return info.param.name; });

constexpr int32_t kFull16 = 32768;
// Every sample b in a row, then b = 32768 again up to a whole number of 256-bit vectors.
constexpr int32_t kErasedColumns = kFull16 + 32;
constexpr int32_t kCoverageRows = 16;  // one coverage a per row

std::vector<BlendCase> EraseCases16() {
  std::vector<BlendCase> cases;
  for (const BlendCase& c : BlendCases())
    if (std::string_view(c.name).starts_with("EraseThroughMask16")) cases.push_back(c);
  return cases;
}

class EraseExhaustive16 : public BlendExhaustive {};

TEST_P(EraseExhaustive16, EveryPairOfSamplesInTheBody) {
  const BlendCase& blend = GetParam();
  const int32_t step = ReducedSweep() ? 61 : 1;
  std::mt19937 random(0xE2A5E);
  std::vector<TestPlane> actual;
  for (int p = 0; p < 2; ++p) {
    actual.emplace_back(2, kCoverageRows, kErasedColumns, 0, 0, false);
    actual.back().FillRandom(random);  // canaries
  }
  std::vector<uint16_t> samples(kErasedColumns);
  for (int32_t c = 0; c < kErasedColumns; ++c) samples[size_t(c)] = uint16_t(std::min(c, kFull16));
  const SweepCase described{0, kErasedColumns, kCoverageRows, 0, false, 0, 32, 2};
  for (int32_t first = 0; first <= kFull16; first += kCoverageRows * step) {
    for (int32_t r = 0; r < kCoverageRows; ++r) {
      std::fill_n(actual[0].Row<uint16_t>(r), kErasedColumns, uint16_t(std::min(first + r * step, kFull16)));
      std::copy(samples.begin(), samples.end(), actual[1].Row<uint16_t>(r));
    }
    std::vector<TestPlane> expected = actual;
    RunOnPlanes(blend, blend.routine, actual, kCoverageRows, kErasedColumns, 0);
    RunOnPlanes(blend, blend.oracle, expected, kCoverageRows, kErasedColumns, 0);
    for (int p = 0; p < 2; ++p)  // the byte-wise comparison only to locate a difference
      if (std::memcmp(actual[p].Bytes(), expected[p].Bytes(), actual[p].Size()) != 0 &&
          !SamePlanes(actual[p], expected[p], described)) {
        ADD_FAILURE() << blend.name << ", plane " << p << ", coverages from " << first;
        return;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Blend, EraseExhaustive16, ::testing::ValuesIn(EraseCases16()),
                         [](const ::testing::TestParamInfo<BlendCase>& info) { return info.param.name; });

}  // namespace
}  // namespace fennick::test
