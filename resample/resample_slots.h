// The 'rsmp' slots the resampling routines serve.
#pragma once

#include <cstdint>

#include "frame/host_suites.h"

namespace fennick {

// --- filter passes ---------------------------------------------------------------
// Weights are 1/16384 units, `taps` per phase; output x (horizontal) or row r
// (vertical) weights the samples from 1 - taps/2 past its mapped position.
// Arguments: source, destination, rows, width, per-output offsets (horizontal)
// or source row indices (vertical), per-output (per-row) phases, source and
// destination strides in bytes, taps, weights.

// The value of one weight unit in the float passes (2^-14).
inline constexpr float kWeightUnit = 6.1035156e-5f;

inline constexpr HostSlot<void(const uint8_t*, uint8_t*, int32_t, int32_t, const int32_t*, const uint8_t*, int32_t,
                               int32_t, int16_t, const int16_t*)>
    kFilterHorizontal8{Suite::Resampling, 5, "FilterHorizontal8"};
inline constexpr HostSlot<void(const uint8_t*, uint8_t*, int32_t, int32_t, const uint32_t*, const uint8_t*, int32_t,
                               int32_t, int16_t, const int16_t*)>
    kFilterVertical8{Suite::Resampling, 6, "FilterVertical8"};
inline constexpr HostSlot<void(const uint16_t*, uint16_t*, int32_t, int32_t, const int32_t*, const uint8_t*, int32_t,
                               int32_t, int16_t, const int16_t*)>
    kFilterHorizontal16{Suite::Resampling, 13, "FilterHorizontal16"};
inline constexpr HostSlot<void(const float*, float*, int32_t, int32_t, const int32_t*, const uint8_t*, int32_t, int32_t,
                               int16_t, const int16_t*)>
    kFilterHorizontalFloat{Suite::Resampling, 26, "FilterHorizontalFloat"};
inline constexpr HostSlot<void(const float*, float*, int32_t, int32_t, const uint32_t*, const uint8_t*, int32_t, int32_t,
                               int16_t, const int16_t*)>
    kFilterVerticalFloat{Suite::Resampling, 27, "FilterVerticalFloat"};

// --- row rescaling -----------------------------------------------------------------
// Row i of the source placed at starts[i] / 256 with length spans[i] / 256 in
// output row i; arguments: source, destination, rows, source width, output
// width, starts, spans, source and destination strides, nearest (byte), taps,
// 128 phases of `taps` weights.
inline constexpr HostSlot<void(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, const int32_t*, const int32_t*,
                               int32_t, int32_t, uint8_t, int16_t, const int16_t*)>
    kRescaleRows8{Suite::Resampling, 7, "RescaleRows8"};

// --- sampling at listed 16.16 positions --------------------------------------------
// Outputs outside [lo, hi) stay untouched. 1-D: positions, source, destination,
// rows, count, channels, source row stride, source step, destination row
// stride, destination step, lo, hi, interpolate. 2-D: positions, source,
// destination, rows, count, channels, x step, y stride, destination row
// stride, destination step, x lo, x hi, y lo, y hi, interpolate.
inline constexpr HostSlot<void(const uint32_t*, const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t,
                               int32_t, int32_t, uint32_t, uint32_t, uint16_t)>
    kSamplePoints1D8{Suite::Resampling, 18, "SamplePoints1D8"};
inline constexpr HostSlot<void(const uint32_t*, const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t,
                               int32_t, int32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint16_t)>
    kSamplePoints2D8{Suite::Resampling, 19, "SamplePoints2D8"};

// --- box reductions ----------------------------------------------------------------
// Averages of runs of source columns: source, destination, rows, width, runs,
// source and destination strides.
inline constexpr HostSlot<void(const uint8_t*, uint8_t*, int32_t, int32_t, const uint32_t*, int32_t, int32_t)>
    kAverageRowRuns8{Suite::Resampling, 3, "AverageRowRuns8"};
// Box averages: source, destination, rows, width, source row stride, source
// pixel step, destination row stride, destination pixel step, box width, box
// height. Outputs wider than kBoxReduceMaxWidth go to the host's own routine.
inline constexpr HostSlot<void(const uint8_t*, uint8_t*, uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t,
                               uint32_t, uint32_t)>
    kBoxReduce8{Suite::Resampling, 24, "BoxReduce8"};
inline constexpr uint32_t kBoxReduceMaxWidth = 1500;

}  // namespace fennick
