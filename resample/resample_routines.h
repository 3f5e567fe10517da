// The routines the resampling subsystem installs into the host's 'rsmp' suite,
// with the exact argument lists of their slots.
#pragma once

#include <cstdint>

#include "frame/host_suites.h"

namespace fennick {

// Filter passes ('rsmp' 5, 6, 13, 26, 27). Weights are 1/16384 units, `taps`
// per phase; output x (horizontal) or row r (vertical) weights the samples from
// 1 - taps/2 past its mapped position. Strides are in bytes.
void FilterHorizontal8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                       const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                       int32_t destinationStride, int16_t taps, const int16_t* weights);
// The same results one output at a time (stored first, replaced by the above).
void FilterHorizontal8SSE(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                          const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                          int32_t destinationStride, int16_t taps, const int16_t* weights);
void FilterVertical8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                     const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                     int32_t destinationStride, int16_t taps, const int16_t* weights);
// The same results with integer sums for every tap count (stored first, replaced by the above).
void FilterVertical8SSE(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                        const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                        int32_t destinationStride, int16_t taps, const int16_t* weights);
void FilterHorizontal16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t width,
                        const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                        int32_t destinationStride, int16_t taps, const int16_t* weights);
// SSE4.1 unit.
void FilterHorizontalFloat(const float* source, float* destination, int32_t rows, int32_t width,
                           const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                           int32_t destinationStride, int16_t taps, const int16_t* weights);
// One tap per step (stored first, replaced at once by FilterVerticalFloat).
void FilterVerticalFloatByTap(const float* source, float* destination, int32_t rows, int32_t width,
                              const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                              int32_t destinationStride, int16_t taps, const int16_t* weights);
void FilterVerticalFloat(const float* source, float* destination, int32_t rows, int32_t width,
                         const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                         int32_t destinationStride, int16_t taps, const int16_t* weights);

// Row rescaling ('rsmp' 7): row i of the source placed at starts[i] / 256 with
// length spans[i] / 256 in output row i; 128 phases of `taps` weights.
void RescaleRows8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t sourceWidth,
                  int32_t outputWidth, const int32_t* starts, const int32_t* spans, int32_t sourceStride,
                  int32_t destinationStride, uint8_t nearest, int16_t taps, const int16_t* weights);

// Sampling at listed 16.16 positions ('rsmp' 18, 19); outputs outside [lo, hi) stay untouched.
void SamplePoints1D8(const uint32_t* positions, const uint8_t* source, uint8_t* destination, int32_t rows,
                     int32_t count, int32_t channels, int32_t sourceRowStride, int32_t sourceStep,
                     int32_t destinationRowStride, int32_t destinationStep, uint32_t lo, uint32_t hi,
                     uint16_t interpolate);
void SamplePoints2D8(const uint32_t* positions, const uint8_t* source, uint8_t* destination, int32_t rows,
                     int32_t count, int32_t channels, int32_t xStep, int32_t yStride, int32_t destinationRowStride,
                     int32_t destinationStep, uint32_t xlo, uint32_t xhi, uint32_t ylo, uint32_t yhi,
                     uint16_t interpolate);

// Box reductions ('rsmp' 3, 24).
void AverageRowRuns8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width, const uint32_t* runs,
                     int32_t sourceStride, int32_t destinationStride);
void BoxReduce8(const uint8_t* source, uint8_t* destination, uint32_t rows, uint32_t width, int32_t sourceRowStride,
                int32_t sourcePixelStep, int32_t destinationRowStride, int32_t destinationPixelStep,
                uint32_t boxWidth, uint32_t boxHeight);

// Widest output BoxReduce8 reduces itself; wider calls go to the host's routine.
inline constexpr uint32_t kBoxReduceMaxWidth = 1500;
inline constexpr HostSlot<decltype(BoxReduce8)> kHostBoxReduce{Suite::Resampling, 24};

}  // namespace fennick
