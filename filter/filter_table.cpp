// The rows this subsystem stores into its suite, in store order.
#include "filter/box_means.h"
#include "filter/column_convolution.h"
#include "filter/descriptor_matching.h"
#include "filter/local_deviation.h"
#include "filter/range_weighted_mean.h"
#include "filter/reprojection.h"
#include "filter/row_convolution.h"
#include "filter/shaped_mean.h"
#include "frame/registration.h"

namespace fennick {
namespace {

const RoutineRow kRows[] = {
    // box means, local deviation, column convolution, shaped-kernel mean
    FENNICK_ROW(12, Always, LocalDeviation8), FENNICK_ROW(34, SSE, BoxMeanVertical8),
    FENNICK_ROW(28, SSE2, ConvolveColumns8),  FENNICK_ROW(31, SSE2, BoxMean8),
    FENNICK_ROW(75, SSE2, BoxMean16),         FENNICK_ROW(74, SSE2, ConvolveColumns16),
    FENNICK_ROW(108, SSE2, ShapedMean16),
    // descriptor matching, float row convolution, reprojection, range-weighted mean
    FENNICK_ROW(191, SSE2, MaskedBlockDistance128), FENNICK_ROW(190, SSE2, BlockDistance128),
    FENNICK_ROW(193, SSE2, ConvolveRowFloat8),      FENNICK_ROW(194, SSE2, ConvolveRowFloat12),
    FENNICK_ROW(195, SSE2, ConvolveRowFloat16),     FENNICK_ROW(196, SSE2, ConvolveRowFloat20),
    FENNICK_ROW(197, SSE2, Transpose32),            FENNICK_ROW(199, SSE2, MatchDescriptors128),
};

const RoutineRow kRowsSSE41[] = {
    FENNICK_ROW(202, SSE41, ReprojectRows8),        FENNICK_ROW(203, SSE41, ReprojectRows16),
    FENNICK_ROW(204, SSE41, ReprojectRowsFloat),    FENNICK_ROW(157, SSE41, RangeWeightedMean8),
};

}  // namespace

namespace sse2 {
const RoutineTable kFilterRows{kRows};
}
namespace sse41 {
const RoutineTable kFilterRows{kRowsSSE41};
}

}  // namespace fennick
