// Shaped-kernel mean against the full weighted sum at every output, for
// kernels with matching spans and difference lists; degenerate kernels copied
// through the live rectangle copy, accumulators cleared per row, pieces.
#include <gtest/gtest.h>

#include "filter/filter_routines.h"
#include "filter_means_test_support.h"
#include "reference/filter_means_reference.h"

namespace fennick {
namespace {

// A kernel as the host prepares it: weight rows a few bytes longer than the
// kernel (filled with a pattern), spans from the first to past the last
// non-zero weight of each row, and the difference list d = w[i][o - 1] - w[i][o]
// over o = 0 .. W where it is not zero.
class Kernel {
 public:
  Kernel(int32_t rows, int32_t columns, std::vector<uint8_t> weights, uint32_t divisor)
      : rows_(rows), columns_(columns), weights_(std::move(weights)) {
    const int32_t stride = columns + 3;
    padded_.assign(size_t(std::max(rows, 0)) * std::max(stride, 0), 0xEE);
    for (int32_t i = 0; i < rows; ++i) {
      int32_t first = columns, end = 0;
      const size_t countAt = differences_.size();
      differences_.push_back(0);
      for (int32_t o = 0; o <= columns; ++o) {
        const int32_t change = (o > 0 ? At(i, o - 1) : 0) - (o < columns ? At(i, o) : 0);
        if (change != 0) {
          differences_.insert(differences_.end(), {int16_t(o), int16_t(change)});
          ++differences_[countAt];
        }
        if (o == columns) continue;
        padded_[size_t(i) * stride + o] = At(i, o);
        if (At(i, o) != 0) first = std::min(first, o), end = o + 1;
      }
      spans_.insert(spans_.end(), {uint32_t(std::min(first, end)), uint32_t(end)});
    }
    kernel_ = {uint32_t(rows), columns, uint32_t(stride), 0, padded_.data(), divisor, 0, spans_.data(),
               differences_.data()};
    record_.kernel = &kernel_;
  }
  Kernel(const Kernel&) = delete;
  Kernel& operator=(const Kernel&) = delete;

  const ShapedMeanRecord* Record() const { return &record_; }
  int32_t Rows() const { return rows_; }
  int32_t Columns() const { return columns_; }
  uint32_t Divisor() const { return kernel_.divisor; }
  const uint8_t* Weights() const { return weights_.data(); }
  std::string Name() const {
    return "ShapedMean16 " + std::to_string(rows_) + " x " + std::to_string(columns_) + " / " +
           std::to_string(kernel_.divisor);
  }

 private:
  uint8_t At(int32_t i, int32_t j) const { return weights_[size_t(i) * columns_ + j]; }
  int32_t rows_, columns_;
  std::vector<uint8_t> weights_, padded_;
  std::vector<uint32_t> spans_;
  std::vector<int16_t> differences_;
  ShapedKernel kernel_{};
  ShapedMeanRecord record_{};
};

std::vector<uint8_t> Disc(int32_t radius) {
  const int32_t side = 2 * radius + 1;
  std::vector<uint8_t> weights(size_t(side) * side);
  for (int32_t i = 0; i < side; ++i)
    for (int32_t j = 0; j < side; ++j)
      weights[size_t(i) * side + j] = (i - radius) * (i - radius) + (j - radius) * (j - radius) <= radius * radius;
  return weights;
}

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
  return kernels;
}

test::WindowedRoutine<uint16_t> Shaped(const Kernel& k) {
  const int32_t h = k.Rows(), w = k.Columns();
  return {k.Name(), {h / 2, w / 2, h - 1 - h / 2, w - 1 - w / 2},
          [&k](const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t rows, int32_t columns) {
            sse2::ShapedMean16(s, d, rows, columns, ss, ds, k.Record());
          },
          [&k](const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t rows, int32_t columns) {
            ref::ShapedMean16(s, d, rows, columns, ss, ds, k.Rows(), k.Columns(), k.Weights(), k.Divisor());
          }};
}

class ShapedMean : public ::testing::Test {
 protected:
  void SetUp() override { test::StartedHost(); }
};

// Widths up to 1000 span two pieces of 512 columns.
TEST_F(ShapedMean, MatchesTheWeightedWindowSums) {
  test::SweepOptions options;
  options.blockLengths = {8};
  options.extraWidths = {2, 511, 512, 513};
  for (const auto& k : Kernels()) test::SweepAgainstOracle(options, Shaped(*k));
}

TEST_F(ShapedMean, ConstantSourceGivesTheConstant) {
  for (const auto& k : Kernels()) {
    if (k->Divisor() == 1000) continue;  // not the weight sum
    const int32_t columns = 600, rows = 4;
    const int32_t side = columns + k->Columns(), height = rows + k->Rows();
    for (uint16_t value : {0, 1, 32768, 65535}) {
      std::vector<uint16_t> source(size_t(side) * height, value), out(size_t(columns) * rows, 7);
      sse2::ShapedMean16(source.data() + k->Rows() / 2 * side + k->Columns() / 2, out.data(), rows, columns, 2 * side,
                   2 * columns, k->Record());
      EXPECT_EQ(out, std::vector<uint16_t>(out.size(), value)) << k->Name() << " value " << value;
    }
  }
}

TEST_F(ShapedMean, GuardPagesAndThreads) {
  for (const auto& k : Kernels()) {
    for (int32_t columns : {1, 7, 9, 513, 1100}) test::RunBetweenGuardPages(Shaped(*k), 3, columns);
    test::RunOnFourThreads(Shaped(*k), 16, 600);
  }
}

// The accumulators of each output row are cleared through the live byte fill:
// 8 bytes per column of the piece (512 columns at most).
TEST_F(ShapedMean, ClearsTheAccumulatorsOncePerRowAndPiece) {
  test::ScopedLiveSlot fill(Suite::Memory, 3, test::RecordByteFill);
  const Kernel k(7, 7, Disc(3), Sum(Disc(3)));
  std::vector<uint16_t> source(size_t(1106) * 9), out(size_t(1100) * 3);
  test::gRecordedCalls.clear();
  sse2::ShapedMean16(source.data() + 3 * 1106 + 3, out.data(), 3, 1100, 2 * 1106, 2 * 1100, k.Record());
  ASSERT_EQ(test::gRecordedCalls.size(), 9u);
  for (size_t call = 0; call < 9; ++call) {
    EXPECT_EQ(test::gRecordedCalls[call][1], call < 6 ? 8u * 512 : 8u * 76) << "call " << call;
    EXPECT_EQ(test::gRecordedCalls[call][2], 0u);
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
