// Row rescaling against its oracle over the sweep: every tap count path,
// nearest sampling, mirrored and empty spans, and the fills through 'memo' 3.
#include <gtest/gtest.h>

#include "reference/resample_reference.h"
#include "resample/resample_routines.h"
#include "resample_test_support.h"
#include "support/sweep.h"
#include "support/upper_state.h"

namespace fennick {
namespace {

using test::SweepCase;
using test::TestPlane;

// One row placement per output row: edge cases first, then random ones.
void Placements(std::mt19937& random, int32_t rows, int32_t sourceWidth, int32_t outputWidth,
                std::vector<int32_t>& starts, std::vector<int32_t>& spans) {
  std::uniform_int_distribution<int32_t> start{-256 * sourceWidth, 256 * (outputWidth + 4)},
      span{-512 * (outputWidth + 2), 512 * (outputWidth + 2)};
  for (int32_t i = 0; i < rows; ++i) {
    switch ((i + int32_t(random() % 6)) % 6) {
      case 0: starts.push_back(0), spans.push_back(256 * sourceWidth); break;
      case 1: starts.push_back(256 * 10), spans.push_back(256 * sourceWidth); break;
      case 2: starts.push_back(start(random)), spans.push_back(0); break;
      default: starts.push_back(start(random)), spans.push_back(span(random)); break;
    }
  }
}

using Rescale = SignatureOf<kRescaleRows8>;

// The forms to test: the AVX2 form where the processor has it.
struct RescaleForm {
  const char* name;
  Rescale* routine;
  bool wide;
};
std::vector<RescaleForm> Forms() {
  std::vector<RescaleForm> forms = {{"sse", sse::RescaleRows8, false}};
  if (GateOpen(Gate::FastAVX2, ProcessorFeatures())) forms.push_back({"avx2", avx2::RescaleRows8, true});
  return forms;
}

// Calls a form, checking afterwards that a 256-bit one left the upper halves clean.
template <class... A>
void Call(const RescaleForm& form, A... arguments) {
  form.routine(arguments...);
  if (form.wide) test::ExpectUpperStateClean(form.name);
}

bool RunRescaleCase(const RescaleForm& form, const SweepCase& c, std::mt19937& random, int32_t taps, uint8_t nearest) {
  const int32_t sourceWidth = 1 + int32_t(random() % 40);
  const int32_t margin = 3 + std::max<int32_t>(taps, 0);
  TestPlane source(1, c.rows, margin + sourceWidth + margin, c.gapBytes, c.Alignment(0), c.negativeStride);
  source.FillSamples<uint8_t>(random, 0, 255);
  TestPlane actual(c, 1);
  actual.FillRandom(random);
  TestPlane expected = actual;
  std::vector<int32_t> starts, spans;
  Placements(random, c.rows, sourceWidth, c.columns, starts, spans);
  std::vector<int16_t> weights = test::RandomWeights(random, taps, 128);
  const uint8_t* row0 = source.First() + margin;
  Call(form, row0, actual.First(), c.rows, sourceWidth, c.columns, starts.data(), spans.data(), source.Stride(),
       actual.Stride(), nearest, int16_t(taps), weights.data());
  ref::RescaleRows8(row0, expected.First(), c.rows, sourceWidth, c.columns, starts.data(), spans.data(),
                    source.Stride(), expected.Stride(), nearest, int16_t(taps), weights.data());
  const std::string what = std::string(form.name) + " RescaleRows8 with " + std::to_string(taps) + " taps, nearest " + std::to_string(nearest);
  return test::SamePlanes(actual, expected, c, what.c_str());
}

TEST(RescaleRows8, MatchesOracleOverTheSweep) {
  test::StartedHost();
  for (const RescaleForm& form : Forms()) {
    test::SweepOptions options;
    options.blockLengths = form.wide ? std::vector<int32_t>{4, 8, 16} : std::vector<int32_t>{4};
    options.maxAlignment = form.wide ? 32 : 16;
    options.extraWidths = {64};
    uint32_t serial = 0;
    test::ForEachSweepCase(options, [&](const SweepCase& c, std::mt19937& random) {
      const int32_t turn = int32_t(serial++);
      return RunRescaleCase(form, c, random, 2, 0) && RunRescaleCase(form, c, random, 4, 0) &&
             RunRescaleCase(form, c, random, turn % 9, 0) && RunRescaleCase(form, c, random, 4, uint8_t(1 + turn % 255));
    });
  }
}

// A row reads from source[-3] (the left fill) to the last tap of a window at
// ip = W + 2 (nearest samples: to source[W + 2]): a row of exactly those bytes
// flush against a guard page, placed so that outputs run from before the
// source to past it, spread over twice the row or over a fifth of it (steps
// of about 5 samples, around the most the wide nearest steps take).
TEST(RescaleRows8, ReadsOnlyTheRowAndItsMargins) {
  test::StartedHost();
  std::mt19937 random(12);
  for (const RescaleForm& form : Forms())
    for (auto [taps, nearest] : {std::pair{2, 0}, {4, 0}, {4, 1}})
      for (int32_t width : {1, 5, 8, 10, 17, 40})
        for (int32_t spread : {2 * 256 * width, 256 * width / 5})
          for (bool atEnd : {true, false}) {
            const int32_t readable = 3 + width + 3 + (nearest != 0 ? 0 : taps / 2), outputs = 3 * width + 24;
            std::vector<uint8_t> bytes(static_cast<size_t>(readable));
            for (uint8_t& b : bytes) b = uint8_t(random());
            test::GuardedArray source(bytes, atEnd);
            const std::vector<int16_t> weights = test::RandomWeights(random, taps, 128);
            const int32_t start = 256 * 7, span = spread + int32_t(random() % 256);
            std::vector<uint8_t> actual(static_cast<size_t>(outputs)), expected(actual.size());
            Call(form, source.As<uint8_t>() + 3, actual.data(), 1, width, outputs, &start, &span, readable, outputs,
                 uint8_t(nearest), int16_t(taps), weights.data());
            ref::RescaleRows8(bytes.data() + 3, expected.data(), 1, width, outputs, &start, &span, readable, outputs,
                              uint8_t(nearest), int16_t(taps), weights.data());
            ASSERT_EQ(actual, expected) << form.name << " " << taps << " taps, nearest " << nearest << ", width "
                                        << width << ", span " << span;
          }
}

// Output x at ip = x, phase 0, when the row is placed exactly; a span of 0 fills
// with source[-3]; the leading and trailing runs go to the live byte fill.
TEST(RescaleRows8, EdgeCasesAndFills) {
  test::StartedHost();
  for (const RescaleForm& form : Forms()) {
    uint8_t row[3 + 8 + 3];
    for (int i = 0; i < 14; ++i) row[i] = uint8_t(10 * i);
    const int16_t weights[128 * 2] = {16384, 0};
    uint8_t out[20];
    int32_t start = 0, span = 256 * 8;
    Call(form, row + 3, out, 1, 8, 8, &start, &span, 14, 20, 0, 2, weights);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(out[x], row[3 + x]) << x;
    span = 0;
    Call(form, row + 3, out, 1, 8, 20, &start, &span, 14, 20, 0, 2, weights);
    for (int x = 0; x < 20; ++x) EXPECT_EQ(out[x], row[0]) << x;

    static std::vector<std::pair<int32_t, uint8_t>> fills;
    fills.clear();
    test::ScopedLiveSlot watch(Suite::Memory, 3, +[](void* destination, int32_t count, uint8_t value) {
      fills.push_back({count, value});
      std::memset(destination, value, size_t(count));
    });
    start = 256 * 10;  // outputs 0..7 lie at ip -10..-3
    span = 256 * 8;
    Call(form, row + 3, out, 1, 8, 20, &start, &span, 14, 20, 1, 2, weights);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0], (std::pair<int32_t, uint8_t>{8, row[0]}));
    fills.clear();
    start = -256 * 4;  // outputs past ip 10 take source[W + 2]
    Call(form, row + 3, out, 1, 8, 20, &start, &span, 14, 20, 1, 2, weights);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0], (std::pair<int32_t, uint8_t>{13, row[13]}));
  }
}

}  // namespace
}  // namespace fennick
