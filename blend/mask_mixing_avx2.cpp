// The 256-bit forms of the mixes through a mask or an opacity
// (blend/mask_mixing_body.h), and the rows that store them after the 128-bit ones.
#include "blend/tier_avx2.h"
#include "blend/mask_mixing_body.h"

namespace fennick::avx2 {
namespace {
const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2>(kBlendThroughMask8, BlendThroughMask8),
    Row<Gate::FastAVX2>(kBlendThroughMask16, BlendThroughMask16),
    Row<Gate::FastAVX2>(kBlendValueThroughMask8, BlendValueThroughMask8),
    Row<Gate::FastAVX2>(kMultiplyThroughMask8, MultiplyThroughMask8),
    Row<Gate::FastAVX2>(kMultiplyThroughMask16, MultiplyThroughMask16),
    Row<Gate::FastAVX2>(kMultiplyWithOpacity8, MultiplyWithOpacity8),
    Row<Gate::FastAVX2>(kDarkenThroughMask8, DarkenThroughMask8),
    Row<Gate::FastAVX2>(kDarkenValueThroughMask8, DarkenValueThroughMask8),
    Row<Gate::FastAVX2>(kLightenThroughMask8, LightenThroughMask8),
    Row<Gate::FastAVX2>(kLightenValueThroughMask8, LightenValueThroughMask8),
};
}  // namespace
const RoutineTable kBlendMaskMixingRows{kRowList};
}  // namespace fennick::avx2
