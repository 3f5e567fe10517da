#include "reference/filter_matching_reference.h"

#include <cmath>
#include <cstring>

namespace fennick::FENNICK_REFERENCE_NAMESPACE {
namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;

uint32_t Distance(const uint8_t* first, uint32_t i, const uint8_t* second, uint32_t j) {
  return BlockDistance128(first + size_t(i) * 128, second + size_t(j) * 128);
}

// second > best x ratio with the product in single precision.
bool PassesRatio(uint32_t second, uint32_t best, float ratio) {
  const float product = float(best) * ratio;
  return double(second) > double(product);
}

template <class T>
const T* RowOf(const T* start, int32_t r, int32_t stride) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(start) + int64_t(r) * stride);
}
template <class T>
T* RowOf(T* start, int32_t r, int32_t stride) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(start) + int64_t(r) * stride);
}

uint8_t RoundClamp(double num, double den) {
  if (den == 0) return 0;
  const double v = std::trunc(num / den + 0.5);
  if (v >= 256) return 255;
  if (v < 0) return 0;
  return uint8_t(v);
}

// The sample of u between columns i and i + 1 (i kept on the row, the
// neighbour never past the last column), before rounding.
template <class T, class F>
F Interpolated(const T* row, int32_t width, F u) {
  int32_t i;
  if (!(u < F(width - 1))) {
    i = width - 1;
  } else if (u > 0) {
    i = int32_t(u);
  } else {
    i = 0;
  }
  const int32_t next = i + 1 < width ? i + 1 : width - 1;
  return (F(row[next]) - F(row[i])) * (u - F(i)) + F(row[i]);
}

template <class T, class F>
T Sample(F value) {
  if constexpr (sizeof(T) == 4) {
    return T(value);
  } else {
    const F top = sizeof(T) == 1 ? F(255) : F(65535);
    if (!(value > 0)) return 0;
    if (value >= top) return T(top);
    return T(std::trunc(value));
  }
}

template <class T>
void Reproject(const T* source, T* destination, int32_t rows, int32_t sourceWidth, int32_t outputWidth,
               int32_t sourceStride, int32_t destinationStride, T background, float theta, float cxSource,
               float fSource, float cy, float cxOutput, float sy, float fOutput) {
  const float k = std::tan(theta);
  const float kf = k * fOutput;
  const float a = cxSource / fSource;
  const float eL = (k - a) / (a * k + 1.0f);
  const float b = (float(sourceWidth - 1) - cxSource) / fSource;
  const float eR = (b + k) / (1.0f - b * k);
  for (int32_t y = 0; y < rows; ++y) {
    const T* in = RowOf(source, y, sourceStride);
    T* out = RowOf(destination, y, destinationStride);
    const float tangent = std::tan((float(y) - cy) / sy);
    const float s = std::sqrt(tangent * tangent + 1.0f);
    const float left = std::ceil((eL / s) * fOutput + cxOutput);
    const float right = std::floor((eR / s) * fOutput + cxOutput);
    int32_t x0 = 0, x1 = -1;
    if (left > 0) x0 = left < float(outputWidth) ? int32_t(left) : outputWidth;
    if (right > -1) x1 = right < float(outputWidth - 1) ? int32_t(right) : outputWidth - 1;
    if (right >= float(outputWidth - 1)) x1 = outputWidth - 1;
    if (sourceWidth < 1) x1 = -1;
    for (int32_t x = 0; x < outputWidth; ++x) out[x] = background;
    const int32_t singleEnd = x1 >= x0 ? x0 + 4 * ((x1 - x0) / 4) : x0;
    for (int32_t x = x0; x <= x1; ++x) {
      const float t = (float(x) - cxOutput) * s;
      if (x < singleEnd) {
        const float u = ((t - kf) / (k * t + fOutput)) * fSource + cxSource;
        out[x] = Sample<T>(Interpolated(in, sourceWidth, u));
      } else {
        const double u = ((double(t) - double(kf)) / (double(k) * double(t) + double(fOutput))) * double(fSource) +
                         double(cxSource);
        out[x] = Sample<T>(Interpolated(in, sourceWidth, u));
      }
    }
  }
}

}  // namespace

uint16_t BlockDistance128(const uint8_t* a, const uint8_t* b) {
  uint32_t sum = 0;
  for (int i = 0; i < 128; ++i) sum += uint32_t(a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]);
  return uint16_t(sum);
}

uint16_t MaskedBlockDistance128(const uint8_t* a, const uint8_t* b, const uint8_t* mask) {
  uint32_t sum = 0;
  for (int i = 0; i < 128; ++i) {
    const int x = (a[i] > b[i] ? a[i] - b[i] : 0) & ~mask[i];
    const int y = (b[i] > a[i] ? b[i] - a[i] : 0) & mask[i];
    sum += uint32_t(x > y ? x - y : y - x);
  }
  return uint16_t(sum);
}

uint32_t MatchDescriptors128(const uint8_t* first, uint32_t firstCount, const uint8_t* second, uint32_t secondCount,
                             uint32_t* flags, float ratio, int64_t* firstIndex, int64_t* secondIndex, float* score) {
  if (firstCount == 0 || secondCount == 0) return 0;
  if (firstCount == 1 && secondCount == 1) {
    firstIndex[0] = 0, secondIndex[0] = 0, score[0] = 0.0f;
    return 1;
  }
  for (uint32_t f = 0; f < firstCount + secondCount; ++f) flags[f] = 0;
  uint32_t count = 0;
  for (uint32_t i = 0; i < firstCount; ++i) {
    uint32_t best = kNone, second2 = kNone;
    int64_t bestIndex = -1;
    for (uint32_t j = 0; j < secondCount; ++j) {
      if (flags[firstCount + j] != 0) continue;
      const uint32_t d = Distance(first, i, second, j);
      if (d < best) {
        second2 = best;
        best = d;
        bestIndex = j;
      } else if (d < second2) {
        second2 = d;
      }
    }
    if (bestIndex == -1 || !PassesRatio(second2, best, ratio)) continue;
    flags[i] = 1;
    uint32_t reverse = kNone;
    bool rejected = false;
    for (uint32_t other = 0; other < firstCount; ++other) {
      if (flags[other] != 0) continue;
      const uint32_t d = Distance(first, other, second, uint32_t(bestIndex));
      if (d < best) {
        rejected = true;
        break;
      }
      if (d < reverse) reverse = d;
    }
    if (rejected || !PassesRatio(reverse, best, ratio)) {
      flags[i] = 0;
      continue;
    }
    const uint64_t denominator = uint64_t(second2) + uint64_t(reverse);
    firstIndex[count] = i;
    secondIndex[count] = bestIndex;
    score[count] = float(2 * best) / float(denominator);
    ++count;
    flags[firstCount + uint32_t(bestIndex)] = 1;
  }
  return count;
}

uint32_t ConvolveRowFloat(int32_t window, const float* input, uint32_t count, const float* kernel, float* output) {
  if (count < uint32_t(window)) return 0;
  const uint32_t computed = uint32_t(window) * (count / uint32_t(window)) - uint32_t(window - 4);
  const int vectors = window / 4;
  for (uint32_t p = 0; p < computed; p += 4) {
    for (int j = 0; j < 4; ++j) {
      float lane[4];
      for (int l = 0; l < 4; ++l) {
        float product[5] = {};
        for (int v = 0; v < vectors; ++v) product[v] = input[p + 4 * v + l] * kernel[j * window + 4 * v + l];
        float sum = product[0] + product[1];
        if (vectors == 3) sum = sum + product[2];
        if (vectors >= 4) sum = sum + (product[2] + product[3]);
        if (vectors == 5) sum = sum + product[4];
        lane[l] = sum;
      }
      output[p + j] = (lane[0] + lane[2]) + (lane[1] + lane[3]);
    }
  }
  return computed;
}

void Transpose32(void* destination, int32_t destinationStride, const void* source, int32_t sourceStride,
                 int32_t rows, int32_t columns) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t k = 0; k < columns; ++k)
      std::memcpy(RowOf(static_cast<uint8_t*>(destination), r, destinationStride) + 4 * int64_t(k),
                  RowOf(static_cast<const uint8_t*>(source), k, sourceStride) + 4 * int64_t(r), 4);
}

void RangeWeightedMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, int32_t radius, int32_t range,
                        const float* weights) {
  if (radius < 0) return;
  const bool direct = radius == 1 && range >= 25;
  const double limit = std::floor(2.5 * double(range) + 0.99999);
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < columns; ++x) {
      const int c = RowOf(source, y, sourceStride)[x];
      double num = 0, den = 0;
      for (int32_t dy = -radius; dy <= radius; ++dy)
        for (int32_t dx = -radius; dx <= radius; ++dx) {
          const int v = RowOf(source, y + dy, sourceStride)[x + dx];
          if (!direct && std::abs(double(c - v)) > limit) continue;
          num += double(v) * weights[c - v];
          den += weights[c - v];
        }
      RowOf(destination, y, destinationStride)[x] = radius == 0 ? uint8_t(c) : RoundClamp(num, den);
    }
}

void ReprojectRows8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t sourceWidth,
                    int32_t outputWidth, int32_t sourceStride, int32_t destinationStride, uint32_t background,
                    float theta, float cxSource, float fSource, float cy, float cxOutput, float sy, float fOutput) {
  Reproject<uint8_t>(source, destination, rows, sourceWidth, outputWidth, sourceStride, destinationStride,
                     uint8_t(background), theta, cxSource, fSource, cy, cxOutput, sy, fOutput);
}

void ReprojectRows16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t sourceWidth,
                     int32_t outputWidth, int32_t sourceStride, int32_t destinationStride, uint32_t background,
                     float theta, float cxSource, float fSource, float cy, float cxOutput, float sy, float fOutput) {
  Reproject<uint16_t>(source, destination, rows, sourceWidth, outputWidth, sourceStride, destinationStride,
                      uint16_t(background), theta, cxSource, fSource, cy, cxOutput, sy, fOutput);
}

void ReprojectRowsFloat(const float* source, float* destination, int32_t rows, int32_t sourceWidth,
                        int32_t outputWidth, int32_t sourceStride, int32_t destinationStride, uint32_t background,
                        float theta, float cxSource, float fSource, float cy, float cxOutput, float sy,
                        float fOutput) {
  Reproject<float>(source, destination, rows, sourceWidth, outputWidth, sourceStride, destinationStride,
                   float(int32_t(background)), theta, cxSource, fSource, cy, cxOutput, sy, fOutput);
}

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
