// The scalar, SSE and SSE2 rows the filter subsystem stores into 'filt', in
// store order (the SSE4.1 rows sit beside their code).
#include "filter/filter_routines.h"
#include "frame/registration.h"

namespace fennick {
namespace {

constinit const RoutineRow kRows[] = {
    // box means, local deviation, column convolution, shaped-kernel mean
    Row<Gate::Always, scalar::LocalDeviation8>(kLocalDeviation8),
    Row<Gate::SSE, sse::BoxMeanVertical8>(kBoxMeanVertical8),
    Row<Gate::SSE2, sse2::ConvolveColumns8>(kConvolveColumns8),
    Row<Gate::SSE2, sse2::BoxMean8>(kBoxMean8),
    Row<Gate::SSE2, sse2::BoxMean16>(kBoxMean16),
    Row<Gate::SSE2, sse2::ConvolveColumns16>(kConvolveColumns16),
    Row<Gate::SSE2, sse2::ShapedMean16>(kShapedMean16),
    // descriptor matching, float row convolution and transposition
    Row<Gate::SSE2, sse2::MaskedBlockDistance128>(kMaskedBlockDistance128),
    Row<Gate::SSE2, sse2::BlockDistance128>(kBlockDistance128),
    Row<Gate::SSE2, sse2::ConvolveRowFloat8>(kConvolveRowFloat8),
    Row<Gate::SSE2, sse2::ConvolveRowFloat12>(kConvolveRowFloat12),
    Row<Gate::SSE2, sse2::ConvolveRowFloat16>(kConvolveRowFloat16),
    Row<Gate::SSE2, sse2::ConvolveRowFloat20>(kConvolveRowFloat20),
    Row<Gate::SSE2, sse2::Transpose32>(kTranspose32),
    Row<Gate::SSE2, sse2::MatchDescriptors128>(kMatchDescriptors128),
};

}  // namespace

namespace sse2 {
constinit const RoutineTable kFilterRows{kRows};
}

}  // namespace fennick
