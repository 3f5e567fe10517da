// The routines the conversion subsystem installs into the host's 'conv' suite,
// with the exact argument lists of their slots. Strides are in bytes.
#pragma once

#include <cstdint>

#include "frame/host_suites.h"

namespace fennick {

// Depth and range conversions ('conv' 19, 18, 58).
// In place: 65535 -> 32768 and 32768 -> 65535; other maxima go to the host.
void RescaleRange16(uint16_t* plane, int32_t sourceMaximum, int32_t targetMaximum, int32_t rows, int32_t columns,
                    int32_t stride);
// destination = (32768 * x + 127) / 255.
void Convert8To16(const uint8_t* source, uint16_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                  int32_t destinationStride);
// destination = trunc(clamp(x, 0, 1) * 255 + 0.5); a non-zero flag goes to the host.
void ConvertFloatTo8(const float* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                     int32_t destinationStride, uint8_t flag);

// 16-bit (0..32768) to 8-bit, rounded or dithered from the host's noise table
// ('conv' 17, 16).
void Convert16To8(const uint16_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                  int32_t destinationStride, uint8_t dither);
void Convert16To8Planes3(const uint16_t* source0, const uint16_t* source1, const uint16_t* source2,
                         uint8_t* destination0, uint8_t* destination1, uint8_t* destination2, int32_t rows,
                         int32_t columns, int32_t sourceStride, int32_t destinationStride, uint8_t dither);

// The host's own routines of these slots, reached through the private copy.
inline constexpr HostSlot<void(uint16_t*, int32_t, int32_t, int32_t, int32_t, int32_t)> kHostRescaleRange16{
    Suite::Conversion, 19};
inline constexpr HostSlot<void(const float*, uint8_t*, int32_t, int32_t, int32_t, int32_t, uint8_t)>
    kHostConvertFloatTo8{Suite::Conversion, 58};
inline constexpr HostSlot<void(const uint16_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t, uint8_t)>
    kHostConvert16To8{Suite::Conversion, 17};
inline constexpr HostSlot<void(const uint16_t*, const uint16_t*, const uint16_t*, uint8_t*, uint8_t*, uint8_t*, int32_t,
                               int32_t, int32_t, int32_t, uint8_t)>
    kHostConvert16To8Planes3{Suite::Conversion, 16};

}  // namespace fennick
