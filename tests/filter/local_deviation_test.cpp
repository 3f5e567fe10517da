// Local deviation against the nine-sample formula over the sweep, its stated
// values, the 'core' slot 0 call before any output, guard pages and threads,
// in every form on this processor.
#include <gtest/gtest.h>

#include <array>

#include "filter/filter_routines.h"
#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "filter_means_test_support.h"
#include "support/upper_state.h"
#include "reference/filter_means_reference.h"
#include "frame/frame_slots.h"

namespace fennick {
namespace {

// The forms on this processor: the one without vector instructions, and AVX2
// where the processor has it.
struct Form {
  const char* name;
  SignatureOf<kLocalDeviation8>* routine;
};
std::vector<Form> Forms() {
  std::vector<Form> forms = {{"scalar", scalar::LocalDeviation8}};
  if (GateOpen(Gate::FastAVX2, ProcessorFeatures())) forms.push_back({"avx2", avx2::LocalDeviation8});
  return forms;
}

test::WindowedRoutine<uint8_t> Deviation(const Form& form) {
  return {std::string("LocalDeviation8 (") + form.name + ")", test::Around(1),
          [form](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t rows, int32_t columns) {
            form.routine(s, d, rows, columns, ss, ds);
            test::ExpectUpperStateClean(form.name);
          },
          [](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t rows, int32_t columns) {
            ref::LocalDeviation8(s, d, rows, columns, ss, ds);
          }};
}

class LocalDeviation : public ::testing::Test {
 protected:
  void SetUp() override { test::StartedHost(); }
};

// Widths around 16 and 32 reach the 128-bit and 256-bit vectors and the
// moved-back last one, at every start alignment of a 256-bit vector.
TEST_F(LocalDeviation, MatchesTheFormula) {
  test::SweepOptions options;
  options.blockLengths = {3, 16, 32};
  options.extraWidths = {2, 4, 5, 31, 47};
  options.maxAlignment = 32;
  for (const Form& form : Forms()) test::SweepAgainstOracle(options, Deviation(form));
}

// Every 3 x 3 window of zeros and 255s (all 512) gives the formula's value,
// alone and side by side in one row (window k centred on column 3k + 1).
TEST_F(LocalDeviation, EveryWindowOfExtremes) {
  constexpr int32_t kWide = 3 * 512;
  std::vector<uint8_t> row(size_t(3) * kWide);
  for (uint32_t bits = 0; bits < 512; ++bits) {
    std::array<uint8_t, 9> window;
    for (int i = 0; i < 9; ++i) window[i] = (bits >> i) & 1 ? 255 : 0;
    for (int i = 0; i < 9; ++i) row[size_t(i / 3) * kWide + 3 * bits + i % 3] = window[size_t(i)];
    for (const Form& form : Forms()) {
      uint8_t out = 0, expected = 1;
      form.routine(window.data() + 4, &out, 1, 1, 3, 1);
      ref::LocalDeviation8(window.data() + 4, &expected, 1, 1, 3, 1);
      ASSERT_EQ(out, expected) << form.name << " window bits " << bits;
    }
  }
  std::vector<uint8_t> expected(kWide - 2);
  ref::LocalDeviation8(row.data() + kWide + 1, expected.data(), 1, kWide - 2, kWide, kWide - 2);
  for (const Form& form : Forms()) {
    std::vector<uint8_t> out(kWide - 2);
    form.routine(row.data() + kWide + 1, out.data(), 1, kWide - 2, kWide, kWide - 2);
    EXPECT_EQ(out, expected) << form.name;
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
  for (const Form& form : Forms())
    for (const auto& k : kCases) {
      uint8_t out = 1;
      form.routine(k.window.data() + 4, &out, 1, 1, 3, 1);
      EXPECT_EQ(out, k.expected) << form.name;
      // The same window under each of 32 outputs of a row: the vector path.
      std::vector<uint8_t> strip(size_t(3) * 34), outs(32, 1);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 34; ++j) strip[size_t(i) * 34 + j] = k.window[size_t(3 * i + (j + 1) % 3)];
      form.routine(strip.data() + 34 + 1, outs.data(), 1, 32, 34, 32);
      EXPECT_EQ(outs[size_t(2)], k.expected) << form.name;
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
  // A row of 40 windows, each the single 255 among zeros.
  std::vector<uint8_t> strip(size_t(3) * 42, 0);
  for (int j = 1; j < 41; ++j) strip[size_t(42) + j] = j % 2 ? 255 : 0;
  std::vector<uint8_t> out(40, 7);
  gWatched = &out[0];
  test::ScopedLiveSlot watch(Suite::Core, 0, WatchEntry);
  for (const Form& form : Forms())
    for (int32_t rows : {1, 0, -1}) {
      for (int32_t columns : {1, 40, 0, -3}) {
        host::ClearRecords();
        std::fill(out.begin(), out.end(), 7);
        form.routine(strip.data() + 42 + 1, out.data(), rows, columns, 42, 40);
        EXPECT_EQ(host::CallCount(test::kCoreCode, 0), 1u) << form.name;
        EXPECT_EQ(gSeenAtEntry, 7) << form.name;
        EXPECT_EQ(out[0], rows == 1 && columns >= 1 ? 157 : 7) << form.name << " " << rows << " x " << columns;
      }
    }
}

TEST_F(LocalDeviation, GuardPagesAndThreads) {
  for (const Form& form : Forms()) {
    for (int32_t columns : {1, 2, 3, 4, 15, 16, 17, 31, 32, 33, 100})
      test::RunBetweenGuardPages(Deviation(form), 3, columns);
    test::RunOnFourThreads(Deviation(form), 64, 300);
  }
}

}  // namespace
}  // namespace fennick
