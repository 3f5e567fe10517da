// The filter routines, tier by tier, declared from their slots.
#pragma once

#include "filter/filter_slots.h"

namespace fennick {

namespace scalar {
SignatureOf<kLocalDeviation8> LocalDeviation8;
}

namespace sse {
SignatureOf<kBoxMeanVertical8> BoxMeanVertical8;
}

namespace sse2 {
SignatureOf<kConvolveColumns8> ConvolveColumns8;
SignatureOf<kBoxMean8> BoxMean8;
SignatureOf<kBoxMean16> BoxMean16;
SignatureOf<kConvolveColumns16> ConvolveColumns16;
SignatureOf<kShapedMean16> ShapedMean16;
SignatureOf<kMaskedBlockDistance128> MaskedBlockDistance128;
SignatureOf<kBlockDistance128> BlockDistance128;
SignatureOf<kConvolveRowFloat8> ConvolveRowFloat8;
SignatureOf<kConvolveRowFloat12> ConvolveRowFloat12;
SignatureOf<kConvolveRowFloat16> ConvolveRowFloat16;
SignatureOf<kConvolveRowFloat20> ConvolveRowFloat20;
SignatureOf<kTranspose32> Transpose32;
SignatureOf<kMatchDescriptors128> MatchDescriptors128;
}  // namespace sse2

namespace sse41 {
SignatureOf<kReprojectRows8> ReprojectRows8;
SignatureOf<kReprojectRows16> ReprojectRows16;
SignatureOf<kReprojectRowsFloat> ReprojectRowsFloat;
SignatureOf<kRangeWeightedMean8> RangeWeightedMean8;
}  // namespace sse41

namespace avx2 {
SignatureOf<kBoxMean8> BoxMean8;
SignatureOf<kBoxMean16> BoxMean16;
SignatureOf<kBoxMeanVertical8> BoxMeanVertical8;
SignatureOf<kConvolveColumns8> ConvolveColumns8;
SignatureOf<kConvolveColumns16> ConvolveColumns16;
SignatureOf<kConvolveRowFloat8> ConvolveRowFloat8;
SignatureOf<kConvolveRowFloat12> ConvolveRowFloat12;
SignatureOf<kConvolveRowFloat16> ConvolveRowFloat16;
SignatureOf<kConvolveRowFloat20> ConvolveRowFloat20;
SignatureOf<kLocalDeviation8> LocalDeviation8;
SignatureOf<kMaskedBlockDistance128> MaskedBlockDistance128;
SignatureOf<kMatchDescriptors128> MatchDescriptors128;
SignatureOf<kRangeWeightedMean8> RangeWeightedMean8;
SignatureOf<kShapedMean16> ShapedMean16;
SignatureOf<kTranspose32> Transpose32;
}  // namespace avx2

}  // namespace fennick
