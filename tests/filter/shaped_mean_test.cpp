// Shaped-kernel mean against the full weighted sum at every output, for
// kernels with matching spans and difference lists (3 x 3 kernels summed
// directly among them); degenerate kernels copied through the live rectangle
// copy, accumulators cleared per row, pieces; every form on this processor.
#include <gtest/gtest.h>

#include "filter/filter_routines.h"
#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "filter_means_test_support.h"
#include "support/shaped_kernel.h"
#include "support/upper_state.h"
#include "reference/filter_means_reference.h"

namespace fennick {
namespace {

using test::Disc;
using Kernel = test::ShapedKernelDescription;

std::vector<uint8_t> RandomShape(int32_t rows, int32_t columns, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> weights(size_t(rows) * columns);
  for (uint8_t& w : weights) w = random() % 3 == 0 ? 0 : uint8_t(random());
  return weights;
}

uint32_t Sum(const std::vector<uint8_t>& weights) {
  uint32_t sum = 0;
  for (uint8_t w : weights) sum += w;
  return sum;
}

// Kernels of many shapes: the single weight, a disc, random weights (odd and
// even sizes), weights of 255, a row with a run of zeros inside its span, a
// divisor that is not the weight sum, and one whose changes are too large
// for 32-bit sums. More than 32 pairs need several passes over the columns.
std::vector<std::unique_ptr<Kernel>> Kernels() {
  std::vector<std::unique_ptr<Kernel>> kernels;
  auto add = [&](int32_t rows, int32_t columns, std::vector<uint8_t> weights, uint32_t divisor) {
    kernels.push_back(std::make_unique<Kernel>(rows, columns, std::move(weights), divisor));
  };
  add(1, 1, {1}, 1);
  add(7, 7, Disc(3), Sum(Disc(3)));
  add(5, 4, RandomShape(5, 4, 1), Sum(RandomShape(5, 4, 1)));
  add(3, 6, std::vector<uint8_t>(18, 255), 18 * 255);
  add(2, 13, {9, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 7, 7, 7, 7, 0, 0, 0, 0}, 41);
  add(4, 9, RandomShape(4, 9, 2), 1000);
  add(21, 21, Disc(10), Sum(Disc(10)));  // 42 pairs
  // 255 and 0 alternating: changes of 69000 in all, gathered in 64 bits.
  std::vector<uint8_t> checkerboard(16 * 17);
  for (size_t i = 0; i < checkerboard.size(); ++i) checkerboard[i] = (i / 17 + i % 17) % 2 ? 255 : 0;
  add(16, 17, checkerboard, Sum(checkerboard));
  // 3 x 3 kernels, summed directly where the list matches the weights: the
  // box, the plus (zero corners: rows read from their second column), weights
  // of 255, random weights, zero outer rows, a lone weight, all zeros, a
  // power-of-two divisor, the divisors 2 and 2^31 and, not summed directly,
  // the divisor 1.
  add(3, 3, std::vector<uint8_t>(9, 1), 9);
  add(3, 3, Disc(1), Sum(Disc(1)));
  add(3, 3, std::vector<uint8_t>(9, 255), 9 * 255);
  add(3, 3, RandomShape(3, 3, 3), Sum(RandomShape(3, 3, 3)));
  add(3, 3, {0, 0, 0, 1, 2, 1, 0, 0, 0}, 4);
  add(3, 3, {0, 0, 0, 0, 0, 7, 0, 0, 0}, 7);
  add(3, 3, std::vector<uint8_t>(9, 0), 5);
  add(3, 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16);
  add(3, 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 2);
  add(3, 3, {255, 0, 255, 0, 255, 0, 255, 0, 255}, uint32_t(1) << 31);
  add(3, 3, {0, 1, 0, 1, 1, 1, 0, 1, 0}, 1);
  return kernels;
}

// The forms on this processor: SSE2, and AVX2 where the processor has it.
struct Form {
  const char* name;
  SignatureOf<kShapedMean16>* routine;
};
std::vector<Form> Forms() {
  std::vector<Form> forms = {{"sse2", sse2::ShapedMean16}};
  if (GateOpen(Gate::FastAVX2, ProcessorFeatures())) forms.push_back({"avx2", avx2::ShapedMean16});
  return forms;
}

test::WindowedRoutine<uint16_t> Shaped(const Kernel& k, const Form& form) {
  const int32_t h = k.Rows(), w = k.Columns();
  return {k.Name() + " (" + form.name + ")", {h / 2, w / 2, h - 1 - h / 2, w - 1 - w / 2},
          [&k, form](const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t rows, int32_t columns) {
            form.routine(s, d, rows, columns, ss, ds, k.Record());
            test::ExpectUpperStateClean(form.name);
          },
          [&k](const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t rows, int32_t columns) {
            ref::ShapedMean16(s, d, rows, columns, ss, ds, k.Rows(), k.Columns(), k.Weights(), k.Divisor());
          }};
}

class ShapedMean : public ::testing::Test {
 protected:
  void SetUp() override { test::StartedHost(); }
};

// Widths up to 1000 span two pieces of 512 columns; the widths around 8 and
// 16 reach the first and the moved-back last vector of the direct sums, at
// every start alignment of a 256-bit vector.
TEST_F(ShapedMean, MatchesTheWeightedWindowSums) {
  test::SweepOptions options;
  options.blockLengths = {8, 16};
  options.maxAlignment = 32;
  options.extraWidths = {2, 4, 511, 512, 513};
  for (const Form& form : Forms())
    for (const auto& k : Kernels()) test::SweepAgainstOracle(options, Shaped(*k, form));
}

TEST_F(ShapedMean, ConstantSourceGivesTheConstant) {
  for (const auto& k : Kernels()) {
    if (k->Divisor() != Sum(std::vector<uint8_t>(k->Weights(), k->Weights() + k->Rows() * k->Columns())))
      continue;  // not the weight sum
    const int32_t columns = 600, rows = 4;
    const int32_t side = columns + k->Columns(), height = rows + k->Rows();
    for (uint16_t value : {0, 1, 32768, 65535}) {
      std::vector<uint16_t> source(size_t(side) * height, value), out(size_t(columns) * rows, 7);
      for (const Form& form : Forms()) {
        std::fill(out.begin(), out.end(), 7);
        form.routine(source.data() + k->Rows() / 2 * side + k->Columns() / 2, out.data(), rows, columns, 2 * side,
                     2 * columns, k->Record());
        EXPECT_EQ(out, std::vector<uint16_t>(out.size(), value)) << k->Name() << " (" << form.name << ") value " << value;
      }
    }
  }
}

TEST_F(ShapedMean, GuardPagesAndThreads) {
  for (const Form& form : Forms())
    for (const auto& k : Kernels()) {
      for (int32_t columns : {1, 4, 7, 8, 9, 15, 16, 17, 513, 1100})
        test::RunBetweenGuardPages(Shaped(*k, form), 3, columns);
      test::RunOnFourThreads(Shaped(*k, form), 16, 600);
    }
}

// The accumulators of each output row are cleared through the live byte fill:
// 8 bytes per column of the piece (512 columns at most), on the directly
// summed 3 x 3 kernels too.
TEST_F(ShapedMean, ClearsTheAccumulatorsOncePerRowAndPiece) {
  test::ScopedLiveSlot fill(Suite::Memory, 3, test::RecordByteFill);
  const Kernel disc(7, 7, Disc(3), Sum(Disc(3))), box(3, 3, std::vector<uint8_t>(9, 1), 9);
  std::vector<uint16_t> source(size_t(1106) * 9), out(size_t(1100) * 3);
  for (const Form& form : Forms())
    for (const Kernel* k : {&disc, &box}) {
      test::gRecordedCalls.clear();
      form.routine(source.data() + 3 * 1106 + 3, out.data(), 3, 1100, 2 * 1106, 2 * 1100, k->Record());
      ASSERT_EQ(test::gRecordedCalls.size(), 9u) << k->Name() << " (" << form.name << ")";
      for (size_t call = 0; call < 9; ++call) {
        EXPECT_EQ(test::gRecordedCalls[call][1], call < 6 ? 8u * 512 : 8u * 76) << "call " << call;
        EXPECT_EQ(test::gRecordedCalls[call][2], 0u);
      }
    }
}

// Pairs of the list split into several at one offset, and pairs of change 0
// far outside the window, leave the sums those of the weights. Rows too short
// for the direct sums read the samples of every listed pair, so the source
// reaches the column of the pair at 900 too.
TEST_F(ShapedMean, SplitAndEmptyChangesOfA3x3KernelSumTheWeights) {
  Kernel k(3, 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16);
  k.ReplaceDifferences({4, 0, -1, 1, -1, 2, 1, 3, 1,                        // row 0 as the weights give it
                        7, 0, -1, 0, -1, 1, -2, 2, 3, 2, -1, 3, 2, 900, 0,  // row 1 split, and 0 at 900
                        4, 0, -1, 1, -1, 2, 1, 3, 1});
  test::SweepOptions options;
  options.blockLengths = {16};
  options.maxAlignment = 32;
  for (const Form& form : Forms()) {
    test::WindowedRoutine<uint16_t> routine = Shaped(k, form);
    routine.margin.right = 900 - 1;
    test::SweepAgainstOracle(options, routine);
  }
}

// A 3 x 3 list that does not match the weights: the first output is the
// weighted sum over the spans, every further one adds the listed changes.
TEST_F(ShapedMean, MismatchedListsOf3x3KernelsKeepTheIncrementalSums) {
  const std::vector<uint8_t> weights = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  Kernel k(3, 3, weights, 9);
  const std::vector<int16_t> list = {2, 0, -1, 3, 1, 2, 0, -2, 3, 1, 2, 0, -1, 3, 2};
  k.ReplaceDifferences(list);
  constexpr int32_t kRows = 2, kColumns = 40, kSide = kColumns + 2;
  std::vector<uint16_t> source(size_t(kSide) * (kRows + 2)), out(size_t(kRows) * kColumns);
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint16_t(i * 2654435761u >> 9);
  for (const Form& form : Forms()) {
    form.routine(source.data() + kSide + 1, out.data(), kRows, kColumns, 2 * kSide, 2 * kColumns, k.Record());
    for (int32_t y = 0; y < kRows; ++y) {
      auto sample = [&](int32_t i, int32_t j) { return uint64_t(source[size_t(y + i) * kSide + j]); };
      uint64_t running = 9 / 2;
      for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j) running += weights[size_t(i) * 3 + j] * sample(i, j);
      for (int32_t x = 0; x < kColumns; ++x) {
        if (x > 0)
          for (size_t at = 0, i = 0; i < 3; ++i) {
            const int32_t count = list[at++];
            for (int32_t p = 0; p < count; ++p, at += 2)
              running += uint64_t(int64_t(list[at + 1]) * int64_t(sample(int32_t(i), x - 1 + list[at])));
          }
        EXPECT_EQ(out[size_t(y) * kColumns + x], uint16_t(running / 9)) << form.name << " " << y << ", " << x;
      }
    }
  }
}

// What the test put into the live rectangle copy received.
void RecordRectCopy(const void* s, void* d, int32_t rows, int32_t rowBytes, int32_t sourceStride,
                    int32_t destinationStride) {
  test::gRecordedCalls.push_back({test::Address(s), test::Address(d), uint64_t(int64_t(rows)),
                                  uint64_t(int64_t(rowBytes)), uint64_t(int64_t(sourceStride)),
                                  uint64_t(int64_t(destinationStride))});
}

std::vector<uint64_t> RectCall(const void* s, const void* d, int64_t rows, int64_t rowBytes, int64_t ss, int64_t ds) {
  return {test::Address(s), test::Address(d), uint64_t(rows), uint64_t(rowBytes), uint64_t(ss), uint64_t(ds)};
}

// T = 0, W < 1 or H < 1: the block under the first window's origin goes to
// the live rectangle copy, once per piece, and nothing is computed (the
// addresses point nowhere).
TEST_F(ShapedMean, DegenerateKernelsAreCopied) {
  test::ScopedLiveSlot copy(Suite::Memory, 1, RecordRectCopy);
  test::ScopedLiveSlot fill(Suite::Memory, 3, test::RecordByteFill);
  const auto* s = reinterpret_cast<const uint16_t*>(uintptr_t(0x1000000));
  auto* d = reinterpret_cast<uint16_t*>(uintptr_t(0x2000000));
  const struct {
    int32_t rows, columns;
    uint32_t divisor;
  } kCases[] = {{3, 3, 0}, {0, 3, 9}, {3, 0, 9}, {2, -4, 9}, {0, 0, 0}};
  for (const auto& k : kCases) {
    const Kernel kernel(k.rows, std::max(k.columns, 0), std::vector<uint8_t>(size_t(k.rows) * std::max(k.columns, 0), 1),
                        k.divisor);
    ShapedKernel description = *kernel.Record()->kernel;
    description.columns = k.columns;
    const ShapedMeanRecord record{{}, &description};
    test::gRecordedCalls.clear();
    sse2::ShapedMean16(s, d, 40, 1100, 4000, -3000, &record);
    const int64_t origin = -int64_t(k.rows / 2) * 2000 - (k.columns >> 1);
    const test::CallList expected = {RectCall(s + origin, d, 40, 1024, 4000, -3000),
                                     RectCall(s + origin + 512, d + 512, 40, 1024, 4000, -3000),
                                     RectCall(s + origin + 1024, d + 1024, 40, 152, 4000, -3000)};
    EXPECT_EQ(test::gRecordedCalls, expected) << k.rows << " x " << k.columns << " / " << k.divisor;
  }
}

// The rectangle copy counts rows in 16 bits: taller blocks are copied in
// bands of 32767 rows.
TEST_F(ShapedMean, TallDegenerateBlocksAreCopiedInBands) {
  const Kernel kernel(1, 1, {1}, 0);
  {
    test::ScopedLiveSlot copy(Suite::Memory, 1, RecordRectCopy);
    const auto* s = reinterpret_cast<const uint16_t*>(uintptr_t(0x1000000));
    auto* d = reinterpret_cast<uint16_t*>(uintptr_t(0x2000000));
    test::gRecordedCalls.clear();
    sse2::ShapedMean16(s, d, 70000, 3, 8, 6, kernel.Record());
    const test::CallList expected = {RectCall(s, d, 32767, 6, 8, 6),
                                     RectCall(s + 4 * 32767, d + 3 * 32767, 32767, 6, 8, 6),
                                     RectCall(s + 4 * 65534, d + 3 * 65534, 4466, 6, 8, 6)};
    EXPECT_EQ(test::gRecordedCalls, expected);
  }
  // Through the installed copy the whole block arrives.
  std::vector<uint16_t> source(size_t(40000) * 4), out(size_t(40000) * 3, 0);
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint16_t(i * 2654435761u >> 7);
  sse2::ShapedMean16(source.data(), out.data(), 40000, 3, 8, 6, kernel.Record());
  for (int32_t y = 0; y < 40000; y += 997)
    for (int32_t x = 0; x < 3; ++x) ASSERT_EQ(out[size_t(y) * 3 + x], source[size_t(y) * 4 + x]) << y;
  EXPECT_EQ(out[size_t(39999) * 3 + 2], source[size_t(39999) * 4 + 2]);
}

}  // namespace
}  // namespace fennick
