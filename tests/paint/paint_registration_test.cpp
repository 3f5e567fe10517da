// The rows of the 'pntg' registrar and the routines start-up installed.
#include <gtest/gtest.h>

#include <vector>

#include "frame/registration.h"
#include "paint_cases.h"
#include "support/registration_checks.h"
#include "support/started_host.h"

namespace fennick::test {
namespace {

// The cases list the catalogue's slots with their routines in store order.
TEST(PaintRegistration, ThirtySevenRowsInStoreOrderAllUnderSSE2) {
  ASSERT_EQ(PaintCases().size(), 37u);
  std::vector<ExpectedRow> expected;
  for (const PaintCase& c : PaintCases()) expected.push_back({c.slot, Gate::SSE2, c.address});
  ExpectRows(sse2::kPaintingRows, expected);
  for (size_t i = 0; i < PaintCases().size(); ++i) EXPECT_STREQ(sse2::kPaintingRows[i].name, PaintCases()[i].name);
}

TEST(PaintRegistration, EveryRoutineIsInstalledInItsLiveSlot) {
  StartedHost();
  ASSERT_TRUE(gFeatures.HasSSE2);
  for (const PaintCase& c : PaintCases())
    EXPECT_EQ(LiveTable(Suite::Painting)[c.slot], c.address) << c.name << " in slot " << c.slot;
}

}  // namespace
}  // namespace fennick::test
