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
  test::ExpectRows(sse2::kSelectionRows,
                   {test::Row(kDilateMarksVertically, Gate::Always, scalar::DilateMarksVertically),
                    test::Row(kPropagateLabels8, Gate::SSE2, sse2::PropagateLabels8),
                    test::Row(kPropagateLabels16, Gate::SSE2, sse2::PropagateLabels16),
                    test::Row(kClassifyMask8, Gate::SSE2, sse2::ClassifyMask8),
                    test::Row(kClassifyMask16, Gate::SSE2, sse2::ClassifyMask16),
                    test::Row(kDilateMarksVertically, Gate::SSE2, sse2::DilateMarksVertically)});
  test::ExpectRows(avx2::kSelectionMaskRows,
                   {test::Row(kPropagateLabels8, Gate::FastAVX2, avx2::PropagateLabels8),
                    test::Row(kPropagateLabels16, Gate::FastAVX2, avx2::PropagateLabels16),
                    test::Row(kClassifyMask8, Gate::FastAVX2, avx2::ClassifyMask8),
                    test::Row(kClassifyMask16, Gate::FastAVX2, avx2::ClassifyMask16),
                    test::Row(kDilateMarksVertically, Gate::FastAVX2, avx2::DilateMarksVertically)});
}

TEST(SelectionRegistration, LiveTableHoldsTheInstalledRoutines) {
  test::StartedHost();
  const bool sse2 = ProcessorFeatures().HasSSE2 != 0;
  auto host = [](int32_t slot) { return host::SubstituteHost::DefaultRoutine(test::kSele, slot); };
  auto hostOr = [&](auto slot, Routine routine) { return sse2 ? routine : host(slot.slot); };
  // the AVX2 form where start-up saw fast AVX2, else the SSE-tier routine
  const bool avx2 = GateOpen(Gate::FastAVX2, gFeatures);
  auto tiered = [&](Routine avx2Form, Routine other) { return avx2 ? avx2Form : other; };
  const Routine* live = LiveTable(Suite::Selection);
  EXPECT_EQ(live[kDilateMarksVertically.slot],
            tiered(R(avx2::DilateMarksVertically),
                   sse2 ? R(sse2::DilateMarksVertically) : R(scalar::DilateMarksVertically)));
  EXPECT_EQ(live[kPropagateLabels8.slot],
            tiered(R(avx2::PropagateLabels8), hostOr(kPropagateLabels8, R(sse2::PropagateLabels8))));
  EXPECT_EQ(live[kPropagateLabels16.slot],
            tiered(R(avx2::PropagateLabels16), hostOr(kPropagateLabels16, R(sse2::PropagateLabels16))));
  EXPECT_EQ(live[kClassifyMask8.slot], tiered(R(avx2::ClassifyMask8), hostOr(kClassifyMask8, R(sse2::ClassifyMask8))));
  EXPECT_EQ(live[kClassifyMask16.slot],
            tiered(R(avx2::ClassifyMask16), hostOr(kClassifyMask16, R(sse2::ClassifyMask16))));
  // The neighbours of the served slots, the first slot and the last one copied keep the host's routines.
  const int32_t lastCopied = Requirement(Suite::Selection).privateSlots - 1;
  for (int32_t slot : {0, kDilateMarksVertically.slot - 1, kDilateMarksVertically.slot + 1, kClassifyMask8.slot + 1,
                       kClassifyMask16.slot - 1, lastCopied})
    EXPECT_EQ(live[slot], host(slot)) << "slot " << slot;
  // The private copy still holds the host's own routines the narrow masks go to.
  EXPECT_EQ(PrivateCopy(Suite::Selection)[kClassifyMask8.slot], host(kClassifyMask8.slot));
  EXPECT_EQ(PrivateCopy(Suite::Selection)[kClassifyMask16.slot], host(kClassifyMask16.slot));
}

}  // namespace
}  // namespace fennick
