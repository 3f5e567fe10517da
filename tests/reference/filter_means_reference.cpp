#include "reference/filter_means_reference.h"

#include <algorithm>
#include <cmath>

namespace fennick::FENNICK_REFERENCE_NAMESPACE {
namespace {

template <class T>
T Sample(const T* first, int32_t strideBytes, int64_t row, int64_t column) {
  return *reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(first) + row * strideBytes +
                                     column * int64_t(sizeof(T)));
}

template <class T>
T& Output(T* first, int32_t strideBytes, int64_t row, int64_t column) {
  return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(first) + row * strideBytes + column * int64_t(sizeof(T)));
}

template <class T>
uint32_t WindowSum(const T* source, int32_t stride, int32_t y, int32_t x, int32_t r) {
  uint32_t sum = 0;
  for (int32_t i = -r; i <= r; ++i)
    for (int32_t j = -r; j <= r; ++j) sum += Sample(source, stride, y + i, x + j);
  return sum;
}

// Sum = 128 + sum_k w_k * source, wrapping at the accumulator's width; out = Sum >> 8.
template <class Sum, class T>
void ConvolveColumns(const T* source, T* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                     int32_t destinationStride, int32_t radius, const uint32_t* weights) {
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < columns; ++x) {
      Sum sum = 128;
      for (int32_t k = 0; k <= 2 * radius; ++k)
        sum = Sum(sum + Sum(uint32_t(uint16_t(weights[k])) * Sample(source, sourceStride, y - radius + k, x)));
      Output(destination, destinationStride, y, x) = T(sum >> 8);
    }
}

}  // namespace

void BoxMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
              int32_t destinationStride, int32_t radius) {
  const uint32_t area = uint32_t(2 * radius + 1) * uint32_t(2 * radius + 1);
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < columns; ++x) {
      const uint32_t w = WindowSum(source, sourceStride, y, x, radius);
      uint32_t out;
      if (area < 257) {
        out = ((w + area / 2) * ((uint32_t(1) << 23) / area)) >> 23;
      } else {
        const uint32_t s = radius > 100 ? 7 : 0;
        const uint32_t a = radius > 100 ? (area + 64) >> 7 : area;
        const uint32_t r = (a / 2 + (uint32_t(1) << 23)) / a;
        const uint32_t b = ((uint32_t(1) << 22) / r) << s;
        out = std::min<uint32_t>(255, (((w + b) >> s) * r) >> 23);
      }
      Output(destination, destinationStride, y, x) = uint8_t(out);
    }
}

void BoxMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
               int32_t destinationStride, int32_t radius) {
  const uint32_t area = uint32_t(2 * radius + 1) * uint32_t(2 * radius + 1);
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < columns; ++x)
      Output(destination, destinationStride, y, x) =
          uint16_t((WindowSum(source, sourceStride, y, x, radius) + area / 2) / area);
}

void BoxMeanVertical8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceStride, int32_t destinationStride, int32_t height) {
  const uint32_t factor = (uint32_t(1) << 23) / uint32_t(height);
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < columns; ++x) {
      uint32_t sum = uint32_t(height) / 2;
      for (int32_t k = 0; k < height; ++k) sum += Sample(source, sourceStride, y + k, x);
      // Within each piece of 8192 columns, the last one to eight columns are exact.
      const int32_t pieceStart = x / 8192 * 8192;
      const int32_t pieceColumns = std::min(columns - pieceStart, 8192);
      const bool exact = y == rows - 1 || x - pieceStart >= (pieceColumns - 1) / 8 * 8;
      int64_t out;
      if (exact) {
        out = int64_t((uint64_t(sum) * factor) >> 23);
      } else {
        const float product = float(sum) * float(factor);
        out = std::clamp<int64_t>(int64_t(std::nearbyint(product)) >> 23, 0, 255);
      }
      Output(destination, destinationStride, y, x) = uint8_t(out);
    }
}

void LocalDeviation8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                     int32_t sourceStride, int32_t destinationStride) {
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < columns; ++x) {
      int32_t s = 0, q = 0;
      for (int32_t i = -1; i <= 1; ++i)
        for (int32_t j = -1; j <= 1; ++j) {
          const int32_t p = Sample(source, sourceStride, y + i, x + j);
          s += p, q += p * p;
        }
      const int32_t v = (9 * q - s * s) / 21;
      Output(destination, destinationStride, y, x) = uint8_t(std::floor(std::sqrt(double(v))));
    }
}

void ConvolveColumns8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceStride, int32_t destinationStride, int32_t radius, const uint32_t* weights) {
  ConvolveColumns<uint16_t>(source, destination, rows, columns, sourceStride, destinationStride, radius, weights);
}

void ConvolveColumns16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride, int32_t radius, const uint32_t* weights) {
  ConvolveColumns<uint32_t>(source, destination, rows, columns, sourceStride, destinationStride, radius, weights);
}

void ShapedMean16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                  int32_t sourceStride, int32_t destinationStride, int32_t kernelRows, int32_t kernelColumns,
                  const uint8_t* weights, uint32_t divisor) {
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < columns; ++x) {
      uint64_t sum = divisor / 2;
      for (int32_t i = 0; i < kernelRows; ++i)
        for (int32_t j = 0; j < kernelColumns; ++j)
          sum += uint64_t(weights[i * kernelColumns + j]) *
                 Sample(source, sourceStride, y - kernelRows / 2 + i, x - kernelColumns / 2 + j);
      Output(destination, destinationStride, y, x) = uint16_t(sum / divisor);
    }
}

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
