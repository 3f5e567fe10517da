// Oracles of the resampling routines, written from their definitions.
// No include guard: included once per oracle build namespace.
#include <cstdint>

#ifndef FENNICK_REFERENCE_NAMESPACE
#define FENNICK_REFERENCE_NAMESPACE ref
#endif

namespace fennick::FENNICK_REFERENCE_NAMESPACE {

// Filter passes: output x of row r (horizontal) weights source samples
// offsets[x] + 1 - T/2 + k of row r; output row r (vertical) weights source rows
// rowIndices[r] + 1 - T/2 + k; weights[phase * T + k] in 1/16384 units. 8-bit:
// (sum + 8192) >> 14 clamped to 0..255, 0 and 1 taps copy the sample (row) one
// past the mapped one. 16-bit: clamped to 0..32768. Float: sum in tap order times 2^-14.
void FilterHorizontal8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                       const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                       int32_t destinationStride, int16_t taps, const int16_t* weights);
void FilterVertical8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                     const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                     int32_t destinationStride, int16_t taps, const int16_t* weights);
void FilterHorizontal16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t width,
                        const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                        int32_t destinationStride, int16_t taps, const int16_t* weights);
void FilterHorizontalFloat(const float* source, float* destination, int32_t rows, int32_t width,
                           const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                           int32_t destinationStride, int16_t taps, const int16_t* weights);
void FilterVerticalFloat(const float* source, float* destination, int32_t rows, int32_t width,
                         const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                         int32_t destinationStride, int16_t taps, const int16_t* weights);

// Row i: output x at source coordinate (256 x - start) W / span in 32.32 fixed
// point, each output tested against both edges.
void RescaleRows8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t sourceWidth,
                  int32_t outputWidth, const int32_t* starts, const int32_t* spans, int32_t sourceStride,
                  int32_t destinationStride, uint8_t nearest, int16_t taps, const int16_t* weights);

// Interpolation: a + sign(b - a) × round(f × |b - a| / 255), modulo 256.
void SamplePoints1D8(const uint32_t* positions, const uint8_t* source,
                     uint8_t* destination, int32_t rows, int32_t count, int32_t channels, int32_t sourceRowStride,
                     int32_t sourceStep, int32_t destinationRowStride, int32_t destinationStep, uint32_t lo,
                     uint32_t hi, uint16_t interpolate);
void SamplePoints2D8(const uint32_t* positions, const uint8_t* source,
                     uint8_t* destination, int32_t rows, int32_t count, int32_t channels, int32_t xStep,
                     int32_t yStride, int32_t destinationRowStride, int32_t destinationStep, uint32_t xlo,
                     uint32_t xhi, uint32_t ylo, uint32_t yhi, uint16_t interpolate);

// ((Σ of runs[r] rows + n/2) × (2^24 / n)) >> 24 per column.
void AverageRowRuns8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width, const uint32_t* runs,
                     int32_t sourceStride, int32_t destinationStride);
// (Σ of the box + n/2) / n per output, for any width.
void BoxReduce8(const uint8_t* source, uint8_t* destination, uint32_t rows, uint32_t width, int32_t sourceRowStride,
                int32_t sourcePixelStep, int32_t destinationRowStride, int32_t destinationPixelStep,
                uint32_t boxWidth, uint32_t boxHeight);

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
