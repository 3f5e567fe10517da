#include "reference/blend_ii_reference.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "reference/frame_reference.h"

namespace fennick::FENNICK_REFERENCE_NAMESPACE {
namespace {

constexpr uint32_t kFull = 32768;

template <class T>
T* RowOf(T* first, int32_t stride, int32_t r) {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(first) + int64_t(r) * stride);
}

// 255 * x / y with halves rounded up, when y > x; 255 otherwise
uint32_t Div8(uint32_t x, uint32_t y) { return y > x ? (255 * x + y / 2) / y : 255; }
// 32768 * x / y with halves rounded up, when y > x; 32768 otherwise
uint32_t Div16(uint32_t x, uint32_t y) { return y > x ? (kFull * x + y / 2) / y : kFull; }
uint32_t Union8(uint32_t a, uint32_t b) { return a + b - Mul8(a, b); }
uint32_t Union16(uint32_t a, uint32_t b) { return a + b - Mul16(a, b); }

// Calls f(a, b) for each pair of samples of two planes updated in place.
template <class T, class F>
void ForEachPair(T* a, T* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride, F f) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) f(RowOf(a, aStride, r)[c], RowOf(b, bStride, r)[c]);
}

template <class T, class F>
void Combine(const T* a, T* destination, const T* b, int32_t rows, int32_t columns, int32_t aStride,
             int32_t destinationStride, int32_t bStride, F f) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c)
      RowOf(destination, destinationStride, r)[c] = T(f(RowOf(a, aStride, r)[c], RowOf(b, bStride, r)[c]));
}

// --- screen, hard light, overlay ---

uint32_t Screen(uint32_t x, uint32_t y) { return x + y - Mul8(x, y); }
uint32_t HardLight(uint32_t x, uint32_t d) { return x < 128 ? Mul8(2 * x, d) : Screen(2 * x - 256, d); }
uint32_t Overlay(uint32_t x, uint32_t d) { return d < 128 ? Mul8(2 * d, x) : Screen(2 * d - 255, x); }
// d + sign(t - d) * Mul8(w, |t - d|)
uint8_t Toward(uint32_t d, uint32_t t, uint32_t w) {
  return uint8_t(t >= d ? d + Mul8(w, t - d) : d - Mul8(w, d - t));
}

// Rows of up to 4096 samples read their inputs as they were when the row
// started; longer rows read each input sample as the walk reaches it.
template <class F>
void ModeRows(uint8_t* destination, int32_t destinationStride, const uint8_t* source, int32_t sourceStride,
              const uint8_t* mask, int32_t maskStride, int32_t rows, int32_t columns, F f) {
  if (columns <= 0) return;
  std::vector<uint8_t> s(static_cast<size_t>(columns)), m(static_cast<size_t>(columns));
  for (int32_t r = 0; r < rows; ++r) {
    uint8_t* d = RowOf(destination, destinationStride, r);
    const uint8_t* sourceRow = source ? RowOf(source, sourceStride, r) : nullptr;
    const uint8_t* maskRow = mask ? RowOf(mask, maskStride, r) : nullptr;
    const bool buffered = columns <= 4096;
    if (buffered) {
      if (sourceRow) std::memcpy(s.data(), sourceRow, size_t(columns));
      if (maskRow) std::memcpy(m.data(), maskRow, size_t(columns));
    }
    for (int32_t c = 0; c < columns; ++c) {
      const uint32_t x = sourceRow ? (buffered ? s[c] : sourceRow[c]) : 0;
      const uint32_t w = maskRow ? (buffered ? m[c] : maskRow[c]) : 255;
      d[c] = f(uint32_t(d[c]), x, w);
    }
  }
}

template <class Mode>
void ModePlanes(Mode mode, const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                int32_t sourceStride, int32_t destinationStride) {
  ModeRows(destination, destinationStride, source, sourceStride, nullptr, 0, rows, columns,
           [&](uint32_t d, uint32_t x, uint32_t) { return uint8_t(mode(x, d)); });
}
template <class Mode>
void ModeOpacity(Mode mode, const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                 int32_t sourceStride, int32_t destinationStride, uint8_t opacity) {
  ModeRows(destination, destinationStride, source, sourceStride, nullptr, 0, rows, columns,
           [&](uint32_t d, uint32_t x, uint32_t) { return Toward(d, mode(x, d), opacity); });
}
template <class Mode>
void ModeMask(Mode mode, const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
              int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  ModeRows(destination, destinationStride, source, sourceStride, mask, maskStride, rows, columns,
           [&](uint32_t d, uint32_t x, uint32_t w) { return Toward(d, mode(x, d), w); });
}
template <class Mode>
void ModeValueMask(Mode mode, int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                   int32_t destinationStride, int32_t maskStride) {
  const uint32_t x = uint8_t(value);
  ModeRows(destination, destinationStride, nullptr, 0, mask, maskStride, rows, columns,
           [&](uint32_t d, uint32_t, uint32_t w) { return Toward(d, mode(x, d), w); });
}

// --- float compositing ---

// Rounds toward zero until the end of the scope.
struct TowardZero {
  const int saved = std::fegetround();
  TowardZero() { std::fesetround(FE_TOWARDZERO); }
  ~TowardZero() { std::fesetround(saved); }
};

float* FloatRow(float* first, int32_t stride, int32_t r) { return first + int64_t(r) * (stride >> 2); }
const float* FloatRow(const float* first, int32_t stride, int32_t r) { return first + int64_t(r) * (stride >> 2); }

// The weighted update of each mode: d toward s by weight w.
enum class Mode { Lighten, Darken, Add, Overlay, Difference };

float OverlayTarget(float d, float s) {
  if (d >= 0.5f) {
    const float a = 1.0f - d, b = 2.0f * a, e = 1.0f - s;
    return 1.0f - b * e;
  }
  const float p = s * d;
  return p * 2.0f;
}

float Weighted(Mode mode, float d, float s, float w) {
  switch (mode) {
    case Mode::Lighten:
      return s > d ? (s - d) * w + d : d;
    case Mode::Darken:
      return d > s ? (s - d) * w + d : d;
    case Mode::Add:
      return w * s + d;
    case Mode::Overlay:
      return (OverlayTarget(d, s) - d) * w + d;
    case Mode::Difference: {
      const float t = std::fabs(s - d) - d;
      return t * w + d;
    }
  }
  return d;
}

float Plain(Mode mode, float d, float s) {
  switch (mode) {
    case Mode::Lighten:
      return d > s ? d : s;
    case Mode::Darken:
      return d < s ? d : s;
    case Mode::Add:
      return s + d;
    default:
      return OverlayTarget(d, s);
  }
}

// Every sample of the destination rectangle with its source value and mask
// sample, rows read as contiguous floats.
template <class F>
void EachSample(const FloatBlendRecord& r, F f) {
  for (int32_t row = 0; row < int32_t(r.rows); ++row)
    for (int32_t c = 0; c < int32_t(r.columns); ++c) {
      float& d = FloatRow(r.destination, r.destinationStride, row)[c];
      const float s = r.source ? FloatRow(r.source, r.sourceStride, row)[c] : r.constant;
      const float m = r.mask ? FloatRow(r.mask, r.maskStride, row)[c] : 1.0f;
      f(d, s, m);
    }
}

void Composite(Mode mode, const FloatBlendRecord& r) {
  if (r.format != 3 || r.destination == nullptr || r.rows == 0 || r.columns == 0 || r.opacity == 0) return;
  if ((mode == Mode::Add || mode == Mode::Difference) && r.source == nullptr && r.constant == 0.0f) return;
  if (mode == Mode::Darken && r.source == nullptr && r.constant == 0.0f && r.opacity == 255 && r.mask == nullptr) {
    // the host's float fill: every step / 4 samples of each row
    for (int32_t row = 0; row < int32_t(r.rows); ++row) {
      float* d = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(r.destination) + int64_t(row) * r.destinationStride);
      for (int32_t c = 0; c < int32_t(r.columns); ++c) d[int64_t(c) * int32_t(r.destinationStep / 4)] = 0.0f;
    }
    return;
  }
  const auto contiguous = [](const void* p, uint32_t step, int32_t stride) {
    return p == nullptr || (step == 4 && stride >= 0);
  };
  const bool general = mode == Mode::Difference || !contiguous(r.source, r.sourceStep, r.sourceStride) ||
                       !contiguous(r.destination, r.destinationStep, r.destinationStride) ||
                       !contiguous(r.mask, r.maskStep, r.maskStride) || r.source == nullptr ||
                       (r.mask != nullptr && r.opacity < 255);
  const TowardZero rounding;
  const float o = float(r.opacity) / 255.0f;
  if (general) {
    EachSample(r, [&](float& d, float s, float m) { d = Weighted(mode, d, s, r.mask ? o * m : o); });
  } else if (r.mask != nullptr) {
    EachSample(r, [&](float& d, float s, float m) { d = Weighted(mode, d, s, m); });
  } else if (r.opacity < 255) {
    EachSample(r, [&](float& d, float s, float) { d = Weighted(mode, d, s, o); });
  } else {
    EachSample(r, [&](float& d, float s, float) { d = Plain(mode, d, s); });
  }
}

}  // namespace

void CombineCoverageOver8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride) {
  ForEachPair(a, b, rows, columns, aStride, bStride, [](uint8_t& x, uint8_t& y) {
    const uint32_t u = Union8(x, y);
    x = uint8_t(Div8(x, u));
    y = uint8_t(u);
  });
}

void CombineCoverageUnder8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride) {
  ForEachPair(a, b, rows, columns, aStride, bStride, [](uint8_t& x, uint8_t& y) {
    const uint32_t u = Union8(x, y);
    x = uint8_t(Div8(u - y, u));
    y = uint8_t(u);
  });
}

void CombineCoverageOver16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns, int32_t aStride,
                           int32_t bStride) {
  ForEachPair(a, b, rows, columns, aStride, bStride, [](uint16_t& x, uint16_t& y) {
    const uint32_t u = Union16(x, y);
    x = uint16_t(Div16(x, u));
    y = uint16_t(u);
  });
}

void CombineCoverageUnder16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns, int32_t aStride,
                            int32_t bStride) {
  ForEachPair(a, b, rows, columns, aStride, bStride, [](uint16_t& x, uint16_t& y) {
    const uint32_t u = Union16(x, y);
    x = uint16_t(Div16(u - y, u));
    y = uint16_t(u);
  });
}

void MixCoverageThroughMask8(const uint8_t* source, uint8_t* destination, uint8_t* mask, int32_t rows,
                             int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      const uint32_t s = RowOf(source, sourceStride, r)[c];
      uint8_t& d = RowOf(destination, destinationStride, r)[c];
      uint8_t& m = RowOf(mask, maskStride, r)[c];
      if (m == 0) continue;  // a zero mask changes nothing
      const uint32_t t = Mul8(m, s);
      d = uint8_t(t + Mul8(255 - m, d));
      m = uint8_t(Div8(t, d));
    }
}

void ColorBurn8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows, int32_t columns,
                int32_t aStride, int32_t destinationStride, int32_t bStride) {
  Combine(a, destination, b, rows, columns, aStride, destinationStride, bStride,
          [](uint32_t x, uint32_t y) { return 255 - Div8(255 - x, y); });
}

void ColorBurn16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                 int32_t aStride, int32_t destinationStride, int32_t bStride) {
  Combine(a, destination, b, rows, columns, aStride, destinationStride, bStride,
          [](uint32_t x, uint32_t y) { return kFull - Div16(kFull - x, y); });
}

void DividePlanes16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                    int32_t aStride, int32_t destinationStride, int32_t bStride) {
  Combine(a, destination, b, rows, columns, aStride, destinationStride, bStride,
          [](uint32_t x, uint32_t y) { return Div16(x, y); });
}

void ScreenPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                   int32_t destinationStride) {
  ModePlanes(Screen, source, destination, rows, columns, sourceStride, destinationStride);
}
void ScreenWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, uint8_t opacity) {
  ModeOpacity(Screen, source, destination, rows, columns, sourceStride, destinationStride, opacity);
}
void ScreenValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                             int32_t destinationStride, int32_t maskStride) {
  ModeValueMask(Screen, value, destination, mask, rows, columns, destinationStride, maskStride);
}
void HardLightPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceStride, int32_t destinationStride) {
  ModePlanes(HardLight, source, destination, rows, columns, sourceStride, destinationStride);
}
void HardLightWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                           int32_t sourceStride, int32_t destinationStride, uint8_t opacity) {
  ModeOpacity(HardLight, source, destination, rows, columns, sourceStride, destinationStride, opacity);
}
void HardLightThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                           int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  ModeMask(HardLight, source, destination, mask, rows, columns, sourceStride, destinationStride, maskStride);
}
void HardLightValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows,
                                int32_t columns, int32_t destinationStride, int32_t maskStride) {
  ModeValueMask(HardLight, value, destination, mask, rows, columns, destinationStride, maskStride);
}
void OverlayPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                    int32_t destinationStride) {
  ModePlanes(Overlay, source, destination, rows, columns, sourceStride, destinationStride);
}
void OverlayWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                         int32_t sourceStride, int32_t destinationStride, uint8_t opacity) {
  ModeOpacity(Overlay, source, destination, rows, columns, sourceStride, destinationStride, opacity);
}
void OverlayThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                         int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  ModeMask(Overlay, source, destination, mask, rows, columns, sourceStride, destinationStride, maskStride);
}
void OverlayValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows,
                              int32_t columns, int32_t destinationStride, int32_t maskStride) {
  ModeValueMask(Overlay, value, destination, mask, rows, columns, destinationStride, maskStride);
}

void DifferenceFloat(const FloatBlendRecord* record) { Composite(Mode::Difference, *record); }
void LightenFloat(const FloatBlendRecord* record) { Composite(Mode::Lighten, *record); }
void DarkenFloat(const FloatBlendRecord* record) { Composite(Mode::Darken, *record); }
void AddFloat(const FloatBlendRecord* record) { Composite(Mode::Add, *record); }
void OverlayFloat(const FloatBlendRecord* record) { Composite(Mode::Overlay, *record); }

void MinPlanesFloat(const float* source, float* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                    int32_t destinationStride) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      float& d = FloatRow(destination, destinationStride, r)[c];
      const float s = FloatRow(source, sourceStride, r)[c];
      d = d < s ? d : s;
    }
}

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
