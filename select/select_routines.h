// The routines the selection subsystem installs into the host's 'sele' suite,
// with the exact argument lists of their slots, and the host slots they hand
// narrow masks back to.
#pragma once

#include <cstdint>

#include "frame/host_suites.h"

namespace fennick {

// Classes of a mask, with h = 128 (8-bit) or 16384 (16-bit) and full = 255 or 32768.
enum MaskClass : uint16_t {
  kMaskEmpty = 0,     // every sample 0 (also for no rows)
  kMaskLow = 1,       // every sample below h, not all 0
  kMaskMixed = 2,     // samples below h and samples of h or more
  kMaskHigh = 3,      // every sample h or more, not all full
  kMaskFull = 4,      // every sample full
};

// Classification ('sele' 33 and 75). Strides in bytes; 16-bit samples compare
// unsigned. Masks narrower than one vector go to the host's own routine.
uint16_t ClassifyMask8(const uint8_t* mask, int32_t rows, int32_t columns, int32_t stride);
uint16_t ClassifyMask16(const uint16_t* mask, int32_t rows, int32_t columns, int32_t stride);

// One-directional spread of decreasing distances with their labels along each
// line ('sele' 35 and 73). Element (line, position) lies at
// start + line * lineStep + position * positionStep (byte steps).
void PropagateLabels8(uint8_t* distances, uint8_t* labels, int32_t lines, int32_t positions, int32_t lineStep,
                      int32_t positionStep);
void PropagateLabels16(uint16_t* distances, uint16_t* labels, int32_t lines, int32_t positions, int32_t lineStep,
                       int32_t positionStep);

// A sample gains bit 7 when the sample above or below it had it before the
// call ('sele' 26): the scalar form, and the SSE2 form with identical results.
void DilateMarksVertically(uint8_t* plane, int32_t rows, int32_t columns, int32_t stride);
void DilateMarksVerticallySSE2(uint8_t* plane, int32_t rows, int32_t columns, int32_t stride);

// The host's own classification routines, reached through the private copy.
inline constexpr HostSlot<uint16_t(const uint8_t*, int32_t, int32_t, int32_t)> kHostClassifyMask8{Suite::Selection,
                                                                                                  33};
inline constexpr HostSlot<uint16_t(const uint16_t*, int32_t, int32_t, int32_t)> kHostClassifyMask16{
    Suite::Selection, 75};

}  // namespace fennick
