// The 256-bit forms of the mask combination routines (blend/mask_combination_body.h),
// and the rows that store them after the 128-bit ones.
#include "blend/tier_avx2.h"
#include "blend/mask_combination_body.h"

namespace fennick::avx2 {
namespace {
const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2>(kMaxPlanes8, MaxPlanes8),
    Row<Gate::FastAVX2>(kMinPlanes8, MinPlanes8),
    Row<Gate::FastAVX2>(kSoftMinimum8, SoftMinimum8),
    Row<Gate::FastAVX2>(kSoftMinimum16, SoftMinimum16),
    Row<Gate::FastAVX2>(kEraseThroughMask8, EraseThroughMask8),
    Row<Gate::FastAVX2>(kEraseThroughMask16, EraseThroughMask16),
    Row<Gate::FastAVX2>(kCopyWhereMaskHigh8, CopyWhereMaskHigh8),
    Row<Gate::FastAVX2>(kFillWhereMaskHigh8, FillWhereMaskHigh8),
    Row<Gate::FastAVX2>(kFillWhereMaskZero8, FillWhereMaskZero8),
    Row<Gate::FastAVX2>(kFillWhereMaskZero16, FillWhereMaskZero16),
};
}  // namespace
const RoutineTable kBlendMaskCombinationRows{kRowList};
}  // namespace fennick::avx2
