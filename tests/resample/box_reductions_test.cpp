// Box reductions against their oracles over the sweep, the stated values, and
// the hand-back of wide outputs to the host.
#include <gtest/gtest.h>

#include "host/substitute_host.h"
#include "reference/resample_reference.h"
#include "resample/resample_routines.h"
#include "resample_test_support.h"
#include "support/sweep.h"
#include "support/upper_state.h"

namespace fennick {
namespace {

using test::SweepCase;
using test::TestPlane;

using RowRuns = SignatureOf<kAverageRowRuns8>;
using Boxes = SignatureOf<kBoxReduce8>;

// A form to test with the sweep it gets: 256-bit forms start at every
// alignment 0..31 and get rows around two strips of 32 samples.
template <class F>
struct Form {
  const char* name;
  F* routine;
  bool wide;
};

template <class F>
std::vector<Form<F>> Forms(F* narrow, F* wide) {
  std::vector<Form<F>> forms = {{"sse", narrow, false}};
  if (GateOpen(Gate::FastAVX2, ProcessorFeatures())) forms.push_back({"avx2", wide, true});
  return forms;
}
std::vector<Form<RowRuns>> RowRunForms() { return Forms<RowRuns>(sse2::AverageRowRuns8, avx2::AverageRowRuns8); }
std::vector<Form<Boxes>> BoxForms() { return Forms<Boxes>(sse::BoxReduce8, avx2::BoxReduce8); }

// Calls a form, checking afterwards that a 256-bit one left the upper halves clean.
template <class F, class... A>
void Call(const Form<F>& form, A... arguments) {
  form.routine(arguments...);
  if (form.wide) test::ExpectUpperStateClean(form.name);
}

template <class F>
test::SweepOptions SweepFor(const Form<F>& form, int32_t block) {
  test::SweepOptions options;
  options.blockLengths = form.wide ? std::vector<int32_t>{block, 32} : std::vector<int32_t>{block};
  options.maxAlignment = form.wide ? 32 : 16;
  return options;
}

// `run(out, oracle)` of the form (oracle false) and of its oracle (true) into
// copies of one randomly filled plane, compared.
template <class Run>
bool MatchesOracle(const SweepCase& c, std::mt19937& random, TestPlane actual, const char* name, Run run) {
  actual.FillRandom(random);
  TestPlane expected = actual;
  run(actual, false);
  run(expected, true);
  return test::SamePlanes(actual, expected, c, name);
}

TEST(AverageRowRuns8, MatchesOracleOverTheSweep) {
  test::StartedHost();
  for (const auto& form : RowRunForms())
    test::ForEachSweepCase(SweepFor(form, 16), [&](const SweepCase& c, std::mt19937& random) {
      std::vector<uint32_t> runs;
      int32_t sourceRows = 0;
      for (int32_t r = 0; r < c.rows; ++r) sourceRows += int32_t(runs.emplace_back(random() % 6));
      TestPlane source(1, sourceRows, c.columns, c.gapBytes, c.Alignment(0), c.negativeStride);
      source.FillSamples<uint8_t>(random, random() % 2 ? 250 : 0, 255);
      return MatchesOracle(c, random, TestPlane(c, 1), form.name, [&](TestPlane& out, bool oracle) {
        if (oracle)
          ref::AverageRowRuns8(source.First(), out.First(), c.rows, c.columns, runs.data(), source.Stride(), out.Stride());
        else
          Call(form, source.First(), out.First(), c.rows, c.columns, runs.data(), source.Stride(), out.Stride());
      });
    });
}

// Runs longer than the rows summed in 16-bit lanes at a time, all samples 255
// (the largest column sums) or random, over widths around the strips.
TEST(AverageRowRuns8, LongRuns) {
  test::StartedHost();
  std::mt19937 random(3);
  for (const auto& form : RowRunForms())
    for (uint32_t run : {127u, 128u, 129u, 256u, 300u})
      for (bool white : {true, false}) {
        if (test::ReducedSweep() && run % 2 == 0) continue;
        const int32_t width = 53, stride = width + 3;
        const uint32_t runs[2] = {run, 1 + run / 2};
        std::vector<uint8_t> source(size_t(stride) * (runs[0] + runs[1]), 255);
        if (!white)
          for (uint8_t& b : source) b = uint8_t(random());
        std::vector<uint8_t> actual(size_t(2) * width), expected(actual.size());
        Call(form, source.data(), actual.data(), 2, width, runs, stride, width);
        ref::AverageRowRuns8(source.data(), expected.data(), 2, width, runs, stride, width);
        ASSERT_EQ(actual, expected) << form.name << " runs of " << run << (white ? " white" : " random");
      }
}

// Row runs read exactly their rows: the source ends right at a guard page or
// starts right after one, the last strip flush against it.
TEST(AverageRowRuns8, ReadsOnlyTheRuns) {
  test::StartedHost();
  std::mt19937 random(4);
  for (const auto& form : RowRunForms())
    for (int32_t width : {1, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65})
      for (bool atEnd : {true, false}) {
        const uint32_t runs[2] = {2, 3};
        std::vector<uint8_t> bytes(size_t(width) * 5);
        for (uint8_t& b : bytes) b = uint8_t(random());
        std::vector<uint8_t> expected(size_t(2) * width);
        test::GuardedArray source(bytes, atEnd), actual(expected, atEnd);
        Call(form, source.As<uint8_t>(), actual.As<uint8_t>(), 2, width, runs, width, width);
        ref::AverageRowRuns8(bytes.data(), expected.data(), 2, width, runs, width, width);
        ASSERT_EQ(std::memcmp(actual.As<uint8_t>(), expected.data(), expected.size()), 0)
            << form.name << " " << width << " columns";
      }
}

TEST(BoxReduce8, MatchesOracleOverTheSweep) {
  test::StartedHost();
  for (const auto& form : BoxForms())
    test::ForEachSweepCase(SweepFor(form, 8), [&](const SweepCase& c, std::mt19937& random) {
      // Unit steps with box widths of 1, 2, 4 and 8 take the strip path.
      constexpr uint32_t kBoxWidths[] = {1, 2, 3, 4, 5, 8};
      const uint32_t boxWidth = kBoxWidths[random() % 6], boxHeight = 1 + random() % 3;
      const int32_t step = random() % 2 ? 1 : 2 + int32_t(random() % 2), destinationStep = 1 + int32_t(random() % 2);
      TestPlane source(1, c.rows * int32_t(boxHeight), c.columns * int32_t(boxWidth) * step, c.gapBytes,
                       c.Alignment(0), c.negativeStride);
      source.FillSamples<uint8_t>(random, 0, 255);
      const TestPlane plane(1, c.rows, c.columns * destinationStep, c.gapBytes, c.Alignment(1), !c.negativeStride);
      return MatchesOracle(c, random, plane, form.name, [&](TestPlane& out, bool oracle) {
        const auto rows = uint32_t(c.rows), columns = uint32_t(c.columns);
        if (oracle)
          ref::BoxReduce8(source.First(), out.First(), rows, columns, source.Stride(), step, out.Stride(), destinationStep,
                          boxWidth, boxHeight);
        else
          Call(form, source.First(), out.First(), rows, columns, source.Stride(), step, out.Stride(), destinationStep,
               boxWidth, boxHeight);
      });
    });
}

// Boxes taller than the rows summed in 16-bit lanes at a time, all samples
// 255 (the largest column sums) or random, for the strip widths and one other.
TEST(BoxReduce8, TallBoxes) {
  test::StartedHost();
  std::mt19937 random(5);
  for (const auto& form : BoxForms())
    for (uint32_t boxWidth : {1u, 2u, 3u, 4u, 8u})
      for (uint32_t boxHeight : {127u, 128u, 129u, 256u, 300u})
        for (bool white : {true, false}) {
          if (test::ReducedSweep() && boxHeight % 2 == 0) continue;
          const uint32_t width = 71, rows = 2;
          const int32_t stride = int32_t(width * boxWidth) + 3;
          std::vector<uint8_t> source(size_t(stride) * rows * boxHeight, 255);
          if (!white)
            for (uint8_t& b : source) b = uint8_t(random());
          std::vector<uint8_t> actual(size_t(rows) * width), expected(actual.size());
          Call(form, source.data(), actual.data(), rows, width, stride, 1, int32_t(width), 1, boxWidth, boxHeight);
          ref::BoxReduce8(source.data(), expected.data(), rows, width, stride, 1, int32_t(width), 1, boxWidth, boxHeight);
          ASSERT_EQ(actual, expected) << form.name << " " << boxWidth << " x " << boxHeight
                                      << (white ? " white" : " random");
        }
}

// Unit-step boxes read exactly their samples: the source starts right after
// and ends right at a guard page, with the last strip flush against it.
TEST(BoxReduce8, ReadsOnlyTheBoxes) {
  test::StartedHost();
  std::mt19937 random(9);
  for (const auto& form : BoxForms())
    for (uint32_t boxWidth : {1u, 2u, 3u, 4u, 8u})
      for (uint32_t width : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 15u, 16u, 17u, 24u, 31u, 32u, 33u, 48u, 65u})
        for (bool atEnd : {true, false}) {
          const uint32_t rows = 2, boxHeight = 3;
          const int32_t stride = int32_t(width * boxWidth);
          std::vector<uint8_t> bytes(size_t(stride) * rows * boxHeight);
          for (uint8_t& b : bytes) b = uint8_t(random());
          std::vector<uint8_t> expected(size_t(rows) * width);
          test::GuardedArray source(bytes, atEnd), actual(expected, atEnd);
          Call(form, source.As<uint8_t>(), actual.As<uint8_t>(), rows, width, stride, 1, int32_t(width), 1, boxWidth,
               boxHeight);
          ref::BoxReduce8(bytes.data(), expected.data(), rows, width, stride, 1, int32_t(width), 1, boxWidth, boxHeight);
          ASSERT_EQ(std::memcmp(actual.As<uint8_t>(), expected.data(), expected.size()), 0)
              << form.name << " " << boxWidth << " wide, " << width << " outputs";
        }
}

// The reciprocal divides every accumulator exactly, for every box size up to 64 x 64.
TEST(BoxReduce8, ReciprocalIsExact) {
  test::StartedHost();
  std::vector<uint8_t> white(64 * 64, 255);
  for (const auto& form : BoxForms())
    for (uint32_t w = 1; w <= 64; w += test::ReducedSweep() ? 7 : 1)
      for (uint32_t h = 1; h <= 64; h += test::ReducedSweep() ? 5 : 3) {
        uint8_t out = 0, expected = 0;
        for (uint8_t level : {uint8_t(255), uint8_t(1), uint8_t(128)}) {
          std::fill(white.begin(), white.end(), level);
          white[0] = uint8_t(level - 1);
          Call(form, white.data(), &out, 1u, 1u, 64, 1, 1, 1, w, h);
          ref::BoxReduce8(white.data(), &expected, 1, 1, 64, 1, 1, 1, w, h);
          ASSERT_EQ(out, expected) << form.name << " " << w << " x " << h << " level " << int(level);
        }
      }
}

TEST(BoxReductions, StatedValues) {
  test::StartedHost();
  for (const auto& form : BoxForms()) {
    const uint8_t box[2][2] = {{1, 2}, {3, 4}};
    uint8_t out = 0;
    Call(form, &box[0][0], &out, 1u, 1u, 2, 1, 1, 1, 2u, 2u);
    EXPECT_EQ(out, 3) << form.name;
  }
  for (const auto& form : RowRunForms()) {
    const uint8_t rows[3][32] = {{255, 0}, {255, 0}, {255, 1}};
    uint8_t averaged[2][32];
    std::memset(averaged, 9, sizeof averaged);
    const uint32_t runs[2] = {0, 3};
    Call(form, &rows[0][0], &averaged[0][0], 2, 32, runs, 32, 32);
    EXPECT_EQ(averaged[0][0], 9) << form.name;  // a run of 0 leaves its row untouched
    EXPECT_EQ(averaged[1][0], 255) << form.name;
    EXPECT_EQ(averaged[1][1], 0) << form.name;  // (1 + 1) x 5592405 >> 24
  }
}

// An output width above kBoxReduceMaxWidth goes, with all ten arguments, to the host's own routine.
TEST(BoxReduce8, HandsWideOutputsToTheHost) {
  test::StartedHost();
  for (const auto& form : BoxForms()) {
    host::ClearRecords();
    const auto* source = reinterpret_cast<const uint8_t*>(uintptr_t(0x1000));
    auto* destination = reinterpret_cast<uint8_t*>(uintptr_t(0x2000));
    Call(form, source, destination, 3u, kBoxReduceMaxWidth + 1, -7, 2, 9, 3, 4u, 5u);
    const auto calls = host::Calls();
    ASSERT_EQ(calls.size(), 1u) << form.name;
    EXPECT_EQ(calls[0].code, test::kRsmp);
    EXPECT_EQ(calls[0].slot, kBoxReduce8.slot);
    const uint64_t expected[10] = {0x1000, 0x2000, 3, kBoxReduceMaxWidth + 1, uint32_t(-7), 2, 9, 3, 4, 5};
    // 32-bit arguments arrive in the low half of their word.
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(i < 2 ? calls[0].args[i] : uint32_t(calls[0].args[i]), expected[i]) << form.name << " argument " << i + 1;
  }
}

}  // namespace
}  // namespace fennick
