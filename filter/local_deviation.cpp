// Local deviation without vector instructions, row by row.
#include "filter/filter_routines.h"

#include "filter/local_deviation.h"
#include "frame/host_suites.h"
#include "frame/frame_slots.h"

namespace fennick {

namespace scalar {

void LocalDeviation8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                     int32_t sourceStride, int32_t destinationStride) {
  CallLive(kCoreService0);
  if (rows < 1 || columns < 1) return;
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* here = source + int64_t(y) * sourceStride;
    const uint8_t* above = here - sourceStride;
    const uint8_t* below = here + sourceStride;
    DeviationRun(above, here, below, destination + int64_t(y) * destinationStride, 0, columns);
  }
}

}  // namespace scalar

}  // namespace fennick
