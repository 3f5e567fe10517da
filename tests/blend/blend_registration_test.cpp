// The rows of the 'blnd' registrar, the routines start-up installed, and the
// named values that the routines' definitions fix.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "blend/blend_routines.h"
#include "blend_cases.h"
#include "frame/registration.h"
#include "support/registration_checks.h"
#include "support/started_host.h"

namespace fennick::test {
namespace {

// The float compositing routines, which take a record (or float planes).
struct FloatRoutine {
  const char* name;
  int32_t slot;
  Routine address, wide;  // the 128-bit and the 256-bit form
};
template <class Signature>
FloatRoutine Float(HostSlot<Signature> slot, std::type_identity_t<Signature>* routine,
                   std::type_identity_t<Signature>* wide) {
  return {slot.name, slot.slot, reinterpret_cast<Routine>(routine), reinterpret_cast<Routine>(wide)};
}
const FloatRoutine kFloatRoutines[] = {
    Float(kDarkenFloat, sse2::DarkenFloat, avx2::DarkenFloat),
    Float(kLightenFloat, sse2::LightenFloat, avx2::LightenFloat),
    Float(kOverlayFloat, sse2::OverlayFloat, avx2::OverlayFloat),
    Float(kDifferenceFloat, sse2::DifferenceFloat, avx2::DifferenceFloat),
    Float(kAddFloat, sse2::AddFloat, avx2::AddFloat),
    Float(kMinPlanesFloat, sse2::MinPlanesFloat, avx2::MinPlanesFloat),
};

TEST(BlendRegistration, RowsInStoreOrderWithTheirGates) {
  // the eleven table-driven modes under SSE, then the SSE2 routines, the float
  // minimum stored twice
  ExpectRows(sse2::kBlendRows, {Row(kHardLightThroughMask8, Gate::SSE, sse::HardLightThroughMask8),
                                Row(kHardLightValueThroughMask8, Gate::SSE, sse::HardLightValueThroughMask8),
                                Row(kHardLightPlanes8, Gate::SSE, sse::HardLightPlanes8),
                                Row(kHardLightWithOpacity8, Gate::SSE, sse::HardLightWithOpacity8),
                                Row(kOverlayThroughMask8, Gate::SSE, sse::OverlayThroughMask8),
                                Row(kOverlayValueThroughMask8, Gate::SSE, sse::OverlayValueThroughMask8),
                                Row(kOverlayPlanes8, Gate::SSE, sse::OverlayPlanes8),
                                Row(kOverlayWithOpacity8, Gate::SSE, sse::OverlayWithOpacity8),
                                Row(kScreenWithOpacity8, Gate::SSE, sse::ScreenWithOpacity8),
                                Row(kScreenValueThroughMask8, Gate::SSE, sse::ScreenValueThroughMask8),
                                Row(kScreenPlanes8, Gate::SSE, sse::ScreenPlanes8),
                                Row(kScalePlane8, Gate::SSE2, sse2::ScalePlane8),
                                Row(kBlendValueThroughMask8, Gate::SSE2, sse2::BlendValueThroughMask8),
                                Row(kBlendThroughMask8, Gate::SSE2, sse2::BlendThroughMask8),
                                Row(kCopyWhereMaskHigh8, Gate::SSE2, sse2::CopyWhereMaskHigh8),
                                Row(kFillWhereMaskHigh8, Gate::SSE2, sse2::FillWhereMaskHigh8),
                                Row(kMultiplyInPlace8, Gate::SSE2, sse2::MultiplyInPlace8),
                                Row(kMaxPlanes8, Gate::SSE2, sse2::MaxPlanes8),
                                Row(kMinPlanes8, Gate::SSE2, sse2::MinPlanes8),
                                Row(kCombineCoverageOver8, Gate::SSE2, sse2::CombineCoverageOver8),
                                Row(kEraseThroughMask8, Gate::SSE2, sse2::EraseThroughMask8),
                                Row(kCombineCoverageUnder8, Gate::SSE2, sse2::CombineCoverageUnder8),
                                Row(kDarkenThroughMask8, Gate::SSE2, sse2::DarkenThroughMask8),
                                Row(kDarkenValueThroughMask8, Gate::SSE2, sse2::DarkenValueThroughMask8),
                                Row(kLightenThroughMask8, Gate::SSE2, sse2::LightenThroughMask8),
                                Row(kLightenValueThroughMask8, Gate::SSE2, sse2::LightenValueThroughMask8),
                                Row(kMultiplyThroughMask8, Gate::SSE2, sse2::MultiplyThroughMask8),
                                Row(kMultiplyThroughMask16, Gate::SSE2, sse2::MultiplyThroughMask16),
                                Row(kColorBurn8, Gate::SSE2, sse2::ColorBurn8),
                                Row(kMixCoverageThroughMask8, Gate::SSE2, sse2::MixCoverageThroughMask8),
                                Row(kMultiplyPlanes8, Gate::SSE2, sse2::MultiplyPlanes8),
                                Row(kComplementMultiply8, Gate::SSE2, sse2::ComplementMultiply8),
                                Row(kMultiplyWithInversions8, Gate::SSE2, sse2::MultiplyWithInversions8),
                                Row(kFillWhereMaskZero8, Gate::SSE2, sse2::FillWhereMaskZero8),
                                Row(kSoftMinimum8, Gate::SSE2, sse2::SoftMinimum8),
                                Row(kScalePlane16, Gate::SSE2, sse2::ScalePlane16),
                                Row(kBlendThroughMask16, Gate::SSE2, sse2::BlendThroughMask16),
                                Row(kMultiplyInPlace16, Gate::SSE2, sse2::MultiplyInPlace16),
                                Row(kCombineCoverageOver16, Gate::SSE2, sse2::CombineCoverageOver16),
                                Row(kEraseThroughMask16, Gate::SSE2, sse2::EraseThroughMask16),
                                Row(kCombineCoverageUnder16, Gate::SSE2, sse2::CombineCoverageUnder16),
                                Row(kDividePlanes16, Gate::SSE2, sse2::DividePlanes16),
                                Row(kColorBurn16, Gate::SSE2, sse2::ColorBurn16),
                                Row(kMultiplyPlanes16, Gate::SSE2, sse2::MultiplyPlanes16),
                                Row(kComplementMultiply16, Gate::SSE2, sse2::ComplementMultiply16),
                                Row(kMultiplyWithInversions16, Gate::SSE2, sse2::MultiplyWithInversions16),
                                Row(kFillWhereMaskZero16, Gate::SSE2, sse2::FillWhereMaskZero16),
                                Row(kSoftMinimum16, Gate::SSE2, sse2::SoftMinimum16),
                                Row(kMultiplyWithOpacity8, Gate::SSE2, sse2::MultiplyWithOpacity8),
                                Row(kDarkenFloat, Gate::SSE2, sse2::DarkenFloat),
                                Row(kLightenFloat, Gate::SSE2, sse2::LightenFloat),
                                Row(kOverlayFloat, Gate::SSE2, sse2::OverlayFloat),
                                Row(kDifferenceFloat, Gate::SSE2, sse2::DifferenceFloat),
                                Row(kAddFloat, Gate::SSE2, sse2::AddFloat),
                                Row(kMinPlanesFloat, Gate::SSE2, sse2::MinPlanesFloat),
                                Row(kMinPlanesFloat, Gate::SSE2, sse2::MinPlanesFloat)});
}

// The 256-bit forms, unit by unit, after the 128-bit rows, only into slots
// those rows fill.
TEST(BlendRegistration, AvxTwoRowsFollowTheSseRows) {
  ExpectRows(avx2::kBlendMaskCombinationRows, {Row(kMaxPlanes8, Gate::FastAVX2, avx2::MaxPlanes8),
                                               Row(kMinPlanes8, Gate::FastAVX2, avx2::MinPlanes8),
                                               Row(kSoftMinimum8, Gate::FastAVX2, avx2::SoftMinimum8),
                                               Row(kSoftMinimum16, Gate::FastAVX2, avx2::SoftMinimum16),
                                               Row(kEraseThroughMask8, Gate::FastAVX2, avx2::EraseThroughMask8),
                                               Row(kEraseThroughMask16, Gate::FastAVX2, avx2::EraseThroughMask16),
                                               Row(kCopyWhereMaskHigh8, Gate::FastAVX2, avx2::CopyWhereMaskHigh8),
                                               Row(kFillWhereMaskHigh8, Gate::FastAVX2, avx2::FillWhereMaskHigh8),
                                               Row(kFillWhereMaskZero8, Gate::FastAVX2, avx2::FillWhereMaskZero8),
                                               Row(kFillWhereMaskZero16, Gate::FastAVX2, avx2::FillWhereMaskZero16)});
  ExpectRows(avx2::kBlendFloatRows, {Row(kDarkenFloat, Gate::FastAVX2, avx2::DarkenFloat),
                                     Row(kLightenFloat, Gate::FastAVX2, avx2::LightenFloat),
                                     Row(kOverlayFloat, Gate::FastAVX2, avx2::OverlayFloat),
                                     Row(kDifferenceFloat, Gate::FastAVX2, avx2::DifferenceFloat),
                                     Row(kAddFloat, Gate::FastAVX2, avx2::AddFloat),
                                     Row(kMinPlanesFloat, Gate::FastAVX2, avx2::MinPlanesFloat)});
  ExpectRows(avx2::kBlendProductRows,
             {Row(kMultiplyInPlace8, Gate::FastAVX2, avx2::MultiplyInPlace8),
              Row(kMultiplyInPlace16, Gate::FastAVX2, avx2::MultiplyInPlace16),
              Row(kMultiplyPlanes8, Gate::FastAVX2, avx2::MultiplyPlanes8),
              Row(kMultiplyPlanes16, Gate::FastAVX2, avx2::MultiplyPlanes16),
              Row(kComplementMultiply8, Gate::FastAVX2, avx2::ComplementMultiply8),
              Row(kComplementMultiply16, Gate::FastAVX2, avx2::ComplementMultiply16),
              Row(kMultiplyWithInversions8, Gate::FastAVX2, avx2::MultiplyWithInversions8),
              Row(kMultiplyWithInversions16, Gate::FastAVX2, avx2::MultiplyWithInversions16)});
  ExpectRows(avx2::kBlendCoverageDivisionRows,
             {Row(kCombineCoverageOver8, Gate::FastAVX2, avx2::CombineCoverageOver8),
              Row(kCombineCoverageOver16, Gate::FastAVX2, avx2::CombineCoverageOver16),
              Row(kCombineCoverageUnder8, Gate::FastAVX2, avx2::CombineCoverageUnder8),
              Row(kCombineCoverageUnder16, Gate::FastAVX2, avx2::CombineCoverageUnder16),
              Row(kMixCoverageThroughMask8, Gate::FastAVX2, avx2::MixCoverageThroughMask8),
              Row(kColorBurn8, Gate::FastAVX2, avx2::ColorBurn8),
              Row(kColorBurn16, Gate::FastAVX2, avx2::ColorBurn16),
              Row(kDividePlanes16, Gate::FastAVX2, avx2::DividePlanes16)});
  ExpectRows(avx2::kBlendScreenLightOverlayRows,
             {Row(kScreenPlanes8, Gate::FastAVX2, avx2::ScreenPlanes8),
              Row(kScreenWithOpacity8, Gate::FastAVX2, avx2::ScreenWithOpacity8),
              Row(kScreenValueThroughMask8, Gate::FastAVX2, avx2::ScreenValueThroughMask8),
              Row(kHardLightPlanes8, Gate::FastAVX2, avx2::HardLightPlanes8),
              Row(kHardLightWithOpacity8, Gate::FastAVX2, avx2::HardLightWithOpacity8),
              Row(kHardLightThroughMask8, Gate::FastAVX2, avx2::HardLightThroughMask8),
              Row(kHardLightValueThroughMask8, Gate::FastAVX2, avx2::HardLightValueThroughMask8),
              Row(kOverlayPlanes8, Gate::FastAVX2, avx2::OverlayPlanes8),
              Row(kOverlayWithOpacity8, Gate::FastAVX2, avx2::OverlayWithOpacity8),
              Row(kOverlayThroughMask8, Gate::FastAVX2, avx2::OverlayThroughMask8),
              Row(kOverlayValueThroughMask8, Gate::FastAVX2, avx2::OverlayValueThroughMask8)});
  ExpectRows(avx2::kBlendPlaneScalingRows,
             {Row(kScalePlane8, Gate::FastAVX2, avx2::ScalePlane8),
              Row(kScalePlane16, Gate::FastAVX2, avx2::ScalePlane16)});
  ExpectRows(avx2::kBlendMaskMixingRows,
             {Row(kBlendThroughMask8, Gate::FastAVX2, avx2::BlendThroughMask8),
              Row(kBlendThroughMask16, Gate::FastAVX2, avx2::BlendThroughMask16),
              Row(kBlendValueThroughMask8, Gate::FastAVX2, avx2::BlendValueThroughMask8),
              Row(kMultiplyThroughMask8, Gate::FastAVX2, avx2::MultiplyThroughMask8),
              Row(kMultiplyThroughMask16, Gate::FastAVX2, avx2::MultiplyThroughMask16),
              Row(kMultiplyWithOpacity8, Gate::FastAVX2, avx2::MultiplyWithOpacity8),
              Row(kDarkenThroughMask8, Gate::FastAVX2, avx2::DarkenThroughMask8),
              Row(kDarkenValueThroughMask8, Gate::FastAVX2, avx2::DarkenValueThroughMask8),
              Row(kLightenThroughMask8, Gate::FastAVX2, avx2::LightenThroughMask8),
              Row(kLightenValueThroughMask8, Gate::FastAVX2, avx2::LightenValueThroughMask8)});
  const Registrar* blend = nullptr;
  for (const Registrar& r : Registrars())
    if (r.suite == Suite::Blend) blend = &r;
  ASSERT_NE(blend, nullptr);
  ASSERT_GE(blend->tables.size(), 2u);
  EXPECT_EQ(blend->tables[0], &sse2::kBlendRows);
  for (size_t t = 1; t < blend->tables.size(); ++t)
    for (const RoutineRow& wide : *blend->tables[t]) {
      EXPECT_EQ(wide.gate, Gate::FastAVX2) << wide.name;
      bool filled = false;
      for (const RoutineRow& row : sse2::kBlendRows) filled = filled || row.slot == wide.slot;
      EXPECT_TRUE(filled) << wide.name << " in slot " << wide.slot;
    }
}

TEST(BlendRegistration, EveryRoutineIsInstalledInItsLiveSlot) {
  ExpectLiveTableFollowsRows(Suite::Blend);
  ASSERT_TRUE(gFeatures.HasSSE && gFeatures.HasSSE2);
  for (const BlendCase& c : BlendCases())
    EXPECT_EQ(LiveTable(Suite::Blend)[c.slot], InstalledRoutine(c.slot)) << c.name << " in slot " << c.slot;
  for (const FloatRoutine& f : kFloatRoutines)
    EXPECT_EQ(LiveTable(Suite::Blend)[f.slot], gFeatures.HasFastAVX2 ? f.wide : f.address)
        << f.name << " in slot " << f.slot;
  EXPECT_EQ(StartedHost().ChangedSlots(FourCharCode("blnd"), 6).size(), 55u);
}

// One sample per plane before and after the call.
struct NamedValue {
  const char* routine;
  uint32_t before[kMaxPlanes];
  uint32_t parameter;
  uint32_t after[kMaxPlanes];
};

void PrintTo(const NamedValue& v, std::ostream* out) { *out << v.routine; }

const NamedValue kNamedValues[] = {
    {"ScalePlane8", {128}, 128, {64}},
    {"ScalePlane8", {1}, 128, {1}},
    {"ScalePlane8", {1}, 127, {0}},
    {"ScalePlane8", {77}, 255, {77}},
    {"ScalePlane8", {77}, 0, {0}},
    {"ScalePlane16", {1}, 16384, {1}},
    {"ScalePlane16", {2}, 16384, {1}},
    {"ScalePlane16", {3}, 16384, {2}},
    {"ScalePlane16", {32768}, 16384, {16384}},
    {"ScalePlane16", {12345}, 32768, {12345}},
    {"MultiplyPlanes8", {128, 0, 128}, 0, {128, 64, 128}},
    {"MultiplyPlanes8", {1, 0, 127}, 0, {1, 0, 127}},
    {"MultiplyPlanes8", {1, 0, 128}, 0, {1, 1, 128}},
    {"MultiplyPlanes8", {255, 0, 93}, 0, {255, 93, 93}},
    {"MultiplyPlanes16", {16384, 0, 16384}, 0, {16384, 8192, 16384}},
    {"MultiplyPlanes16", {1, 9, 16383}, 0, {1, 0, 16383}},
    {"MultiplyPlanes16", {1, 9, 16384}, 0, {1, 1, 16384}},
    {"MultiplyPlanes16", {32768, 9, 777}, 0, {32768, 777, 777}},
    {"ComplementMultiply8", {40, 0, 255}, 0, {40, 40, 255}},
    {"ComplementMultiply8", {40, 0, 0}, 0, {40, 255, 0}},
    {"ComplementMultiply16", {400, 0, 32768}, 0, {400, 400, 32768}},
    {"ComplementMultiply16", {400, 0, 0}, 0, {400, 32768, 0}},
    // flags (1, 1, 1) as 0x01, 0x80, 0xFF: the screen 255 - Mul8(191, 63) = 208
    {"MultiplyWithInversions8", {64, 192, 0}, 0xFF8001, {64, 192, 208}},
    {"MultiplyWithInversions16", {16384, 16384, 0}, 0xFF8001, {16384, 16384, 24576}},
    {"BlendThroughMask8", {255, 0, 128}, 0, {255, 128, 128}},
    {"BlendThroughMask8", {0, 255, 128}, 0, {0, 127, 128}},
    {"BlendThroughMask8", {200, 10, 0}, 0, {200, 10, 0}},
    {"BlendThroughMask16", {32768, 5, 32768}, 0, {32768, 32768, 32768}},
    {"BlendValueThroughMask8", {0, 128}, 255, {128, 128}},
    {"MultiplyThroughMask8", {128, 200, 255}, 0, {128, 100, 255}},
    {"MultiplyThroughMask16", {16384, 20000, 32768}, 0, {16384, 10000, 32768}},
    {"MultiplyWithOpacity8", {128, 200}, 0, {128, 200}},
    {"DarkenThroughMask8", {90, 90, 255}, 0, {90, 90, 255}},
    {"DarkenThroughMask8", {100, 90, 255}, 0, {100, 90, 255}},
    {"DarkenThroughMask8", {80, 90, 255}, 0, {80, 80, 255}},
    {"LightenThroughMask8", {80, 90, 255}, 0, {80, 90, 255}},
    {"LightenThroughMask8", {100, 90, 255}, 0, {100, 100, 255}},
    {"SoftMinimum8", {64, 192, 0}, 0, {64, 192, 56}},
    {"SoftMinimum8", {0, 192, 9}, 0, {0, 192, 0}},
    {"SoftMinimum8", {77, 255, 9}, 0, {77, 255, 77}},
    {"EraseThroughMask8", {128, 1}, 0, {255, 0}},
    {"EraseThroughMask8", {128, 200}, 0, {0, 100}},
    {"EraseThroughMask8", {128, 0}, 0, {0, 0}},
    {"EraseThroughMask8", {255, 77}, 0, {255, 0}},
    {"EraseThroughMask8", {0, 77}, 0, {0, 77}},
    {"EraseThroughMask16", {16385, 1}, 0, {32768, 0}},
    {"EraseThroughMask16", {16384, 1}, 0, {0, 1}},
    {"EraseThroughMask16", {16384, 20000}, 0, {0, 10000}},
    {"CopyWhereMaskHigh8", {9, 1, 127}, 0, {9, 1, 127}},
    {"CopyWhereMaskHigh8", {9, 1, 128}, 0, {9, 9, 128}},
    {"FillWhereMaskHigh8", {1, 128}, 0x1234, {0x34, 128}},
    {"FillWhereMaskZero16", {1, 5}, 999, {1, 5}},
    {"FillWhereMaskZero16", {0, 5}, 999, {0, 999}},
    {"CombineCoverageOver8", {128, 128}, 0, {170, 192}},
    {"CombineCoverageUnder8", {128, 128}, 0, {85, 192}},
    {"CombineCoverageOver8", {64, 128}, 0, {102, 160}},
    {"CombineCoverageUnder8", {64, 128}, 0, {51, 160}},
    {"CombineCoverageOver8", {0, 0}, 0, {255, 0}},
    {"CombineCoverageUnder8", {0, 0}, 0, {255, 0}},
    {"CombineCoverageOver8", {255, 77}, 0, {255, 255}},
    {"CombineCoverageUnder8", {255, 77}, 0, {178, 255}},
    {"CombineCoverageOver16", {16384, 16384}, 0, {21845, 24576}},
    {"CombineCoverageUnder16", {16384, 16384}, 0, {10923, 24576}},
    {"CombineCoverageOver16", {0, 0}, 0, {32768, 0}},
    {"MixCoverageThroughMask8", {200, 100, 128}, 0, {200, 150, 170}},
    {"MixCoverageThroughMask8", {200, 100, 255}, 0, {200, 200, 255}},
    {"MixCoverageThroughMask8", {200, 100, 0}, 0, {200, 100, 0}},
    // a zero mask changes nothing, also over a zero destination
    {"MixCoverageThroughMask8", {200, 0, 0}, 0, {200, 0, 0}},
    {"ColorBurn8", {77, 0, 0}, 0, {77, 0, 0}},
    {"ColorBurn8", {77, 0, 255}, 0, {77, 77, 255}},
    {"ColorBurn8", {200, 0, 128}, 0, {200, 145, 128}},
    {"ColorBurn8", {128, 0, 200}, 0, {128, 93, 200}},
    {"ColorBurn16", {777, 5, 0}, 0, {777, 0, 0}},
    {"ColorBurn16", {777, 5, 32768}, 0, {777, 777, 32768}},
    {"DividePlanes16", {3, 5, 3}, 0, {3, 32768, 3}},
    {"DividePlanes16", {1, 5, 3}, 0, {1, 10923, 3}},
    {"DividePlanes16", {16384, 5, 32768}, 0, {16384, 16384, 32768}},
    {"DividePlanes16", {0, 5, 0}, 0, {0, 32768, 0}},
    {"HardLightPlanes8", {255, 0}, 0, {255, 254}},
    {"HardLightPlanes8", {128, 77}, 0, {128, 77}},
    {"HardLightPlanes8", {127, 200}, 0, {127, 199}},  // Mul8(254, 200)
    {"OverlayPlanes8", {0, 255}, 0, {0, 255}},
    {"OverlayPlanes8", {100, 128}, 0, {100, 101}},  // Scr(1, 100) = 101 - Mul8(1, 100)
    {"OverlayPlanes8", {200, 127}, 0, {200, 199}},  // Mul8(254, 200)
    {"ScreenPlanes8", {128, 128}, 0, {128, 192}},
    {"ScreenWithOpacity8", {128, 128}, 0, {128, 128}},
    {"ScreenWithOpacity8", {128, 128}, 255, {128, 192}},
    {"HardLightWithOpacity8", {255, 0}, 0, {255, 0}},
    {"HardLightWithOpacity8", {255, 0}, 255, {255, 254}},
    {"OverlayThroughMask8", {0, 100, 0}, 0, {0, 100, 0}},
    {"OverlayThroughMask8", {0, 100, 255}, 0, {0, 0, 255}},
    {"HardLightValueThroughMask8", {9, 255}, 255, {254, 255}},
    {"ScreenValueThroughMask8", {128, 128}, 128, {160, 128}},  // 128 + Mul8(128, 64)
    {"OverlayValueThroughMask8", {200, 0}, 30, {200, 0}},
};

class BlendNamedValues : public ::testing::TestWithParam<NamedValue> {
 protected:
  void SetUp() override { StartedHost(); }
};

// Wide rows put the sample in head, body and tail in turn.
TEST_P(BlendNamedValues, InEveryPartOfTheRow) {
  const NamedValue& v = GetParam();
  const BlendCase& blend = FindBlendCase(v.routine);
  constexpr int32_t kColumns = 67;
  alignas(16) uint8_t planes[kMaxPlanes][kColumns * 2 + 16];
  for (int32_t offset : {0, 1, 3}) {
    uint8_t* pointers[kMaxPlanes];
    const int32_t strides[kMaxPlanes] = {0, 0, 0};
    for (int p = 0; p < blend.planeCount; ++p) {
      pointers[p] = planes[p] + offset * blend.elementSize;
      for (int32_t c = 0; c < kColumns; ++c)
        std::memcpy(pointers[p] + c * blend.elementSize, &v.before[p], blend.elementSize);
    }
    blend.routine(pointers, strides, 1, kColumns, v.parameter);
    for (int p = 0; p < blend.planeCount; ++p)
      for (int32_t c = 0; c < kColumns; ++c) {
        uint32_t got = 0;
        std::memcpy(&got, pointers[p] + c * blend.elementSize, blend.elementSize);
        ASSERT_EQ(got, v.after[p]) << v.routine << " plane " << p << " column " << c << " offset " << offset;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Blend, BlendNamedValues, ::testing::ValuesIn(kNamedValues),
                         [](const ::testing::TestParamInfo<NamedValue>& info) {
                           return std::string(info.param.routine) + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace fennick::test
