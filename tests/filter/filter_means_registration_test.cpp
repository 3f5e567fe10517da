// The leading block of 'filt' rows (box means, local deviation, column
// convolution, shaped-kernel mean) in store order with their gates, and what
// start-up leaves in the live table on this processor.
#include <gtest/gtest.h>

#include "filter/box_means.h"
#include "filter/column_convolution.h"
#include "filter/local_deviation.h"
#include "filter/shaped_mean.h"
#include "filter_means_test_support.h"
#include "frame/registration.h"
#include "host/substitute_host.h"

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

const Expected kLeadingRows[] = {
    {12, Gate::Always, R(LocalDeviation8)}, {34, Gate::SSE, R(BoxMeanVertical8)},
    {28, Gate::SSE2, R(ConvolveColumns8)},  {31, Gate::SSE2, R(BoxMean8)},
    {75, Gate::SSE2, R(BoxMean16)},         {74, Gate::SSE2, R(ConvolveColumns16)},
    {108, Gate::SSE2, R(ShapedMean16)},
};

TEST(FilterMeansRegistration, LeadingRowsInStoreOrder) {
  ASSERT_GE(kFilterRoutines.size(), std::size(kLeadingRows));
  for (size_t i = 0; i < std::size(kLeadingRows); ++i) {
    EXPECT_EQ(kFilterRoutines[i].slot, kLeadingRows[i].slot) << "row " << i;
    EXPECT_EQ(kFilterRoutines[i].gate, kLeadingRows[i].gate) << "row " << i;
    EXPECT_EQ(kFilterRoutines[i].routine, kLeadingRows[i].routine) << "row " << i << " (" << kFilterRoutines[i].name << ")";
  }
}

TEST(FilterMeansRegistration, InstalledOnThisProcessor) {
  test::StartedHost();
  const CpuFeatures& features = ProcessorFeatures();
  for (const Expected& row : kLeadingRows) {
    const Routine expected =
        GateOpen(row.gate, features) ? row.routine : host::SubstituteHost::DefaultRoutine(test::kFiltCode, row.slot);
    EXPECT_EQ(LiveTable(Suite::Filter)[row.slot], expected) << "slot " << row.slot;
  }
  // The private copy keeps the host's own routines of the slots handed back to.
  for (int32_t slot : {31, 75})
    EXPECT_EQ(PrivateCopy(Suite::Filter)[slot], host::SubstituteHost::DefaultRoutine(test::kFiltCode, slot));
}

}  // namespace
}  // namespace fennick
