// Row rescaling, one output at a time.
#include "resample/row_rescaling_kernels.h"

namespace fennick {

namespace sse {

void RescaleRows8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t sourceWidth,
                  int32_t outputWidth, const int32_t* starts, const int32_t* spans, int32_t sourceStride,
                  int32_t destinationStride, uint8_t nearest, int16_t taps, const int16_t* weights) {
  RescaleRowsBy<SingleOutputs>(source, destination, rows, sourceWidth, outputWidth, starts, spans, sourceStride,
                               destinationStride, nearest, taps, weights);
}

}  // namespace sse

}  // namespace fennick
