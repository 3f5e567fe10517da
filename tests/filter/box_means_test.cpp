// Box means against plain window sums over the sweep, at the radii where the
// method changes; hand-backs, byte-fill calls, pieces, guard pages, threads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "filter/filter_routines.h"
#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "memory/memory_slots.h"
#include "filter_means_test_support.h"
#include "support/upper_state.h"
#include "reference/filter_means_reference.h"

namespace fennick {
namespace {

using test::WindowedRoutine;

// The forms of the box means on this processor: SSE2 (the vertical mean's
// SSE form with them), and AVX2 where the processor has it.
struct Form {
  const char* name;
  SignatureOf<kBoxMean8>* eight;
  SignatureOf<kBoxMean16>* sixteen;
  SignatureOf<kBoxMeanVertical8>* vertical;
};
std::vector<Form> Forms() {
  std::vector<Form> forms = {{"sse2", sse2::BoxMean8, sse2::BoxMean16, sse::BoxMeanVertical8}};
  if (GateOpen(Gate::FastAVX2, ProcessorFeatures()))
    forms.push_back({"avx2", avx2::BoxMean8, avx2::BoxMean16, avx2::BoxMeanVertical8});
  return forms;
}

WindowedRoutine<uint8_t> Square8(int32_t r, const Form& form) {
  return {std::string("BoxMean8 (") + form.name + ") r=" + std::to_string(r), test::Around(r),
          [r, form](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t rows, int32_t columns) {
            form.eight(s, d, rows, columns, ss, ds, r);
          },
          [r](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t rows, int32_t columns) {
            ref::BoxMean8(s, d, rows, columns, ss, ds, r);
          }};
}

// 16-bit samples stay within 0..32768, where every window sum fits 32 bits.
WindowedRoutine<uint16_t> Square16(int32_t r, const Form& form) {
  return {std::string("BoxMean16 (") + form.name + ") r=" + std::to_string(r),
          test::Around(r),
          [r, form](const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t rows, int32_t columns) {
            form.sixteen(s, d, rows, columns, ss, ds, r);
          },
          [r](const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t rows, int32_t columns) {
            ref::BoxMean16(s, d, rows, columns, ss, ds, r);
          },
          0,
          32768};
}

WindowedRoutine<uint8_t> Vertical8(int32_t n, const Form& form) {
  return {std::string("BoxMeanVertical8 (") + form.name + ") n=" + std::to_string(n),
          {0, 0, n - 1, 0},
          [n, form](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t rows, int32_t columns) {
            form.vertical(s, d, rows, columns, ss, ds, n);
            test::ExpectUpperStateClean(form.name);
          },
          [n](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t rows, int32_t columns) {
            ref::BoxMeanVertical8(s, d, rows, columns, ss, ds, n);
          }};
}

class BoxMeans : public ::testing::Test {
 protected:
  void SetUp() override { test::StartedHost(); }
  static test::SweepOptions Options() {
    test::SweepOptions options;
    options.blockLengths = {8, 16, 32};
    options.maxAlignment = 32;
    return options;
  }
  // Large windows: fewer start alignments and narrow rows, the oracle being costly.
  static test::SweepOptions LargeWindowOptions(int elementSize) {
    test::SweepOptions options;
    options.blockLengths = {8};
    options.rows = {1, 3};
    options.contiguous = false;
    options.alignmentStep = 5 * elementSize;
    return options;
  }
  static int32_t LargeWindowColumns() { return test::ReducedSweep() ? 9 : 19; }
};

TEST_F(BoxMeans, BoxMean8MatchesWindowSums) {
  for (const Form& form : Forms()) {
    for (int32_t r : {0, 1, 7, 8}) test::SweepAgainstOracle(Options(), Square8(r, form));
    for (int32_t r : {100, 101, 127})
      test::SweepAgainstOracle(LargeWindowOptions(1), Square8(r, form), LargeWindowColumns());
  }
}

TEST_F(BoxMeans, BoxMean16MatchesWindowSums) {
  for (const Form& form : Forms()) {
    for (int32_t r : {0, 1, 7, 8, 10, 11}) test::SweepAgainstOracle(Options(), Square16(r, form));
    for (int32_t r : {100, 101, 179})
      test::SweepAgainstOracle(LargeWindowOptions(2), Square16(r, form), LargeWindowColumns());
  }
}

// Heights from 210 on include window sums whose single-precision product
// differs by one from the exact one; the oracle states which columns use which.
TEST_F(BoxMeans, BoxMeanVertical8MatchesWindowSums) {
  for (const Form& form : Forms()) {
    for (int32_t n : {1, 2, 3, 8, 209}) test::SweepAgainstOracle(Options(), Vertical8(n, form));
    for (int32_t n : {210, 300, 1000}) test::SweepAgainstOracle(LargeWindowOptions(1), Vertical8(n, form), 100);
  }
}

TEST_F(BoxMeans, ConstantInputGivesTheConstant) {
  for (int32_t r : {0, 1, 7, 8, 100, 101, 127}) {
    const int32_t side = 2 * r + 11;
    for (int value : {0, 1, 77, 128, 254, 255})
      for (const Form& form : Forms()) {
        std::vector<uint8_t> source(size_t(side) * side, uint8_t(value)), out(121, 0);
        form.eight(source.data() + r * side + r, out.data(), 11, 11, side, 11, r);
        EXPECT_EQ(out, std::vector<uint8_t>(121, uint8_t(value))) << form.name << " r " << r << " value " << value;
      }
  }
  for (int32_t r : {0, 1, 10, 11, 100, 179}) {
    const int32_t side = 2 * r + 11;
    for (int value : {0, 1, 12345, 32767, 32768})
      for (const Form& form : Forms()) {
        std::vector<uint16_t> source(size_t(side) * side, uint16_t(value)), out(121, 0);
        form.sixteen(source.data() + r * side + r, out.data(), 11, 11, 2 * side, 22, r);
        EXPECT_EQ(out, std::vector<uint16_t>(121, uint16_t(value))) << form.name << " r " << r << " value " << value;
      }
  }
  for (int32_t n : {1, 209, 210, 1000})
    for (const Form& form : Forms()) {
      std::vector<uint8_t> source(size_t(n + 10) * 77, 255), out(11 * 77, 0);
      form.vertical(source.data(), out.data(), 11, 77, 77, 77, n);
      EXPECT_EQ(out, std::vector<uint8_t>(11 * 77, 255)) << form.name << " n " << n;
    }
}

// One window per output: (2r+1)^2 samples, all zero but the centre.
uint16_t MeanOfCentre16(int32_t r, uint16_t centre, const Form& form) {
  const int32_t side = 2 * r + 1;
  std::vector<uint16_t> source(size_t(side) * side, 0);
  source[size_t(r) * side + r] = centre;
  uint16_t out = 0xFFFF;
  form.sixteen(source.data() + r * side + r, &out, 1, 1, 2 * side, 2, r);
  return out;
}

// A = 441 divides in single precision, A = 529 by the reciprocal; halves go up.
TEST_F(BoxMeans, BoxMean16RoundsHalvesUpByBothDivisions) {
  for (const Form& form : Forms()) {
    SCOPED_TRACE(form.name);
    EXPECT_EQ(MeanOfCentre16(10, 220, form), 0);
    EXPECT_EQ(MeanOfCentre16(10, 221, form), 1);
    EXPECT_EQ(MeanOfCentre16(11, 264, form), 0);
    EXPECT_EQ(MeanOfCentre16(11, 265, form), 1);
    EXPECT_EQ(MeanOfCentre16(11, 264 + 529, form), 1);
    EXPECT_EQ(MeanOfCentre16(11, 265 + 529, form), 2);
  }
}

// Rows of 8192 - 2r + 1 columns are computed as a piece of 8192 - 2r columns
// and one of a single column, each clearing its own column sums through the
// live byte fill; the result equals the unsplit window sums.
TEST_F(BoxMeans, WideRowsSplitIntoPiecesWithTheirOwnClearedSums) {
  test::ScopedLiveSlot fill(kFillBytes, test::RecordByteFill);
  for (int32_t r : {1, 3, 8}) {
    const int32_t columns = 8192 - 2 * r + 1;
    for (const Form& form : Forms())
      for (int depth : {8, 16}) {
        test::gRecordedCalls.clear();
        if (depth == 8)
          test::RunBetweenGuardPages(Square8(r, form), 2, columns);
        else
          test::RunBetweenGuardPages(Square16(r, form), 2, columns);
        const uint64_t sumBytes = depth == 8 && r <= 7 ? 2 : 4;
        ASSERT_EQ(test::gRecordedCalls.size(), 4u);  // two pieces, two runs
        for (size_t call = 0; call < 4; call += 2) {
          EXPECT_EQ(test::gRecordedCalls[call][1], 8192 * sumBytes);
          EXPECT_EQ(test::gRecordedCalls[call + 1][1], uint64_t(2 * r + 1) * sumBytes);
          EXPECT_EQ(test::gRecordedCalls[call][2], 0u);
          EXPECT_EQ(test::gRecordedCalls[call + 1][2], 0u);
        }
      }
  }
  test::gRecordedCalls.clear();
  for (const Form& form : Forms()) test::RunBetweenGuardPages(Vertical8(3, form), 2, 8193);
  EXPECT_TRUE(test::gRecordedCalls.empty()) << "the vertical mean clears no storage through the host";
}

// The column sums of one call are cleared once, 2r + columns sums of 16 bits
// (small windows of BoxMean8) or 32 bits.
TEST_F(BoxMeans, ColumnSumsAreClearedOncePerCall) {
  test::ScopedLiveSlot fill(kFillBytes, test::RecordByteFill);
  struct Case {
    const char* name;
    WindowedRoutine<uint8_t> eight;
    int32_t r;
    uint64_t sumBytes;
  };
  for (const Form& form : Forms()) {
    const Case kCases[] = {{"small", Square8(7, form), 7, 2}, {"large", Square8(8, form), 8, 4}};
    for (const auto& k : kCases) {
      test::gRecordedCalls.clear();
      std::vector<uint8_t> source(size_t(50 + 2 * k.r) * (3 + 2 * k.r)), out(150);
      k.eight.routine(source.data() + k.r * (50 + 2 * k.r) + k.r, 50 + 2 * k.r, out.data(), 50, 3, 50);
      ASSERT_EQ(test::gRecordedCalls.size(), 1u) << k.name;
      EXPECT_EQ(test::gRecordedCalls[0][1], uint64_t(50 + 2 * k.r) * k.sumBytes) << k.name;
      EXPECT_EQ(test::gRecordedCalls[0][2], 0u);
    }
    test::gRecordedCalls.clear();
    std::vector<uint16_t> source(size_t(60) * 13), out(150);
    form.sixteen(source.data() + 5 * 60 + 5, out.data(), 3, 50, 120, 100, 5);
    ASSERT_EQ(test::gRecordedCalls.size(), 1u) << form.name;
    EXPECT_EQ(test::gRecordedCalls[0][1], 60u * 4) << form.name;
  }
}

// Radii beyond the column-sum method go to the host's own routine with the
// arguments unchanged; nothing is read, written or cleared (the addresses
// point nowhere, so any access would fault).
TEST_F(BoxMeans, LargeAndNegativeRadiiGoToTheHostsRoutine) {
  test::ScopedLiveSlot fill(kFillBytes, test::RecordByteFill);
  const auto* s = reinterpret_cast<const uint8_t*>(uintptr_t(0x100000));
  auto* d = reinterpret_cast<uint8_t*>(uintptr_t(0x200000));
  const struct {
    int32_t slot, radius;
  } kCases[] = {{kBoxMean8.slot, 128},
                {kBoxMean8.slot, 1000},
                {kBoxMean8.slot, -1},
                {kBoxMean16.slot, 180},
                {kBoxMean16.slot, -5}};
  for (const auto& k : kCases)
    for (const Form& form : Forms()) {
      host::ClearRecords();
      test::gRecordedCalls.clear();
      if (k.slot == kBoxMean8.slot)
        form.eight(s, d, 300, 200, -4096, 1024, k.radius);
      else
        form.sixteen(reinterpret_cast<const uint16_t*>(s), reinterpret_cast<uint16_t*>(d), 300, 200, -4096, 1024,
                     k.radius);
      const std::vector<host::RecordedCall> calls = host::Calls();
      ASSERT_EQ(calls.size(), 1u) << form.name << " radius " << k.radius;
      EXPECT_EQ(calls[0].code, test::kFiltCode);
      EXPECT_EQ(calls[0].slot, k.slot);
      EXPECT_EQ(calls[0].args[0], test::Address(s));
      EXPECT_EQ(calls[0].args[1], test::Address(d));
      const int32_t counts[] = {300, 200, -4096, 1024};
      for (int a = 0; a < 4; ++a) EXPECT_EQ(int32_t(calls[0].args[2 + a]), counts[a]) << "argument " << 2 + a;
      EXPECT_TRUE(test::gRecordedCalls.empty());
    }
  for (const Form& form : Forms()) {
    host::ClearRecords();
    std::vector<uint8_t> source(size_t(255) * 256), out(2);
    form.eight(source.data() + 127 * 256 + 127, out.data(), 1, 2, 256, 2, 127);
    EXPECT_EQ(host::CallCount(test::kFiltCode, kBoxMean8.slot), 0u) << form.name << ": r = 127 is computed here";
  }
}

// n = 1 copies the source rows.
TEST_F(BoxMeans, VerticalMeanOfOneRowCopies) {
  std::vector<uint8_t> source(40 * 77), out(40 * 77);
  std::mt19937 random(3);
  test::FillRandomSamples<uint8_t>(source.data(), source.size(), random, 0, 255);
  for (const Form& form : Forms()) {
    form.vertical(source.data(), out.data(), 40, 77, 77, 77, 1);
    EXPECT_EQ(out, source) << form.name;
  }
}

// A window of no rows has no mean: nothing is read or written (and nothing
// is divided by zero).
TEST_F(BoxMeans, VerticalMeanOfNoRowsWritesNothing) {
  const auto* s = reinterpret_cast<const uint8_t*>(uintptr_t(0x100000));
  std::vector<uint8_t> out(30, 7);
  for (const Form& form : Forms())
    for (int32_t n : {0, -1, INT32_MIN}) {
      form.vertical(s, out.data(), 3, 10, 10, 10, n);
      EXPECT_EQ(out, std::vector<uint8_t>(30, 7)) << form.name << " n " << n;
    }
}

// The first height with a difference: a window sum whose single-precision
// product gives one more or less than the exact one. It is computed that way
// in the vector columns and exactly in the last column and the last row.
TEST_F(BoxMeans, VerticalMeanKeepsItsSinglePrecisionDifference) {
  int32_t n = 0;
  uint32_t samplesSum = 0;
  for (int32_t h = 1; h <= 1000 && n == 0; ++h) {
    const uint32_t R = (1u << 23) / uint32_t(h);
    for (uint32_t w = 0; w <= 255u * uint32_t(h); ++w) {
      const uint32_t S = uint32_t(h) / 2 + w;
      const int64_t single = int64_t(std::nearbyint(float(S) * float(R))) >> 23;
      if (single != int64_t((uint64_t(S) * R) >> 23)) {
        n = h, samplesSum = w;
        break;
      }
    }
  }
  ASSERT_GE(n, 210) << "heights below 210 agree";
  const uint32_t R = (1u << 23) / uint32_t(n);
  const uint32_t S = uint32_t(n) / 2 + samplesSum;
  const int exact = int((uint64_t(S) * R) >> 23);
  const int single = int(std::nearbyint(float(S) * float(R))) >> 23;
  // Nine (and 41) columns, each with the same samples: rows 0..n-1 sum to the
  // found sum, row n repeats row 0, so the second output row has the same sum.
  for (const int32_t columns : {9, 41})
    for (const Form& form : Forms()) {
      std::vector<uint8_t> source(size_t(n + 1) * columns, 0);
      for (int32_t k = 0; k < n; ++k) {
        const uint32_t share = samplesSum / n + (uint32_t(k) < samplesSum % n ? 1 : 0);
        for (int32_t x = 0; x < columns; ++x) source[size_t(k) * columns + x] = uint8_t(share);
      }
      for (int32_t x = 0; x < columns; ++x) source[size_t(n) * columns + x] = source[x];
      std::vector<uint8_t> out(2 * columns);
      form.vertical(source.data(), out.data(), 2, columns, columns, columns, n);
      for (int32_t x = 0; x < columns - 1; ++x) EXPECT_EQ(out[x], single) << form.name << " vector column " << x;
      EXPECT_EQ(out[columns - 1], exact) << form.name << " last column";
      for (int32_t x = 0; x < columns; ++x)
        EXPECT_EQ(out[columns + x], exact) << form.name << " last row, column " << x;
    }
  EXPECT_NE(single, exact);
}

TEST_F(BoxMeans, GuardPagesAroundSourceAndDestination) {
  for (int32_t columns : {1, 7, 9, 15, 16, 17, 31, 32, 33, 41, 100}) {
    for (const Form& form : Forms()) {
      for (int32_t r : {0, 1, 7, 8, 101}) test::RunBetweenGuardPages(Square8(r, form), 3, columns);
      for (int32_t r : {0, 1, 10, 11}) test::RunBetweenGuardPages(Square16(r, form), 3, columns);
    }
    for (const Form& form : Forms())
      for (int32_t n : {1, 3, 300}) test::RunBetweenGuardPages(Vertical8(n, form), 3, columns);
  }
}

TEST_F(BoxMeans, FourThreadsAtOnce) {
  for (const Form& form : Forms()) {
    test::RunOnFourThreads(Square8(3, form), 64, 300);
    test::RunOnFourThreads(Square8(20, form), 64, 300);
    test::RunOnFourThreads(Square16(15, form), 64, 300);
  }
  for (const Form& form : Forms()) test::RunOnFourThreads(Vertical8(9, form), 64, 300);
}

}  // namespace
}  // namespace fennick
