// The scalar, SSE and SSE2 rows the filter subsystem stores into 'filt', in
// store order (the SSE4.1 rows sit beside their code).
#include "filter/filter_routines.h"
#include "frame/registration.h"

namespace fennick {
namespace {

const RoutineRow kRows[] = {
    // box means, local deviation, column convolution, shaped-kernel mean
    Row<Gate::Always>(kLocalDeviation8, scalar::LocalDeviation8),
    Row<Gate::SSE>(kBoxMeanVertical8, sse::BoxMeanVertical8),
    Row<Gate::SSE2>(kConvolveColumns8, sse2::ConvolveColumns8),
    Row<Gate::SSE2>(kBoxMean8, sse2::BoxMean8),
    Row<Gate::SSE2>(kBoxMean16, sse2::BoxMean16),
    Row<Gate::SSE2>(kConvolveColumns16, sse2::ConvolveColumns16),
    Row<Gate::SSE2>(kShapedMean16, sse2::ShapedMean16),
    // descriptor matching, float row convolution and transposition
    Row<Gate::SSE2>(kMaskedBlockDistance128, sse2::MaskedBlockDistance128),
    Row<Gate::SSE2>(kBlockDistance128, sse2::BlockDistance128),
    Row<Gate::SSE2>(kConvolveRowFloat8, sse2::ConvolveRowFloat8),
    Row<Gate::SSE2>(kConvolveRowFloat12, sse2::ConvolveRowFloat12),
    Row<Gate::SSE2>(kConvolveRowFloat16, sse2::ConvolveRowFloat16),
    Row<Gate::SSE2>(kConvolveRowFloat20, sse2::ConvolveRowFloat20),
    Row<Gate::SSE2>(kTranspose32, sse2::Transpose32),
    Row<Gate::SSE2>(kMatchDescriptors128, sse2::MatchDescriptors128),
};

}  // namespace

namespace sse2 {
const RoutineTable kFilterRows{kRows};
}

}  // namespace fennick
