// The 'filt' rows in store order with their gates, and what start-up leaves in
// the live table on this processor.
#include <gtest/gtest.h>

#include "filter/box_means.h"
#include "filter/column_convolution.h"
#include "filter/descriptor_matching.h"
#include "filter/local_deviation.h"
#include "filter/range_weighted_mean.h"
#include "filter/reprojection.h"
#include "filter/row_convolution.h"
#include "filter/shaped_mean.h"
#include "frame/registration.h"
#include "support/registration_checks.h"

namespace fennick {
namespace {

using test::Row;

TEST(FilterRegistration, RowsInStoreOrder) {
  test::ExpectRows(sse2::kFilterRows,
                   {Row(12, Gate::Always, LocalDeviation8),       Row(34, Gate::SSE, BoxMeanVertical8),
                    Row(28, Gate::SSE2, ConvolveColumns8),        Row(31, Gate::SSE2, BoxMean8),
                    Row(75, Gate::SSE2, BoxMean16),               Row(74, Gate::SSE2, ConvolveColumns16),
                    Row(108, Gate::SSE2, ShapedMean16),           Row(191, Gate::SSE2, MaskedBlockDistance128),
                    Row(190, Gate::SSE2, BlockDistance128),       Row(193, Gate::SSE2, ConvolveRowFloat8),
                    Row(194, Gate::SSE2, ConvolveRowFloat12),     Row(195, Gate::SSE2, ConvolveRowFloat16),
                    Row(196, Gate::SSE2, ConvolveRowFloat20),     Row(197, Gate::SSE2, Transpose32),
                    Row(199, Gate::SSE2, MatchDescriptors128)});
  test::ExpectRows(sse41::kFilterRows, {Row(202, Gate::SSE41, ReprojectRows8), Row(203, Gate::SSE41, ReprojectRows16),
                                        Row(204, Gate::SSE41, ReprojectRowsFloat),
                                        Row(157, Gate::SSE41, RangeWeightedMean8)});
}

// Slots handed back to (31, 75, 193..196) keep the host's own routine in the
// private copy; every slot without an open row keeps it in the live table.
TEST(FilterRegistration, LiveTableHoldsTheLastOpenRowOfEverySlot) { test::ExpectLiveTableFollowsRows(Suite::Filter); }

}  // namespace
}  // namespace fennick
