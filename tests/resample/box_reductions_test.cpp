// Box reductions against their oracles over the sweep, the stated values, and
// the hand-back of wide outputs to the host.
#include <gtest/gtest.h>

#include "host/substitute_host.h"
#include "reference/resample_reference.h"
#include "resample/resample_routines.h"
#include "resample_test_support.h"
#include "support/sweep.h"

namespace fennick {
namespace {

using test::SweepCase;
using test::TestPlane;

TEST(AverageRowRuns8, MatchesOracleOverTheSweep) {
  test::StartedHost();
  test::SweepOptions options;
  options.blockLengths = {16};
  test::ForEachSweepCase(options, [&](const SweepCase& c, std::mt19937& random) {
    std::vector<uint32_t> runs;
    int32_t sourceRows = 0;
    for (int32_t r = 0; r < c.rows; ++r) sourceRows += int32_t(runs.emplace_back(random() % 6));
    TestPlane source(1, sourceRows, c.columns, c.gapBytes, c.Alignment(0), c.negativeStride);
    source.FillSamples<uint8_t>(random, random() % 2 ? 250 : 0, 255);
    TestPlane actual(c, 1);
    actual.FillRandom(random);
    TestPlane expected = actual;
    sse2::AverageRowRuns8(source.First(), actual.First(), c.rows, c.columns, runs.data(), source.Stride(), actual.Stride());
    ref::AverageRowRuns8(source.First(), expected.First(), c.rows, c.columns, runs.data(), source.Stride(),
                         expected.Stride());
    return test::SamePlanes(actual, expected, c, "AverageRowRuns8");
  });
}

TEST(BoxReduce8, MatchesOracleOverTheSweep) {
  test::StartedHost();
  test::SweepOptions options;
  options.blockLengths = {8};
  test::ForEachSweepCase(options, [&](const SweepCase& c, std::mt19937& random) {
    // Unit steps with box widths of 1, 2, 4 and 8 take the strip path.
    constexpr uint32_t kBoxWidths[] = {1, 2, 3, 4, 5, 8};
    const uint32_t boxWidth = kBoxWidths[random() % 6], boxHeight = 1 + random() % 3;
    const int32_t step = random() % 2 ? 1 : 2 + int32_t(random() % 2), destinationStep = 1 + int32_t(random() % 2);
    TestPlane source(1, c.rows * int32_t(boxHeight), c.columns * int32_t(boxWidth) * step, c.gapBytes,
                     c.Alignment(0), c.negativeStride);
    source.FillSamples<uint8_t>(random, 0, 255);
    TestPlane actual(1, c.rows, c.columns * destinationStep, c.gapBytes, c.Alignment(1), !c.negativeStride);
    actual.FillRandom(random);
    TestPlane expected = actual;
    sse::BoxReduce8(source.First(), actual.First(), uint32_t(c.rows), uint32_t(c.columns), source.Stride(), step,
               actual.Stride(), destinationStep, boxWidth, boxHeight);
    ref::BoxReduce8(source.First(), expected.First(), uint32_t(c.rows), uint32_t(c.columns), source.Stride(), step,
                    expected.Stride(), destinationStep, boxWidth, boxHeight);
    return test::SamePlanes(actual, expected, c, "BoxReduce8");
  });
}

// Boxes taller than the rows summed in 16-bit lanes at a time, all samples
// 255 (the largest column sums) or random, for the strip widths and one other.
TEST(BoxReduce8, TallBoxes) {
  test::StartedHost();
  std::mt19937 random(5);
  for (uint32_t boxWidth : {1u, 2u, 3u, 4u, 8u})
    for (uint32_t boxHeight : {127u, 128u, 129u, 256u, 300u})
      for (bool white : {true, false}) {
        if (test::ReducedSweep() && boxHeight % 2 == 0) continue;
        const uint32_t width = 19, rows = 2;
        const int32_t stride = int32_t(width * boxWidth) + 3;
        std::vector<uint8_t> source(size_t(stride) * rows * boxHeight, 255);
        if (!white)
          for (uint8_t& b : source) b = uint8_t(random());
        std::vector<uint8_t> actual(size_t(rows) * width), expected(actual.size());
        sse::BoxReduce8(source.data(), actual.data(), rows, width, stride, 1, int32_t(width), 1, boxWidth, boxHeight);
        ref::BoxReduce8(source.data(), expected.data(), rows, width, stride, 1, int32_t(width), 1, boxWidth, boxHeight);
        ASSERT_EQ(actual, expected) << boxWidth << " x " << boxHeight << (white ? " white" : " random");
      }
}

// Unit-step boxes read exactly their samples: the source starts right after
// and ends right at a guard page, with the last strip flush against it.
TEST(BoxReduce8, ReadsOnlyTheBoxes) {
  test::StartedHost();
  std::mt19937 random(9);
  for (uint32_t boxWidth : {1u, 2u, 3u, 4u, 8u})
    for (uint32_t width : {1u, 2u, 3u, 4u, 7u, 8u, 15u, 16u, 17u, 33u})
      for (bool atEnd : {true, false}) {
        const uint32_t rows = 2, boxHeight = 3;
        const int32_t stride = int32_t(width * boxWidth);
        std::vector<uint8_t> bytes(size_t(stride) * rows * boxHeight);
        for (uint8_t& b : bytes) b = uint8_t(random());
        std::vector<uint8_t> expected(size_t(rows) * width);
        test::GuardedArray source(bytes, atEnd), actual(expected, atEnd);
        sse::BoxReduce8(source.As<uint8_t>(), actual.As<uint8_t>(), rows, width, stride, 1, int32_t(width), 1, boxWidth,
                   boxHeight);
        ref::BoxReduce8(bytes.data(), expected.data(), rows, width, stride, 1, int32_t(width), 1, boxWidth, boxHeight);
        ASSERT_EQ(std::memcmp(actual.As<uint8_t>(), expected.data(), expected.size()), 0)
            << boxWidth << " wide, " << width << " outputs";
      }
}

// The reciprocal divides every accumulator exactly, for every box size up to 64 x 64.
TEST(BoxReduce8, ReciprocalIsExact) {
  test::StartedHost();
  std::vector<uint8_t> white(64 * 64, 255);
  for (uint32_t w = 1; w <= 64; w += test::ReducedSweep() ? 7 : 1)
    for (uint32_t h = 1; h <= 64; h += test::ReducedSweep() ? 5 : 3) {
      uint8_t out = 0, expected = 0;
      for (uint8_t level : {uint8_t(255), uint8_t(1), uint8_t(128)}) {
        std::fill(white.begin(), white.end(), level);
        white[0] = uint8_t(level - 1);
        sse::BoxReduce8(white.data(), &out, 1, 1, 64, 1, 1, 1, w, h);
        ref::BoxReduce8(white.data(), &expected, 1, 1, 64, 1, 1, 1, w, h);
        ASSERT_EQ(out, expected) << w << " x " << h << " level " << int(level);
      }
    }
}

TEST(BoxReductions, StatedValues) {
  test::StartedHost();
  const uint8_t box[2][2] = {{1, 2}, {3, 4}};
  uint8_t out = 0;
  sse::BoxReduce8(&box[0][0], &out, 1, 1, 2, 1, 1, 1, 2, 2);
  EXPECT_EQ(out, 3);
  const uint8_t rows[3][16] = {{255, 0}, {255, 0}, {255, 1}};
  uint8_t averaged[2][16];
  std::memset(averaged, 9, sizeof averaged);
  const uint32_t runs[2] = {0, 3};
  sse2::AverageRowRuns8(&rows[0][0], &averaged[0][0], 2, 16, runs, 16, 16);
  EXPECT_EQ(averaged[0][0], 9);  // a run of 0 leaves its row untouched
  EXPECT_EQ(averaged[1][0], 255);
  EXPECT_EQ(averaged[1][1], 0);  // (1 + 1) x 5592405 >> 24
}

// An output width above kBoxReduceMaxWidth goes, with all ten arguments, to the host's own routine.
TEST(BoxReduce8, HandsWideOutputsToTheHost) {
  test::StartedHost();
  host::ClearRecords();
  const auto* source = reinterpret_cast<const uint8_t*>(uintptr_t(0x1000));
  auto* destination = reinterpret_cast<uint8_t*>(uintptr_t(0x2000));
  sse::BoxReduce8(source, destination, 3, kBoxReduceMaxWidth + 1, -7, 2, 9, 3, 4, 5);
  const auto calls = host::Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].code, test::kRsmp);
  EXPECT_EQ(calls[0].slot, kBoxReduce8.slot);
  const uint64_t expected[10] = {0x1000, 0x2000, 3, kBoxReduceMaxWidth + 1, uint32_t(-7), 2, 9, 3, 4, 5};
  // 32-bit arguments arrive in the low half of their word.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(i < 2 ? calls[0].args[i] : uint32_t(calls[0].args[i]), expected[i]) << "argument " << i + 1;
}

}  // namespace
}  // namespace fennick
