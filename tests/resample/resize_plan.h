// What a host prepares for a separable resize: a kernel sampled at 256
// phases as 16384-unit weights, and the sample map of one axis. Used by the
// end-to-end tests and the benchmarks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace fennick::test {

struct ResizePlan {
  int32_t taps;
  int32_t margin;  // samples (rows) of padding the source needs on each side
  std::vector<int16_t> weights;
  std::vector<int32_t> offsets;  // into the padded source
  std::vector<uint8_t> phases;
};

// Cubic convolution (a = -0.5) for 4 taps, Lanczos (a = 4) for 8 taps, tent for 2.
inline double Kernel(int32_t taps, double d) {
  d = std::abs(d);
  if (taps == 2) return std::max(0.0, 1.0 - d);
  if (taps == 4) {
    const double a = -0.5;
    if (d < 1) return (a + 2) * d * d * d - (a + 3) * d * d + 1;
    if (d < 2) return a * d * d * d - 5 * a * d * d + 8 * a * d - 4 * a;
    return 0;
  }
  if (d < 1e-9) return 1;
  if (d >= taps / 2) return 0;
  const double x = std::numbers::pi * d;
  return (taps / 2) * std::sin(x) * std::sin(x / (taps / 2)) / (x * x);
}

inline ResizePlan PlanResize(int32_t from, int32_t to, int32_t taps) {
  ResizePlan plan{taps, taps, std::vector<int16_t>(size_t(256 * taps)), {}, {}};
  for (int32_t p = 0; p < 256; ++p) {
    std::vector<double> w(static_cast<size_t>(taps));
    double total = 0;
    for (int32_t k = 0; k < taps; ++k) total += w[size_t(k)] = Kernel(taps, (1 - taps / 2 + k) - p / 256.0);
    int32_t sum = 0, largest = 0;
    for (int32_t k = 0; k < taps; ++k) {
      const int16_t v = int16_t(std::lround(w[size_t(k)] / total * 16384));
      plan.weights[size_t(p * taps + k)] = v;
      sum += v;
      if (v > plan.weights[size_t(p * taps + largest)]) largest = k;
    }
    plan.weights[size_t(p * taps + largest)] = int16_t(plan.weights[size_t(p * taps + largest)] + 16384 - sum);
  }
  const double scale = double(from) / to;
  for (int32_t x = 0; x < to; ++x) {
    const double center = (x + 0.5) * scale - 0.5;
    const double base = std::floor(center);
    plan.offsets.push_back(int32_t(base) + plan.margin);
    plan.phases.push_back(uint8_t(std::min(255.0, std::floor((center - base) * 256))));
  }
  return plan;
}

// A photograph-like 8-bit image: smooth light, texture, sharp edges and noise,
// padded by `margin` replicated samples on every side.
inline std::vector<uint8_t> SyntheticPhoto(int32_t width, int32_t height, int32_t margin) {
  const int32_t stride = width + 2 * margin;
  std::vector<uint8_t> image(size_t(stride) * size_t(height + 2 * margin));
  uint32_t noise = 12345;
  for (int32_t y = 0; y < height + 2 * margin; ++y)
    for (int32_t x = 0; x < stride; ++x) {
      const double u = double(std::clamp(x - margin, 0, width - 1)) / width;
      const double v = double(std::clamp(y - margin, 0, height - 1)) / height;
      noise = noise * 1664525u + 1013904223u;
      double value = 90 + 80 * u * v + 40 * std::sin(40 * u + 9 * std::cos(13 * v)) + double(noise >> 28);
      if ((u - 0.6) * (u - 0.6) + (v - 0.4) * (v - 0.4) < 0.04) value = 250;
      if (u > 0.1 && u < 0.15) value = 5;
      image[size_t(y) * stride + x] = uint8_t(std::clamp(value, 0.0, 255.0));
    }
  return image;
}

// Row indices of a vertical pass are the plan's offsets (all within the padding).
inline std::vector<uint32_t> RowIndices(const ResizePlan& plan) {
  return std::vector<uint32_t>(plan.offsets.begin(), plan.offsets.end());
}

}  // namespace fennick::test
