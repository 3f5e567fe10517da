// Mask classification against its oracle over the sweep, with every column
// position and guard pages after every row, the stop once the mixed class is
// certain, the narrow masks handed to the host, and the named cases.
#include <gtest/gtest.h>

#include <vector>

#include "host/substitute_host.h"
#include "reference/select_reference.h"
#include "select/select_routines.h"
#include "select_test_support.h"
#include "support/tier_forms.h"
#include "support/guarded_buffer.h"
#include "support/started_host.h"

namespace fennick {
namespace {

using test::TestPlane;

using Classifier = uint16_t (*)(const void* mask, int32_t rows, int32_t columns, int32_t stride);

template <auto Routine, class T>
uint16_t Typed(const void* mask, int32_t rows, int32_t columns, int32_t stride) {
  return Routine(static_cast<const T*>(mask), rows, columns, stride);
}

struct Depth {
  const char* name;
  int elementSize;
  int32_t lanes;  // narrower masks go to the host
  int32_t hostSlot;
  uint32_t half, full, maximum;
  Classifier routine, oracle;
  const char* tier = "sse2";
  Gate gate = Gate::SSE2;

  // Lowest and highest sample of each class's planes: all 0, below h, h or more
  // (not full), full.
  struct Range {
    uint32_t lo, hi;
  };
  std::vector<Range> ClassRanges() const { return {{0, 0}, {1, half - 1}, {half, maximum}, {full, full}}; }
  // Samples that move a plane into another class, on both sides of h, of full
  // and (16-bit) of the signed limit.
  std::vector<uint32_t> Intruders() const {
    std::vector<uint32_t> values = {0, 1, half - 1, half, full - 1, full, maximum};
    if (maximum > full) values.push_back(full + 1);
    return values;
  }
};
void PrintTo(const Depth& d, std::ostream* out) { *out << d.name << "_" << d.tier; }

const Depth kDepths[] = {
    {kClassifyMask8.name, 1, 16, kClassifyMask8.slot, 128, 255, 255, Typed<sse2::ClassifyMask8, uint8_t>,
     Typed<ref::ClassifyMask8, uint8_t>},
    {kClassifyMask16.name, 2, 8, kClassifyMask16.slot, 16384, 32768, 65535, Typed<sse2::ClassifyMask16, uint16_t>,
     Typed<ref::ClassifyMask16, uint16_t>},
    {kClassifyMask8.name, 1, 16, kClassifyMask8.slot, 128, 255, 255, Typed<avx2::ClassifyMask8, uint8_t>,
     Typed<ref::ClassifyMask8, uint8_t>, "avx2", Gate::FastAVX2},
    {kClassifyMask16.name, 2, 8, kClassifyMask16.slot, 16384, 32768, 65535, Typed<avx2::ClassifyMask16, uint16_t>,
     Typed<ref::ClassifyMask16, uint16_t>, "avx2", Gate::FastAVX2},
};

class Classification : public ::testing::TestWithParam<Depth> {
 protected:
  void SetUp() override {
    if (!GateOpen(GetParam().gate, StartUpFeatures())) GTEST_SKIP() << "no " << GetParam().tier << " on this processor";
    test::StartedHost();
  }

  // The routine's class agrees with the oracle's, or a narrow mask went to the
  // host's recording routine with its arguments unchanged and its 0 came back.
  ::testing::AssertionResult Agrees(const void* first, int32_t rows, int32_t columns, int32_t stride) const {
    const Depth& d = GetParam();
    if (rows >= 1 && columns >= 1 && columns < d.lanes) {
      host::ClearRecords();
      const uint16_t got = d.routine(first, rows, columns, stride);
      const std::vector<host::RecordedCall> calls = host::Calls();
      if (got == 0 && calls.size() == 1 && calls[0].code == test::kSele && calls[0].slot == d.hostSlot &&
          calls[0].args[0] == test::Word(first) && int32_t(calls[0].args[1]) == rows &&
          int32_t(calls[0].args[2]) == columns && int32_t(calls[0].args[3]) == stride)
        return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "narrow mask not handed to the host unchanged: result " << got
                                           << ", " << calls.size() << " host calls";
    }
    const uint16_t got = d.routine(first, rows, columns, stride);
    const uint16_t expected = d.oracle(first, rows, columns, stride);
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "class " << got << ", expected " << expected;
  }
};

// Planes of each class, then each with one sample of another class at a random place.
TEST_P(Classification, MatchesOracle) {
  const Depth& d = GetParam();
  test::SweepOptions options;
  options.elementSize = d.elementSize;
  options.blockLengths = {d.lanes, 2 * d.lanes, 4 * d.lanes, 8 * d.lanes};
  options.maxAlignment = 32;
  test::ForEachSweepCase(options, [&](const test::SweepCase& c, std::mt19937& random) {
    TestPlane plane(c, 0);
    for (const Depth::Range& range : d.ClassRanges()) {
      if (d.elementSize == 1) {
        plane.FillSamples<uint8_t>(random, uint8_t(range.lo), uint8_t(range.hi));
      } else {
        plane.FillSamples<uint16_t>(random, uint16_t(range.lo), uint16_t(range.hi));
      }
      auto agrees = [&](const std::string& what) {
        const auto result = Agrees(plane.First(), c.rows, c.columns, plane.Stride());
        EXPECT_TRUE(result) << what << "; samples " << range.lo << ".." << range.hi << "; " << c.Describe();
        return bool(result);
      };
      if (!agrees("uniform class")) return false;
      if (c.rows < 1 || c.columns < 1) continue;
      for (uint32_t intruder : d.Intruders()) {
        const int32_t r = int32_t(random() % uint32_t(c.rows)), column = int32_t(random() % uint32_t(c.columns));
        const uint32_t saved = test::Sample(plane, r, column);
        test::SetSample(plane, r, column, intruder);
        if (!agrees("sample " + std::to_string(intruder) + " at (" + std::to_string(r) + ", " +
                    std::to_string(column) + ")"))
          return false;
        test::SetSample(plane, r, column, saved);
      }
    }
    return true;
  });
}

// Rows one to a page, each flush against an inaccessible page after it (or
// before it); a uniform plane of each class with a sample of another class at
// every column position of the last row.
TEST_P(Classification, ReadsEveryColumnAndNothingOutsideItsRows) {
  const Depth& d = GetParam();
  constexpr int32_t kRows = 3;
  const size_t page = test::GuardedBuffer::PageBytes();
  test::GuardedBuffer rowsBuffer((2 * kRows - 1) * page);
  for (int32_t r = 0; r + 1 < kRows; ++r) rowsBuffer.MakePagesInaccessible(size_t(2 * r + 1), 1);
  const int32_t stride = int32_t(2 * page);
  std::vector<int32_t> widths;
  for (int32_t columns = d.lanes; columns <= 5 * d.lanes; ++columns)
    if (!test::ReducedSweep() || columns % d.lanes <= 1 || columns % d.lanes == d.lanes - 1) widths.push_back(columns);
  const uint32_t bases[] = {0, d.half / 2, (d.half + d.full) / 2, d.full};
  for (int32_t columns : widths)
    for (int32_t rows : {1, kRows})
      for (bool flushEnd : {false, true}) {
        uint8_t* const first = rowsBuffer.Begin() + (flushEnd ? page - size_t(columns) * d.elementSize : 0);
        for (uint32_t base : bases) {
          auto at = [&](int32_t r, int32_t c) { return first + int64_t(r) * stride + int64_t(c) * d.elementSize; };
          auto set = [&](int32_t r, int32_t c, uint32_t v) { std::memcpy(at(r, c), &v, size_t(d.elementSize)); };
          for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) set(r, c, base);
          for (uint32_t intruder : {0u, d.half - 1, d.half, d.full})
            for (int32_t c = 0; c < columns; ++c) {
              set(rows - 1, c, intruder);
              ASSERT_TRUE(Agrees(first, rows, columns, stride))
                  << "base " << base << ", " << intruder << " at column " << c << " of " << columns << ", " << rows
                  << " rows, " << (flushEnd ? "flush before a guard page" : "flush after a guard page");
              set(rows - 1, c, base);
            }
        }
      }
}

// Once a row makes the mixed class certain, the rows after it (inaccessible) are not read.
TEST_P(Classification, StopsOnceMixedIsCertain) {
  const Depth& d = GetParam();
  constexpr int32_t kRows = 5;
  const size_t page = test::GuardedBuffer::PageBytes();
  const int32_t stride = int32_t(page);
  for (int32_t columns : {d.lanes, d.lanes + 3, 4 * d.lanes + 1})
    for (int32_t decisive = 0; decisive < 3; ++decisive)
      for (uint32_t base : {0u, d.half - 1, d.half, d.full}) {
        test::GuardedBuffer buffer(kRows * page);
        auto set = [&](int32_t r, int32_t c, uint32_t v) {
          std::memcpy(buffer.Begin() + int64_t(r) * stride + int64_t(c) * d.elementSize, &v, size_t(d.elementSize));
        };
        for (int32_t r = 0; r <= decisive; ++r)
          for (int32_t c = 0; c < columns; ++c) set(r, c, base);
        set(decisive, columns - 1, base < d.half ? d.full : 0);
        buffer.MakePagesInaccessible(size_t(decisive + 1), size_t(kRows - decisive - 1));
        EXPECT_EQ(d.routine(buffer.Begin(), kRows, columns, stride), kMaskMixed)
            << columns << " columns, decided in row " << decisive << ", base " << base;
        buffer.MakeWritable();
      }
}

TEST_P(Classification, NarrowMasksGoToTheHostAndEmptyMasksAreClassZero) {
  const Depth& d = GetParam();
  std::vector<uint16_t> full(64 * 3, uint16_t(d.full));
  std::vector<uint8_t> fullBytes(64 * 3, uint8_t(d.full));
  const void* mask = d.elementSize == 1 ? static_cast<const void*>(fullBytes.data()) : full.data();
  for (int32_t columns = 1; columns < d.lanes; ++columns)
    for (int32_t stride : {64 * d.elementSize, -64 * d.elementSize, 0}) {
      const void* first = static_cast<const uint8_t*>(mask) + (stride < 0 ? 128 * d.elementSize : 0);
      EXPECT_TRUE(Agrees(first, 3, columns, stride)) << columns << " columns, stride " << stride;
    }
  host::ClearRecords();
  EXPECT_EQ(d.routine(mask, 3, d.lanes, 64 * d.elementSize), kMaskFull);
  for (auto [rows, columns] : {std::pair{0, 20}, {-1, 20}, {2, 0}, {2, -7}})
    EXPECT_EQ(d.routine(mask, rows, columns, 64 * d.elementSize), kMaskEmpty) << rows << " x " << columns;
  EXPECT_TRUE(host::Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Select, Classification, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::string(info.param.name) + "_" + info.param.tier; });

TEST(ClassificationCases, EightBit) {
  test::StartedHost();
  auto classify = [](uint8_t value, int32_t oneAt = -1, uint8_t one = 0) {
    std::vector<uint8_t> mask(40, value);
    if (oneAt >= 0) mask[size_t(oneAt)] = one;
    const uint16_t sse = sse2::ClassifyMask8(mask.data(), 2, 20, 20);
    if (GateOpen(Gate::FastAVX2, StartUpFeatures())) {
      EXPECT_EQ(avx2::ClassifyMask8(mask.data(), 2, 20, 20), sse);
    }
    return sse;
  };
  EXPECT_EQ(classify(0), 0);
  EXPECT_EQ(classify(255), 4);
  EXPECT_EQ(classify(200), 3);
  EXPECT_EQ(classify(100), 1);
  EXPECT_EQ(classify(0, 27, 128), 2);
  EXPECT_EQ(classify(255, 39, 254), 3);
  EXPECT_EQ(classify(0, 0, 1), 1);
}

TEST(ClassificationCases, SixteenBitComparesUnsigned) {
  test::StartedHost();
  auto classify = [](std::vector<uint16_t> values) {
    std::vector<uint16_t> mask(24);
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = values[i % values.size()];
    const uint16_t sse = sse2::ClassifyMask16(mask.data(), 2, 12, 24);
    if (GateOpen(Gate::FastAVX2, StartUpFeatures())) {
      EXPECT_EQ(avx2::ClassifyMask16(mask.data(), 2, 12, 24), sse);
    }
    return sse;
  };
  EXPECT_EQ(classify({0, 32768}), 2);
  EXPECT_EQ(classify({20000, 32768}), 3);
  EXPECT_EQ(classify({32768}), 4);
  EXPECT_EQ(classify({40000, 16384}), 3);
  EXPECT_EQ(classify({65535, 16383}), 2);
  EXPECT_EQ(classify({16383, 0}), 1);
}

}  // namespace
}  // namespace fennick
