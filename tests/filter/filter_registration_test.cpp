// The 'filt' rows in store order with their gates, and what start-up leaves in
// the live table on this processor.
#include <gtest/gtest.h>

#include "filter/filter_routines.h"
#include "frame/registration.h"
#include "support/registration_checks.h"

namespace fennick {
namespace {

using test::Row;

TEST(FilterRegistration, RowsInStoreOrder) {
  test::ExpectRows(sse2::kFilterRows, {Row(kLocalDeviation8, Gate::Always, scalar::LocalDeviation8),
                                       Row(kBoxMeanVertical8, Gate::SSE, sse::BoxMeanVertical8),
                                       Row(kConvolveColumns8, Gate::SSE2, sse2::ConvolveColumns8),
                                       Row(kBoxMean8, Gate::SSE2, sse2::BoxMean8),
                                       Row(kBoxMean16, Gate::SSE2, sse2::BoxMean16),
                                       Row(kConvolveColumns16, Gate::SSE2, sse2::ConvolveColumns16),
                                       Row(kShapedMean16, Gate::SSE2, sse2::ShapedMean16),
                                       Row(kMaskedBlockDistance128, Gate::SSE2, sse2::MaskedBlockDistance128),
                                       Row(kBlockDistance128, Gate::SSE2, sse2::BlockDistance128),
                                       Row(kConvolveRowFloat8, Gate::SSE2, sse2::ConvolveRowFloat8),
                                       Row(kConvolveRowFloat12, Gate::SSE2, sse2::ConvolveRowFloat12),
                                       Row(kConvolveRowFloat16, Gate::SSE2, sse2::ConvolveRowFloat16),
                                       Row(kConvolveRowFloat20, Gate::SSE2, sse2::ConvolveRowFloat20),
                                       Row(kTranspose32, Gate::SSE2, sse2::Transpose32),
                                       Row(kMatchDescriptors128, Gate::SSE2, sse2::MatchDescriptors128)});
  test::ExpectRows(sse41::kFilterRows, {Row(kReprojectRows8, Gate::SSE41, sse41::ReprojectRows8),
                                        Row(kReprojectRows16, Gate::SSE41, sse41::ReprojectRows16),
                                        Row(kReprojectRowsFloat, Gate::SSE41, sse41::ReprojectRowsFloat),
                                        Row(kRangeWeightedMean8, Gate::SSE41, sse41::RangeWeightedMean8)});
  test::ExpectRows(avx2::kBoxMeanRows, {Row(kBoxMean8, Gate::FastAVX2, avx2::BoxMean8),
                                        Row(kBoxMean16, Gate::FastAVX2, avx2::BoxMean16),
                                        Row(kBoxMeanVertical8, Gate::FastAVX2, avx2::BoxMeanVertical8)});
  test::ExpectRows(avx2::kColumnConvolutionRows, {Row(kConvolveColumns8, Gate::FastAVX2, avx2::ConvolveColumns8),
                                                  Row(kConvolveColumns16, Gate::FastAVX2, avx2::ConvolveColumns16)});
  test::ExpectRows(avx2::kDescriptorMatchingRows,
                   {Row(kMaskedBlockDistance128, Gate::FastAVX2, avx2::MaskedBlockDistance128),
                    Row(kMatchDescriptors128, Gate::FastAVX2, avx2::MatchDescriptors128)});
  test::ExpectRows(avx2::kRangeWeightedMeanRows,
                   {Row(kRangeWeightedMean8, Gate::FastAVX2, avx2::RangeWeightedMean8)});
  test::ExpectRows(avx2::kRowConvolutionRows, {Row(kConvolveRowFloat8, Gate::FastAVX2, avx2::ConvolveRowFloat8),
                                               Row(kConvolveRowFloat12, Gate::FastAVX2, avx2::ConvolveRowFloat12),
                                               Row(kConvolveRowFloat16, Gate::FastAVX2, avx2::ConvolveRowFloat16),
                                               Row(kConvolveRowFloat20, Gate::FastAVX2, avx2::ConvolveRowFloat20),
                                               Row(kTranspose32, Gate::FastAVX2, avx2::Transpose32)});
  test::ExpectRows(avx2::kShapedMeanRows, {Row(kShapedMean16, Gate::FastAVX2, avx2::ShapedMean16)});
  test::ExpectRows(avx2::kLocalDeviationRows, {Row(kLocalDeviation8, Gate::FastAVX2, avx2::LocalDeviation8)});
}

// Slots handed back to (the box means, the float row convolutions) keep the host's own routine in the
// private copy; every slot without an open row keeps it in the live table.
TEST(FilterRegistration, LiveTableHoldsTheLastOpenRowOfEverySlot) { test::ExpectLiveTableFollowsRows(Suite::Filter); }

}  // namespace
}  // namespace fennick
