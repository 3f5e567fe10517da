// Float row convolutions bit for bit against an oracle that adds in the same
// order, with the hand-back of the last outputs to the host, in every form on
// this processor; transposition of 32-bit elements over the sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "filter/filter_routines.h"
#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "host/substitute_host.h"
#include "reference/filter_matching_reference.h"
#include "support/guarded_buffer.h"
#include "support/started_host.h"
#include "support/sweep.h"
#include "support/upper_state.h"

namespace fennick {
namespace {

constexpr uint32_t kFilt = FourCharCode("filt");
constexpr uint32_t kValue4 = 0x44444444u, kValue5 = 0xA5A5A5A5u;
constexpr int kCanaries = 4;  // floats before and after every output row

struct Convolution {
  const char* name;
  int32_t window;
  int32_t slot;
  ConvolveRowFloat* routine;
};
void PrintTo(const Convolution& c, std::ostream* out) { *out << c.name; }

// The SSE2 forms, and the AVX2 forms where the processor has them.
std::vector<Convolution> Convolutions() {
  std::vector<Convolution> forms = {
      {"ConvolveRowFloat8_sse2", 8, kConvolveRowFloat8.slot, sse2::ConvolveRowFloat8},
      {"ConvolveRowFloat12_sse2", 12, kConvolveRowFloat12.slot, sse2::ConvolveRowFloat12},
      {"ConvolveRowFloat16_sse2", 16, kConvolveRowFloat16.slot, sse2::ConvolveRowFloat16},
      {"ConvolveRowFloat20_sse2", 20, kConvolveRowFloat20.slot, sse2::ConvolveRowFloat20},
  };
  if (GateOpen(Gate::FastAVX2, ProcessorFeatures()))
    forms.insert(forms.end(), {{"ConvolveRowFloat8_avx2", 8, kConvolveRowFloat8.slot, avx2::ConvolveRowFloat8},
                               {"ConvolveRowFloat12_avx2", 12, kConvolveRowFloat12.slot, avx2::ConvolveRowFloat12},
                               {"ConvolveRowFloat16_avx2", 16, kConvolveRowFloat16.slot, avx2::ConvolveRowFloat16},
                               {"ConvolveRowFloat20_avx2", 20, kConvolveRowFloat20.slot, avx2::ConvolveRowFloat20}});
  return forms;
}

// Random floats of mixed magnitudes and signs, some tiny, so that the order of
// the additions shows in the last bits.
float RandomFloat(std::mt19937& random) {
  std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
  const int exponent = int(random() % 40) - 20;
  return std::ldexp(mantissa(random), random() % 8 == 0 ? exponent - 110 : exponent);
}

// Floats starting `offset` floats past a 32-byte boundary.
class FloatRow {
 public:
  FloatRow(size_t count, int offset) : storage_(count + 16) {
    const size_t misalignment = (reinterpret_cast<uintptr_t>(storage_.data()) / 4) % 8;
    first_ = storage_.data() + (8 - misalignment) % 8 + size_t(offset);
  }
  float* data() { return first_; }

 private:
  std::vector<float> storage_;
  float* first_;
};

uint64_t Word(const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }

class RowConvolution : public ::testing::TestWithParam<Convolution> {
 protected:
  void SetUp() override { test::StartedHost(); }

  // Runs the routine on `output` (with canaries around it) and checks every
  // float against the oracle, then the one hand-back to the host.
  void Check(const float* input, uint32_t count, const float* kernel, float* output) {
    const Convolution& c = GetParam();
    std::vector<float> expected(output - kCanaries, output + count + kCanaries);
    const uint32_t computed = ref::ConvolveRowFloat(c.window, input, count, kernel, expected.data() + kCanaries);
    host::ClearRecords();
    c.routine(input, count, kernel, kValue4, kValue5, output);
    test::ExpectUpperStateClean(c.name);
    for (int64_t n = -kCanaries; n < int64_t(count) + kCanaries; ++n) {
      ASSERT_EQ(std::memcmp(&output[n], &expected[size_t(n + kCanaries)], 4), 0)
          << "output " << n << " of " << count << ": " << output[n] << " vs " << expected[size_t(n + kCanaries)];
    }
    const auto calls = host::Calls();
    if (count < uint32_t(c.window)) {
      EXPECT_TRUE(calls.empty()) << "count " << count;
      return;
    }
    ASSERT_EQ(calls.size(), 1u);
    const host::RecordedCall& call = calls[0];
    EXPECT_EQ(call.code, kFilt);
    EXPECT_EQ(call.slot, c.slot);
    EXPECT_EQ(call.args[0], Word(input + computed));
    EXPECT_EQ(uint32_t(call.args[1]), count - computed);
    EXPECT_EQ(call.args[2], Word(kernel));
    EXPECT_EQ(uint32_t(call.args[3]), kValue4);
    EXPECT_EQ(uint32_t(call.args[4]), kValue5);
    EXPECT_EQ(call.args[5], Word(output + computed));
  }
};

TEST_P(RowConvolution, MatchesOracleBitForBitAndHandsBackTheRest) {
  const uint32_t w = uint32_t(GetParam().window);
  std::vector<uint32_t> counts = {0, 1, w - 1, w, w + 1, w + 3, 2 * w - 1, 2 * w, 25, 100, 3 * w, 4 * w + 5};
  if (!test::ReducedSweep()) counts.push_back(1003);
  std::mt19937 random(w);
  alignas(16) float kernel[4 * 20];
  for (uint32_t count : counts)
    for (int inputOffset = 0; inputOffset < 8; ++inputOffset)
      for (int outputOffset = 0; outputOffset < 8; ++outputOffset) {
        if (test::ReducedSweep() && outputOffset != (inputOffset + 1) % 8) continue;
        for (uint32_t k = 0; k < 4 * w; ++k) kernel[k] = RandomFloat(random);
        FloatRow input(count, inputOffset), output(count + 2 * kCanaries, outputOffset);
        for (uint32_t n = 0; n < count; ++n) input.data()[n] = RandomFloat(random);
        for (uint32_t n = 0; n < count + 2 * kCanaries; ++n) output.data()[n] = RandomFloat(random);
        SCOPED_TRACE(testing::Message() << "count " << count << ", input offset " << inputOffset << ", output offset "
                                        << outputOffset);
        ASSERT_NO_FATAL_FAILURE(Check(input.data(), count, kernel, output.data() + kCanaries));
      }
}

// Input, kernel and output flush against inaccessible pages.
TEST_P(RowConvolution, StaysInsideInputKernelAndOutput) {
  const uint32_t w = uint32_t(GetParam().window);
  std::mt19937 random(3);
  for (uint32_t count : {w, 3 * w + 2, 64u}) {
    test::GuardedBuffer inputs(4096), kernels(4096), outputs(4096);
    auto* input = reinterpret_cast<float*>(inputs.FlushEnd(4 * count));
    auto* kernel = reinterpret_cast<float*>(kernels.FlushEnd(16 * w));
    for (uint32_t n = 0; n < count; ++n) input[n] = RandomFloat(random);
    for (uint32_t n = 0; n < 4 * w; ++n) kernel[n] = RandomFloat(random);
    inputs.MakeReadOnly();
    kernels.MakeReadOnly();
    float* const output = reinterpret_cast<float*>(outputs.Begin()) + kCanaries;
    ASSERT_NO_FATAL_FAILURE(Check(input, count, kernel, output));
    auto* flushInput = reinterpret_cast<float*>(inputs.Begin());  // the input against the front page
    GetParam().routine(flushInput, count, kernel, kValue4, kValue5, output);
    inputs.MakeWritable();
    kernels.MakeWritable();
  }
}

// Row j of the kernel the unit vector at j + 2: every output p + j is input p + j + 2.
TEST_P(RowConvolution, UnitKernelRowsShiftTheInput) {
  test::StartedHost();
  const int32_t w = GetParam().window;
  alignas(16) float kernel[4 * 20] = {};
  for (int j = 0; j < 4; ++j) kernel[j * w + j + 2] = 1.0f;
  std::vector<float> input(100), output(100, -1.0f);
  for (size_t n = 0; n < input.size(); ++n) input[n] = float(n) * 0.5f + 3.0f;
  GetParam().routine(input.data(), 100, kernel, 0, 0, output.data());
  const uint32_t computed = uint32_t(w) * (100 / uint32_t(w)) - uint32_t(w - 4);
  for (uint32_t n = 0; n < 100; ++n) EXPECT_EQ(output[n], n < computed ? input[n + 2] : -1.0f) << "output " << n;
}

INSTANTIATE_TEST_SUITE_P(Filter, RowConvolution, ::testing::ValuesIn(Convolutions()),
                         [](const auto& info) { return std::string(info.param.name); });

// How many outputs each window computes and hands back.
TEST(RowConvolutionSplit, HandsTheStatedOutputsToTheHost) {
  test::StartedHost();
  struct Split {
    ConvolveRowFloat* routine;
    int32_t slot;
    uint32_t count, handedBack;
  };
  const Split splits[] = {{sse2::ConvolveRowFloat8, kConvolveRowFloat8.slot, 8, 4},
                          {sse2::ConvolveRowFloat8, kConvolveRowFloat8.slot, 15, 11},
                          {sse2::ConvolveRowFloat12, kConvolveRowFloat12.slot, 25, 9},
                          {sse2::ConvolveRowFloat16, kConvolveRowFloat16.slot, 16, 12},
                          {sse2::ConvolveRowFloat20, kConvolveRowFloat20.slot, 41, 17},
                          {sse2::ConvolveRowFloat20, kConvolveRowFloat20.slot, 19, 0}};
  alignas(16) float kernel[80] = {};
  std::vector<float> input(64, 1.0f), output(64);
  for (const Split& s : splits) {
    host::ClearRecords();
    s.routine(input.data(), s.count, kernel, 1, 2, output.data());
    EXPECT_EQ(host::CallCount(kFilt, s.slot), s.handedBack != 0 ? 1u : 0u)
        << "slot " << s.slot << ", count " << s.count;
    if (s.handedBack != 0) {
      EXPECT_EQ(uint32_t(host::Calls().at(0).args[1]), s.handedBack) << "slot " << s.slot << ", count " << s.count;
    }
  }
}

// The forms of the transposition on this processor: SSE2, and AVX2 where the
// processor has it.
struct TransposeForm {
  const char* name;
  SignatureOf<kTranspose32>* routine;
};
std::vector<TransposeForm> TransposeForms() {
  std::vector<TransposeForm> forms = {{"sse2", sse2::Transpose32}};
  if (GateOpen(Gate::FastAVX2, ProcessorFeatures())) forms.push_back({"avx2", avx2::Transpose32});
  return forms;
}

TEST(Transposition, MatchesOracleOverTheSweep) {
  test::SweepOptions options;
  options.elementSize = 4;
  options.blockLengths = {4, 8, 64};
  options.extraWidths = {63, 130};
  options.rows = {0, 1, 3, 5, 8, 9, 17};
  options.contiguous = false;
  options.maxAlignment = 32;
  for (const TransposeForm& form : TransposeForms())
    test::ForEachSweepCase(options, [&form](const test::SweepCase& c, std::mt19937& random) {
      // Destination R x K, source K x R: the sweep's rows are R, its columns K.
      const int32_t r = c.rows, k = c.columns;
      test::TestPlane source(4, k, r, c.gapBytes, c.Alignment(1), c.negativeStride);
      test::TestPlane actual(4, r, k, c.gapBytes + 4, c.Alignment(0), !c.negativeStride);
      source.FillRandom(random);
      actual.FillRandom(random);
      test::TestPlane expected = actual;
      form.routine(actual.First(), actual.Stride(), source.First(), source.Stride(), r, k);
      ref::Transpose32(expected.First(), expected.Stride(), source.First(), source.Stride(), r, k);
      return test::SamePlanes(actual, expected, c, form.name);
    });
}

// The source read only inside its K x R elements, the destination written
// only inside its rows.
TEST(Transposition, StaysInsideSourceAndDestination) {
  for (const TransposeForm& form : TransposeForms())
    for (auto [r, k] : {std::pair{3, 130}, std::pair{64, 5}, std::pair{1, 1}, std::pair{8, 64}, std::pair{17, 130}}) {
      test::GuardedBuffer sources(size_t(4) * r * k + 4096), destinations(size_t(4) * r * k + 4096);
      const size_t bytes = size_t(4) * r * k;
      uint8_t* source = sources.FlushEnd(bytes);
      std::mt19937 random(uint32_t(r * k));
      for (size_t n = 0; n < bytes; ++n) source[n] = uint8_t(random());
      sources.MakeReadOnly();
      for (uint8_t* destination : {destinations.Begin(), destinations.FlushEnd(bytes)}) {
        form.routine(destination, 4 * k, source, 4 * r, r, k);
        std::vector<uint8_t> expected(bytes);
        ref::Transpose32(expected.data(), 4 * k, source, 4 * r, r, k);
        EXPECT_EQ(std::memcmp(destination, expected.data(), bytes), 0) << form.name << " " << r << " x " << k;
      }
      sources.MakeWritable();
    }
}

}  // namespace
}  // namespace fennick
