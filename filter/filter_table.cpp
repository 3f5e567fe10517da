// The rows this subsystem stores into its suite, in store order.
#include "filter/box_means.h"
#include "filter/column_convolution.h"
#include "filter/local_deviation.h"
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
};

}  // namespace

const RoutineTable kFilterRoutines{kRows};

}  // namespace fennick
