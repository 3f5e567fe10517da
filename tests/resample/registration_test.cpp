// The 'rsmp' rows in store order with their gates, and what start-up leaves
// in the live table on this processor.
#include <gtest/gtest.h>

#include <map>

#include "frame/registration.h"
#include "support/registration_checks.h"
#include "host/substitute_host.h"
#include "resample/resample_routines.h"
#include "resample_test_support.h"

namespace fennick {
namespace {

template <class F>
Routine R(F* f) {
  return reinterpret_cast<Routine>(f);
}

TEST(ResamplingRegistration, RowsInStoreOrder) {
  test::ExpectRows(sse2::kResamplingRows, {test::Row(7, Gate::SSE, RescaleRows8),
                                 test::Row(5, Gate::SSE, FilterHorizontal8SSE),
                                 test::Row(6, Gate::SSE, FilterVertical8SSE),
                                 test::Row(18, Gate::SSE, SamplePoints1D8),
                                 test::Row(19, Gate::SSE, SamplePoints2D8),
                                 test::Row(24, Gate::SSE, BoxReduce8),
                                 test::Row(13, Gate::SSE, FilterHorizontal16),
                                 test::Row(5, Gate::SSE2, FilterHorizontal8),
                                 test::Row(6, Gate::SSE2, FilterVertical8),
                                 test::Row(3, Gate::SSE2, AverageRowRuns8),
                                 test::Row(27, Gate::SSE2, FilterVerticalFloatByTap),
                                 test::Row(27, Gate::SSE2, FilterVerticalFloat)});
  test::ExpectRows(sse41::kResamplingRows, {test::Row(26, Gate::SSE41, FilterHorizontalFloat)});
}

TEST(ResamplingRegistration, LiveTableHoldsTheLastOpenRowOfEverySlot) {
  test::StartedHost();
  const bool sse41 = GateOpen(Gate::SSE41, gFeatures);
  EXPECT_EQ(LiveTable(Suite::Resampling)[5], R(FilterHorizontal8));
  EXPECT_EQ(LiveTable(Suite::Resampling)[6], R(FilterVertical8));
  EXPECT_EQ(LiveTable(Suite::Resampling)[27], R(FilterVerticalFloat));
  EXPECT_EQ(LiveTable(Suite::Resampling)[26],
            sse41 ? R(FilterHorizontalFloat) : host::SubstituteHost::DefaultRoutine(test::kRsmp, 26));
  for (int32_t slot : {0, 1, 2, 4, 8, 25, 61})
    EXPECT_EQ(LiveTable(Suite::Resampling)[slot], host::SubstituteHost::DefaultRoutine(test::kRsmp, slot)) << slot;
  int changed = 0;
  for (int32_t slot = 0; slot < 62; ++slot)
    changed += LiveTable(Suite::Resampling)[slot] != host::SubstituteHost::DefaultRoutine(test::kRsmp, slot);
  EXPECT_EQ(changed, sse41 ? 10 : 9);
}

}  // namespace
}  // namespace fennick
