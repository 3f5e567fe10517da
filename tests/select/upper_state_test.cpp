// Every AVX2 selection routine returns with the upper YMM halves clean, also
// after a hand-back of a narrow mask.
#include <gtest/gtest.h>

#include <vector>

#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "select/select_routines.h"
#include "support/started_host.h"
#include "support/upper_state.h"

namespace fennick {
namespace {

TEST(SelectionUpperState, CleanAfterEveryAvx2Form) {
  if (!GateOpen(Gate::FastAVX2, StartUpFeatures()) || !test::UpperStateCheckable())
    GTEST_SKIP() << "no AVX2 or no XGETBV(1) on this processor";
  test::StartedHost();
  constexpr int32_t kSide = 70;
  std::vector<uint8_t> bytes(kSide * kSide, 3), labels(bytes.size(), 9);
  std::vector<uint16_t> words(kSide * kSide, 3), wordLabels(words.size(), 9);
  auto expectClean = [](const char* what) { EXPECT_TRUE(test::UpperStateClean()) << what; };
  for (int32_t columns : {kSide, 5}) {
    avx2::ClassifyMask8(bytes.data(), kSide, columns, kSide);
    expectClean("ClassifyMask8");
    avx2::ClassifyMask16(words.data(), kSide, columns, 2 * kSide);
    expectClean("ClassifyMask16");
  }
  avx2::PropagateLabels8(bytes.data(), labels.data(), kSide, kSide, 1, kSide);
  expectClean("PropagateLabels8");
  avx2::PropagateLabels16(words.data(), wordLabels.data(), kSide, kSide, 2, 2 * kSide);
  expectClean("PropagateLabels16");
  avx2::DilateMarksVertically(bytes.data(), kSide, kSide, kSide);
  expectClean("DilateMarksVertically");
}

}  // namespace
}  // namespace fennick
