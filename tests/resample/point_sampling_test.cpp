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

using Sample1D = SignatureOf<kSamplePoints1D8>;
using Sample2D = SignatureOf<kSamplePoints2D8>;

// The forms of one tier.
struct SampleForms {
  const char* name;
  Sample1D* oneD;
  Sample2D* twoD;
};
constexpr SampleForms kSseForms{"sse", sse::SamplePoints1D8, sse::SamplePoints2D8};
constexpr SampleForms kAvx2Forms{"avx2", avx2::SamplePoints1D8, avx2::SamplePoints2D8};

// The forms to test: the AVX2 forms where the processor has them.
std::vector<SampleForms> Tiers() {
  std::vector<SampleForms> forms = {kSseForms};
  if (GateOpen(Gate::FastAVX2, ProcessorFeatures())) forms.push_back(kAvx2Forms);
  return forms;
}

// `wideLayouts`: mostly the layouts the wide forms serve (2-D: one channel of
// unit step; 1-D: pixels of up to four channels whose pair fits in eight
// bytes, one step past that; outputs packed in a row), on rows of up to 40 pixels.
bool RunSampleCase(const SweepCase& c, std::mt19937& random, bool twoD, uint16_t interpolate,
                   const SampleForms& forms = kSseForms, bool wideLayouts = false) {
  const bool single = wideLayouts && twoD && random() % 4 != 0;
  const int32_t channels = single ? 1 : 1 + int32_t(random() % 4);
  const int32_t step = channels + int32_t(single                ? 0
                                          : wideLayouts && !twoD ? random() % uint32_t(10 - 2 * channels)
                                                                 : random() % 2);
  const int32_t destinationStep = channels + int32_t(wideLayouts && random() % 2 == 0 ? 0 : random() % 3);
  const uint32_t xlo = random() % 3, xhi = xlo + 1 + random() % (wideLayouts ? 40 : 12), ylo = random() % 3,
                 yhi = ylo + 1 + random() % 5;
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
    forms.twoD(positions.data(), first, actual.First(), c.rows, c.columns, channels, step, source.Stride(),
               actual.Stride(), destinationStep, xlo, xhi, ylo, yhi, interpolate);
    ref::SamplePoints2D8(positions.data(), first, expected.First(), c.rows, c.columns, channels, step,
                         source.Stride(), expected.Stride(), destinationStep, xlo, xhi, ylo, yhi, interpolate);
  } else {
    forms.oneD(positions.data(), first, actual.First(), c.rows, c.columns, channels, source.Stride(), step,
               actual.Stride(), destinationStep, xlo, xhi, interpolate);
    ref::SamplePoints1D8(positions.data(), first, expected.First(), c.rows, c.columns, channels, source.Stride(),
                         step, expected.Stride(), destinationStep, xlo, xhi, interpolate);
  }
  const std::string what = std::string(twoD ? "SamplePoints2D8 " : "SamplePoints1D8 ") + forms.name + " channels " +
                           std::to_string(channels) + " step " + std::to_string(step);
  return test::SamePlanes(actual, expected, c, what.c_str());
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

// The AVX2 forms over the sweep with start alignments 0..31 and rows of 8
// and 16 outputs and around them.
TEST(SamplePoints, WideFormsMatchOracleOverTheSweep) {
  FENNICK_REQUIRE_GATE(Gate::FastAVX2);
  test::StartedHost();
  test::SweepOptions options;
  options.blockLengths = {8, 16};
  options.maxAlignment = 32;
  test::ForEachSweepCase(options, [&](const SweepCase& c, std::mt19937& random) {
    for (bool twoD : {false, true})
      for (uint16_t interpolate : {uint16_t(0), uint16_t(1), uint16_t(0x8000)})
        if (!RunSampleCase(c, random, twoD, interpolate, kAvx2Forms, true)) return false;
    return true;
  });
}

// Every interpolation a + f (b - a) of every form, for all a, b and f: a row
// a, b, b, ... sampled at all 256 fractions past a (1-D and 2-D), and the same
// down a column.
TEST(SamplePoints, EveryInterpolationOfEveryForm) {
  test::StartedHost();
  std::vector<uint32_t> along, across, down;
  for (uint32_t f = 0; f < 256; ++f) {
    along.push_back(128 + (f << 8));
    across.insert(across.end(), {128 + (f << 8), 128});
    down.insert(down.end(), {128, 128 + (f << 8)});
  }
  for (const auto& [name, oneD, form] : Tiers())
    for (int32_t a = 0; a < 256; ++a)
      for (int32_t b = 0; b < 256; ++b) {
        uint8_t row[8];
        std::memset(row, b, sizeof row);
        row[0] = uint8_t(a);
        const uint8_t column[8] = {uint8_t(a), 0, 0, 0, uint8_t(b), 0, 0, 0};
        uint8_t actual[256], expected[256];
        oneD(along.data(), row, actual, 1, 256, 1, 0, 1, 0, 1, 0, 8, 1);
        ref::SamplePoints1D8(along.data(), row, expected, 1, 256, 1, 0, 1, 0, 1, 0, 8, 1);
        ASSERT_EQ(std::memcmp(actual, expected, 256), 0) << name << " along " << a << " " << b;
        form(across.data(), row, actual, 1, 256, 1, 1, 4, 0, 1, 0, 4, 0, 1, 1);
        ref::SamplePoints2D8(across.data(), row, expected, 1, 256, 1, 1, 4, 0, 1, 0, 4, 0, 1, 1);
        ASSERT_EQ(std::memcmp(actual, expected, 256), 0) << name << " across " << a << " " << b;
        form(down.data(), column, actual, 1, 256, 1, 1, 4, 0, 1, 0, 4, 0, 2, 1);
        ref::SamplePoints2D8(down.data(), column, expected, 1, 256, 1, 1, 4, 0, 1, 0, 4, 0, 2, 1);
        ASSERT_EQ(std::memcmp(actual, expected, 256), 0) << name << " down " << a << " " << b;
      }
}

// Rows ending at a guard page (and starting after one): positions anywhere
// on the row, on its last pixel, read nothing outside its pixels; layouts of
// the wide form and past it, rows shorter and longer than its eight bytes.
TEST(SamplePoints, OneDimensionalFormsReadOnlyTheRow) {
  test::StartedHost();
  std::mt19937 random(4);
  for (const auto& [name, form, twoD] : Tiers())
    for (auto [channels, step] : {std::pair{1, 1}, {3, 3}, {4, 4}, {2, 5}, {3, 4}, {1, 7}, {4, 5}})
      for (int32_t width : {1, 3, 8, 33})
        for (bool atEnd : {true, false})
          for (uint16_t interpolate : {uint16_t(0), uint16_t(1)}) {
            std::vector<uint8_t> row(size_t((width - 1) * step + channels));
            for (uint8_t& v : row) v = uint8_t(random());
            test::GuardedArray guarded(row, atEnd);
            const int32_t count = 37;
            std::vector<uint32_t> positions;
            for (int32_t i = 0; i < count; ++i)
              positions.push_back(RandomPosition(random, 0, uint32_t(width), interpolate != 0));
            std::vector<uint8_t> actual(size_t(count * channels), 7), expected(actual);
            form(positions.data(), guarded.As<uint8_t>(), actual.data(), 1, count, channels, 0, step, 0, channels, 0,
                 uint32_t(width), interpolate);
            ref::SamplePoints1D8(positions.data(), row.data(), expected.data(), 1, count, channels, 0, step, 0,
                                 channels, 0, uint32_t(width), interpolate);
            ASSERT_EQ(actual, expected) << name << " " << channels << " channels, step " << step << ", " << width;
          }
}

// Grids ending at a guard page (and starting after one): positions anywhere
// in the grid, on its last row and column, read nothing outside it.
TEST(SamplePoints, TwoDimensionalFormsReadOnlyTheGrid) {
  test::StartedHost();
  std::mt19937 random(3);
  for (const auto& [name, oneD, form] : Tiers())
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
  for (const auto& [name, oneD, form] : Tiers()) {
    out[0] = 0;
    oneD(last, source.As<uint8_t>(), out, 1, 1, 1, 0, 1, 0, 1, 0, 4, 1);
    EXPECT_EQ(out[0], 8) << name;
    out[1] = 0;
    form(last, source.As<uint8_t>(), out + 1, 1, 1, 1, 1, 4, 0, 1, 0, 4, 0, 1, 1);
    EXPECT_EQ(out[1], 8) << name;
  }
}

}  // namespace
}  // namespace fennick
