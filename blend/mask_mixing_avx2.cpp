// The 256-bit forms of the mixes through a mask or an opacity
// (blend/mask_mixing_body.h), and the rows that store them after the 128-bit ones.
#include "blend/tier_avx2.h"
#include "blend/mask_mixing_body.h"

namespace fennick::avx2 {
namespace {
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, BlendThroughMask8>(kBlendThroughMask8),
    Row<Gate::FastAVX2, BlendThroughMask16>(kBlendThroughMask16),
    Row<Gate::FastAVX2, BlendValueThroughMask8>(kBlendValueThroughMask8),
    Row<Gate::FastAVX2, MultiplyThroughMask8>(kMultiplyThroughMask8),
    Row<Gate::FastAVX2, MultiplyThroughMask16>(kMultiplyThroughMask16),
    Row<Gate::FastAVX2, MultiplyWithOpacity8>(kMultiplyWithOpacity8),
    Row<Gate::FastAVX2, DarkenThroughMask8>(kDarkenThroughMask8),
    Row<Gate::FastAVX2, DarkenValueThroughMask8>(kDarkenValueThroughMask8),
    Row<Gate::FastAVX2, LightenThroughMask8>(kLightenThroughMask8),
    Row<Gate::FastAVX2, LightenValueThroughMask8>(kLightenValueThroughMask8),
};
}  // namespace
constinit const RoutineTable kBlendMaskMixingRows{kRowList};
}  // namespace fennick::avx2
