// 16-bit to 8-bit conversion, rounded and dithered: every sample and every
// noise word, the sweep against the oracles, the noise-window rules read back
// from tables whose words give away their position, guard pages after the
// table, and the calls handed to the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "convert/convert_routines.h"
#include "convert_test_support.h"
#include "reference/convert_reference.h"
#include "support/guarded_buffer.h"
#include "support/tier_forms.h"
#include "frame/host_state.h"

namespace fennick {
namespace {

using test::SweepCase;
using test::TestPlane;

constexpr uint32_t kPeriod = host::SubstituteHost::kNoisePeriod;
constexpr uint32_t kSize = host::SubstituteHost::kNoiseSize;

// The forms under test: a conversion of one plane or three, in one tier.
struct Shape {
  const char* name;
  int planes;
  test::TierForm<SignatureOf<kConvert16To8>> one;
  test::TierForm<SignatureOf<kConvert16To8Planes3>> three;
};
void PrintTo(const Shape& s, std::ostream* out) { *out << s.name << "_" << s.one.tier; }
const test::TierForm<SignatureOf<kConvert16To8>> kOnePlane[] = {{"sse2", Gate::SSE2, sse2::Convert16To8},
                                                                 {"avx2", Gate::FastAVX2, avx2::Convert16To8}};
const test::TierForm<SignatureOf<kConvert16To8Planes3>> kThreePlanes[] = {
    {"sse2", Gate::SSE2, sse2::Convert16To8Planes3}, {"avx2", Gate::FastAVX2, avx2::Convert16To8Planes3}};
const Shape kShapes[] = {{kConvert16To8.name, 1, kOnePlane[0], kThreePlanes[0]},
                         {kConvert16To8Planes3.name, 3, kOnePlane[0], kThreePlanes[0]},
                         {kConvert16To8.name, 1, kOnePlane[1], kThreePlanes[1]},
                         {kConvert16To8Planes3.name, 3, kOnePlane[1], kThreePlanes[1]}};
// The shape of the running test (set by the fixtures).
const Shape* gShape = &kShapes[0];

// One plane or three: the routine under test and its oracle on the same
// addresses (the window depends on the destination address). The call covers
// columns `start` .. `start` + `columns` - 1 of the planes.
struct Planes {
  std::vector<TestPlane> sources, destinations;
  int32_t rows = 0, columns = 0, start = 0;

  const uint16_t* Source(int k) const { return reinterpret_cast<const uint16_t*>(sources[k].First()) + start; }
  uint8_t* Destination(int k) { return destinations[k].First() + start; }

  void Convert(uint8_t dither) {
    if (sources.size() == 1) {
      gShape->one.routine(Source(0), Destination(0), rows, columns, sources[0].Stride(), destinations[0].Stride(),
                          dither);
    } else {
      gShape->three.routine(Source(0), Source(1), Source(2), Destination(0), Destination(1), Destination(2), rows,
                            columns, sources[0].Stride(), destinations[0].Stride(), dither);
    }
  }
  // The oracle on `count` columns of the call from its column `column` on.
  void Oracle(uint8_t dither, int32_t column, int32_t count) {
    const NoiseTableRecord& t = SharedHostState().noiseTable;
    const uint8_t* noise = dither != 0 ? t.NoiseStart : nullptr;
    if (sources.size() == 1) {
      ref::Convert16To8(Source(0) + column, Destination(0) + column, rows, count, sources[0].Stride(),
                        destinations[0].Stride(), noise, t.NoiseSize, t.NoisePeriod);
    } else {
      const uint16_t* in[3] = {Source(0) + column, Source(1) + column, Source(2) + column};
      uint8_t* const out[3] = {Destination(0) + column, Destination(1) + column, Destination(2) + column};
      ref::Convert16To8Planes3(in, out, rows, count, sources[0].Stride(), destinations[0].Stride(), noise,
                               t.NoiseSize, t.NoisePeriod);
    }
  }
  // One past the furthest byte of the registered table that the literal
  // windows of `count` columns from column `column` on read.
  uint64_t Reach(int32_t column, int32_t count) {
    const NoiseTableRecord& t = SharedHostState().noiseTable;
    return ref::Convert16To8NoiseReach(Destination(0) + column, rows, count, t.NoiseStart, t.NoiseSize, t.NoisePeriod);
  }
  // Dithered results where the literal windows would read past the table's
  // NoiseSize bytes: the columns are converted in two halves, as the slack
  // check splits them, each half by this rule again; elsewhere the oracle's.
  void OracleOrSplit(int32_t column, int32_t count) {
    if (Reach(column, count) <= SharedHostState().noiseTable.NoiseSize) return Oracle(1, column, count);
    ASSERT_GT(count, 1) << "a single column past the table";
    const int32_t half = count / 2;
    OracleOrSplit(column, half);
    OracleOrSplit(column + half, count - half);
  }
  // Runs `expect`, keeps its results, puts the destinations back and runs the
  // routine on the same addresses; compares every byte.
  template <class Expect>
  bool Matches(Expect expect, uint8_t dither, const SweepCase& c) {
    std::vector<TestPlane> before = destinations;
    expect();
    std::vector<TestPlane> expected = destinations;
    for (size_t k = 0; k < destinations.size(); ++k) test::RestoreBytes(destinations[k], before[k]);
    std::vector<TestPlane> sourcesBefore = sources;
    Convert(dither);
    for (size_t k = 0; k < destinations.size(); ++k)
      if (!test::SamePlanes(destinations[k], expected[k], c, "destination") ||
          !test::SamePlanes(sources[k], sourcesBefore[k], c, "source"))
        return false;
    return true;
  }
  bool MatchesOracle(uint8_t dither, const SweepCase& c) {
    return Matches([&] { Oracle(dither, 0, columns); }, dither, c);
  }
  bool MatchesOracleOrSplit() {
    return Matches([&] { OracleOrSplit(0, columns); }, 1, {});
  }
};

Planes SweepPlanes(const SweepCase& c, int count, std::mt19937& random) {
  Planes p;
  p.rows = c.rows;
  p.columns = c.columns;
  for (int k = 0; k < count; ++k) {
    p.sources.push_back(test::PlaneOf(c, k, 2));
    p.sources.back().FillSamples<uint16_t>(random, 0, 32768);
  }
  for (int k = 0; k < count; ++k) {
    p.destinations.push_back(test::PlaneOf(c, count + k, 1));
    p.destinations.back().FillRandom(random);
  }
  return p;
}

// One row of samples, `columns` wide, the same value everywhere or the given values.
Planes RowPlanes(int count, int32_t rows, int32_t columns, int destinationAlignment = 0) {
  Planes p;
  p.rows = rows;
  p.columns = columns;
  for (int k = 0; k < count; ++k) {
    p.sources.emplace_back(2, rows, columns, 6, 2 * k, false);
    p.destinations.emplace_back(1, rows, columns, 3, (destinationAlignment + 7 * k) % 64, false);
  }
  return p;
}
void SetSamples(Planes& p, uint16_t value) {
  for (TestPlane& s : p.sources)
    for (int32_t r = 0; r < p.rows; ++r)
      for (int32_t c = 0; c < p.columns; ++c) s.At<uint16_t>(r, c) = value;
}

class Dithering : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    if (!GetParam().one.Runs()) GTEST_SKIP() << "no " << GetParam().one.tier << " on this processor";
    gShape = &GetParam();
    test::StartedHost();
    host::ClearRecords();
  }
  void TearDown() override {
    EXPECT_EQ(
        host::CallCount(test::kConv, kConvert16To8Planes3.slot) + host::CallCount(test::kConv, kConvert16To8.slot), 0u);
  }
  int Count() const { return GetParam().planes; }
};

TEST_P(Dithering, MatchesOracleOverTheSweep) {
  test::SweepOptions options;
  options.blockLengths = {16, 32, 64};
  options.maxAlignment = 32;
  options.extraWidths = {2, 7, 9, 255, 256, 257, 300, 513};
  for (uint8_t dither : {0, 1, 0x80})
    test::ForEachSweepCase(options, [&](const SweepCase& c, std::mt19937& random) {
      Planes p = SweepPlanes(c, Count(), random);
      return p.MatchesOracle(dither, c);
    });
}

TEST_P(Dithering, RoundsEverySample) {
  Planes p = RowPlanes(Count(), 1, 32769, 5);
  for (TestPlane& s : p.sources)
    for (int32_t v = 0; v <= 32768; ++v) s.At<uint16_t>(0, v) = uint16_t(v);
  ASSERT_TRUE(p.MatchesOracle(0, {}));
  const uint8_t* out = p.Destination(0);
  EXPECT_EQ(out[32768], 255);
  EXPECT_EQ(out[16384], 128);
  EXPECT_EQ(out[128], 1);
  EXPECT_EQ(out[65], 1);
  EXPECT_EQ(out[64], 0);
  EXPECT_EQ(out[0], 0);
  // Dithered with the host's table as well (rows split into pieces that fit).
  ASSERT_TRUE(p.MatchesOracle(1, {}));
}

// A table whose word k is k: two rows of 16384 columns read 32768 consecutive
// words, so every value of the low 15 bits meets each sample of the set.
TEST_P(Dithering, EveryNoiseWordAgainstASetOfSamples) {
  std::vector<uint16_t> table(65536);
  for (uint32_t k = 0; k < table.size(); ++k) table[k] = uint16_t(k);
  test::ScopedNoiseTable registered(reinterpret_cast<const uint8_t*>(table.data()), 131072, 65536);
  std::vector<uint16_t> samples = {0, 1, 127, 128, 129, 255, 256, 16383, 16384, 16385, 24575, 32640, 32767, 32768};
  if (test::ReducedSweep()) samples = {0, 128, 16384, 32767, 32768};
  Planes p = RowPlanes(Count(), 2, 16384, 3);
  for (uint16_t v : samples) {
    SetSamples(p, v);
    ASSERT_TRUE(p.MatchesOracle(1, {})) << "sample " << v;
    if (v == 0 || v == 32768) {
      for (int32_t r = 0; r < 2; ++r)
        for (int32_t x = 0; x < 16384; ++x) ASSERT_EQ(p.destinations[0].At<uint8_t>(r, x), v == 0 ? 0 : 255);
    }
  }
}

TEST_P(Dithering, OnlyTheLow15BitsOfANoiseWordCount) {
  struct Case {
    uint16_t word, sample;
    uint8_t result;
  };
  for (const Case& k : {Case{0, 16384, 127}, Case{0x7FFF, 16384, 128}, Case{0x8000, 16384, 127},
                        Case{0xFFFF, 16384, 128}, Case{0x3FFF, 16384, 127}, Case{0x4000, 16384, 128},
                        Case{0xFFFF, 0, 0}, Case{0x8000, 32768, 255}, Case{0x7FFF, 128, 1}, Case{0, 129, 1}}) {
    std::vector<uint16_t> table(kSize / 2, k.word);
    test::ScopedNoiseTable registered(reinterpret_cast<const uint8_t*>(table.data()), kSize, kPeriod);
    Planes p = RowPlanes(Count(), 3, 45, 1);
    SetSamples(p, k.sample);
    p.Convert(1);
    for (TestPlane& d : p.destinations)
      for (int32_t r = 0; r < 3; ++r)
        for (int32_t x = 0; x < 45; ++x)
          ASSERT_EQ(d.At<uint8_t>(r, x), k.result) << "word " << k.word << ", sample " << k.sample;
  }
}

// --- the noise window, read back pixel by pixel ----------------------------------

// The word of the table that each pixel reads, found from one conversion per
// bit of the word index: with samples of 16384 a pixel gives 128 when its
// noise word is 0x7FFF and 127 when it is 0. `run` converts with dithering,
// `result(k, r, x)` is the byte of plane k at row r, column x.
template <class Run, class Result>
std::vector<int64_t> WordsRead(int planes, int32_t rows, int32_t columns, uint32_t size, uint32_t period, Run run,
                               Result result) {
  std::vector<int64_t> words(size_t(rows) * columns, 0);
  for (int bit = 0; (int64_t(1) << bit) < size / 2; ++bit) {
    std::vector<uint16_t> table(size / 2);
    for (size_t k = 0; k < table.size(); ++k) table[k] = ((k >> bit) & 1) != 0 ? 0x7FFF : 0;
    test::ScopedNoiseTable registered(reinterpret_cast<const uint8_t*>(table.data()), size, period);
    run();
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t x = 0; x < columns; ++x) {
        const uint8_t first = result(0, r, x);
        for (int k = 1; k < planes; ++k) EXPECT_EQ(result(k, r, x), first) << "one word for every plane";
        EXPECT_TRUE(first == 127 || first == 128);
        if (first == 128) words[size_t(r) * columns + x] |= int64_t(1) << bit;
      }
  }
  return words;
}

std::vector<int64_t> WordsRead(Planes& p, uint32_t size, uint32_t period) {
  SetSamples(p, 16384);
  return WordsRead(
      int(p.sources.size()), p.rows, p.columns, size, period, [&] { p.Convert(1); },
      [&](int k, int32_t r, int32_t x) { return p.destinations[k].At<uint8_t>(r, x); });
}

// Byte offset of the first window of a call whose (first) destination is d.
uint32_t FirstWindow(const void* destination) {
  const uint32_t d = uint32_t(reinterpret_cast<uintptr_t>(destination));
  return ((d * 1103515245u + 12345u) >> 3) % 12281u;
}

// The words the rules assign to rows x columns pixels from a first window
// offset (table start even): each row's window rounded up to even, pixel x at
// + 2x, the next row 2 x columns further on, one period back from the period.
std::vector<int64_t> ExpectedWords(uint32_t firstWindow, int32_t rows, int32_t columns, uint32_t period,
                                   int32_t rowLength, int32_t columnOffset) {
  std::vector<int64_t> words(size_t(rows) * rowLength, -1);
  int64_t window = firstWindow;
  for (int32_t r = 0; r < rows; ++r) {
    window += window & 1;
    for (int32_t x = 0; x < columns; ++x) words[size_t(r) * rowLength + columnOffset + x] = window / 2 + x;
    window += 2 * columns;
    if (window >= period) window -= period;
  }
  return words;
}

TEST_P(Dithering, WindowStartsRoundsAdvancesAndWrapsBetweenRows) {
  bool sawOdd = false;
  const int32_t columns = test::ReducedSweep() ? 37 : 256;
  for (int alignment = 0; alignment < (test::ReducedSweep() ? 6 : 32); ++alignment)
    for (int32_t rows : {1, 3}) {
      Planes p = RowPlanes(Count(), rows, columns, alignment);
      const uint32_t first = FirstWindow(p.Destination(0));
      sawOdd |= (first & 1) != 0;
      ASSERT_EQ(WordsRead(p, kSize, kPeriod), ExpectedWords(first, rows, columns, kPeriod, columns, 0))
          << "destination alignment " << alignment << ", first window " << first;
    }
  EXPECT_TRUE(sawOdd) << "no first window at an odd offset";

  // A destination whose first window starts less than 100 bytes before the
  // wrap point: its rows read into the slack and wrap between rows only.
  std::vector<uint8_t> destinations(1 << 20);
  uint8_t* late = nullptr;
  for (size_t i = 0; i + 3 * 600 < destinations.size() && late == nullptr; ++i)
    if (FirstWindow(&destinations[i]) > kPeriod - 100) late = &destinations[i];
  ASSERT_NE(late, nullptr);
  Planes p = RowPlanes(Count(), 3, 200);
  SetSamples(p, 16384);
  auto run = [&] {
    if (Count() == 1)
      GetParam().one.routine(p.Source(0), late, 3, 200, p.sources[0].Stride(), 200, 1);
    else
      GetParam().three.routine(p.Source(0), p.Source(1), p.Source(2), late, late + 600, late + 1200, 3, 200,
                               p.sources[0].Stride(), 200, 1);
  };
  auto result = [&](int k, int32_t r, int32_t x) { return late[600 * k + 200 * r + x]; };
  EXPECT_EQ(WordsRead(Count(), 3, 200, kSize, kPeriod, run, result),
            ExpectedWords(FirstWindow(late), 3, 200, kPeriod, 200, 0))
      << "first window " << FirstWindow(late);
}

// Slack 40 with 16 columns: the first 8 columns by a call of their own (window
// from the destination), the last 8 with a window from the destination + 8.
TEST_P(Dithering, RowsTooWideForTheSlackAreSplit) {
  const uint32_t size = kPeriod + 40;
  for (int alignment : {0, 3, 8, 13}) {
    Planes p = RowPlanes(Count(), 3, 16, alignment);
    std::vector<int64_t> expected = ExpectedWords(FirstWindow(p.Destination(0)), 3, 8, kPeriod, 16, 0);
    const std::vector<int64_t> rest = ExpectedWords(FirstWindow(p.Destination(0) + 8), 3, 8, kPeriod, 16, 8);
    for (size_t i = 0; i < expected.size(); ++i)
      if (expected[i] < 0) expected[i] = rest[i];
    EXPECT_EQ(WordsRead(p, size, kPeriod), expected) << "alignment " << alignment;
    // With slack for 16 columns the row is one piece.
    Planes whole = RowPlanes(Count(), 3, 16, alignment);
    EXPECT_EQ(WordsRead(whole, kPeriod + 64, kPeriod), ExpectedWords(FirstWindow(whole.Destination(0)), 3, 16,
                                                                      kPeriod, 16, 0));
  }
}

// A table of `size` readable bytes with the host's noise in them, registered
// for the life of the object, flush against a guard page when `flush`, else
// one byte before it.
class GuardedNoiseTable {
 public:
  GuardedNoiseTable(uint32_t size, uint32_t period, bool flush = true)
      : buffer_(size + 1), start_(buffer_.FlushEnd(size + (flush ? 0 : 1))) {
    const uint8_t* hostNoise = test::StartedHost().NoiseTable();
    for (uint32_t i = 0; i < size; ++i) start_[i] = hostNoise[i % kSize];
    registered_.emplace(start_, size, period);
  }

 private:
  test::GuardedBuffer buffer_;
  uint8_t* start_;
  std::optional<test::ScopedNoiseTable> registered_;
};

// Tables flush against a guard page: the last readable byte is the table's.
TEST_P(Dithering, ReadsNothingPastTheTable) {
  struct Table {
    uint32_t size, period;
    std::vector<int32_t> columns;
    int32_t rows;
  };
  const Table tables[] = {
      {kSize, kPeriod, {1, 2, 15, 16, 17, 31, 33, 64, 200, 255, 256, 257, 400}, 3},
      {kSize + 1, kPeriod, {1, 16, 33, 256, 257}, 3},   // starts at an odd address
      {kPeriod + 4, kPeriod, {1, 2, 3, 17, 100}, 3},    // the least slack that serves
      {kPeriod + 40, kPeriod, {640, 700, 1000}, 3},     // pieces of at most 10 columns, more than 64 of them
      {12281 + 40000, 12281, {3000, 8000, 10001}, 12},  // more slack than period: 12 rows of 8000 leave it
  };
  for (const Table& t : tables) {
    GuardedNoiseTable table(t.size, t.period);
    for (int32_t columns : t.columns)
      for (int alignment = 0; alignment < (test::ReducedSweep() ? 4 : 24); ++alignment) {
        Planes p = RowPlanes(Count(), t.rows, columns, alignment);
        std::mt19937 random(uint32_t(columns * 64 + alignment));
        for (TestPlane& s : p.sources) s.FillSamples<uint16_t>(random, 0, 32768);
        ASSERT_TRUE(p.MatchesOracleOrSplit()) << "table of " << t.size << " bytes, " << columns << " columns";
      }
  }
}

// --- windows longer than the period ----------------------------------------------

// Random planes for a dithered call of rows x columns whose literal windows in
// the registered table read past its NoiseSize bytes (`past`) or stay within
// them: the planes are wider and the call starts at the first of their
// columns whose destination address gives such a first window.
Planes PlacedPlanes(int count, int32_t rows, int32_t columns, bool past) {
  Planes p = RowPlanes(count, rows, columns + 256);
  std::mt19937 random(uint32_t(rows * 100000 + columns));
  for (TestPlane& s : p.sources) s.FillSamples<uint16_t>(random, 0, 32768);
  p.columns = columns;
  for (p.start = 0; p.start < 256; ++p.start)
    if ((p.Reach(0, columns) > SharedHostState().noiseTable.NoiseSize) == past) return p;
  ADD_FAILURE() << "no start column whose windows " << (past ? "leave" : "stay in") << " the table";
  return p;
}

// Period 12,281 and 48,000 bytes of slack: a window of 9,000 columns (18,000
// bytes) is longer than the period, so it wraps after every row and the next
// one starts 18,000 - 12,281 + 1 = 5,720 bytes further on. Three rows stay in
// the table whatever the first window and convert literally; seven rows leave
// it only from a late first window, twelve from any. A call whose literal
// windows would read past the table (into the guard page) is split in halves.
TEST_P(Dithering, WindowsLongerThanThePeriodAreLiteralWhileTheyStayInTheTable) {
  constexpr uint32_t period = 12281, size = period + 48000;
  GuardedNoiseTable table(size, period);
  struct Case {
    int32_t rows, columns;
    bool past;
  };
  for (const Case& k : {Case{3, 9000, false}, Case{3, 7001, false}, Case{7, 9000, false}, Case{7, 9000, true},
                        Case{12, 9000, true}}) {
    Planes p = PlacedPlanes(Count(), k.rows, k.columns, k.past);
    const uint64_t reach = p.Reach(0, k.columns);
    ASSERT_EQ(reach > size, k.past) << k.rows << " x " << k.columns << ": literal windows end at byte " << reach;
    if (k.past)
      ASSERT_TRUE(p.MatchesOracleOrSplit()) << k.rows << " x " << k.columns << ", literal windows end at byte " << reach;
    else
      ASSERT_TRUE(p.MatchesOracle(1, {})) << k.rows << " x " << k.columns << ", literal windows end at byte " << reach;
  }
}

// Both sides of the table's end, for windows longer than the period: for each
// period (odd ones round every wrapped start up by a byte), width, row count
// and first window, tables whose NoiseSize is exactly where the literal
// windows end and one byte short of it, with the table starting at an even and
// at an odd address. The first converts literally, the second is split and
// reads nothing past the table. (Sizes that leave less slack than four bytes
// a column are left out: there the slack check splits the rows anyway.)
TEST_P(Dithering, LongWindowsSplitExactlyWhenTheirRowsWouldLeaveTheTable) {
  const bool reduced = test::ReducedSweep();
  const std::vector<uint32_t> periods =
      reduced ? std::vector<uint32_t>{12281, 12288} : std::vector<uint32_t>{12281, 12288, 12289, 15000, 15001};
  const std::vector<int32_t> widths = reduced ? std::vector<int32_t>{9000} : std::vector<int32_t>{7000, 9000, 12000};
  const std::vector<int32_t> rowCounts = reduced ? std::vector<int32_t>{9} : std::vector<int32_t>{2, 5, 9, 17};
  alignas(2) static const uint8_t kStartParity[2] = {};  // addresses of either parity, for the reach alone
  int inside = 0, past = 0;
  for (uint32_t period : periods)
    for (int32_t columns : widths)
      for (int32_t rows : rowCounts) {
        Planes p = RowPlanes(Count(), rows, columns + 2);
        std::mt19937 random(period + uint32_t(columns * 64 + rows));
        for (TestPlane& s : p.sources) s.FillSamples<uint16_t>(random, 0, 32768);
        p.columns = columns;
        for (p.start = 0; p.start < 2; ++p.start)
          for (uint32_t parity : {0u, 1u}) {
            const uint64_t reach = ref::Convert16To8NoiseReach(p.Destination(0), rows, columns, kStartParity + parity,
                                                               UINT32_MAX, period);
            for (uint64_t size : {reach - 1, reach}) {
              if (size < period + 4 * uint64_t(columns)) continue;
              GuardedNoiseTable table(uint32_t(size), period, (size & 1) == parity);
              ASSERT_EQ(p.Reach(0, columns), reach);
              (reach <= size ? inside : past)++;
              ASSERT_TRUE(p.MatchesOracleOrSplit())
                  << "period " << period << ", " << rows << " x " << columns << ", table of " << size
                  << " bytes from an " << (parity != 0 ? "odd" : "even") << " address, literal windows end at "
                  << reach;
            }
          }
      }
  EXPECT_GT(inside, 0);
  EXPECT_GT(past, 0);
}

// --- hand-backs and empty calls ------------------------------------------------------

struct HandBack {
  uint64_t args[11];
  int calls;
} gHandBack;
void Watch1(const uint16_t* s, uint8_t* d, int32_t rows, int32_t columns, int32_t ss, int32_t ds, uint8_t dither) {
  gHandBack = {{test::Word(s), test::Word(d), uint64_t(rows), uint64_t(columns), uint64_t(ss), uint64_t(ds), dither},
               gHandBack.calls + 1};
}
void Watch3(const uint16_t* s0, const uint16_t* s1, const uint16_t* s2, uint8_t* d0, uint8_t* d1, uint8_t* d2,
            int32_t rows, int32_t columns, int32_t ss, int32_t ds, uint8_t dither) {
  gHandBack = {{test::Word(s0), test::Word(s1), test::Word(s2), test::Word(d0), test::Word(d1), test::Word(d2),
                uint64_t(rows), uint64_t(columns), uint64_t(ss), uint64_t(ds), dither},
               gHandBack.calls + 1};
}

class DitheringHandBacks : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    if (!GetParam().one.Runs()) GTEST_SKIP() << "no " << GetParam().one.tier << " on this processor";
    gShape = &GetParam();
    test::StartedHost();
  }
  int32_t Slot() const { return GetParam().planes == 1 ? kConvert16To8.slot : kConvert16To8Planes3.slot; }
  // The arguments the planes give the routine, as the host would see them.
  static std::vector<uint64_t> Arguments(Planes& p, uint8_t dither) {
    std::vector<uint64_t> args;
    for (size_t k = 0; k < p.sources.size(); ++k) args.push_back(test::Word(p.Source(int(k))));
    for (size_t k = 0; k < p.destinations.size(); ++k) args.push_back(test::Word(p.Destination(int(k))));
    for (int32_t v : {p.rows, p.columns, p.sources[0].Stride(), p.destinations[0].Stride()}) args.push_back(uint64_t(v));
    args.push_back(dither);
    return args;
  }
};

TEST_P(DitheringHandBacks, TablesThatCannotServeGoToTheHostUnchanged) {
  std::vector<uint8_t> noise(kPeriod + 64, 0x55);
  struct Table {
    const char* what;
    const uint8_t* start;
    uint32_t size, period;
  };
  const Table tables[] = {{"no table", nullptr, 0, 0},
                          {"no slack", noise.data(), kPeriod, kPeriod},
                          {"slack 3", noise.data(), kPeriod + 3, kPeriod},
                          {"smaller than its period", noise.data(), kPeriod - 8, kPeriod},
                          {"period shorter than the window starts", noise.data(), 12280 + 64, 12280}};
  for (const Table& t : tables) {
    test::ScopedNoiseTable registered(t.start, t.size, t.period);
    for (uint8_t dither : {1, 0xFF}) {
      Planes p = RowPlanes(GetParam().planes, 3, 21, 5);
      SetSamples(p, 1000);
      const std::vector<TestPlane> before = p.destinations;
      host::ClearRecords();
      p.Convert(dither);
      ASSERT_EQ(host::CallCount(test::kConv, Slot()), 1u) << t.what;
      const std::vector<uint64_t> expected = Arguments(p, dither);
      const host::RecordedCall call = host::Calls().back();
      // The recording host keeps the first six arguments; counts and strides
      // arrive as 32-bit values.
      const size_t pointers = 2 * p.sources.size();
      for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(i < pointers ? call.args[i] : uint32_t(call.args[i]), i < pointers ? expected[i] : uint32_t(expected[i]))
            << t.what << ", argument " << i;
      gHandBack = {};
      {
        test::ScopedPrivateSlot watch(Suite::Conversion, Slot(), GetParam().planes == 1 ? Routine(&Watch1) : Routine(&Watch3));
        p.Convert(dither);
      }
      ASSERT_EQ(gHandBack.calls, 1);
      for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(gHandBack.args[i], expected[i]) << t.what << ", argument " << i;
      for (size_t k = 0; k < before.size(); ++k)
        ASSERT_TRUE(test::SamePlanes(p.destinations[k], before[k], {}, "untouched destination"));
    }
    // Rounding without dithering needs no table.
    Planes p = RowPlanes(GetParam().planes, 3, 21, 5);
    host::ClearRecords();
    ASSERT_TRUE(p.MatchesOracle(0, {}));
    EXPECT_EQ(host::CallCount(test::kConv, Slot()), 0u);
  }
}

TEST_P(DitheringHandBacks, EmptyCallsConvertNothingAndCallNothing) {
  std::vector<uint8_t> noise(kPeriod + 64, 0x55);
  for (uint32_t size : {kPeriod + 2, kPeriod + 64})  // a table that could never serve, and one that could
    for (auto [rows, columns] : {std::pair{3, 0}, std::pair{3, -1}, std::pair{3, -100000}, std::pair{0, 16},
                                 std::pair{-2, 16}}) {
      test::ScopedNoiseTable registered(noise.data(), size, kPeriod);
      Planes p = RowPlanes(GetParam().planes, 3, 16, 1);
      const std::vector<TestPlane> before = p.destinations;
      p.rows = rows;
      p.columns = columns;
      host::ClearRecords();
      p.Convert(1);
      EXPECT_EQ(host::CallCount(test::kConv, Slot()), 0u) << rows << " x " << columns;
      for (size_t k = 0; k < before.size(); ++k)
        ASSERT_TRUE(test::SamePlanes(p.destinations[k], before[k], {}, "untouched destination"));
    }
}

INSTANTIATE_TEST_SUITE_P(Convert, Dithering, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name) + "_" + info.param.one.tier; });
INSTANTIATE_TEST_SUITE_P(Convert, DitheringHandBacks, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name) + "_" + info.param.one.tier; });

}  // namespace
}  // namespace fennick
