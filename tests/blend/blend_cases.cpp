#include "blend_cases.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "blend/blend_routines.h"
#include "blend_invoke.h"
#include "frame/registration.h"
#include "reference/blend_ii_reference.h"
#include "reference/blend_reference.h"
#include "support/upper_state.h"

namespace fennick::test {
namespace {

constexpr int kFirst[] = {0};
constexpr int kFirstOrThird[] = {0, 2};
constexpr int kFirstOrSecond[] = {0, 1};
constexpr int kSecond[] = {1};
constexpr std::span<const int> kNoAlias{}, kAliasFirst{kFirst}, kAliasFirstOrThird{kFirstOrThird},
    kAliasFirstOrSecond{kFirstOrSecond}, kAliasSecond{kSecond};

// A case of the routine serving `slot`, beside its oracle.
template <class Signature, class Oracle>
BlendCase Case(HostSlot<Signature> slot, std::type_identity_t<Signature>* routine, Oracle* oracle, int size, int planes,
               int32_t block, Parameter parameter, int written, std::span<const int> aliasable,
               bool rowBuffers = false) {
  return {slot.name,     slot.slot,    reinterpret_cast<Routine>(routine),
          Bind(routine), Bind(oracle), size,
          planes,        block,        parameter,
          written,       aliasable,    rowBuffers};
}
// The table-driven modes: whole rows, inputs copied into row buffers.
template <class Signature, class Oracle>
BlendCase ModeCase(HostSlot<Signature> slot, std::type_identity_t<Signature>* routine, Oracle* oracle, int planes,
                   Parameter parameter, int written, std::span<const int> aliasable) {
  return Case(slot, routine, oracle, 1, planes, 16, parameter, written, aliasable, true);
}

// The 256-bit form of the case of `slot`: the same planes, blocks and aliases.
template <class Signature>
BlendCase Wide(const std::vector<BlendCase>& cases, HostSlot<Signature> slot, std::type_identity_t<Signature>* routine) {
  static std::vector<std::unique_ptr<std::string>> names;
  for (const BlendCase& c : cases)
    if (c.slot == slot.slot && !c.avx2) {
      BlendCase wide = c;
      names.push_back(std::make_unique<std::string>(std::string(c.name) + "_avx2"));
      wide.name = names.back()->c_str();
      wide.address = reinterpret_cast<Routine>(routine);
      wide.routine = Bind(routine);
      wide.avx2 = true;
      return wide;
    }
  throw std::invalid_argument(std::string("no 128-bit case for ") + slot.name);
}

const std::vector<BlendCase>& AllCases() {
  static const std::vector<BlendCase> cases = [] {
    using enum Parameter;
    std::vector<BlendCase> c = {
        Case(kScalePlane8, sse2::ScalePlane8, ref::ScalePlane8, 1, 1, 16, Sample, 0, kNoAlias),
        Case(kScalePlane16, sse2::ScalePlane16, ref::ScalePlane16, 2, 1, 16, Sample, 0, kNoAlias),
        // products: the destination may be either source
        Case(kMultiplyInPlace8, sse2::MultiplyInPlace8, ref::MultiplyInPlace8, 1, 2, 16, None, 1, kAliasFirst),
        Case(kMultiplyInPlace16, sse2::MultiplyInPlace16, ref::MultiplyInPlace16, 2, 2, 16, None, 1, kAliasFirst),
        Case(kMultiplyPlanes8, sse2::MultiplyPlanes8, ref::MultiplyPlanes8, 1, 3, 32, None, 1, kAliasFirstOrThird),
        Case(kMultiplyPlanes16, sse2::MultiplyPlanes16, ref::MultiplyPlanes16, 2, 3, 16, None, 1, kAliasFirstOrThird),
        Case(kComplementMultiply8, sse2::ComplementMultiply8, ref::ComplementMultiply8, 1, 3, 16, None, 1,
             kAliasFirstOrThird),
        Case(kComplementMultiply16, sse2::ComplementMultiply16, ref::ComplementMultiply16, 2, 3, 16, None, 1,
             kAliasFirstOrThird),
        Case(kMultiplyWithInversions8, sse2::MultiplyWithInversions8, ref::MultiplyWithInversions8, 1, 3, 16, Flags, 2,
             kAliasFirstOrSecond),
        Case(kMultiplyWithInversions16, sse2::MultiplyWithInversions16, ref::MultiplyWithInversions16, 2, 3, 8, Flags,
             2, kAliasFirstOrSecond),
        // mixing through a mask or an opacity
        Case(kBlendThroughMask8, sse2::BlendThroughMask8, ref::BlendThroughMask8, 1, 3, 16, None, 1, kNoAlias),
        Case(kBlendThroughMask16, sse2::BlendThroughMask16, ref::BlendThroughMask16, 2, 3, 16, None, 1, kNoAlias),
        Case(kBlendValueThroughMask8, sse2::BlendValueThroughMask8, ref::BlendValueThroughMask8, 1, 2, 16, Sample, 0,
             kNoAlias),
        Case(kMultiplyThroughMask8, sse2::MultiplyThroughMask8, ref::MultiplyThroughMask8, 1, 3, 16, None, 1, kNoAlias),
        Case(kMultiplyThroughMask16, sse2::MultiplyThroughMask16, ref::MultiplyThroughMask16, 2, 3, 16, None, 1,
             kNoAlias),
        Case(kMultiplyWithOpacity8, sse2::MultiplyWithOpacity8, ref::MultiplyWithOpacity8, 1, 2, 16, Sample, 1,
             kNoAlias),
        Case(kDarkenThroughMask8, sse2::DarkenThroughMask8, ref::DarkenThroughMask8, 1, 3, 16, None, 1, kNoAlias),
        Case(kDarkenValueThroughMask8, sse2::DarkenValueThroughMask8, ref::DarkenValueThroughMask8, 1, 2, 16, Sample, 0,
             kNoAlias),
        Case(kLightenThroughMask8, sse2::LightenThroughMask8, ref::LightenThroughMask8, 1, 3, 16, None, 1, kNoAlias),
        Case(kLightenValueThroughMask8, sse2::LightenValueThroughMask8, ref::LightenValueThroughMask8, 1, 2, 16, Sample,
             0, kNoAlias),
        // mask combination and masked fills
        Case(kMaxPlanes8, sse2::MaxPlanes8, ref::MaxPlanes8, 1, 2, 32, None, 1, kNoAlias),
        Case(kMinPlanes8, sse2::MinPlanes8, ref::MinPlanes8, 1, 2, 32, None, 1, kNoAlias),
        Case(kSoftMinimum8, sse2::SoftMinimum8, ref::SoftMinimum8, 1, 3, 16, None, 2, kNoAlias),
        Case(kSoftMinimum16, sse2::SoftMinimum16, ref::SoftMinimum16, 2, 3, 8, None, 2, kNoAlias),
        Case(kEraseThroughMask8, sse2::EraseThroughMask8, ref::EraseThroughMask8, 1, 2, 16, None, 1, kNoAlias),
        Case(kEraseThroughMask16, sse2::EraseThroughMask16, ref::EraseThroughMask16, 2, 2, 8, None, 1, kNoAlias),
        Case(kCopyWhereMaskHigh8, sse2::CopyWhereMaskHigh8, ref::CopyWhereMaskHigh8, 1, 3, 32, None, 1, kNoAlias),
        Case(kFillWhereMaskHigh8, sse2::FillWhereMaskHigh8, ref::FillWhereMaskHigh8, 1, 2, 32, Word, 0, kNoAlias),
        Case(kFillWhereMaskZero8, sse2::FillWhereMaskZero8, ref::FillWhereMaskZero8, 1, 2, 16, Sample, 1, kNoAlias),
        Case(kFillWhereMaskZero16, sse2::FillWhereMaskZero16, ref::FillWhereMaskZero16, 2, 2, 8, Word, 1, kNoAlias),
        // coverage combination (b written, the head measured on it) and division modes
        Case(kCombineCoverageOver8, sse2::CombineCoverageOver8, ref::CombineCoverageOver8, 1, 2, 16, None, 1, kNoAlias),
        Case(kCombineCoverageOver16, sse2::CombineCoverageOver16, ref::CombineCoverageOver16, 2, 2, 8, None, 1,
             kNoAlias),
        Case(kCombineCoverageUnder8, sse2::CombineCoverageUnder8, ref::CombineCoverageUnder8, 1, 2, 16, None, 1,
             kNoAlias),
        Case(kCombineCoverageUnder16, sse2::CombineCoverageUnder16, ref::CombineCoverageUnder16, 2, 2, 8, None, 1,
             kNoAlias),
        Case(kMixCoverageThroughMask8, sse2::MixCoverageThroughMask8, ref::MixCoverageThroughMask8, 1, 3, 16, None, 1,
             kNoAlias),
        Case(kColorBurn8, sse2::ColorBurn8, ref::ColorBurn8, 1, 3, 16, None, 1, kNoAlias),
        Case(kColorBurn16, sse2::ColorBurn16, ref::ColorBurn16, 2, 3, 16, None, 1, kNoAlias),
        Case(kDividePlanes16, sse2::DividePlanes16, ref::DividePlanes16, 2, 3, 16, None, 1, kNoAlias),
        // screen, hard light and overlay: any input may be the destination itself
        ModeCase(kScreenPlanes8, sse::ScreenPlanes8, ref::ScreenPlanes8, 2, None, 1, kAliasFirst),
        ModeCase(kScreenWithOpacity8, sse::ScreenWithOpacity8, ref::ScreenWithOpacity8, 2, Sample, 1, kAliasFirst),
        ModeCase(kScreenValueThroughMask8, sse::ScreenValueThroughMask8, ref::ScreenValueThroughMask8, 2, Sample, 0,
                 kAliasSecond),
        ModeCase(kHardLightPlanes8, sse::HardLightPlanes8, ref::HardLightPlanes8, 2, None, 1, kAliasFirst),
        ModeCase(kHardLightWithOpacity8, sse::HardLightWithOpacity8, ref::HardLightWithOpacity8, 2, Sample, 1,
                 kAliasFirst),
        ModeCase(kHardLightThroughMask8, sse::HardLightThroughMask8, ref::HardLightThroughMask8, 3, None, 1,
                 kAliasFirstOrThird),
        ModeCase(kHardLightValueThroughMask8, sse::HardLightValueThroughMask8, ref::HardLightValueThroughMask8, 2,
                 Sample, 0, kAliasSecond),
        ModeCase(kOverlayPlanes8, sse::OverlayPlanes8, ref::OverlayPlanes8, 2, None, 1, kAliasFirst),
        ModeCase(kOverlayWithOpacity8, sse::OverlayWithOpacity8, ref::OverlayWithOpacity8, 2, Sample, 1, kAliasFirst),
        ModeCase(kOverlayThroughMask8, sse::OverlayThroughMask8, ref::OverlayThroughMask8, 3, None, 1,
                 kAliasFirstOrThird),
        ModeCase(kOverlayValueThroughMask8, sse::OverlayValueThroughMask8, ref::OverlayValueThroughMask8, 2, Sample, 0,
                 kAliasSecond),
    };
    if (GateOpen(Gate::FastAVX2, ProcessorFeatures())) {
      const std::vector<BlendCase> wide = {
          Wide(c, kMaxPlanes8, avx2::MaxPlanes8),
          Wide(c, kMinPlanes8, avx2::MinPlanes8),
          Wide(c, kSoftMinimum8, avx2::SoftMinimum8),
          Wide(c, kSoftMinimum16, avx2::SoftMinimum16),
          Wide(c, kEraseThroughMask8, avx2::EraseThroughMask8),
          Wide(c, kEraseThroughMask16, avx2::EraseThroughMask16),
          Wide(c, kCopyWhereMaskHigh8, avx2::CopyWhereMaskHigh8),
          Wide(c, kFillWhereMaskHigh8, avx2::FillWhereMaskHigh8),
          Wide(c, kFillWhereMaskZero8, avx2::FillWhereMaskZero8),
          Wide(c, kFillWhereMaskZero16, avx2::FillWhereMaskZero16),
          Wide(c, kMultiplyInPlace8, avx2::MultiplyInPlace8),
          Wide(c, kMultiplyInPlace16, avx2::MultiplyInPlace16),
          Wide(c, kMultiplyPlanes8, avx2::MultiplyPlanes8),
          Wide(c, kMultiplyPlanes16, avx2::MultiplyPlanes16),
          Wide(c, kComplementMultiply8, avx2::ComplementMultiply8),
          Wide(c, kComplementMultiply16, avx2::ComplementMultiply16),
          Wide(c, kMultiplyWithInversions8, avx2::MultiplyWithInversions8),
          Wide(c, kMultiplyWithInversions16, avx2::MultiplyWithInversions16),
          Wide(c, kCombineCoverageOver8, avx2::CombineCoverageOver8),
          Wide(c, kCombineCoverageOver16, avx2::CombineCoverageOver16),
          Wide(c, kCombineCoverageUnder8, avx2::CombineCoverageUnder8),
          Wide(c, kCombineCoverageUnder16, avx2::CombineCoverageUnder16),
          Wide(c, kMixCoverageThroughMask8, avx2::MixCoverageThroughMask8),
          Wide(c, kColorBurn8, avx2::ColorBurn8),
          Wide(c, kColorBurn16, avx2::ColorBurn16),
          Wide(c, kDividePlanes16, avx2::DividePlanes16),
          Wide(c, kScreenPlanes8, avx2::ScreenPlanes8),
          Wide(c, kScreenWithOpacity8, avx2::ScreenWithOpacity8),
          Wide(c, kScreenValueThroughMask8, avx2::ScreenValueThroughMask8),
          Wide(c, kHardLightPlanes8, avx2::HardLightPlanes8),
          Wide(c, kHardLightWithOpacity8, avx2::HardLightWithOpacity8),
          Wide(c, kHardLightThroughMask8, avx2::HardLightThroughMask8),
          Wide(c, kHardLightValueThroughMask8, avx2::HardLightValueThroughMask8),
          Wide(c, kOverlayPlanes8, avx2::OverlayPlanes8),
          Wide(c, kOverlayWithOpacity8, avx2::OverlayWithOpacity8),
          Wide(c, kOverlayThroughMask8, avx2::OverlayThroughMask8),
          Wide(c, kOverlayValueThroughMask8, avx2::OverlayValueThroughMask8),
          Wide(c, kScalePlane8, avx2::ScalePlane8),
          Wide(c, kScalePlane16, avx2::ScalePlane16),
          Wide(c, kBlendThroughMask8, avx2::BlendThroughMask8),
          Wide(c, kBlendThroughMask16, avx2::BlendThroughMask16),
          Wide(c, kBlendValueThroughMask8, avx2::BlendValueThroughMask8),
          Wide(c, kMultiplyThroughMask8, avx2::MultiplyThroughMask8),
          Wide(c, kMultiplyThroughMask16, avx2::MultiplyThroughMask16),
          Wide(c, kMultiplyWithOpacity8, avx2::MultiplyWithOpacity8),
          Wide(c, kDarkenThroughMask8, avx2::DarkenThroughMask8),
          Wide(c, kDarkenValueThroughMask8, avx2::DarkenValueThroughMask8),
          Wide(c, kLightenThroughMask8, avx2::LightenThroughMask8),
          Wide(c, kLightenValueThroughMask8, avx2::LightenValueThroughMask8),
      };
      c.insert(c.end(), wide.begin(), wide.end());
    }
    return c;
  }();
  return cases;
}

}  // namespace

std::span<const BlendCase> BlendCases() { return AllCases(); }

const BlendCase& FindBlendCase(const char* name) {
  for (const BlendCase& c : AllCases())
    if (std::strcmp(c.name, name) == 0) return c;
  throw std::invalid_argument(std::string("no blend case ") + name);
}

void RunOnPlanes(const BlendCase& blend, const BlendInvoke& invoke, std::vector<TestPlane>& planes, int32_t rows,
                 int32_t columns, uint32_t parameter, int alias) {
  uint8_t* pointers[kMaxPlanes] = {};
  int32_t strides[kMaxPlanes] = {};
  for (int k = 0; k < blend.planeCount; ++k) {
    const int from = k == alias ? blend.written : k;
    pointers[k] = planes[from].First();
    strides[k] = planes[from].Stride();
  }
  invoke(pointers, strides, rows, columns, parameter);
  if (blend.avx2) ExpectUpperStateClean(blend.name);
}

Routine InstalledRoutine(int32_t slot) {
  Routine installed = nullptr;
  for (const BlendCase& c : AllCases())
    if (c.slot == slot && (!c.avx2 || gFeatures.HasFastAVX2 != 0)) installed = c.address;
  return installed;
}

uint32_t FlagParameter(uint32_t bits) {
  const uint32_t a = (bits & 1) != 0 ? 0x01 : 0, b = (bits & 2) != 0 ? 0x80 : 0, r = (bits & 4) != 0 ? 0xFF : 0;
  return a | b << 8 | r << 16;
}

}  // namespace fennick::test
