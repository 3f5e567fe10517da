// The 'rsmp' rows in store order with their gates, and what start-up leaves
// in the live table on this processor.
#include <gtest/gtest.h>

#include <map>

#include "frame/registration.h"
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
  const struct {
    int32_t slot;
    Gate gate;
    Routine routine;
  } expected[] = {
      {7, Gate::SSE, R(RescaleRows8)},       {5, Gate::SSE, R(FilterHorizontal8SSE)},
      {6, Gate::SSE, R(FilterVertical8SSE)}, {18, Gate::SSE, R(SamplePoints1D8)},
      {19, Gate::SSE, R(SamplePoints2D8)},   {24, Gate::SSE, R(BoxReduce8)},
      {13, Gate::SSE, R(FilterHorizontal16)}, {5, Gate::SSE2, R(FilterHorizontal8)},
      {6, Gate::SSE2, R(FilterVertical8)},   {3, Gate::SSE2, R(AverageRowRuns8)},
      {27, Gate::SSE2, R(FilterVerticalFloatByTap)}, {27, Gate::SSE2, R(FilterVerticalFloat)},
      {26, Gate::SSE41, R(FilterHorizontalFloat)},
  };
  ASSERT_EQ(kResamplingRoutines.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(kResamplingRoutines[i].slot, expected[i].slot) << "row " << i;
    EXPECT_EQ(kResamplingRoutines[i].gate, expected[i].gate) << "row " << i;
    EXPECT_EQ(kResamplingRoutines[i].routine, expected[i].routine) << "row " << i;
  }
}

TEST(ResamplingRegistration, LiveTableHoldsTheLastOpenRowOfEverySlot) {
  test::StartedHost();
  const CpuFeatures& features = ProcessorFeatures();
  EXPECT_EQ(LiveTable(Suite::Resampling)[5], R(FilterHorizontal8));
  EXPECT_EQ(LiveTable(Suite::Resampling)[6], R(FilterVertical8));
  EXPECT_EQ(LiveTable(Suite::Resampling)[27], R(FilterVerticalFloat));
  EXPECT_EQ(LiveTable(Suite::Resampling)[26],
            features.HasSSE41 ? R(FilterHorizontalFloat) : host::SubstituteHost::DefaultRoutine(test::kRsmp, 26));
  for (int32_t slot : {0, 1, 2, 4, 8, 25, 61})
    EXPECT_EQ(LiveTable(Suite::Resampling)[slot], host::SubstituteHost::DefaultRoutine(test::kRsmp, slot)) << slot;
  int changed = 0;
  for (int32_t slot = 0; slot < 62; ++slot)
    changed += LiveTable(Suite::Resampling)[slot] != host::SubstituteHost::DefaultRoutine(test::kRsmp, slot);
  EXPECT_EQ(changed, features.HasSSE41 ? 10 : 9);
}

}  // namespace
}  // namespace fennick
