// Local deviation against the nine-sample formula over the sweep, its stated
// values, the 'core' slot 0 call before any output, guard pages and threads.
#include <gtest/gtest.h>

#include <array>

#include "filter/filter_routines.h"
#include "filter_means_test_support.h"
#include "reference/filter_means_reference.h"
#include "frame/frame_slots.h"

namespace fennick {
namespace {

const test::WindowedRoutine<uint8_t> kDeviation{
    "LocalDeviation8", test::Around(1),
    [](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t rows, int32_t columns) {
      scalar::LocalDeviation8(s, d, rows, columns, ss, ds);
    },
    [](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t rows, int32_t columns) {
      ref::LocalDeviation8(s, d, rows, columns, ss, ds);
    }};

class LocalDeviation : public ::testing::Test {
 protected:
  void SetUp() override { test::StartedHost(); }
};

TEST_F(LocalDeviation, MatchesTheFormula) {
  test::SweepOptions options;
  options.blockLengths = {3, 16};
  options.extraWidths = {2, 4, 5};
  test::SweepAgainstOracle(options, kDeviation);
}

// Every 3 x 3 window of zeros and 255s (all 512) gives the formula's value.
TEST_F(LocalDeviation, EveryWindowOfExtremes) {
  for (uint32_t bits = 0; bits < 512; ++bits) {
    std::array<uint8_t, 9> window;
    for (int i = 0; i < 9; ++i) window[i] = (bits >> i) & 1 ? 255 : 0;
    uint8_t out = 0, expected = 1;
    scalar::LocalDeviation8(window.data() + 4, &out, 1, 1, 3, 1);
    ref::LocalDeviation8(window.data() + 4, &expected, 1, 1, 3, 1);
    ASSERT_EQ(out, expected) << "window bits " << bits;
  }
}

TEST_F(LocalDeviation, StatedValues) {
  const struct {
    std::array<uint8_t, 9> window;
    int expected;
  } kCases[] = {{{9, 9, 9, 9, 9, 9, 9, 9, 9}, 0},
                {{0, 0, 0, 0, 255, 0, 0, 0, 0}, 157},
                {{255, 0, 255, 0, 255, 0, 255, 0, 0}, 248},
                {{255, 255, 255, 255, 0, 0, 0, 0, 0}, 248}};
  for (const auto& k : kCases) {
    uint8_t out = 1;
    scalar::LocalDeviation8(k.window.data() + 4, &out, 1, 1, 3, 1);
    EXPECT_EQ(out, k.expected);
  }
}

// The host's 'core' slot 0 routine runs once on entry, before any output,
// also when there is nothing to compute.
uint8_t* gWatched;
uint8_t gSeenAtEntry;
void WatchEntry() {
  gSeenAtEntry = *gWatched;
  CallHost(kCoreService0);
}

TEST_F(LocalDeviation, CallsCoreSlotZeroBeforeAnyOutput) {
  std::array<uint8_t, 9> window = {0, 0, 0, 0, 255, 0, 0, 0, 0};
  uint8_t out = 7;
  gWatched = &out;
  test::ScopedLiveSlot watch(Suite::Core, 0, WatchEntry);
  for (int32_t rows : {1, 0, -1}) {
    for (int32_t columns : {1, 0, -3}) {
      host::ClearRecords();
      out = 7;
      scalar::LocalDeviation8(window.data() + 4, &out, rows, columns, 3, 1);
      EXPECT_EQ(host::CallCount(test::kCoreCode, 0), 1u);
      EXPECT_EQ(gSeenAtEntry, 7);
      EXPECT_EQ(out, rows == 1 && columns == 1 ? 157 : 7) << rows << " x " << columns;
    }
  }
}

TEST_F(LocalDeviation, GuardPagesAndThreads) {
  for (int32_t columns : {1, 2, 3, 4, 31}) test::RunBetweenGuardPages(kDeviation, 3, columns);
  test::RunOnFourThreads(kDeviation, 64, 300);
}

}  // namespace
}  // namespace fennick
