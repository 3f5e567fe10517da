#include "reference/resample_reference.h"

#include <cmath>

namespace fennick::FENNICK_REFERENCE_NAMESPACE {
namespace {

uint8_t ClampByte(int64_t sum) {
  const int64_t v = int64_t(int32_t(uint32_t(sum))) >> 14;  // 32-bit arithmetic
  return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

template <class T>
const T* Advance(const T* p, int64_t bytes) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(p) + bytes);
}
template <class T>
T* Advance(T* p, int64_t bytes) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(p) + bytes);
}

int64_t FirstTap(int32_t taps) { return 1 - taps / 2; }

}  // namespace

void FilterHorizontal8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                       const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                       int32_t destinationStride, int16_t taps, const int16_t* weights) {
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* row = source + int64_t(r) * sourceStride;
    uint8_t* out = destination + int64_t(r) * destinationStride;
    for (int32_t x = 0; x < width; ++x) {
      if (taps == 0 || taps == 1) {
        out[x] = row[offsets[x] + 1];
        continue;
      }
      int64_t sum = 8192;
      for (int32_t k = 0; k < taps; ++k)
        sum += int64_t(weights[phases[x] * taps + k]) * row[offsets[x] + FirstTap(taps) + k];
      out[x] = ClampByte(sum);
    }
  }
}

void FilterVertical8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                     const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                     int32_t destinationStride, int16_t taps, const int16_t* weights) {
  for (int32_t r = 0; r < rows; ++r) {
    uint8_t* out = destination + int64_t(r) * destinationStride;
    for (int32_t x = 0; x < width; ++x) {
      if (taps == 0 || taps == 1) {
        out[x] = source[(int64_t(rowIndices[r]) + 1) * sourceStride + x];
        continue;
      }
      int64_t sum = 8192;
      for (int32_t k = 0; k < taps; ++k)
        sum += int64_t(weights[phases[r] * taps + k]) *
               source[(int64_t(rowIndices[r]) + FirstTap(taps) + k) * sourceStride + x];
      out[x] = ClampByte(sum);
    }
  }
}

void FilterHorizontal16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t width,
                        const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                        int32_t destinationStride, int16_t taps, const int16_t* weights) {
  for (int32_t r = 0; r < rows; ++r) {
    const uint16_t* row = Advance(source, int64_t(r) * sourceStride);
    uint16_t* out = Advance(destination, int64_t(r) * destinationStride);
    for (int32_t x = 0; x < width; ++x) {
      int64_t sum = 8192;
      for (int32_t k = 0; k < taps; ++k)
        sum += int64_t(weights[phases[x] * taps + k]) * row[offsets[x] + FirstTap(taps) + k];
      const int64_t v = int64_t(int32_t(uint32_t(sum))) >> 14;
      out[x] = uint16_t(v < 0 ? 0 : v > 32768 ? 32768 : v);
    }
  }
}

void FilterHorizontalFloat(const float* source, float* destination, int32_t rows, int32_t width,
                           const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                           int32_t destinationStride, int16_t taps, const int16_t* weights) {
  for (int32_t r = 0; r < rows; ++r) {
    const float* row = Advance(source, int64_t(r) * sourceStride);
    float* out = Advance(destination, int64_t(r) * destinationStride);
    for (int32_t x = 0; x < width; ++x) {
      float sum = 0.0f;
      for (int32_t k = 0; k < taps; ++k)
        sum += float(weights[phases[x] * taps + k]) * row[offsets[x] + FirstTap(taps) + k];
      out[x] = sum * 6.1035156e-5f;
    }
  }
}

void FilterVerticalFloat(const float* source, float* destination, int32_t rows, int32_t width,
                         const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                         int32_t destinationStride, int16_t taps, const int16_t* weights) {
  for (int32_t r = 0; r < rows; ++r) {
    float* out = Advance(destination, int64_t(r) * destinationStride);
    for (int32_t x = 0; x < width; ++x) {
      float sum = 0.0f;
      for (int32_t k = 0; k < taps; ++k)
        sum += float(weights[phases[r] * taps + k]) *
               Advance(source, (int64_t(rowIndices[r]) + FirstTap(taps) + k) * sourceStride)[x];
      out[x] = sum * 6.1035156e-5f;
    }
  }
}

void RescaleRows8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t sourceWidth,
                  int32_t outputWidth, const int32_t* starts, const int32_t* spans, int32_t sourceStride,
                  int32_t destinationStride, uint8_t nearest, int16_t taps, const int16_t* weights) {
  for (int32_t i = 0; i < rows; ++i) {
    const uint8_t* row = source + int64_t(i) * sourceStride;
    uint8_t* out = destination + int64_t(i) * destinationStride;
    for (int32_t x = 0; x < outputWidth; ++x) {
      if (spans[i] == 0) {
        out[x] = row[-3];
        continue;
      }
      const double k = std::ldexp(double(sourceWidth), 32) / double(spans[i]);
      const int64_t step = int64_t(std::trunc(k * 256.0));
      const int64_t position = int64_t(std::trunc(double(starts[i]) * -k)) + int64_t(x) * step;
      const int64_t ip = position >> 32;
      const int32_t phase = int32_t((position >> 25) & 127);
      if (ip < -2) {
        out[x] = row[-3];
      } else if (ip > int64_t(sourceWidth) + 2) {
        out[x] = row[sourceWidth + 2];
      } else if (nearest != 0) {
        out[x] = row[ip];
      } else {
        int64_t sum = 8192;
        for (int32_t t = 0; t < taps; ++t) sum += int64_t(weights[phase * taps + t]) * row[ip + 1 - (taps + 1) / 2 + t];
        out[x] = ClampByte(sum);
      }
    }
  }
}

namespace {

struct Axis {
  bool valid;
  int64_t index;
  int32_t fraction;
};

Axis OnAxis(uint32_t q, uint32_t lo, uint32_t hi, bool interpolate) {
  const int64_t d = int64_t(int32_t(q - lo * 65536u - (interpolate ? 128u : 32768u)));
  const bool valid = d >= 0 && d <= (int64_t(hi) - int64_t(lo) - 1) * 65536;
  return {valid, d / 65536, int32_t((d / 256) % 256)};
}

uint8_t Interpolate(int32_t a, int32_t b, int32_t f) {
  const int32_t e = b - a;
  const int32_t magnitude = int32_t(std::lround(double(f) * std::abs(e) / 255.0));
  return uint8_t((a + (e < 0 ? -magnitude : magnitude)) & 255);
}

}  // namespace

void SamplePoints1D8(const uint32_t* positions, const uint8_t* source, uint8_t* destination, int32_t rows,
                     int32_t count, int32_t channels, int32_t sourceRowStride, int32_t sourceStep,
                     int32_t destinationRowStride, int32_t destinationStep, uint32_t lo, uint32_t hi,
                     uint16_t interpolate) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t j = 0; j < count; ++j) {
      const Axis a = OnAxis(positions[int64_t(r) * count + j], lo, hi, interpolate != 0);
      if (!a.valid) continue;
      for (int32_t c = 0; c < channels; ++c) {
        const uint8_t* s = source + int64_t(r) * sourceRowStride + a.index * sourceStep + c;
        uint8_t& out = destination[int64_t(r) * destinationRowStride + int64_t(j) * destinationStep + c];
        out = interpolate != 0 && a.fraction != 0 ? Interpolate(s[0], s[sourceStep], a.fraction) : s[0];
      }
    }
}

void SamplePoints2D8(const uint32_t* positions, const uint8_t* source, uint8_t* destination, int32_t rows,
                     int32_t count, int32_t channels, int32_t xStep, int32_t yStride, int32_t destinationRowStride,
                     int32_t destinationStep, uint32_t xlo, uint32_t xhi, uint32_t ylo, uint32_t yhi,
                     uint16_t interpolate) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t j = 0; j < count; ++j) {
      const uint32_t* pair = positions + 2 * (int64_t(r) * count + j);
      const Axis x = OnAxis(pair[0], xlo, xhi, interpolate != 0);
      const Axis y = OnAxis(pair[1], ylo, yhi, interpolate != 0);
      if (!x.valid || !y.valid) continue;
      const int32_t fx = interpolate != 0 ? x.fraction : 0, fy = interpolate != 0 ? y.fraction : 0;
      for (int32_t c = 0; c < channels; ++c) {
        const auto p = [&](int64_t dx, int64_t dy) -> int32_t {
          return source[(x.index + dx) * xStep + (y.index + dy) * yStride + c];
        };
        uint8_t value;
        if (fx == 0 && fy == 0) value = uint8_t(p(0, 0));
        else if (fy == 0) value = Interpolate(p(0, 0), p(1, 0), fx);
        else if (fx == 0) value = Interpolate(p(0, 0), p(0, 1), fy);
        else value = Interpolate(Interpolate(p(0, 0), p(0, 1), fy), Interpolate(p(1, 0), p(1, 1), fy), fx);
        destination[int64_t(r) * destinationRowStride + int64_t(j) * destinationStep + c] = value;
      }
    }
}

void AverageRowRuns8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width, const uint32_t* runs,
                     int32_t sourceStride, int32_t destinationStride) {
  int64_t sourceRow = 0;
  for (int32_t r = 0; r < rows; ++r) {
    const uint32_t n = runs[r];
    if (n == 0) continue;
    const uint64_t q = (uint64_t(1) << 24) / n;
    for (int32_t x = 0; x < width; ++x) {
      uint64_t s = 0;
      for (uint32_t i = 0; i < n; ++i) s += source[(sourceRow + i) * sourceStride + x];
      destination[int64_t(r) * destinationStride + x] = uint8_t(((s + n / 2) * q) >> 24);
    }
    sourceRow += n;
  }
}

void BoxReduce8(const uint8_t* source, uint8_t* destination, uint32_t rows, uint32_t width, int32_t sourceRowStride,
                int32_t sourcePixelStep, int32_t destinationRowStride, int32_t destinationPixelStep,
                uint32_t boxWidth, uint32_t boxHeight) {
  const uint64_t n = uint64_t(boxWidth) * boxHeight;
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t x = 0; x < width; ++x) {
      uint64_t s = n / 2;
      for (uint32_t y = 0; y < boxHeight; ++y)
        for (uint32_t k = 0; k < boxWidth; ++k)
          s += source[(int64_t(r) * boxHeight + y) * sourceRowStride + (int64_t(x) * boxWidth + k) * sourcePixelStep];
      destination[int64_t(r) * destinationRowStride + int64_t(x) * destinationPixelStep] = uint8_t(s / n);
    }
}

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
