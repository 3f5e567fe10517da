// Sampling of interleaved 8-bit pixels at listed 16.16 positions, by point or
// (bi)linear interpolation through the signed product table.
#include <cstdint>
#include <cstring>

#include "frame/arithmetic_tables.h"
#include "resample/resample_routines.h"

namespace fennick {
namespace {

// Where a position falls on one axis: valid, source index and fraction (1/255 units).
struct AxisPosition {
  bool valid;
  int32_t index;
  uint32_t fraction;
};

inline AxisPosition Locate(uint32_t q, uint32_t lo, uint32_t hi, uint32_t bias) {
  const int32_t d = int32_t(q - (lo << 16) - bias);
  const int64_t last = (int64_t(hi) - int64_t(lo) - 1) * 65536;
  return {d >= 0 && d <= last, d >> 16, uint32_t(d >> 8) & 255};
}

// a + f × (b - a) / 255 rounded symmetrically, modulo 256.
inline uint8_t Lerp(uint8_t a, uint8_t b, uint32_t f) {
  return uint8_t(a + gSignedProductTable[f * 512 + (int32_t(b) - int32_t(a) + 255)]);
}

inline void CopyPixel(const uint8_t* pixel, uint8_t* out, int32_t channels) {
  if (channels > 0) std::memcpy(out, pixel, size_t(channels));
}

}  // namespace

namespace sse {

void SamplePoints1D8(const uint32_t* positions, const uint8_t* source, uint8_t* destination, int32_t rows,
                     int32_t count, int32_t channels, int32_t sourceRowStride, int32_t sourceStep,
                     int32_t destinationRowStride, int32_t destinationStep, uint32_t lo, uint32_t hi,
                     uint16_t interpolate) {
  if (rows < 1 || count <= 0) return;
  const uint32_t bias = interpolate != 0 ? 128 : 32768;
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* row = source + int64_t(r) * sourceRowStride;
    uint8_t* outRow = destination + int64_t(r) * destinationRowStride;
    for (int32_t j = 0; j < count; ++j) {
      const AxisPosition p = Locate(*positions++, lo, hi, bias);
      if (!p.valid) continue;
      const uint8_t* a = row + int64_t(p.index) * sourceStep;
      uint8_t* out = outRow + int64_t(j) * destinationStep;
      if (interpolate == 0 || p.fraction == 0) {
        CopyPixel(a, out, channels);
        continue;
      }
      const uint8_t* b = a + sourceStep;
      for (int32_t c = 0; c < channels; ++c) out[c] = Lerp(a[c], b[c], p.fraction);
    }
  }
}

void SamplePoints2D8(const uint32_t* positions, const uint8_t* source, uint8_t* destination, int32_t rows,
                     int32_t count, int32_t channels, int32_t xStep, int32_t yStride, int32_t destinationRowStride,
                     int32_t destinationStep, uint32_t xlo, uint32_t xhi, uint32_t ylo, uint32_t yhi,
                     uint16_t interpolate) {
  if (rows < 1 || count <= 0) return;
  const uint32_t bias = interpolate != 0 ? 128 : 32768;
  for (int32_t r = 0; r < rows; ++r) {
    uint8_t* outRow = destination + int64_t(r) * destinationRowStride;
    for (int32_t j = 0; j < count; ++j, positions += 2) {
      const AxisPosition px = Locate(positions[0], xlo, xhi, bias);
      const AxisPosition py = Locate(positions[1], ylo, yhi, bias);
      if (!px.valid || !py.valid) continue;
      const uint8_t* p00 = source + int64_t(px.index) * xStep + int64_t(py.index) * yStride;
      uint8_t* out = outRow + int64_t(j) * destinationStep;
      const uint32_t fx = interpolate != 0 ? px.fraction : 0;
      const uint32_t fy = interpolate != 0 ? py.fraction : 0;
      if (fx == 0 && fy == 0) {
        CopyPixel(p00, out, channels);
      } else if (fy == 0) {
        for (int32_t c = 0; c < channels; ++c) out[c] = Lerp(p00[c], p00[xStep + c], fx);
      } else if (fx == 0) {
        for (int32_t c = 0; c < channels; ++c) out[c] = Lerp(p00[c], p00[yStride + c], fy);
      } else {
        const uint8_t* p10 = p00 + xStep;
        for (int32_t c = 0; c < channels; ++c) {
          const uint8_t left = Lerp(p00[c], p00[yStride + c], fy);
          const uint8_t right = Lerp(p10[c], p10[yStride + c], fy);
          out[c] = Lerp(left, right, fx);
        }
      }
    }
  }
}

}  // namespace sse

}  // namespace fennick
