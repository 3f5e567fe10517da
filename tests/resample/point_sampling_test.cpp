// Sampling at listed positions against the oracle: point and (bi)linear
// sampling, positions around both ends of the range, untouched outputs.
#include <gtest/gtest.h>

#include "reference/resample_reference.h"
#include "resample/resample_routines.h"
#include "resample_test_support.h"
#include "support/sweep.h"

namespace fennick {
namespace {

using test::SweepCase;
using test::TestPlane;

// A position on an axis [lo, hi): mostly inside, some exactly on pixels or at
// the ends of the range, some just outside.
uint32_t RandomPosition(std::mt19937& random, uint32_t lo, uint32_t hi, bool interpolate) {
  const uint32_t bias = interpolate ? 128 : 32768;
  const int64_t last = int64_t(hi - lo - 1) << 16;
  int64_t d;
  switch (random() % 8) {
    case 0: d = last; break;
    case 1: d = last + 1; break;
    case 2: d = -1 - int64_t(random() % 70000); break;
    case 3: d = int64_t(random() % uint32_t(hi - lo)) << 16; break;
    default: d = int64_t(random() % uint32_t(last + 1)); break;
  }
  return uint32_t(int64_t(lo) * 65536 + bias + d);
}

bool RunSampleCase(const SweepCase& c, std::mt19937& random, bool twoD, uint16_t interpolate) {
  const int32_t channels = 1 + int32_t(random() % 4), step = channels + int32_t(random() % 2);
  const int32_t destinationStep = channels + int32_t(random() % 3);
  const uint32_t xlo = random() % 3, xhi = xlo + 1 + random() % 12, ylo = random() % 3, yhi = ylo + 1 + random() % 5;
  const int32_t sourceRows = twoD ? int32_t(yhi) : c.rows;
  TestPlane source(1, sourceRows, int32_t(xhi) * step, c.gapBytes, c.Alignment(0), c.negativeStride);
  source.FillSamples<uint8_t>(random, 0, 255);
  TestPlane actual(1, c.rows, c.columns * destinationStep, c.gapBytes, c.Alignment(1), c.negativeStride);
  actual.FillRandom(random);
  TestPlane expected = actual;
  std::vector<uint32_t> positions;
  for (int32_t i = 0; i < c.rows * c.columns; ++i) {
    positions.push_back(RandomPosition(random, xlo, xhi, interpolate != 0));
    if (twoD) positions.push_back(RandomPosition(random, ylo, yhi, interpolate != 0));
  }
  const uint8_t* first = source.First() + xlo * step;
  if (twoD) {
    first += int64_t(ylo) * source.Stride();
    sse::SamplePoints2D8(positions.data(), first, actual.First(), c.rows, c.columns, channels, step, source.Stride(),
                    actual.Stride(), destinationStep, xlo, xhi, ylo, yhi, interpolate);
    ref::SamplePoints2D8(positions.data(), first, expected.First(), c.rows, c.columns, channels, step,
                         source.Stride(), expected.Stride(), destinationStep, xlo, xhi, ylo, yhi, interpolate);
  } else {
    sse::SamplePoints1D8(positions.data(), first, actual.First(), c.rows, c.columns, channels, source.Stride(), step,
                    actual.Stride(), destinationStep, xlo, xhi, interpolate);
    ref::SamplePoints1D8(positions.data(), first, expected.First(), c.rows, c.columns, channels, source.Stride(),
                         step, expected.Stride(), destinationStep, xlo, xhi, interpolate);
  }
  return test::SamePlanes(actual, expected, c, twoD ? "SamplePoints2D8" : "SamplePoints1D8");
}

TEST(SamplePoints, MatchOracleOverTheSweep) {
  test::StartedHost();
  test::SweepOptions options;
  options.blockLengths = {4};
  options.alignmentStep = 4;
  test::ForEachSweepCase(options, [&](const SweepCase& c, std::mt19937& random) {
    for (bool twoD : {false, true})
      for (uint16_t interpolate : {uint16_t(0), uint16_t(1), uint16_t(0x8000)})
        if (!RunSampleCase(c, random, twoD, interpolate)) return false;
    return true;
  });
}

TEST(SamplePoints, StatedEdges) {
  test::StartedHost();
  const uint8_t source[2] = {0, 255};
  uint8_t out = 7;
  const uint32_t at255 = 128 + (255 << 8);  // fraction 255 between 0 and 255
  sse::SamplePoints1D8(&at255, source, &out, 1, 1, 1, 0, 1, 0, 1, 0, 2, 1);
  EXPECT_EQ(out, 255);
  out = 7;
  const uint32_t belowHalf = 32767;  // point sampling: below index 0 after the bias
  sse::SamplePoints1D8(&belowHalf, source, &out, 1, 1, 1, 0, 1, 0, 1, 0, 2, 0);
  EXPECT_EQ(out, 7);
  const uint32_t half = 32768;
  sse::SamplePoints1D8(&half, source, &out, 1, 1, 1, 0, 1, 0, 1, 0, 2, 0);
  EXPECT_EQ(out, 0);
}

// Interpolating exactly on the last pixel of a guarded row reads no neighbour.
TEST(SamplePoints, OnAPixelReadsNoNeighbour) {
  test::StartedHost();
  const std::vector<uint8_t> row = {5, 6, 7, 8};
  test::GuardedArray source(row, true);
  const uint32_t last[2] = {128 + (3u << 16), 128 + (0u << 16)};
  uint8_t out[2] = {};
  sse::SamplePoints1D8(last, source.As<uint8_t>(), out, 1, 1, 1, 0, 1, 0, 1, 0, 4, 1);
  EXPECT_EQ(out[0], 8);
  sse::SamplePoints2D8(last, source.As<uint8_t>(), out + 1, 1, 1, 1, 1, 4, 0, 1, 0, 4, 0, 1, 1);
  EXPECT_EQ(out[1], 8);
}

}  // namespace
}  // namespace fennick
