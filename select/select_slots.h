// The 'sele' slots the selection routines serve. The classification slots
// are also where narrow masks go back to the host's own routines.
#pragma once

#include <cstdint>

#include "frame/host_suites.h"

namespace fennick {

// Classes of a mask, with h = 128 (8-bit) or 16384 (16-bit) and full = 255 or 32768.
enum MaskClass : uint16_t {
  kMaskEmpty = 0,  // every sample 0 (also for no rows)
  kMaskLow = 1,    // every sample below h, not all 0
  kMaskMixed = 2,  // samples below h and samples of h or more
  kMaskHigh = 3,   // every sample h or more, not all full
  kMaskFull = 4,   // every sample full
};

// Classification: mask, rows, columns, stride in bytes; the MaskClass.
inline constexpr HostSlot<uint16_t(const uint8_t*, int32_t, int32_t, int32_t)> kClassifyMask8{Suite::Selection, 33,
                                                                                              "ClassifyMask8"};
inline constexpr HostSlot<uint16_t(const uint16_t*, int32_t, int32_t, int32_t)> kClassifyMask16{Suite::Selection, 75,
                                                                                                "ClassifyMask16"};

// Spread along lines: distances, labels, lines, positions, line step and
// position step in bytes.
inline constexpr HostSlot<void(uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t)> kPropagateLabels8{
    Suite::Selection, 35, "PropagateLabels8"};
inline constexpr HostSlot<void(uint16_t*, uint16_t*, int32_t, int32_t, int32_t, int32_t)> kPropagateLabels16{
    Suite::Selection, 73, "PropagateLabels16"};

// Growth of the mark bit: plane, rows, columns, stride in bytes.
inline constexpr HostSlot<void(uint8_t*, int32_t, int32_t, int32_t)> kDilateMarksVertically{Suite::Selection, 26,
                                                                                            "DilateMarksVertically"};

}  // namespace fennick
