// Oracles of the conversion routines, written from their definitions.
// No include guard: included once per oracle build namespace.
#include <cstdint>

#ifndef FENNICK_REFERENCE_NAMESPACE
#define FENNICK_REFERENCE_NAMESPACE ref
#endif

namespace fennick::FENNICK_REFERENCE_NAMESPACE {

// In place, element (r, c) at plane + r * (stride >> 1) + c:
// 65535 -> 32768: v becomes (32768 v + 32767) / 65535;
// 32768 -> 65535: v becomes (65535 v + 16384) >> 15 below 32768, else 65535;
// any other pair of maxima leaves the plane as it is.
void RescaleRange16(uint16_t* plane, int32_t sourceMaximum, int32_t targetMaximum, int32_t rows, int32_t columns,
                    int32_t stride);
// destination = (32768 x + 127) / 255; 16-bit strides are halved.
void Convert8To16(const uint8_t* source, uint16_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                  int32_t destinationStride);
// clamp to [0, 1] (NaN gives 0), times 255, plus 0.5, truncated: in single
// precision for the columns of whole groups of four from the row start, in
// double precision for the last 0..3 columns. Source stride / 4 floats.
void ConvertFloatTo8(const float* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                     int32_t destinationStride);

// (255 v + n) >> 15 with n = 16384 when `noise` is null, else the low 15 bits
// of the little-endian noise word of the pixel: a row that needs more than a
// quarter of the slack converts its first half by itself first; the first
// window starts ((d * 1103515245 + 12345) >> 3) mod 12281 bytes into the table
// for the low 32 bits d of the (first) destination address, each row's window
// at the next even address, pixel x at window + 2x, the next row's 2 x columns
// bytes further on, one period back when that reaches the period. Reads the
// table as far as Convert16To8NoiseReach says, whatever its size.
void Convert16To8(const uint16_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                  int32_t destinationStride, const uint8_t* noise, uint32_t noiseSize, uint32_t noisePeriod);
void Convert16To8Planes3(const uint16_t* const source[3], uint8_t* const destination[3], int32_t rows, int32_t columns,
                         int32_t sourceStride, int32_t destinationStride, const uint8_t* noise, uint32_t noiseSize,
                         uint32_t noisePeriod);
// One past the furthest byte from `noise` that those rules read for such a
// call with (first) destination `destination`; 0 for an empty call.
uint64_t Convert16To8NoiseReach(const uint8_t* destination, int32_t rows, int32_t columns, const uint8_t* noise,
                                uint32_t noiseSize, uint32_t noisePeriod);

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
