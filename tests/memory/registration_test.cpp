// The 'memo' rows in store order with their gates, and what start-up leaves
// in the live table on this processor.
#include <gtest/gtest.h>

#include <map>

#include "frame/registration.h"
#include "memory/memory_routines.h"
#include "memory_test_support.h"

namespace fennick {
namespace {

struct Expected {
  int32_t slot;
  Gate gate;
  Routine routine;
};

template <class F>
Routine R(F* f) {
  return reinterpret_cast<Routine>(f);
}

void ExpectRows(RoutineTable table, const std::vector<Expected>& expected) {
  ASSERT_EQ(table.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(table[i].slot, expected[i].slot) << "row " << i;
    EXPECT_EQ(table[i].gate, expected[i].gate) << "row " << i;
    EXPECT_EQ(table[i].routine, expected[i].routine) << "row " << i << " (" << table[i].name << ")";
  }
}

TEST(MemoryRegistration, RowsInStoreOrder) {
  ExpectRows(kMemoryRoutines, {{11, Gate::SSE2, R(CopySteppedBytes)},  {67, Gate::SSE2, R(CopySteppedWords)},
                               {1, Gate::SSE2, R(CopyRect)},           {3, Gate::SSE2, R(FillBytes)},
                               {4, Gate::SSE2, R(FillByteRect)},       {17, Gate::SSE2, R(AllBytesEqual)},
                               {18, Gate::SSE2, R(AllBytesEqualRect)}, {65, Gate::SSE2, R(FillWords)},
                               {66, Gate::SSE2, R(FillWordRect)},      {83, Gate::SSE2, R(UniformValue16)},
                               {102, Gate::SSE2, R(AllWordsEqualRect)}, {136, Gate::SSE2, R(FillDwords)},
                               {1, Gate::SSSE3, R(CopyRectSSSE3)}});
  ExpectRows(kMemoryRoutinesSSE41, {{36, Gate::SSE41, R(FindDifferingBounds8)}});
  ExpectRows(kMemoryRoutinesAVX, {{135, Gate::FastAVX, R(UniformValue32)}, {3, Gate::FastAVX, R(FillBytesAVX)},
                                  {4, Gate::FastAVX, R(FillByteRectAVX)}, {136, Gate::FastAVX, R(FillDwordsAVX)},
                                  {137, Gate::FastAVX, R(FillDwordRect)}});
}

TEST(MemoryRegistration, LiveTableHoldsTheLastOpenRowOfEverySlot) {
  test::StartedHost();
  const CpuFeatures& features = ProcessorFeatures();
  std::map<int32_t, Routine> expected;
  for (RoutineTable table : {kMemoryRoutines, kMemoryRoutinesSSE41, kMemoryRoutinesAVX})
    for (const RoutineRow& row : table)
      if (GateOpen(row.gate, features)) expected[row.slot] = row.routine;
  if (features.HasSSE2) {
    EXPECT_EQ(expected.at(3), features.HasFastAVX ? R(FillBytesAVX) : R(FillBytes));
  }
  for (int32_t slot : {0, 2, 5, 110, 197}) {
    const Routine host = host::SubstituteHost::DefaultRoutine(test::kMemo, slot);
    expected.emplace(slot, host);
  }
  for (auto [slot, routine] : expected) EXPECT_EQ(LiveTable(Suite::Memory)[slot], routine) << "slot " << slot;
  if (!features.HasSSE41) {
    EXPECT_EQ(LiveTable(Suite::Memory)[36], host::SubstituteHost::DefaultRoutine(test::kMemo, 36));
  }
  for (int32_t slot : {135, 137}) {
    if (!features.HasFastAVX) {
      EXPECT_EQ(LiveTable(Suite::Memory)[slot], host::SubstituteHost::DefaultRoutine(test::kMemo, slot));
    }
  }
}

}  // namespace
}  // namespace fennick
