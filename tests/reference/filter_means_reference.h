// Oracles of the box means, local deviation, column convolution and
// shaped-kernel mean, written from their definitions: every output from a
// plain sum over its own window, nothing carried from one output to the next.
// No include guard: included once per oracle build namespace.
#include <cstdint>

#ifndef FENNICK_REFERENCE_NAMESPACE
#define FENNICK_REFERENCE_NAMESPACE ref
#endif

namespace fennick::FENNICK_REFERENCE_NAMESPACE {

// Square windows of radius r around each output (r < 128 and r < 180); strides in bytes.
void BoxMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
              int32_t destinationStride, int32_t radius);
void BoxMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
               int32_t destinationStride, int32_t radius);
// The `height` samples from each output's source sample downward; single-precision
// product in all but the last one to eight columns of each row but the last.
void BoxMeanVertical8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceStride, int32_t destinationStride, int32_t height);
void LocalDeviation8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                     int32_t sourceStride, int32_t destinationStride);
// weights: 2r + 1 words of which the low 16 bits count.
void ConvolveColumns8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceStride, int32_t destinationStride, int32_t radius, const uint32_t* weights);
void ConvolveColumns16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride, int32_t radius, const uint32_t* weights);
// (T / 2 + sum w[i][j] * source) / T over each output's H x W window, whose
// top-left sample is H / 2 rows up and W / 2 columns left; weights row-major.
void ShapedMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                  int32_t sourceStride, int32_t destinationStride, int32_t kernelRows, int32_t kernelColumns,
                  const uint8_t* weights, uint32_t divisor);

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
