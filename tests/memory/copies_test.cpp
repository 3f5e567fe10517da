// Rectangle and stepped copies: every path against the oracle over the sweep,
// and the host calls they make.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "memory/memory_routines.h"
#include "memory_test_support.h"
#include "support/tier_forms.h"
#include "reference/memory_reference.h"
#include "support/sweep.h"

namespace fennick {
namespace {

using test::TestPlane;
using test::Word;

// Row strides and column steps of both sides, in elements.
struct Steps {
  int64_t sourceRow, sourceColumn, destinationRow, destinationColumn;
};

struct Shape {
  const char* name;
  Steps (*steps)(int64_t rows, int64_t columns, int64_t gap);
};

const Shape kShapes[] = {
    {"plain", [](int64_t, int64_t c, int64_t g) { return Steps{c + g, 1, c + g + 1, 1}; }},
    {"broadcast", [](int64_t, int64_t c, int64_t g) { return Steps{c + g, 0, c + g, 1}; }},
    {"broadcast downward", [](int64_t, int64_t c, int64_t g) { return Steps{g + 1, 0, c + g, -1}; }},
    {"broadcast stepped", [](int64_t, int64_t c, int64_t g) { return Steps{1, 0, 2 * c + g, 2}; }},
    {"reverse into", [](int64_t, int64_t c, int64_t g) { return Steps{c + g, 1, c + g, -1}; }},
    {"reverse from", [](int64_t, int64_t c, int64_t g) { return Steps{c + g, -1, c + 2 * g, 1}; }},
    {"transpose", [](int64_t r, int64_t c, int64_t g) { return Steps{c + g, 1, 1, r + g}; }},
    {"turn clockwise", [](int64_t r, int64_t c, int64_t g) { return Steps{c + g, 1, -1, r + g}; }},
    {"turn anticlockwise", [](int64_t r, int64_t c, int64_t g) { return Steps{c + g, 1, 1, -(r + g)}; }},
    {"transpose from columns", [](int64_t r, int64_t c, int64_t g) { return Steps{1, r + g, c + g, 1}; }},
    {"transpose from reversed columns", [](int64_t r, int64_t c, int64_t g) { return Steps{-1, r + g, c + g, 1}; }},
    {"transpose from columns upward", [](int64_t r, int64_t c, int64_t g) { return Steps{1, -(r + g), -(c + g), 1}; }},
    {"deinterleave", [](int64_t, int64_t c, int64_t g) { return Steps{3 * c + g, 3, c + g, 1}; }},
    {"interleave", [](int64_t, int64_t c, int64_t g) { return Steps{c + g, 1, 2 * c + g, 2}; }},
    {"irregular", [](int64_t, int64_t c, int64_t g) { return Steps{-(2 * c + g), -2, 3 * c + g, 3}; }},
};

// One side of a stepped copy: a single-row test plane that holds every
// element the steps address, with canaries around it.
struct Side {
  TestPlane plane;
  int64_t firstOffset;  // elements from the plane's start to element (0, 0)

  static Side Make(int elementSize, int32_t rows, int32_t columns, int64_t rowStride, int64_t columnStep,
                   int alignment) {
    auto low = [](int64_t count, int64_t step) { return count > 0 ? std::min<int64_t>(0, (count - 1) * step) : 0; };
    auto high = [](int64_t count, int64_t step) { return count > 0 ? std::max<int64_t>(0, (count - 1) * step) : 0; };
    const int64_t lowest = low(rows, rowStride) + low(columns, columnStep);
    const int64_t elements = high(rows, rowStride) + high(columns, columnStep) - lowest + 1;
    const int firstAlignment = int(((alignment + lowest * elementSize) % 64 + 64) % 64);
    return {TestPlane(elementSize, 1, int32_t(elements), 0, firstAlignment, false), -lowest};
  }
  uint8_t* First(int elementSize) { return plane.First() + firstOffset * elementSize; }
};

template <class T>
using SteppedCopy = void (*)(const T*, T*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

struct CopyCase {
  const char* name;
  int elementSize;
  void (*copy)(const void*, void*, int32_t, int32_t, const Steps&);
  void (*oracle)(const void*, void*, int32_t, int32_t, const Steps&);
  Gate gate = Gate::SSE2;
};
void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

template <class T, SteppedCopy<T> Copy>
void Call(const void* source, void* destination, int32_t rows, int32_t columns, const Steps& s) {
  Copy(static_cast<const T*>(source), static_cast<T*>(destination), rows, columns, int32_t(s.sourceRow),
       int32_t(s.destinationRow), int32_t(s.sourceColumn), int32_t(s.destinationColumn));
}

const CopyCase kCopies[] = {
    {"CopySteppedBytes", 1, Call<uint8_t, sse2::CopySteppedBytes>, Call<uint8_t, ref::CopySteppedBytes>},
    {"CopySteppedWords", 2, Call<uint16_t, sse2::CopySteppedWords>, Call<uint16_t, ref::CopySteppedWords>},
    {"CopySteppedBytesAVX2", 1, Call<uint8_t, avx2::CopySteppedBytes>, Call<uint8_t, ref::CopySteppedBytes>,
     Gate::FastAVX2},
    {"CopySteppedWordsAVX2", 2, Call<uint16_t, avx2::CopySteppedWords>, Call<uint16_t, ref::CopySteppedWords>,
     Gate::FastAVX2},
};

class SteppedCopies : public ::testing::TestWithParam<CopyCase> {
 protected:
  void SetUp() override {
    if (!GateOpen(GetParam().gate, StartUpFeatures())) GTEST_SKIP() << "no " << GetParam().name << " on this processor";
    test::StartedHost();
  }
};

// The copy of one sweep case in one shape against the oracle's, canaries and
// source included.
bool MatchesOracle(const CopyCase& k, const Shape& shape, const test::SweepCase& c, std::mt19937& random) {
  Steps s = shape.steps(c.rows, c.columns, c.gapBytes / k.elementSize);
  if (c.negativeStride) s.sourceRow = -s.sourceRow, s.destinationRow = -s.destinationRow;
  Side source = Side::Make(k.elementSize, c.rows, c.columns, s.sourceRow, s.sourceColumn, c.Alignment(0));
  Side actual = Side::Make(k.elementSize, c.rows, c.columns, s.destinationRow, s.destinationColumn, c.Alignment(1));
  source.plane.FillRandom(random);
  actual.plane.FillRandom(random);
  const TestPlane original = source.plane;
  Side expected = actual;
  k.copy(source.First(k.elementSize), actual.First(k.elementSize), c.rows, c.columns, s);
  k.oracle(source.First(k.elementSize), expected.First(k.elementSize), c.rows, c.columns, s);
  const std::string what = std::string(shape.name) + " destination";
  return test::SamePlanes(actual.plane, expected.plane, c, what.c_str()) &&
         test::SamePlanes(source.plane, original, c, "source");
}

TEST_P(SteppedCopies, EveryShapeMatchesOracle) {
  const CopyCase& k = GetParam();
  test::SweepOptions options;
  options.elementSize = k.elementSize;
  options.blockLengths = {8, 16, 32, 64};
  options.maxAlignment = 32;
  options.extraWidths = {11, 13};
  options.rows = {0, 1, 3, 9, 13, 15, 16, 17, 31, 33, 70};
  for (const Shape& shape : kShapes)
    test::ForEachSweepCase(options, [&](const test::SweepCase& c, std::mt19937& random) {
      return MatchesOracle(k, shape, c, random);
    });
}

// Transpositions and turns of more rows than one band of the widest blocks
// (1024 bytes of every destination row), so that the blocks cross from band to band.
TEST_P(SteppedCopies, TranspositionsAcrossBandsMatchOracle) {
  const CopyCase& k = GetParam();
  uint32_t seed = 0;
  for (const Shape& shape : kShapes) {
    const std::string_view name = shape.name;
    if (name.find("transpose") == name.npos && name.find("turn") == name.npos) continue;
    for (int32_t columns : {17, 48, 100})
      for (int alignment : {0, 5 * k.elementSize})
        for (bool negative : {false, true}) {
          const int32_t gapBytes = 3 * k.elementSize + 32;
          const test::SweepCase c{alignment, columns, 1100, gapBytes, negative, ++seed, 32, k.elementSize};
          std::mt19937 random(c.seed);
          if (!MatchesOracle(k, shape, c, random)) return;
        }
  }
}

// Reversals, transpositions and turns of calls that write more than 4 MiB,
// which the 256-bit forms stream past the caches in whole destination lines:
// odd row lengths and strides and offsets leave partial lines at both ends of
// every destination row and of every band.
TEST_P(SteppedCopies, LargeCallsMatchOracle) {
  const CopyCase& k = GetParam();
  const int32_t side = k.elementSize == 1 ? 2101 : 1487;
  uint32_t seed = 100;
  // The reduced sweep takes one of the four placements per shape, in turn.
  int shapes = 0;
  for (const Shape& shape : kShapes) {
    const std::string_view name = shape.name;
    if (name.find("reverse") == name.npos && name.find("transpose") == name.npos && name.find("turn") == name.npos)
      continue;
    int placement = 0;
    for (int alignment : {0, 3 * k.elementSize + 2})
      for (bool negative : {false, true}) {
        if (test::ReducedSweep() && placement++ != shapes % 4) continue;
        const int32_t gapBytes = 5 * k.elementSize + 64 * int32_t(negative);
        const test::SweepCase c{alignment, side, side + 2, gapBytes, negative, ++seed, 64, k.elementSize};
        std::mt19937 random(c.seed);
        if (!MatchesOracle(k, shape, c, random)) return;
      }
    ++shapes;
  }
}

// Reversals whose source and destination share bytes (a row reversed in
// place or shifted): the 256-bit form gives the bytes of the 128-bit form,
// whose order of reads and writes decides the result there.
TEST(SteppedCopyOverlap, ReversalsAsTheSse2Forms) {
  if (!GateOpen(Gate::FastAVX2, StartUpFeatures())) GTEST_SKIP() << "no AVX2 on this processor";
  test::StartedHost();
  std::mt19937 random(3);
  std::vector<uint8_t> original(1 << 14);
  for (uint8_t& b : original) b = uint8_t(random());
  for (int32_t shift : {-40, -17, 0, 1, 16, 33, 99})
    for (int32_t columns : {16, 40, 100, 130})
      for (bool words : {false, true}) {
        std::vector<uint8_t> sse = original, avx = original;
        auto run = [&](std::vector<uint8_t>& bytes, bool wide) {
          uint8_t* const base = bytes.data() + 4096;
          if (words) {
            auto* w = reinterpret_cast<uint16_t*>(base);
            (wide ? avx2::CopySteppedWords : sse2::CopySteppedWords)(w + columns - 1, w + shift, 3, columns, 300, 300,
                                                                      -1, 1);
          } else {
            (wide ? avx2::CopySteppedBytes : sse2::CopySteppedBytes)(base, base + columns - 1 + shift, 3, columns, 300,
                                                                      300, 1, -1);
          }
        };
        run(sse, false);
        run(avx, true);
        ASSERT_EQ(sse, avx) << (words ? "words" : "bytes") << ", shift " << shift << ", " << columns << " columns";
      }
}

INSTANTIATE_TEST_SUITE_P(Memory, SteppedCopies, ::testing::ValuesIn(kCopies),
                         [](const auto& info) { return std::string(info.param.name); });

using RectCopy = void (*)(const void*, void*, int32_t, int32_t, int32_t, int32_t);
struct RectCopyCase {
  const char* name;
  RectCopy copy;
};
void PrintTo(const RectCopyCase& c, std::ostream* out) { *out << c.name; }
const RectCopyCase kRectCopies[] = {{"CopyRect", sse2::CopyRect}, {"CopyRectSSSE3", ssse3::CopyRect}};

class RectCopies : public ::testing::TestWithParam<RectCopyCase> {
 protected:
  void SetUp() override { test::StartedHost(); }
};

TEST_P(RectCopies, MatchesOracle) {
  test::SweepOptions options;
  options.extraWidths = {2, 5};
  test::ForEachSweepCase(options, [&](const test::SweepCase& c, std::mt19937& random) {
    TestPlane source(c, 0), actual(c, 1);
    source.FillRandom(random);
    actual.FillRandom(random);
    TestPlane expected = actual;
    GetParam().copy(source.First(), actual.First(), c.rows, c.columns, source.Stride(), actual.Stride());
    ref::CopyRect(source.First(), expected.First(), c.rows, c.columns, source.Stride(), expected.Stride());
    return test::SamePlanes(actual, expected, c);
  });
}

// One block copy for a contiguous rectangle, one per row otherwise, none when
// source and destination coincide.
TEST_P(RectCopies, CallsTheLiveBlockCopy) {
  std::vector<uint8_t> source(4000), destination(4000);
  const RectCopy copy = GetParam().copy;
  host::ClearRecords();
  copy(source.data(), source.data(), 10, 10, 10, 10);
  EXPECT_EQ(host::CallCount(test::kMemo, 0), 0u);
  host::ClearRecords();
  copy(source.data(), destination.data(), 30, 40, 40, 40);
  std::vector<std::vector<uint64_t>> expected = {{Word(source.data()), Word(destination.data()), 1200}};
  auto recorded = [] {
    std::vector<std::vector<uint64_t>> calls;
    for (const host::RecordedCall& call : host::Calls())
      if (call.code == test::kMemo && call.slot == 0) calls.emplace_back(call.args, call.args + 3);
    return calls;
  };
  EXPECT_EQ(recorded(), expected);
  host::ClearRecords();
  copy(source.data(), destination.data(), 3, 40, 40, 41);
  expected.clear();
  for (int r = 0; r < 3; ++r) expected.push_back({Word(source.data() + 40 * r), Word(destination.data() + 41 * r), 40});
  EXPECT_EQ(recorded(), expected);
}

INSTANTIATE_TEST_SUITE_P(Memory, RectCopies, ::testing::ValuesIn(kRectCopies),
                         [](const auto& info) { return std::string(info.param.name); });

using CallList = std::vector<std::vector<int64_t>>;

// What the test routines put into the live rectangle-copy and byte-fill slots received.
CallList gCalls;

void RecordRectCopy(const void* s, void* d, int32_t rows, int32_t rowBytes, int32_t sourceStride,
                    int32_t destinationStride) {
  gCalls.push_back({int64_t(Word(s)), int64_t(Word(d)), rows, rowBytes, sourceStride, destinationStride});
}
void RecordByteFill(void* d, int32_t count, uint8_t value) { gCalls.push_back({int64_t(Word(d)), count, value}); }

std::vector<int64_t> RectCall(const void* s, const void* d, int32_t rows, int32_t rowBytes, int32_t ss, int32_t ds) {
  return {int64_t(Word(s)), int64_t(Word(d)), rows, rowBytes, ss, ds};
}

class SteppedCopyCalls : public ::testing::Test {
 protected:
  void SetUp() override { gCalls.clear(); }
  // Addresses only: the recording routines touch no memory.
  const uint8_t* s = reinterpret_cast<const uint8_t*>(uintptr_t(0x100000));
  uint8_t* d = reinterpret_cast<uint8_t*>(uintptr_t(0x200000));
};

TEST_F(SteppedCopyCalls, PlainCopyIsOneRectangleCopy) {
  test::ScopedLiveSlot slot(Suite::Memory, 1, RecordRectCopy);
  sse2::CopySteppedBytes(s, d, 300, 100, 128, -160, 1, 1);
  EXPECT_EQ(gCalls, (CallList{RectCall(s, d, 300, 100, 128, -160)}));
  gCalls.clear();
  const auto* sw = reinterpret_cast<const uint16_t*>(s);
  auto* dw = reinterpret_cast<uint16_t*>(d);
  sse2::CopySteppedWords(sw, dw, 7, 1000, 1024, 1100, 1, 1);
  EXPECT_EQ(gCalls, (CallList{RectCall(s, d, 7, 2000, 2048, 2200)}));
}

// Rows and row lengths beyond signed 16 bits go over in bands and strips that
// fit, so that nothing is lost.
TEST_F(SteppedCopyCalls, LargeRectanglesAreCopiedInPiecesThatFit16Bits) {
  test::ScopedLiveSlot slot(Suite::Memory, 1, RecordRectCopy);
  sse2::CopySteppedBytes(s, d, 40000, 2, 3, 4, 1, 1);
  EXPECT_EQ(gCalls, (CallList{RectCall(s, d, 32767, 2, 3, 4),
                                          RectCall(s + 32767 * 3, d + 32767 * 4, 7233, 2, 3, 4)}));
  gCalls.clear();
  sse2::CopySteppedWords(reinterpret_cast<const uint16_t*>(s), reinterpret_cast<uint16_t*>(d), 3, 20000, 20000, 20000, 1, 1);
  EXPECT_EQ(gCalls, (CallList{RectCall(s, d, 3, 32766, 40000, 40000),
                                          RectCall(s + 32766, d + 32766, 3, 7234, 40000, 40000)}));
}

TEST(SteppedCopyResults, LargeRectanglesArriveWhole) {
  test::StartedHost();
  std::mt19937 random(3);
  std::vector<uint16_t> source(3 * 20000), actual(source.size()), expected(source.size());
  for (uint16_t& w : source) w = uint16_t(random());
  sse2::CopySteppedWords(source.data(), actual.data(), 3, 20000, 20000, 20000, 1, 1);
  ref::CopySteppedWords(source.data(), expected.data(), 3, 20000, 20000, 20000, 1, 1);
  EXPECT_TRUE(actual == expected);
}

TEST_F(SteppedCopyCalls, BroadcastsOf32BytesOrMoreUseTheLiveByteFill) {
  const uint8_t source[11] = {7, 0, 0, 0, 0, 8, 0, 0, 0, 0, 9};
  std::vector<uint8_t> destination(64 * 3);
  uint8_t* to = destination.data();
  test::ScopedLiveSlot slot(Suite::Memory, 3, RecordByteFill);
  sse2::CopySteppedBytes(source, to, 3, 40, 5, 64, 0, 1);
  EXPECT_EQ(gCalls, (CallList{{int64_t(Word(to)), 40, 7}, {int64_t(Word(to + 64)), 40, 8},
                              {int64_t(Word(to + 128)), 40, 9}}));
  gCalls.clear();
  sse2::CopySteppedBytes(source, to, 3, 31, 5, 64, 0, 1);
  sse2::CopySteppedBytes(source, to + 63, 1, 40, 5, 64, 0, -1);
  sse2::CopySteppedWords(reinterpret_cast<const uint16_t*>(source), reinterpret_cast<uint16_t*>(to), 2, 40, 2, 40, 0, 1);
  EXPECT_TRUE(gCalls.empty());
}

}  // namespace
}  // namespace fennick
