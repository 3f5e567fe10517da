// Every AVX2 conversion returns with the upper YMM halves clean, on its vector
// path and on its hand-back.
#include <gtest/gtest.h>

#include <vector>

#include "convert/convert_routines.h"
#include "convert_test_support.h"
#include "support/upper_state.h"

namespace fennick {
namespace {

TEST(ConversionUpperState, CleanAfterEveryAvx2Form) {
  if (!GateOpen(Gate::FastAVX2, StartUpFeatures()) || !test::UpperStateCheckable())
    GTEST_SKIP() << "no AVX2 or no XGETBV(1) on this processor";
  test::StartedHost();
  constexpr int32_t kRows = 3, kColumns = 77;
  std::vector<uint16_t> words(kRows * kColumns, 20000);
  std::vector<uint8_t> bytes(kRows * kColumns, 100), out0(bytes.size()), out1(bytes.size()), out2(bytes.size());
  std::vector<float> floats(kRows * kColumns, 0.5f);
  auto expectClean = [](const char* what) { EXPECT_TRUE(test::UpperStateClean()) << what; };
  avx2::RescaleRange16(words.data(), 65535, 32768, kRows, kColumns, 2 * kColumns);
  expectClean("RescaleRange16");
  avx2::RescaleRange16(words.data(), 255, 32768, kRows, kColumns, 2 * kColumns);
  expectClean("RescaleRange16 handed back");
  avx2::Convert8To16(bytes.data(), words.data(), kRows, kColumns, kColumns, 2 * kColumns);
  expectClean("Convert8To16");
  for (uint8_t flag : {0, 1}) {
    avx2::ConvertFloatTo8(floats.data(), out0.data(), kRows, kColumns, 4 * kColumns, kColumns, flag);
    expectClean(flag ? "ConvertFloatTo8 handed back" : "ConvertFloatTo8");
  }
  for (uint8_t dither : {0, 1}) {
    avx2::Convert16To8(words.data(), out0.data(), kRows, kColumns, 2 * kColumns, kColumns, dither);
    expectClean("Convert16To8");
    avx2::Convert16To8Planes3(words.data(), words.data(), words.data(), out0.data(), out1.data(), out2.data(), kRows,
                              kColumns, 2 * kColumns, kColumns, dither);
    expectClean("Convert16To8Planes3");
  }
}

}  // namespace
}  // namespace fennick
