#include "reference/convert_reference.h"

#include <cstring>

namespace fennick::FENNICK_REFERENCE_NAMESPACE {
namespace {

template <class T>
T* At(T* first, int32_t r, int32_t elementStride, int32_t c) {
  return first + int64_t(r) * elementStride + c;
}

uint8_t Reduce(uint32_t v, uint32_t n) { return uint8_t((255 * v + n) >> 15); }

struct Noise {
  const uint8_t* start;
  uint32_t size, period;
};

// The windows of a call, literally: while the slack is less than four bytes a
// column, the first half of the columns is a call of its own and the rest
// another; then the first window starts ((d * 1103515245 + 12345) >> 3) mod
// 12281 bytes into the table for the low 32 bits d of the destination, each
// row's window at the next even address, the next row 2 x columns further on
// and one period back when that reaches the period. visit(column, columns, r,
// window) for every row of every part, window being a byte offset from the
// table start; without a table (rounding) the window is 0.
template <class Visit>
void ForEachWindow(uintptr_t destination, int32_t column, int32_t rows, int32_t columns, const Noise& noise,
                   Visit&& visit) {
  if (rows <= 0 || columns <= 0) return;
  if (noise.start == nullptr) {
    for (int32_t r = 0; r < rows; ++r) visit(column, columns, r, uint64_t(0));
    return;
  }
  const uint64_t slack = uint64_t(noise.size) - uint64_t(noise.period);
  if (slack < 4 * uint64_t(columns)) {
    const int32_t first = columns / 2;
    ForEachWindow(destination, column, rows, first, noise, visit);
    ForEachWindow(destination + first, column + first, rows, columns - first, noise, visit);
    return;
  }
  const uint32_t d = uint32_t(destination);
  uint64_t offset = ((d * 1103515245u + 12345u) >> 3) % 12281u;
  const uint64_t startParity = reinterpret_cast<uintptr_t>(noise.start) & 1;
  for (int32_t r = 0; r < rows; ++r) {
    if ((offset + startParity) % 2 != 0) ++offset;
    visit(column, columns, r, offset);
    offset += 2 * uint64_t(columns);
    if (offset >= noise.period) offset -= noise.period;
  }
}

void ConvertPart(const uint16_t* const* source, uint8_t* const* destination, int planes, int32_t rows,
                 int32_t columns, int32_t sourceStride, int32_t destinationStride, const Noise& noise) {
  ForEachWindow(reinterpret_cast<uintptr_t>(destination[0]), 0, rows, columns, noise,
                [&](int32_t column, int32_t count, int32_t r, uint64_t window) {
                  for (int32_t x = 0; x < count; ++x) {
                    uint32_t n = 16384;
                    if (noise.start != nullptr)
                      n = (noise.start[window + 2 * x] | (noise.start[window + 2 * x + 1] << 8)) & 0x7FFF;
                    for (int k = 0; k < planes; ++k)
                      *At(destination[k], r, destinationStride, column + x) =
                          Reduce(*At(source[k], r, sourceStride >> 1, column + x), n);
                  }
                });
}

}  // namespace

void RescaleRange16(uint16_t* plane, int32_t sourceMaximum, int32_t targetMaximum, int32_t rows, int32_t columns,
                    int32_t stride) {
  const bool down = sourceMaximum == 65535 && targetMaximum == 32768;
  const bool up = sourceMaximum == 32768 && targetMaximum == 65535;
  if (!down && !up) return;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      uint16_t* v = At(plane, r, stride >> 1, c);
      if (down)
        *v = uint16_t((32768u * *v + 32767u) / 65535u);
      else
        *v = *v >= 32768 ? 65535 : uint16_t((65535u * *v + 16384u) >> 15);
    }
}

void Convert8To16(const uint8_t* source, uint16_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                  int32_t destinationStride) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      // stored bytewise: a destination may start off the 2-byte grid
      const uint16_t sample = uint16_t((32768u * *At(source, r, sourceStride, c) + 127u) / 255u);
      std::memcpy(At(destination, r, destinationStride >> 1, c), &sample, 2);
    }
}

void ConvertFloatTo8(const float* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                     int32_t destinationStride) {
  const int32_t singleColumns = 4 * (columns / 4);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      const float x = *At(source, r, sourceStride / 4, c);
      const float clamped = x != x ? 0.0f : x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x;
      uint8_t result;
      if (c < singleColumns) {
        const float product = clamped * 255.0f;  // each step rounded to single precision
        const float sum = product + 0.5f;
        result = uint8_t(int32_t(sum));
      } else {
        result = uint8_t(int32_t(double(clamped) * 255.0 + 0.5));
      }
      *At(destination, r, destinationStride, c) = result;
    }
}

void Convert16To8(const uint16_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                  int32_t destinationStride, const uint8_t* noise, uint32_t noiseSize, uint32_t noisePeriod) {
  ConvertPart(&source, &destination, 1, rows, columns, sourceStride, destinationStride, {noise, noiseSize, noisePeriod});
}

void Convert16To8Planes3(const uint16_t* const source[3], uint8_t* const destination[3], int32_t rows, int32_t columns,
                         int32_t sourceStride, int32_t destinationStride, const uint8_t* noise, uint32_t noiseSize,
                         uint32_t noisePeriod) {
  ConvertPart(source, destination, 3, rows, columns, sourceStride, destinationStride, {noise, noiseSize, noisePeriod});
}

uint64_t Convert16To8NoiseReach(const uint8_t* destination, int32_t rows, int32_t columns, const uint8_t* noise,
                                uint32_t noiseSize, uint32_t noisePeriod) {
  uint64_t reach = 0;
  ForEachWindow(reinterpret_cast<uintptr_t>(destination), 0, rows, columns, {noise, noiseSize, noisePeriod},
                [&](int32_t, int32_t count, int32_t, uint64_t window) {
                  if (window + 2 * uint64_t(count) > reach) reach = window + 2 * uint64_t(count);
                });
  return reach;
}

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
