// The AVX2 stepped copies return with the upper YMM halves clean.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "frame/registration.h"
#include "memory/memory_routines.h"
#include "memory_test_support.h"
#include "support/upper_state.h"

namespace fennick {
namespace {

TEST(MemoryUpperState, CleanAfterEveryAvx2Form) {
  if (!GateOpen(Gate::FastAVX2, StartUpFeatures()) || !test::UpperStateCheckable())
    GTEST_SKIP() << "no AVX2 or no XGETBV(1) on this processor";
  test::StartedHost();
  constexpr int32_t kSide = 70;
  std::vector<uint8_t> source(kSide * kSide, 7), destination(source.size());
  std::vector<uint16_t> words(source.size(), 7), wordDestination(source.size());
  // a reversal, a transposition and a broadcast
  for (auto [sourceStep, destinationStep, destinationRow] : {std::tuple{1, -1, kSide}, std::tuple{1, kSide, 1}, std::tuple{0, 1, kSide}}) {
    const int32_t last = destinationStep < 0 ? kSide - 1 : 0;
    avx2::CopySteppedBytes(source.data(), destination.data() + last, kSide, kSide, kSide, destinationRow, sourceStep,
                           destinationStep);
    EXPECT_TRUE(test::UpperStateClean()) << "CopySteppedBytes " << sourceStep << ", " << destinationStep;
    avx2::CopySteppedWords(words.data(), wordDestination.data() + last, kSide, kSide, kSide, destinationRow,
                           sourceStep, destinationStep);
    EXPECT_TRUE(test::UpperStateClean()) << "CopySteppedWords " << sourceStep << ", " << destinationStep;
  }
}

}  // namespace
}  // namespace fennick
