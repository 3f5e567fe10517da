// The 256-bit forms of the mask combination routines (blend/mask_combination_body.h),
// and the rows that store them after the 128-bit ones.
#include "blend/tier_avx2.h"
#include "blend/mask_combination_body.h"

namespace fennick::avx2 {
namespace {
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, MaxPlanes8>(kMaxPlanes8),
    Row<Gate::FastAVX2, MinPlanes8>(kMinPlanes8),
    Row<Gate::FastAVX2, SoftMinimum8>(kSoftMinimum8),
    Row<Gate::FastAVX2, SoftMinimum16>(kSoftMinimum16),
    Row<Gate::FastAVX2, EraseThroughMask8>(kEraseThroughMask8),
    Row<Gate::FastAVX2, EraseThroughMask16>(kEraseThroughMask16),
    Row<Gate::FastAVX2, CopyWhereMaskHigh8>(kCopyWhereMaskHigh8),
    Row<Gate::FastAVX2, FillWhereMaskHigh8>(kFillWhereMaskHigh8),
    Row<Gate::FastAVX2, FillWhereMaskZero8>(kFillWhereMaskZero8),
    Row<Gate::FastAVX2, FillWhereMaskZero16>(kFillWhereMaskZero16),
};
}  // namespace
constinit const RoutineTable kBlendMaskCombinationRows{kRowList};
}  // namespace fennick::avx2
