// The AVX2 stepped copies, fills and uniformity tests return with the upper
// YMM halves clean.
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

// Short and long runs and rectangles, uniform and not (the tests leave early).
TEST(MemoryUpperState, CleanAfterEveryAvx2FillAndTest) {
  if (!GateOpen(Gate::FastAVX2, StartUpFeatures()) || !test::UpperStateCheckable())
    GTEST_SKIP() << "no AVX2 or no XGETBV(1) on this processor";
  test::StartedHost();
  std::vector<uint16_t> words(4096, 0x0707);
  auto* bytes = reinterpret_cast<uint8_t*>(words.data());
  for (int32_t columns : {7, 40, 300}) {
    for (uint8_t differs : {0, 1}) {
      words[columns / 2] ^= differs;
      test::ExpectUpperStateClean("before");
      avx2::AllBytesEqual(bytes, columns, 7);
      test::ExpectUpperStateClean("AllBytesEqual");
      avx2::AllBytesEqualRect(bytes, 3, columns, columns + 4, 7);
      test::ExpectUpperStateClean("AllBytesEqualRect");
      avx2::AllWordsEqualRect(words.data(), 3, columns, 2 * columns + 8, 0x0707);
      test::ExpectUpperStateClean("AllWordsEqualRect");
      avx2::UniformValue16(words.data(), 3, columns, 2 * columns + 8);
      test::ExpectUpperStateClean("UniformValue16");
      words[columns / 2] ^= differs;
    }
    avx2::FillBytes(bytes, columns, 7);
    test::ExpectUpperStateClean("FillBytes");
    avx2::FillByteRect(bytes, 3, columns, columns + 4, 7);
    test::ExpectUpperStateClean("FillByteRect");
    avx2::FillWords(words.data(), columns, 0x0707);
    test::ExpectUpperStateClean("FillWords");
    avx2::FillWordRect(words.data(), 3, columns, 2 * columns + 8, 0x0707);
    test::ExpectUpperStateClean("FillWordRect");
    avx2::FillDwords(bytes + 1, columns, 0x07070707);
    test::ExpectUpperStateClean("FillDwords");
    avx2::FillDwordRect(bytes + 1, 3, columns, 4 * columns + 4, 0x07070707);
    test::ExpectUpperStateClean("FillDwordRect");
  }
}

}  // namespace
}  // namespace fennick
