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

// The AVX2 rows, table by table, in the order of the AVX2 cases.
TEST(PaintRegistration, AvxTwoRowsAfterTheSse2Rows) {
  const std::span<const PaintCase> cases = Avx2PaintCases();
  const RoutineTable* const tables[] = {&avx2::kFadeRows, &avx2::kCoverageRows, &avx2::kMaskedPaintingRows};
  size_t next = 0;
  for (const RoutineTable* table : tables) {
    std::vector<ExpectedRow> expected;
    for (size_t i = 0; i < table->size() && next < cases.size(); ++i, ++next)
      expected.push_back({cases[next].slot, Gate::FastAVX2, cases[next].address});
    ExpectRows(*table, expected);
  }
  EXPECT_EQ(next, cases.size());
}

TEST(PaintRegistration, EveryRoutineIsInstalledInItsLiveSlot) {
  StartedHost();
  ASSERT_TRUE(gFeatures.HasSSE2);
  const bool avx2 = GateOpen(Gate::FastAVX2, gFeatures);
  auto installed = [&](const PaintCase& c) {
    for (const PaintCase& wide : Avx2PaintCases())
      if (avx2 && wide.slot == c.slot) return wide.address;
    return c.address;
  };
  for (const PaintCase& c : PaintCases())
    EXPECT_EQ(LiveTable(Suite::Painting)[c.slot], installed(c)) << c.name << " in slot " << c.slot;
}

}  // namespace
}  // namespace fennick::test
