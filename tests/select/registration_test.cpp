// The 'sele' rows in store order with their gates, and what start-up leaves in
// the live table on this processor.
#include <gtest/gtest.h>

#include "frame/registration.h"
#include "support/registration_checks.h"
#include "host/substitute_host.h"
#include "select/select_routines.h"
#include "select_test_support.h"
#include "support/started_host.h"

namespace fennick {
namespace {

template <class F>
Routine R(F* f) {
  return reinterpret_cast<Routine>(f);
}

TEST(SelectionRegistration, RowsInStoreOrder) {
  test::ExpectRows(sse2::kSelectionRows, {test::Row(26, Gate::Always, DilateMarksVertically),
                                 test::Row(35, Gate::SSE2, PropagateLabels8),
                                 test::Row(73, Gate::SSE2, PropagateLabels16),
                                 test::Row(33, Gate::SSE2, ClassifyMask8),
                                 test::Row(75, Gate::SSE2, ClassifyMask16),
                                 test::Row(26, Gate::SSE2, DilateMarksVerticallySSE2)});
}

TEST(SelectionRegistration, LiveTableHoldsTheInstalledRoutines) {
  test::StartedHost();
  const bool sse2 = ProcessorFeatures().HasSSE2 != 0;
  auto hostOr = [&](int32_t slot, Routine routine) {
    return sse2 ? routine : host::SubstituteHost::DefaultRoutine(test::kSele, slot);
  };
  const Routine* live = LiveTable(Suite::Selection);
  EXPECT_EQ(live[26], sse2 ? R(DilateMarksVerticallySSE2) : R(DilateMarksVertically));
  EXPECT_EQ(live[35], hostOr(35, R(PropagateLabels8)));
  EXPECT_EQ(live[73], hostOr(73, R(PropagateLabels16)));
  EXPECT_EQ(live[33], hostOr(33, R(ClassifyMask8)));
  EXPECT_EQ(live[75], hostOr(75, R(ClassifyMask16)));
  for (int32_t slot : {0, 25, 27, 34, 74, 138})
    EXPECT_EQ(live[slot], host::SubstituteHost::DefaultRoutine(test::kSele, slot)) << "slot " << slot;
  // The private copy still holds the host's own routines the narrow masks go to.
  EXPECT_EQ(PrivateCopy(Suite::Selection)[33], host::SubstituteHost::DefaultRoutine(test::kSele, 33));
  EXPECT_EQ(PrivateCopy(Suite::Selection)[75], host::SubstituteHost::DefaultRoutine(test::kSele, 75));
}

}  // namespace
}  // namespace fennick
