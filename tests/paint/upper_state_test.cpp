// Every AVX2 painting routine returns with the upper YMM halves clean, on its
// vector path and on its hand-back.
#include <gtest/gtest.h>

#include <random>

#include "frame/host_state.h"
#include "paint_cases.h"
#include "support/started_host.h"
#include "support/upper_state.h"

namespace fennick::test {
namespace {

TEST(PaintUpperState, CleanAfterEveryAvx2Form) {
  if (!GateOpen(Gate::FastAVX2, StartUpFeatures()) || !UpperStateCheckable())
    GTEST_SKIP() << "no AVX2 or no XGETBV(1) on this processor";
  StartedHost();
  const ScopedNoiseTable noise;
  std::mt19937 random(9);
  const SweepCase c{0, 70, 3, 4, false, 9, 32, 1};
  for (const PaintCase& paint : Avx2PaintCases()) {
    SweepCase sized = c;
    sized.elementSize = paint.elementSize;
    PaintScene scene(paint, sized, random);
    paint.routine(scene.Args());
    EXPECT_TRUE(UpperStateClean()) << paint.name;
    if (paint.noiseBytes > 0) {  // without a table the call goes back to the host
      const NoiseTableRecord saved = SharedHostState().noiseTable;
      SharedHostState().noiseTable = NoiseTableRecord{};
      paint.routine(scene.Args());
      EXPECT_TRUE(UpperStateClean()) << paint.name << " handed back";
      SharedHostState().noiseTable = saved;
    }
  }
}

}  // namespace
}  // namespace fennick::test
