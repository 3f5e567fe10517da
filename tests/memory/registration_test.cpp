// The 'memo' rows in store order with their gates, and what start-up leaves
// in the live table on this processor.
#include <gtest/gtest.h>

#include "frame/registration.h"
#include "memory/memory_routines.h"
#include "memory_test_support.h"
#include "support/registration_checks.h"

namespace fennick {
namespace {

using test::ExpectRows;
using test::Row;

TEST(MemoryRegistration, RowsInStoreOrder) {
  ExpectRows(sse2::kMemoryRows, {Row(11, Gate::SSE2, sse2::CopySteppedBytes),  Row(67, Gate::SSE2, sse2::CopySteppedWords),
                               Row(1, Gate::SSE2, sse2::CopyRect),           Row(3, Gate::SSE2, sse2::FillBytes),
                               Row(4, Gate::SSE2, sse2::FillByteRect),       Row(17, Gate::SSE2, sse2::AllBytesEqual),
                               Row(18, Gate::SSE2, sse2::AllBytesEqualRect), Row(65, Gate::SSE2, sse2::FillWords),
                               Row(66, Gate::SSE2, sse2::FillWordRect),      Row(83, Gate::SSE2, sse2::UniformValue16),
                               Row(102, Gate::SSE2, sse2::AllWordsEqualRect), Row(136, Gate::SSE2, sse2::FillDwords)});
  ExpectRows(ssse3::kMemoryRows, {Row(1, Gate::SSSE3, ssse3::CopyRect)});
  ExpectRows(sse41::kMemoryRows, {Row(36, Gate::SSE41, sse41::FindDifferingBounds8)});
  ExpectRows(avx::kMemoryRows, {Row(135, Gate::FastAVX, avx::UniformValue32), Row(3, Gate::FastAVX, avx::FillBytes),
                                  Row(4, Gate::FastAVX, avx::FillByteRect), Row(136, Gate::FastAVX, avx::FillDwords),
                                  Row(137, Gate::FastAVX, avx::FillDwordRect)});
  ExpectRows(avx2::kMemoryRows,
             {Row(11, Gate::FastAVX2, avx2::CopySteppedBytes), Row(67, Gate::FastAVX2, avx2::CopySteppedWords),
              Row(3, Gate::FastAVX2, avx2::FillBytes), Row(4, Gate::FastAVX2, avx2::FillByteRect),
              Row(17, Gate::FastAVX2, avx2::AllBytesEqual), Row(18, Gate::FastAVX2, avx2::AllBytesEqualRect),
              Row(65, Gate::FastAVX2, avx2::FillWords), Row(66, Gate::FastAVX2, avx2::FillWordRect),
              Row(83, Gate::FastAVX2, avx2::UniformValue16), Row(102, Gate::FastAVX2, avx2::AllWordsEqualRect),
              Row(136, Gate::FastAVX2, avx2::FillDwords), Row(137, Gate::FastAVX2, avx2::FillDwordRect)});
}

TEST(MemoryRegistration, LiveTableHoldsTheLastOpenRowOfEverySlot) {
  test::ExpectLiveTableFollowsRows(Suite::Memory);
  const CpuFeatures& features = gFeatures;  // as start-up sampled them, below any mask
  EXPECT_EQ(LiveTable(Suite::Memory)[3],
            reinterpret_cast<Routine>(features.HasFastAVX2  ? &avx2::FillBytes
                                      : features.HasFastAVX ? &avx::FillBytes
                                                            : &sse2::FillBytes));
  EXPECT_EQ(LiveTable(Suite::Memory)[83],
            reinterpret_cast<Routine>(features.HasFastAVX2 ? &avx2::UniformValue16 : &sse2::UniformValue16));
  EXPECT_EQ(LiveTable(Suite::Memory)[11],
            reinterpret_cast<Routine>(features.HasFastAVX2 ? &avx2::CopySteppedBytes : &sse2::CopySteppedBytes));
}

}  // namespace
}  // namespace fennick
