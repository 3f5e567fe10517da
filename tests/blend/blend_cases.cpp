#include "blend_cases.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "blend/blend_routines.h"
#include "blend_invoke.h"
#include "reference/blend_ii_reference.h"
#include "reference/blend_reference.h"

namespace fennick::test {
namespace {

constexpr int kFirst[] = {0};
constexpr int kFirstOrThird[] = {0, 2};
constexpr int kFirstOrSecond[] = {0, 1};
constexpr int kSecond[] = {1};
constexpr std::span<const int> kNoAlias{}, kAliasFirst{kFirst}, kAliasFirstOrThird{kFirstOrThird},
    kAliasFirstOrSecond{kFirstOrSecond}, kAliasSecond{kSecond};

#define BLEND_CASE(name, slot, size, planes, block, parameter, written, alias)                                       \
  BlendCase {                                                                                                        \
#name, slot, reinterpret_cast < Routine>(&::fennick::name), Bind(&::fennick::name), Bind(&::fennick::ref::name), \
        size, planes, block, Parameter::parameter, written, alias                                                    \
  }
// The table-driven modes: whole rows, inputs copied into row buffers.
#define MODE_CASE(name, slot, planes, parameter, written, alias)                                                      \
  BlendCase {                                                                                                        \
#name, slot, reinterpret_cast < Routine>(&::fennick::name), Bind(&::fennick::name), Bind(&::fennick::ref::name), \
        1, planes, 16, Parameter::parameter, written, alias, true                                                    \
  }

const std::vector<BlendCase>& AllCases() {
  static const std::vector<BlendCase> cases = [] {
    std::vector<BlendCase> c = {
        BLEND_CASE(ScalePlane8, 1, 1, 1, 16, Sample, 0, kNoAlias),
        BLEND_CASE(ScalePlane16, 193, 2, 1, 16, Sample, 0, kNoAlias),
        // products: the destination may be either source
        BLEND_CASE(MultiplyInPlace8, 24, 1, 2, 16, None, 1, kAliasFirst),
        BLEND_CASE(MultiplyInPlace16, 194, 2, 2, 16, None, 1, kAliasFirst),
        BLEND_CASE(MultiplyPlanes8, 74, 1, 3, 32, None, 1, kAliasFirstOrThird),
        BLEND_CASE(MultiplyPlanes16, 219, 2, 3, 16, None, 1, kAliasFirstOrThird),
        BLEND_CASE(ComplementMultiply8, 75, 1, 3, 16, None, 1, kAliasFirstOrThird),
        BLEND_CASE(ComplementMultiply16, 221, 2, 3, 16, None, 1, kAliasFirstOrThird),
        BLEND_CASE(MultiplyWithInversions8, 97, 1, 3, 16, Flags, 2, kAliasFirstOrSecond),
        BLEND_CASE(MultiplyWithInversions16, 195, 2, 3, 8, Flags, 2, kAliasFirstOrSecond),
        // mixing through a mask or an opacity
        BLEND_CASE(BlendThroughMask8, 2, 1, 3, 16, None, 1, kNoAlias),
        BLEND_CASE(BlendThroughMask16, 235, 2, 3, 16, None, 1, kNoAlias),
        BLEND_CASE(BlendValueThroughMask8, 3, 1, 2, 16, Sample, 0, kNoAlias),
        BLEND_CASE(MultiplyThroughMask8, 22, 1, 3, 16, None, 1, kNoAlias),
        BLEND_CASE(MultiplyThroughMask16, 261, 2, 3, 16, None, 1, kNoAlias),
        BLEND_CASE(MultiplyWithOpacity8, 56, 1, 2, 16, Sample, 1, kNoAlias),
        BLEND_CASE(DarkenThroughMask8, 7, 1, 3, 16, None, 1, kNoAlias),
        BLEND_CASE(DarkenValueThroughMask8, 8, 1, 2, 16, Sample, 0, kNoAlias),
        BLEND_CASE(LightenThroughMask8, 10, 1, 3, 16, None, 1, kNoAlias),
        BLEND_CASE(LightenValueThroughMask8, 11, 1, 2, 16, Sample, 0, kNoAlias),
        // mask combination and masked fills
        BLEND_CASE(MaxPlanes8, 28, 1, 2, 32, None, 1, kNoAlias),
        BLEND_CASE(MinPlanes8, 29, 1, 2, 32, None, 1, kNoAlias),
        BLEND_CASE(SoftMinimum8, 115, 1, 3, 16, None, 2, kNoAlias),
        BLEND_CASE(SoftMinimum16, 223, 2, 3, 8, None, 2, kNoAlias),
        BLEND_CASE(EraseThroughMask8, 54, 1, 2, 16, None, 1, kNoAlias),
        BLEND_CASE(EraseThroughMask16, 192, 2, 2, 8, None, 1, kNoAlias),
        BLEND_CASE(CopyWhereMaskHigh8, 30, 1, 3, 32, None, 1, kNoAlias),
        BLEND_CASE(FillWhereMaskHigh8, 31, 1, 2, 32, Word, 0, kNoAlias),
        BLEND_CASE(FillWhereMaskZero8, 106, 1, 2, 16, Sample, 1, kNoAlias),
        BLEND_CASE(FillWhereMaskZero16, 222, 2, 2, 8, Word, 1, kNoAlias),
        // coverage combination (b written, the head measured on it) and division modes
        BLEND_CASE(CombineCoverageOver8, 53, 1, 2, 16, None, 1, kNoAlias),
        BLEND_CASE(CombineCoverageOver16, 191, 2, 2, 8, None, 1, kNoAlias),
        BLEND_CASE(CombineCoverageUnder8, 96, 1, 2, 16, None, 1, kNoAlias),
        BLEND_CASE(CombineCoverageUnder16, 198, 2, 2, 8, None, 1, kNoAlias),
        BLEND_CASE(MixCoverageThroughMask8, 72, 1, 3, 16, None, 1, kNoAlias),
        BLEND_CASE(ColorBurn8, 66, 1, 3, 16, None, 1, kNoAlias),
        BLEND_CASE(ColorBurn16, 218, 2, 3, 16, None, 1, kNoAlias),
        BLEND_CASE(DividePlanes16, 216, 2, 3, 16, None, 1, kNoAlias),
        // screen, hard light and overlay: any input may be the destination itself
        MODE_CASE(ScreenPlanes8, 27, 2, None, 1, kAliasFirst),
        MODE_CASE(ScreenWithOpacity8, 57, 2, Sample, 1, kAliasFirst),
        MODE_CASE(ScreenValueThroughMask8, 26, 2, Sample, 0, kAliasSecond),
        MODE_CASE(HardLightPlanes8, 52, 2, None, 1, kAliasFirst),
        MODE_CASE(HardLightWithOpacity8, 59, 2, Sample, 1, kAliasFirst),
        MODE_CASE(HardLightThroughMask8, 50, 3, None, 1, kAliasFirstOrThird),
        MODE_CASE(HardLightValueThroughMask8, 51, 2, Sample, 0, kAliasSecond),
        MODE_CASE(OverlayPlanes8, 49, 2, None, 1, kAliasFirst),
        MODE_CASE(OverlayWithOpacity8, 58, 2, Sample, 1, kAliasFirst),
        MODE_CASE(OverlayThroughMask8, 47, 3, None, 1, kAliasFirstOrThird),
        MODE_CASE(OverlayValueThroughMask8, 48, 2, Sample, 0, kAliasSecond),
    };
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
}

uint32_t FlagParameter(uint32_t bits) {
  const uint32_t a = (bits & 1) != 0 ? 0x01 : 0, b = (bits & 2) != 0 ? 0x80 : 0, r = (bits & 4) != 0 ? 0xFF : 0;
  return a | b << 8 | r << 16;
}

}  // namespace fennick::test
