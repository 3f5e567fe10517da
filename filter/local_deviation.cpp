// Local deviation without vector instructions, row by row.
#include "filter/filter_routines.h"

#include "filter/local_deviation.h"

namespace fennick {

namespace scalar {

void LocalDeviation8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                     int32_t sourceStride, int32_t destinationStride) {
  DeviationRows(source, destination, rows, columns, sourceStride, destinationStride,
                [columns](const uint8_t* above, const uint8_t* here, const uint8_t* below, uint8_t* out) {
                  DeviationRun(above, here, below, out, 0, columns);
                });
}

}  // namespace scalar

}  // namespace fennick
