// The 'rsmp' rows in store order with their gates, and what start-up leaves
// in the live table on this processor.
#include <gtest/gtest.h>

#include <set>

#include "frame/registration.h"
#include "support/registration_checks.h"
#include "host/substitute_host.h"
#include "resample/resample_routines.h"
#include "resample_test_support.h"

namespace fennick {
namespace {

using test::Row;

TEST(ResamplingRegistration, RowsInStoreOrder) {
  test::ExpectRows(sse2::kResamplingRows, {Row(kRescaleRows8, Gate::SSE, sse::RescaleRows8),
                                           Row(kFilterHorizontal8, Gate::SSE, sse::FilterHorizontal8),
                                           Row(kFilterVertical8, Gate::SSE, sse::FilterVertical8),
                                           Row(kSamplePoints1D8, Gate::SSE, sse::SamplePoints1D8),
                                           Row(kSamplePoints2D8, Gate::SSE, sse::SamplePoints2D8),
                                           Row(kBoxReduce8, Gate::SSE, sse::BoxReduce8),
                                           Row(kFilterHorizontal16, Gate::SSE, sse::FilterHorizontal16),
                                           Row(kFilterHorizontal8, Gate::SSE2, sse2::FilterHorizontal8),
                                           Row(kFilterVertical8, Gate::SSE2, sse2::FilterVertical8),
                                           Row(kAverageRowRuns8, Gate::SSE2, sse2::AverageRowRuns8),
                                           Row(kFilterVerticalFloat, Gate::SSE2, sse2::FilterVerticalFloatByTap),
                                           Row(kFilterVerticalFloat, Gate::SSE2, sse2::FilterVerticalFloat)});
  test::ExpectRows(sse41::kResamplingRows, {Row(kFilterHorizontalFloat, Gate::SSE41, sse41::FilterHorizontalFloat)});
  test::ExpectRows(avx2::kResamplingRows, {Row(kFilterHorizontal8, Gate::FastAVX2, avx2::FilterHorizontal8),
                                           Row(kFilterVertical8, Gate::FastAVX2, avx2::FilterVertical8),
                                           Row(kFilterHorizontal16, Gate::FastAVX2, avx2::FilterHorizontal16),
                                           Row(kFilterVerticalFloat, Gate::FastAVX2, avx2::FilterVerticalFloat),
                                           Row(kFilterHorizontalFloat, Gate::FastAVX2, avx2::FilterHorizontalFloat)});
  test::ExpectRows(avx2::kSamplingRows, {Row(kSamplePoints1D8, Gate::FastAVX2, avx2::SamplePoints1D8),
                                         Row(kSamplePoints2D8, Gate::FastAVX2, avx2::SamplePoints2D8)});
  test::ExpectRows(avx2::kBoxReductionRows, {Row(kBoxReduce8, Gate::FastAVX2, avx2::BoxReduce8),
                                             Row(kAverageRowRuns8, Gate::FastAVX2, avx2::AverageRowRuns8)});
  test::ExpectRows(avx2::kRowRescalingRows, {Row(kRescaleRows8, Gate::FastAVX2, avx2::RescaleRows8)});
}

TEST(ResamplingRegistration, LiveTableHoldsTheLastOpenRowOfEverySlot) {
  test::StartedHost();
  const bool sse41Open = GateOpen(Gate::SSE41, gFeatures);  // as start-up saw the processor
  const bool avx2Open = GateOpen(Gate::FastAVX2, gFeatures);
  EXPECT_EQ(test::LiveRoutine(kFilterHorizontal8), avx2Open ? avx2::FilterHorizontal8 : sse2::FilterHorizontal8);
  EXPECT_EQ(test::LiveRoutine(kFilterVertical8), avx2Open ? avx2::FilterVertical8 : sse2::FilterVertical8);
  EXPECT_EQ(test::LiveRoutine(kFilterHorizontal16), avx2Open ? avx2::FilterHorizontal16 : sse::FilterHorizontal16);
  EXPECT_EQ(test::LiveRoutine(kSamplePoints1D8), avx2Open ? avx2::SamplePoints1D8 : sse::SamplePoints1D8);
  EXPECT_EQ(test::LiveRoutine(kSamplePoints2D8), avx2Open ? avx2::SamplePoints2D8 : sse::SamplePoints2D8);
  EXPECT_EQ(test::LiveRoutine(kFilterVerticalFloat), avx2Open ? avx2::FilterVerticalFloat : sse2::FilterVerticalFloat);
  EXPECT_EQ(test::LiveRoutine(kRescaleRows8), avx2Open ? avx2::RescaleRows8 : sse::RescaleRows8);
  EXPECT_EQ(test::LiveRoutine(kBoxReduce8), avx2Open ? avx2::BoxReduce8 : sse::BoxReduce8);
  EXPECT_EQ(test::LiveRoutine(kAverageRowRuns8), avx2Open ? avx2::AverageRowRuns8 : sse2::AverageRowRuns8);
  const Routine defaultFloat = host::SubstituteHost::DefaultRoutine(test::kRsmp, kFilterHorizontalFloat.slot);
  EXPECT_EQ(LiveTable(Suite::Resampling)[kFilterHorizontalFloat.slot],
            avx2Open    ? reinterpret_cast<Routine>(avx2::FilterHorizontalFloat)
            : sse41Open ? reinterpret_cast<Routine>(sse41::FilterHorizontalFloat)
                        : defaultFloat);
  // Every slot no row stores keeps the host's routine.
  std::set<int32_t> stored;
  for (RoutineTable rows : {sse2::kResamplingRows, sse41::kResamplingRows, avx2::kResamplingRows, avx2::kSamplingRows,
                               avx2::kBoxReductionRows, avx2::kRowRescalingRows})
    for (const RoutineRow& row : rows) stored.insert(row.slot);
  int changed = 0;
  for (int32_t slot = 0; slot < Requirement(Suite::Resampling).privateSlots; ++slot) {
    const bool kept = LiveTable(Suite::Resampling)[slot] == host::SubstituteHost::DefaultRoutine(test::kRsmp, slot);
    if (!stored.contains(slot)) {
      EXPECT_TRUE(kept) << slot;
    }
    changed += !kept;
  }
  EXPECT_EQ(changed, sse41Open ? 10 : 9);
}

}  // namespace
}  // namespace fennick
