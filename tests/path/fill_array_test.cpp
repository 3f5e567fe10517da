#include <gtest/gtest.h>

#include <cinttypes>
#include <random>

#include "fill_array_builder.h"
#include "path/path_routines.h"
#include "path_test_support.h"
#include "reference/path_reference.h"
#include "support/sweep.h"
#include "frame/host_state.h"

namespace fennick {
namespace {

using test::Crossing;
using test::ExpectReports;
using test::FillArray;

using FillOperation = void(void*, uint32_t, uint32_t);
constexpr uint32_t kGuard = 0xC0DEF00D;
constexpr uint32_t kPath = FourCharCode("path");
constexpr uint32_t kMemo = FourCharCode("memo");

struct Variant {
  const char* name;
  FillOperation* routine;
  bool debug;
  uint32_t guard;
};

const Variant kVariants[] = {
    {"plain", &scalar::ApplyFillArrayOperation, false, 0},
    {"checking", &scalar::ApplyFillArrayOperationChecked, true, kGuard},
    {"checking without guards", &scalar::ApplyFillArrayOperationChecked, true, 0},
};

class FillArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::StartedHost();
    host::ClearRecords();
  }
};

// The file text of the fill-array warnings, computed from its definition.
std::string WarningFileText() {
  uint64_t hash = kReportDigestBasis;
  for (char c : std::string("CommonPathLoops.cpp")) hash = (hash ^ uint8_t(c)) * 0x100000001b3ull;
  char text[17];
  std::snprintf(text, sizeof text, "%" PRIx64, hash);
  return text;
}

// --- registration ----------------------------------------------------------------
TEST_F(FillArrayTest, SlotsHoldTheWalkersAndTheFillOperationChosenByTheDebugGestalt) {
  Routine* path = LiveTable(Suite::Path);
  EXPECT_EQ(path[24], reinterpret_cast<Routine>(&scalar::ApplyFillArrayOperation));
  EXPECT_EQ(path[46], reinterpret_cast<Routine>(&scalar::CountBandDirectionChanges));
  EXPECT_EQ(path[47], reinterpret_cast<Routine>(&scalar::EmitBandSegments));
  {
    // A host answering 'pdbg' non-zero gets the checking variant in slot 24.
    host::HostOptions options;
    options.gestalt[FourCharCode("pdbg")] = {1};
    options.gestalt[FourCharCode("pdgv")] = {kGuard};
    host::SubstituteHost debugging(options);
    test::PathDebugSettings restore(false, 0);
    RegisterPathRoutines(nullptr);
    EXPECT_EQ(path[24], reinterpret_cast<Routine>(&scalar::ApplyFillArrayOperationChecked));
    EXPECT_TRUE(SharedHostState().PathDebugEnabled);
    EXPECT_EQ(SharedHostState().PathGuardValue, kGuard);
  }
  RegisterPathRoutines(nullptr);
  EXPECT_EQ(path[24], reinterpret_cast<Routine>(&scalar::ApplyFillArrayOperation));
  EXPECT_FALSE(SharedHostState().PathDebugEnabled);
  EXPECT_EQ(path[46], reinterpret_cast<Routine>(&scalar::CountBandDirectionChanges));
  EXPECT_EQ(path[47], reinterpret_cast<Routine>(&scalar::EmitBandSegments));
}

// --- operations, rules and clamps ---------------------------------------------------
struct RowCase {
  const char* name;
  uint32_t operation;
  bool nonzero;
  std::vector<uint32_t> old;
  std::vector<uint32_t> pending;
  std::vector<uint32_t> expected;
};

std::vector<uint32_t> Spans(std::initializer_list<uint32_t> positions) { return positions; }
std::vector<uint32_t> Region(std::initializer_list<uint32_t> boundaries) {
  std::vector<uint32_t> crossings;
  bool up = true;
  for (uint32_t b : boundaries) crossings.push_back(Crossing(b, std::exchange(up, !up)));
  return crossings;
}

const RowCase kRowCases[] = {
    {"no pending keeps union", 0, false, Spans({10, 20}), {}, Spans({10, 20})},
    {"no pending keeps subtract", 1, true, Spans({10, 20}), {}, Spans({10, 20})},
    {"no pending empties intersect", 2, false, Spans({10, 20}), {}, {}},
    {"no pending keeps exclusive or", 3, false, Spans({10, 20}), {}, Spans({10, 20})},
    {"no pending keeps other codes", 9, false, Spans({10, 20}), {}, Spans({10, 20})},
    {"even-odd pair at one position cancels", 0, false, {}, {Crossing(10, true), Crossing(10, false)}, {}},
    {"even-odd triple leaves one boundary", 0, false, {},
     {Crossing(10, true), Crossing(10, false), Crossing(10, true), Crossing(20, false)}, Spans({10, 20})},
    {"nonzero nested windings", 0, true, {},
     {Crossing(20, false), Crossing(10, true), Crossing(22, false), Crossing(12, true)}, Spans({10, 22})},
    {"even-odd nested windings", 0, false, {},
     {Crossing(20, false), Crossing(10, true), Crossing(22, false), Crossing(12, true)}, Spans({10, 12, 20, 22})},
    {"nonzero opposite windings cancel", 0, true, {},
     {Crossing(10, true), Crossing(30, false), Crossing(20, false), Crossing(40, true)}, Spans({10, 20, 30, 40})},
    {"nonzero counts down as well as up", 0, true, {},
     {Crossing(10, false), Crossing(12, false), Crossing(20, true), Crossing(22, true)}, Spans({10, 22})},
    {"union", 0, false, Spans({10, 20}), Region({15, 30}), Spans({10, 30})},
    {"subtract", 1, false, Spans({10, 20}), Region({15, 30}), Spans({10, 15})},
    {"intersect", 2, false, Spans({10, 20}), Region({15, 30}), Spans({15, 20})},
    {"exclusive or", 3, true, Spans({10, 20}), Region({15, 30}), Spans({10, 15, 20, 30})},
    {"other code keeps old", 7, false, Spans({10, 20}), Region({15, 30}), Spans({10, 20})},
    {"code 4 keeps old", 4, true, Spans({10, 20}), Region({15, 30}), Spans({10, 20})},
    {"shared boundary consumed once", 0, false, Spans({10, 20}), Region({20, 30}), Spans({10, 30})},
    {"exclusive or of equal spans is empty", 3, false, Spans({10, 20}), Region({10, 20}), {}},
    {"positions compare unsigned", 0, false, {}, Region({5, 0x7FFFFFF0}), Spans({5, 0x7FFFFFF0})},
};

TEST_F(FillArrayTest, RowsFoldByOperationAndRuleInEveryVariant) {
  for (const Variant& variant : kVariants) {
    for (const RowCase& c : kRowCases) {
      SCOPED_TRACE(std::string(variant.name) + ": " + c.name);
      test::PathDebugSettings settings(variant.debug, variant.guard);
      host::ClearRecords();
      FillArray array(3, 24, variant.guard, 40);
      for (int32_t r = 0; r < 3; ++r) {  // the middle row is the case, its neighbours must come out the same
        array.SetSpans(r, c.old);
        array.AddPending(r, c.pending);
      }
      variant.routine(array.Address(), c.operation, c.nonzero);
      for (int32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(array.Spans(r), c.expected) << "row " << r;
        EXPECT_EQ(array.Row(r)[1], 0u);
      }
      EXPECT_EQ(ref::FoldRow(c.old, c.pending, c.operation, c.nonzero, 22), c.expected)
          << "the oracle disagrees with the case";
      if (variant.debug && c.operation > 3)
        ExpectReports({{"CApplyFillArrayOperation Unexpected operation code. -Quorv", "", 720, 1}});
      else
        ExpectReports({});
      if (variant.guard != 0) {
        EXPECT_EQ(array.CrossingsGuard(), kGuard);
        EXPECT_EQ(array.CalcGuard(), kGuard);
      }
    }
  }
}

TEST_F(FillArrayTest, ResultsAreCopiedBackThroughTheLiveBlockCopyFromTheCalcBuffer) {
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    test::PathDebugSettings settings(variant.debug, variant.guard);
    FillArray array(4, 12, variant.guard);
    array.AddPending(0, Region({3, 9}));
    array.AddPending(2, Region({1, 2, 5, 6}));
    array.SetSpans(3, Spans({4, 8}));  // no pending: not copied
    host::ClearRecords();
    variant.routine(array.Address(), 0, 0);
    std::vector<host::RecordedCall> copies;
    for (const host::RecordedCall& call : host::Calls())
      if (call.code == kMemo && call.slot == 0) copies.push_back(call);
    ASSERT_EQ(copies.size(), 2u);
    const uint32_t* rows[] = {array.Row(0), array.Row(2)};
    const uint64_t bytes[] = {8, 16};
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(copies[i].args[0], reinterpret_cast<uintptr_t>(array.CalcBuffer()));
      EXPECT_EQ(copies[i].args[1], reinterpret_cast<uintptr_t>(rows[i] + 2));
      EXPECT_EQ(copies[i].args[2], bytes[i]);
    }
    EXPECT_EQ(array.Spans(2), Spans({1, 2, 5, 6}));
    EXPECT_EQ(array.Spans(3), Spans({4, 8}));
  }
}

TEST_F(FillArrayTest, BandsWithoutRowsAreLeftAlone) {
  for (const Variant& variant : kVariants) {
    for (const int32_t bottomMinusTop : {0, -1}) {
      SCOPED_TRACE(variant.name);
      test::PathDebugSettings settings(variant.debug, variant.guard);
      FillArray array(0, 8, variant.guard);
      array.SetHeader(10, 10 + bottomMinusTop, 8);
      const std::vector<uint32_t> before = array.Words();
      host::ClearRecords();
      variant.routine(array.Address(), 2, 0);
      EXPECT_EQ(array.Words(), before);
      if (variant.debug) ExpectReports({{"ApplyFillArrayOperation rows <= 0", "", 729, 1}});
    }
  }
}

// Limits far apart must not wrap into a positive row count.
TEST_F(FillArrayTest, BandLimitsFarApartDoNotWrapIntoRows) {
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    test::PathDebugSettings settings(variant.debug, variant.guard);
    FillArray array(0, 8, variant.guard);
    array.SetHeader(INT32_MAX, INT32_MIN, 8);
    const std::vector<uint32_t> before = array.Words();
    variant.routine(array.Address(), 2, 0);
    EXPECT_EQ(array.Words(), before);
  }
}

// A stride that leaves no room for a row's two counts holds no row.
TEST_F(FillArrayTest, StridesBelowTwoProcessNoRow) {
  for (const Variant& variant : kVariants) {
    for (const int32_t stride : {-7, 0, 1}) {
      SCOPED_TRACE(std::string(variant.name) + " stride " + std::to_string(stride));
      test::PathDebugSettings settings(variant.debug, variant.guard);
      FillArray array(0, 2, 0);
      array.Words().resize(test::kHeaderWords + 8, 5);
      array.SetHeader(0, 4, stride);
      const std::vector<uint32_t> before = array.Words();
      host::ClearRecords();
      variant.routine(array.Address(), 2, 1);
      EXPECT_EQ(array.Words(), before);
      ExpectReports({});
    }
  }
}

TEST_F(FillArrayTest, CountsBeyondTheRoomAreClampedToItRoundedDownToEven) {
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    test::PathDebugSettings settings(false, variant.guard);  // only the warnings
    // Stride 9: room 7, clamped counts 6.
    FillArray array(2, 9, variant.guard);
    uint32_t* huge = array.Row(0);
    huge[1] = 0x80000000;  // the pending list becomes the row's last 6 words
    for (int w = 2; w < 9; ++w) huge[w] = Crossing(uint32_t(7 * w % 30), w % 2 == 1);
    const std::vector<uint32_t> expected0 = ref::FoldRow({}, {huge + 3, huge + 9}, 0, false, 7);
    uint32_t* negative = array.Row(1);
    negative[0] = 0xFFFFFFFF;  // a negative old count is clamped like any other
    const std::vector<uint32_t> old = {10, 20, 30, 40, 50, 60};
    std::copy(old.begin(), old.end(), negative + 2);
    array.AddPending(1, Crossing(35, true));
    host::ClearRecords();
    variant.routine(array.Address(), 0, 0);
    EXPECT_EQ(array.Spans(0), expected0);
    EXPECT_EQ(array.Spans(1), Spans({10, 20, 30}));
    EXPECT_EQ(array.Row(0)[1], 0u);
    EXPECT_EQ(array.Row(1)[1], 0u);
    ExpectReports({{"WARNING - illegal value for old row count", WarningFileText(), 874, 0}});
  }
}

// Only boundaries the host left out of order can outgrow the calc buffer
// (sorted lists merge into at most as many positions as the row has words).
// Old boundaries here share words with the pending list, as a host that
// overfills a row leaves them.
TEST_F(FillArrayTest, MergedResultsLongerThanTheRoomAreCut) {
  struct CutCase {
    const char* name;
    std::vector<uint32_t> oldHead;  // words 2.. of the row before the pending list
    uint32_t oldCount;
    std::vector<int> reportLines;
  };
  const CutCase cases[] = {
      {"full in both lists, then in the old, then in the new", {0, 65}, 10, {914, 935, 956}},
      {"full once only new remain", {0, 65}, 4, {956}},
      {"full among the old", {900, 950}, 10, {935}},
  };
  for (const CutCase& c : cases) {
    for (const Variant& variant : kVariants) {
      SCOPED_TRACE(std::string(c.name) + ", " + variant.name);
      test::PathDebugSettings settings(variant.debug, variant.guard);
      // Stride 12, room 10: the pending list of 8 crossings takes words 4..11,
      // and old boundaries read past word 3 read the processed pending list.
      FillArray array(1, 12, variant.guard);
      uint32_t* row = array.Row(0);
      row[0] = c.oldCount;
      std::copy(c.oldHead.begin(), c.oldHead.end(), row + 2);
      for (uint32_t i = 0; i < 8; ++i) array.AddPending(0, Crossing(80 - 10 * i, i % 2 == 0));
      const std::vector<uint32_t> fresh = {10, 20, 30, 40, 50, 60, 70, 80};
      // Exclusive or: every single-list step changes the result, every shared one does not.
      std::vector<uint32_t> old = c.oldHead;
      old.insert(old.end(), fresh.begin(), fresh.begin() + (c.oldCount - 2));
      std::vector<uint32_t> expected;
      size_t i = 0, j = 0;
      while (expected.size() < 10 && (i < old.size() || j < fresh.size())) {
        if (j == fresh.size() || (i < old.size() && old[i] < fresh[j])) {
          expected.push_back(old[i++]);
        } else if (i == old.size() || fresh[j] < old[i]) {
          expected.push_back(fresh[j++]);
        } else {
          ++i, ++j;
        }
      }
      host::ClearRecords();
      variant.routine(array.Address(), kFillExclusiveOr, 0);
      EXPECT_EQ(array.Spans(0), expected);
      std::vector<test::ExpectedReport> reports;
      const char* kMessages[] = {"CApplyFillArrayOperation Too many entries.", "CApplyFillArrayOperation Too many entries. (2)",
                                 "CApplyFillArrayOperation Too many entries. (3)"};
      for (int line : c.reportLines)
        if (variant.debug) reports.push_back({kMessages[line == 914 ? 0 : line == 935 ? 1 : 2], "", line, 1});
      ExpectReports(reports);
    }
  }
}

// --- the checks of the checking variant ---------------------------------------------
TEST_F(FillArrayTest, CheckingVariantReportsEachFindingWithItsLine) {
  struct CheckCase {
    const char* name;
    uint32_t operation;
    std::function<void(FillArray&)> prepare;
    std::vector<test::ExpectedReport> reports;
  };
  const CheckCase cases[] = {
      {"unknown code, once per call", 7,
       [](FillArray& a) {
         a.SetSpans(0, {1, 2});
         a.SetSpans(1, {3, 4});
         a.AddPending(0, Region({5, 6}));
         a.AddPending(1, Region({5, 6}));
       },
       {{"CApplyFillArrayOperation Unexpected operation code. -Quorv", "", 720, 1}}},
      {"odd pending count", 0, [](FillArray& a) { a.AddPending(0, Region({5, 6, 7})); },
       {{"ApplyFillArrayOperation Odd number of entries. (0)", "", 763, 1},
        {"CApplyFillArrayOperation Odd number of entries. (1)", "", 850, 1},
        {"CApplyFillArrayOperation Odd number of entries. (3)", "", 971, 1}}},
      {"directions out of balance", 0, [](FillArray& a) { a.AddPending(1, {Crossing(5, true), Crossing(6, true)}); },
       {{"ValidateFillArray: Up does not match down.", "", 725, 1}}},
      {"pending count too large and negative", 0,
       [](FillArray& a) {
         a.Row(0)[1] = 11;
         a.Row(1)[1] = 0xFFFFFFFE;
       },
       {{"ValidateFillArray: count too large.", "", 725, 1}, {"ValidateFillArray: count is negative.", "", 725, 1}}},
      {"odd old count", 0,
       [](FillArray& a) {
         a.SetSpans(0, {1, 2, 3});
         a.AddPending(0, Region({5, 6}));
       },
       {{"CApplyFillArrayOperation Odd number of entries. (2)", "", 872, 1},
        {"CApplyFillArrayOperation Odd number of entries. (3)", "", 971, 1}}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::PathDebugSettings settings(true, kGuard);
    FillArray checked(2, 10, kGuard), plain(2, 10);
    c.prepare(checked);
    c.prepare(plain);
    host::ClearRecords();
    scalar::ApplyFillArrayOperationChecked(checked.Address(), c.operation, 0);
    ExpectReports(c.reports);
    scalar::ApplyFillArrayOperation(plain.Address(), c.operation, 0);
    for (int32_t r = 0; r < 2; ++r) EXPECT_EQ(checked.RowWords(r), plain.RowWords(r)) << "row " << r;
  }
}

TEST_F(FillArrayTest, OverwrittenGuardsAreReportedAtEveryVerification) {
  const char* kCrossings = "VerifyPathFillArray crossings buffer guard mismatch, possible buffer overwrite";
  const char* kCalc = "VerifyPathFillArray calc buffer guard mismatch, possible buffer overwrite";
  for (const bool debug : {true, false}) {
    test::PathDebugSettings settings(debug, kGuard);
    FillArray array(3, 8, kGuard);
    array.AddPending(0, Region({1, 2}));
    array.AddPending(2, Region({3, 4}));
    array.CrossingsGuard() = 0;
    array.CalcGuard() = 1;
    host::ClearRecords();
    scalar::ApplyFillArrayOperationChecked(array.Address(), 0, 0);
    std::vector<test::ExpectedReport> expected;
    for (const int32_t line : {725, 772, 846, 965, 983, 772, 846, 965, 983}) {
      expected.push_back({kCrossings, "", line, 1});
      expected.push_back({kCalc, "", line, 1});
    }
    ExpectReports(expected);
    EXPECT_EQ(array.CrossingsGuard(), 0u);
    EXPECT_EQ(array.CalcGuard(), 1u);
  }
}

TEST_F(FillArrayTest, WithoutAGuardValueNoGuardIsReadAndTheCalcBufferFollowsTheRows) {
  test::PathDebugSettings settings(true, 0);
  FillArray array(2, 8);
  array.AddPending(1, Region({1, 2}));
  uint32_t* calc = array.Row(2);
  calc[0] = 0xDEAD;  // would be a mismatching guard if one were read
  host::ClearRecords();
  scalar::ApplyFillArrayOperationChecked(array.Address(), 0, 0);
  ExpectReports({});
  EXPECT_EQ(calc[0], 1u);  // the merged result was built right after the rows
  EXPECT_EQ(array.Spans(1), Spans({1, 2}));
}

TEST_F(FillArrayTest, ReportsOfTheCheckingVariantNeedTheDebugSettingButGuardsAndWarningsDoNot) {
  test::PathDebugSettings settings(false, kGuard);
  FillArray array(1, 8, kGuard);
  array.Row(0)[0] = 9;  // odd and too large
  array.AddPending(0, {Crossing(1, true), Crossing(2, true), Crossing(3, true)});
  array.CalcGuard() = 0;
  host::ClearRecords();
  scalar::ApplyFillArrayOperationChecked(array.Address(), 5, 0);
  const char* kCalc = "VerifyPathFillArray calc buffer guard mismatch, possible buffer overwrite";
  ExpectReports({{kCalc, "", 725, 1},
                 {kCalc, "", 772, 1},
                 {kCalc, "", 846, 1},
                 {"WARNING - illegal value for old row count", WarningFileText(), 874, 0},
                 {kCalc, "", 965, 1},
                 {kCalc, "", 983, 1}});
}

// --- random arrays --------------------------------------------------------------------
// Ascending distinct boundaries below `limit`.
std::vector<uint32_t> RandomBoundaries(std::mt19937& random, uint32_t count, uint32_t limit) {
  std::vector<uint32_t> all;
  for (uint32_t i = 0; i < count; ++i) all.push_back(random() % limit);
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  if (all.size() % 2) all.pop_back();
  return all;
}

TEST_F(FillArrayTest, RandomRowsMatchTheOracleInEveryVariant) {
  std::mt19937 random(test::ReducedSweep() ? 7 : 11);
  const int rounds = test::ReducedSweep() ? 60 : 400;
  for (int round = 0; round < rounds; ++round) {
    const int32_t stride = 2 + int32_t(random() % 300);
    const uint32_t room = uint32_t(stride - 2);
    const int32_t rows = 1 + int32_t(random() % 4);
    // Small position ranges make coincident crossings common, large ones exercise every sort digit.
    const uint32_t limit = (round % 3 == 0) ? 40 : (round % 3 == 1) ? 5000 : 0x7FFFFFFF;
    const uint32_t operation = random() % 6;
    const uint32_t nonzero = random() % 2 ? uint32_t(random()) | 1 : 0;
    FillArray plain(rows, stride), expected(rows, stride);
    for (int32_t r = 0; r < rows; ++r) {
      const std::vector<uint32_t> old = RandomBoundaries(random, room ? random() % (room + 1) : 0, limit);
      const uint32_t pendingRoom = room - uint32_t(old.size());
      uint32_t pending = pendingRoom ? random() % (pendingRoom + 1) : 0;
      if (round % 5 == 0) pending &= ~15u, pending += random() % 3 == 0 ? 0 : 1;  // around vector blocks
      pending = std::min(pending, pendingRoom);
      for (FillArray* a : {&plain, &expected}) a->SetSpans(r, old);
      for (uint32_t i = 0; i < pending; ++i) {
        const uint32_t crossing = Crossing(random() % limit, random() % 2);
        for (FillArray* a : {&plain, &expected}) a->AddPending(r, crossing);
      }
    }
    FillArray checked(rows, stride, kGuard);
    std::copy(plain.Words().begin(), plain.Words().begin() + test::kHeaderWords + rows * stride, checked.Words().begin());
    ref::ApplyFillArrayOperation(expected.Address(), operation, nonzero);
    scalar::ApplyFillArrayOperation(plain.Address(), operation, nonzero);
    {
      test::PathDebugSettings settings(true, kGuard);
      scalar::ApplyFillArrayOperationChecked(checked.Address(), operation, nonzero);
    }
    for (int32_t r = 0; r < rows; ++r) {
      ASSERT_EQ(plain.Spans(r), expected.Spans(r)) << "round " << round << " row " << r << " stride " << stride;
      ASSERT_EQ(plain.Row(r)[1], 0u);
      ASSERT_EQ(checked.RowWords(r), plain.RowWords(r)) << "round " << round << " row " << r;
    }
    ASSERT_EQ(checked.CrossingsGuard(), kGuard);
    ASSERT_EQ(checked.CalcGuard(), kGuard);
    host::ClearRecords();
  }
}

}  // namespace
}  // namespace fennick
