// Column convolutions against the tap sum over the sweep, with kernels whose
// weights carry high bits and sums that wrap the accumulators; pieces, guard
// pages, threads.
#include <gtest/gtest.h>

#include "filter/filter_routines.h"
#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "filter_means_test_support.h"
#include "reference/filter_means_reference.h"

namespace fennick {
namespace {

// A host kernel record: 80 unread bytes, the radius, 2r + 1 weight words.
class KernelRecord {
 public:
  explicit KernelRecord(std::vector<uint32_t> weights) : words_(21 + weights.size(), 0xDEADBEEF) {
    words_[20] = uint32_t(weights.size() / 2);
    std::copy(weights.begin(), weights.end(), words_.begin() + 21);
  }
  const ColumnKernelRecord* Record() const { return reinterpret_cast<const ColumnKernelRecord*>(words_.data()); }
  int32_t Radius() const { return int32_t(words_[20]); }
  const uint32_t* Weights() const { return words_.data() + 21; }

 private:
  std::vector<uint32_t> words_;
};

// 2r + 1 random weights; summing to 256 unless `wrap`, and with random high
// halves that the routines must ignore.
std::vector<uint32_t> RandomWeights(int32_t r, bool wrap, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint32_t> weights(size_t(2 * r + 1));
  uint32_t left = 256;
  for (uint32_t& w : weights) {
    const uint32_t low = wrap ? random() & 0xFFFF : (&w == &weights.back() ? left : random() % (left + 1));
    left -= wrap ? 0 : low;
    w = (random() << 16) | low;
  }
  return weights;
}

std::vector<KernelRecord> Kernels() {
  std::vector<KernelRecord> kernels;
  kernels.emplace_back(std::vector<uint32_t>{256});
  kernels.emplace_back(std::vector<uint32_t>{64, 128, 64});
  kernels.emplace_back(RandomWeights(3, false, 1));
  kernels.emplace_back(RandomWeights(12, false, 2));
  kernels.emplace_back(RandomWeights(2, true, 3));
  return kernels;
}

// The forms of the column convolutions on this processor: SSE2, and AVX2
// where the processor has it.
struct Form {
  const char* name;
  SignatureOf<kConvolveColumns8>* eight;
  SignatureOf<kConvolveColumns16>* sixteen;
};
std::vector<Form> Forms() {
  std::vector<Form> forms = {{"sse2", sse2::ConvolveColumns8, sse2::ConvolveColumns16}};
  if (GateOpen(Gate::FastAVX2, ProcessorFeatures()))
    forms.push_back({"avx2", avx2::ConvolveColumns8, avx2::ConvolveColumns16});
  return forms;
}

test::WindowedRoutine<uint8_t> Columns8(const KernelRecord& k, const Form& form) {
  return {std::string("ConvolveColumns8 (") + form.name + ") r=" + std::to_string(k.Radius()),
          {k.Radius(), 0, k.Radius(), 0},
          [&k, form](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t rows, int32_t columns) {
            form.eight(s, d, rows, columns, ss, ds, k.Record());
          },
          [&k](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t rows, int32_t columns) {
            ref::ConvolveColumns8(s, d, rows, columns, ss, ds, k.Radius(), k.Weights());
          }};
}

test::WindowedRoutine<uint16_t> Columns16(const KernelRecord& k, const Form& form) {
  return {std::string("ConvolveColumns16 (") + form.name + ") r=" + std::to_string(k.Radius()),
          {k.Radius(), 0, k.Radius(), 0},
          [&k, form](const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t rows, int32_t columns) {
            form.sixteen(s, d, rows, columns, ss, ds, k.Record());
          },
          [&k](const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t rows, int32_t columns) {
            ref::ConvolveColumns16(s, d, rows, columns, ss, ds, k.Radius(), k.Weights());
          }};
}

class ColumnConvolution : public ::testing::Test {
 protected:
  void SetUp() override { test::StartedHost(); }
};

TEST_F(ColumnConvolution, MatchesTheTapSums) {
  test::SweepOptions options;
  options.blockLengths = {8, 16, 32};
  options.maxAlignment = 32;
  for (const Form& form : Forms())
    for (const KernelRecord& k : Kernels()) {
      test::SweepAgainstOracle(options, Columns8(k, form));
      test::SweepAgainstOracle(options, Columns16(k, form));
    }
}

TEST_F(ColumnConvolution, SingleSampleUnderABinomialKernel) {
  const KernelRecord k({64, 128, 64});
  for (const Form& form : Forms()) {
    std::vector<uint8_t> source(7, 0), out(5, 9);
    source[3] = 255;
    form.eight(source.data() + 1, out.data(), 5, 1, 1, 1, k.Record());
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 64, 128, 64, 0})) << form.name;
    std::vector<uint16_t> source16(7, 0), out16(5, 9);
    source16[3] = 32768;
    form.sixteen(source16.data() + 1, out16.data(), 5, 1, 2, 2, k.Record());
    EXPECT_EQ(out16, (std::vector<uint16_t>{0, 8192, 16384, 8192, 0})) << form.name;
  }
}

// 4097 columns: a piece of 4096 and one of a single column.
TEST_F(ColumnConvolution, WideRowsAndGuardPages) {
  for (const Form& form : Forms())
    for (const KernelRecord& k : Kernels()) {
      for (int32_t columns : {1, 15, 17, 31, 33, 4097, 8200}) {
        test::RunBetweenGuardPages(Columns8(k, form), 3, columns);
        test::RunBetweenGuardPages(Columns16(k, form), 3, columns);
      }
    }
}

TEST_F(ColumnConvolution, FourThreadsAtOnce) {
  const KernelRecord k(RandomWeights(4, false, 9));
  for (const Form& form : Forms()) {
    test::RunOnFourThreads(Columns8(k, form), 64, 300);
    test::RunOnFourThreads(Columns16(k, form), 64, 300);
  }
}

}  // namespace
}  // namespace fennick
