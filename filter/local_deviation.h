// Contrast of every 3 x 3 neighbourhood ('filt' 12).
#pragma once

#include <cstdint>

namespace fennick {

// out = floor(sqrt((9 * sum p^2 - (sum p)^2) / 21)) over the nine samples
// around each source sample; the source carries a one-sample margin.
void LocalDeviation8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                     int32_t sourceStride, int32_t destinationStride);

}  // namespace fennick
