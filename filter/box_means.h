// Box means over square and vertical windows ('filt' 31, 75, 34).
#pragma once

#include <cstdint>

#include "frame/host_suites.h"

namespace fennick {

// Mean of the (2r + 1) x (2r + 1) window centred on each source sample; the
// source carries a margin of r samples on every side. r >= 128 (8-bit) and
// r >= 180 (16-bit) are left to the host's own routine. 16-bit strides are
// in bytes and even.
void BoxMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
              int32_t destinationStride, int32_t radius);
void BoxMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
               int32_t destinationStride, int32_t radius);
// Mean of the `height` samples from each source sample downward.
void BoxMeanVertical8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceStride, int32_t destinationStride, int32_t height);

// The host's own box means, reached through the private copy for the radii
// these routines leave to it.
inline constexpr HostSlot<void(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t)> kHostBoxMean8{
    Suite::Filter, 31};
inline constexpr HostSlot<void(const uint16_t*, uint16_t*, int32_t, int32_t, int32_t, int32_t, int32_t)>
    kHostBoxMean16{Suite::Filter, 75};

}  // namespace fennick
