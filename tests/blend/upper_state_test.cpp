// The upper-state check itself: it must see a 256-bit value left in a YMM
// register and see it gone after vzeroupper, or the checks after each AVX2
// call could never fail.
#include <gtest/gtest.h>

#include "support/upper_state.h"

namespace fennick::test {
namespace {

TEST(UpperState, SeesUpperHalvesLeftInUseAndCleared) {
  if (!UpperStateCheckable() || !__builtin_cpu_supports("avx")) {
    GTEST_SKIP() << "XGETBV with ECX = 1 or AVX not available";
  }
  // Written as instructions so this unit needs no -mavx.
  __asm__ volatile("vpcmpeqd %%ymm0, %%ymm0, %%ymm0" ::: "xmm0");
  const bool dirty = UpperStateClean();
  __asm__ volatile("vzeroupper" ::: "xmm0");
  const bool clean = UpperStateClean();
  EXPECT_FALSE(dirty);
  EXPECT_TRUE(clean);
}

}  // namespace
}  // namespace fennick::test
