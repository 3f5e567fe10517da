// The 'filt' rows of descriptor matching, float row convolution, the
// range-weighted mean and row reprojection: store order, gates, and what
// start-up leaves in the live table on this processor.
#include <gtest/gtest.h>

#include <algorithm>

#include "filter/descriptor_matching.h"
#include "filter/range_weighted_mean.h"
#include "filter/reprojection.h"
#include "filter/row_convolution.h"
#include "frame/registration.h"
#include "host/substitute_host.h"
#include "support/started_host.h"

namespace fennick {
namespace {

template <class F>
Routine R(F* f) {
  return reinterpret_cast<Routine>(f);
}

struct Row {
  int32_t slot;
  Gate gate;
  Routine routine;
};

const Row kExpected[] = {
    {191, Gate::SSE2, R(MaskedBlockDistance128)}, {190, Gate::SSE2, R(BlockDistance128)},
    {193, Gate::SSE2, R(ConvolveRowFloat8)},      {194, Gate::SSE2, R(ConvolveRowFloat12)},
    {195, Gate::SSE2, R(ConvolveRowFloat16)},     {196, Gate::SSE2, R(ConvolveRowFloat20)},
    {197, Gate::SSE2, R(Transpose32)},            {199, Gate::SSE2, R(MatchDescriptors128)},
    {202, Gate::SSE41, R(ReprojectRows8)},        {203, Gate::SSE41, R(ReprojectRows16)},
    {204, Gate::SSE41, R(ReprojectRowsFloat)},    {157, Gate::SSE41, R(RangeWeightedMean8)},
};

// These rows form one contiguous block at the end of the table, in store order.
TEST(FilterTableMatching, RowsAtTheEndInStoreOrder) {
  const size_t n = std::size(kExpected);
  ASSERT_GE(kFilterRoutines.size(), n);
  const size_t start = kFilterRoutines.size() - n;
  for (size_t i = 0; i < n; ++i) {
    const RoutineRow& row = kFilterRoutines[start + i];
    EXPECT_EQ(row.slot, kExpected[i].slot) << "row " << i;
    EXPECT_EQ(row.gate, kExpected[i].gate) << "row " << i;
    EXPECT_EQ(row.routine, kExpected[i].routine) << "row " << i << " (" << row.name << ")";
  }
}

TEST(FilterTableMatching, LiveTableHoldsTheRoutinesThisProcessorTakes) {
  test::StartedHost();
  const CpuFeatures& features = ProcessorFeatures();
  for (const Row& row : kExpected) {
    const Routine host = host::SubstituteHost::DefaultRoutine(FourCharCode("filt"), row.slot);
    EXPECT_EQ(LiveTable(Suite::Filter)[row.slot], GateOpen(row.gate, features) ? row.routine : host)
        << "slot " << row.slot;
  }
}

}  // namespace
}  // namespace fennick
