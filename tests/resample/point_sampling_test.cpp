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

using Sample2D = SignatureOf<kSamplePoints2D8>;

// The 2-D forms to test: the AVX2 form where the processor has it.
std::vector<std::pair<const char*, Sample2D*>> TwoDForms() {
  std::vector<std::pair<const char*, Sample2D*>> forms = {{"sse", sse::SamplePoints2D8}};
  if (GateOpen(Gate::FastAVX2, ProcessorFeatures())) forms.emplace_back("avx2", avx2::SamplePoints2D8);
  return forms;
}

// `singleChannel`: mostly one channel of unit step, the layout the wide form serves.
bool RunSampleCase(const SweepCase& c, std::mt19937& random, bool twoD, uint16_t interpolate,
                   Sample2D* form = sse::SamplePoints2D8, bool singleChannel = false) {
  const bool single = singleChannel && random() % 4 != 0;
  const int32_t channels = single ? 1 : 1 + int32_t(random() % 4), step = channels + int32_t(single ? 0 : random() % 2);
  const int32_t destinationStep = channels + int32_t(random() % 3);
  const uint32_t xlo = random() % 3, xhi = xlo + 1 + random() % (single ? 40 : 12), ylo = random() % 3, yhi = ylo + 1 + random() % 5;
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
    form(positions.data(), first, actual.First(), c.rows, c.columns, channels, step, source.Stride(), actual.Stride(),
         destinationStep, xlo, xhi, ylo, yhi, interpolate);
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

// The AVX2 2-D form over the sweep with start alignments 0..31 and rows of
// 8 and 16 outputs and around them.
TEST(SamplePoints, WideTwoDimensionalFormMatchesOracleOverTheSweep) {
  FENNICK_REQUIRE_GATE(Gate::FastAVX2);
  test::StartedHost();
  test::SweepOptions options;
  options.blockLengths = {8, 16};
  options.maxAlignment = 32;
  test::ForEachSweepCase(options, [&](const SweepCase& c, std::mt19937& random) {
    for (uint16_t interpolate : {uint16_t(0), uint16_t(1), uint16_t(0x8000)})
      if (!RunSampleCase(c, random, true, interpolate, avx2::SamplePoints2D8, true)) return false;
    return true;
  });
}

// Every interpolation a + f (b - a) of the 2-D forms, for all a, b and f: a
// row a, b, b, b sampled at all 256 fractions past a, and the same down a column.
TEST(SamplePoints, EveryInterpolationOfTheTwoDimensionalForms) {
  test::StartedHost();
  std::vector<uint32_t> across, down;
  for (uint32_t f = 0; f < 256; ++f) {
    across.insert(across.end(), {128 + (f << 8), 128});
    down.insert(down.end(), {128, 128 + (f << 8)});
  }
  for (const auto& [name, form] : TwoDForms())
    for (int32_t a = 0; a < 256; ++a)
      for (int32_t b = 0; b < 256; ++b) {
        const uint8_t row[4] = {uint8_t(a), uint8_t(b), uint8_t(b), uint8_t(b)};
        const uint8_t column[8] = {uint8_t(a), 0, 0, 0, uint8_t(b), 0, 0, 0};
        uint8_t actual[256], expected[256];
        form(across.data(), row, actual, 1, 256, 1, 1, 4, 0, 1, 0, 4, 0, 1, 1);
        ref::SamplePoints2D8(across.data(), row, expected, 1, 256, 1, 1, 4, 0, 1, 0, 4, 0, 1, 1);
        ASSERT_EQ(std::memcmp(actual, expected, 256), 0) << name << " across " << a << " " << b;
        form(down.data(), column, actual, 1, 256, 1, 1, 4, 0, 1, 0, 4, 0, 2, 1);
        ref::SamplePoints2D8(down.data(), column, expected, 1, 256, 1, 1, 4, 0, 1, 0, 4, 0, 2, 1);
        ASSERT_EQ(std::memcmp(actual, expected, 256), 0) << name << " down " << a << " " << b;
      }
}

// Grids ending at a guard page (and starting after one): positions anywhere
// in the grid, on its last row and column, read nothing outside it.
TEST(SamplePoints, TwoDimensionalFormsReadOnlyTheGrid) {
  test::StartedHost();
  std::mt19937 random(3);
  for (const auto& [name, form] : TwoDForms())
    for (auto [width, height] : {std::pair{4, 1}, {5, 2}, {9, 3}, {33, 7}})
      for (bool atEnd : {true, false})
        for (uint16_t interpolate : {uint16_t(0), uint16_t(1)}) {
          std::vector<uint8_t> grid(size_t(width) * height);
          for (uint8_t& v : grid) v = uint8_t(random());
          test::GuardedArray guarded(grid, atEnd);
          const int32_t count = 37;
          std::vector<uint32_t> positions;
          for (int32_t i = 0; i < count; ++i) {
            positions.push_back(RandomPosition(random, 0, uint32_t(width), interpolate != 0));
            positions.push_back(RandomPosition(random, 0, uint32_t(height), interpolate != 0));
          }
          std::vector<uint8_t> actual(size_t(count), 7), expected(actual);
          form(positions.data(), guarded.As<uint8_t>(), actual.data(), 1, count, 1, 1, width, 0, 1, 0,
               uint32_t(width), 0, uint32_t(height), interpolate);
          ref::SamplePoints2D8(positions.data(), grid.data(), expected.data(), 1, count, 1, 1, width, 0, 1, 0,
                               uint32_t(width), 0, uint32_t(height), interpolate);
          ASSERT_EQ(actual, expected) << name << " " << width << "x" << height;
        }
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
  for (const auto& [name, form] : TwoDForms()) {
    out[1] = 0;
    form(last, source.As<uint8_t>(), out + 1, 1, 1, 1, 1, 4, 0, 1, 0, 4, 0, 1, 1);
    EXPECT_EQ(out[1], 8) << name;
  }
}

}  // namespace
}  // namespace fennick
