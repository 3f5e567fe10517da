// The 'conv' slots the conversion routines serve. Each is also where the
// cases a routine does not handle go back to the host's own routine.
// Strides are in bytes.
#pragma once

#include <cstdint>

#include "frame/host_suites.h"

namespace fennick {

// In place: plane, source maximum, target maximum, rows, columns, stride.
inline constexpr HostSlot<void(uint16_t*, int32_t, int32_t, int32_t, int32_t, int32_t)> kRescaleRange16{
    Suite::Conversion, 19, "RescaleRange16"};
// Source, destination, rows, columns, source stride, destination stride.
inline constexpr HostSlot<void(const uint8_t*, uint16_t*, int32_t, int32_t, int32_t, int32_t)> kConvert8To16{
    Suite::Conversion, 18, "Convert8To16"};
// The same, then a flag that only the host's routine handles.
inline constexpr HostSlot<void(const float*, uint8_t*, int32_t, int32_t, int32_t, int32_t, uint8_t)> kConvertFloatTo8{
    Suite::Conversion, 58, "ConvertFloatTo8"};

// 16-bit to 8-bit: sources, destinations, rows, columns, source stride,
// destination stride, dither (non-zero: thresholds from the host's noise table).
inline constexpr HostSlot<void(const uint16_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t, uint8_t)> kConvert16To8{
    Suite::Conversion, 17, "Convert16To8"};
inline constexpr HostSlot<void(const uint16_t*, const uint16_t*, const uint16_t*, uint8_t*, uint8_t*, uint8_t*, int32_t,
                               int32_t, int32_t, int32_t, uint8_t)>
    kConvert16To8Planes3{Suite::Conversion, 16, "Convert16To8Planes3"};

}  // namespace fennick
