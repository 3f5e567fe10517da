// The rows of the 'pntg' registrar and the routines start-up installed.
#include <gtest/gtest.h>

#include "frame/registration.h"
#include "paint_cases.h"
#include "support/started_host.h"

namespace fennick::test {
namespace {

TEST(PaintRegistration, ThirtySevenRowsInStoreOrderAllUnderSSE2) {
  const int32_t slots[] = {10, 28, 29, 61, 62, 63, 4,  26, 27, 55, 56, 57, 5,  81, 7,  24, 25, 58, 59,
                           60, 17, 34, 35, 84, 85, 86, 13, 36, 37, 87, 88, 89, 18, 38, 9,  92, 79};
  ASSERT_EQ(sse2::kPaintingRows.size(), std::size(slots));
  for (size_t i = 0; i < std::size(slots); ++i) {
    const RoutineRow& row = sse2::kPaintingRows[i];
    EXPECT_EQ(row.slot, slots[i]) << "row " << i << " " << row.name;
    EXPECT_EQ(row.gate, Gate::SSE2) << row.name;
    EXPECT_EQ(row.routine, FindPaintCase(row.name).address) << row.name;
    EXPECT_EQ(FindPaintCase(row.name).slot, row.slot) << row.name;
  }
  EXPECT_EQ(PaintCases().size(), std::size(slots));
}

TEST(PaintRegistration, EveryRoutineIsInstalledInItsLiveSlot) {
  StartedHost();
  ASSERT_TRUE(gFeatures.HasSSE2);
  for (const PaintCase& c : PaintCases())
    EXPECT_EQ(LiveTable(Suite::Painting)[c.slot], c.address) << c.name << " in slot " << c.slot;
}

}  // namespace
}  // namespace fennick::test
