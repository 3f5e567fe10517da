// Row rescaling written once for every tier: every row resampled onto its
// output row with its own start and span, positions in 32.32 fixed point,
// edge values outside the source. A tier passes the steps it takes several
// outputs at a time with (WideSteps: from output x on, as long as they can,
// returning where they stopped); the rest are formed singly. Everything here
// is local to the unit that includes it.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "memory/memory_slots.h"
#include "resample/resample_routines.h"

namespace fennick {
namespace {


// Truncation toward zero as the processor converts: out of range gives the
// most negative value.
inline int64_t TruncateToInt64(double value) {
  if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) return INT64_MIN;
  return int64_t(value);
}

// The samples of one row and how its outputs are formed; T < 0 means the tap
// count is only known at run time.
template <int T>
struct RowSampler {
  const uint8_t* row;
  int32_t width;
  bool nearest;
  int32_t taps;
  const int16_t* weights;

  uint8_t LeftFill() const { return row[-3]; }
  uint8_t RightFill() const { return row[width + 2]; }

  // The sample at a position whose integer part lies in -2 .. width + 2.
  uint8_t Inside(int64_t position) const {
    const int64_t ip = position >> 32;
    if (nearest) return row[ip];
    const int32_t count = T >= 0 ? T : taps;
    const int32_t phase = int32_t(position >> 25) & 127;
    const int16_t* w = weights + (count > 0 ? phase * count : 0);
    const uint8_t* window = row + ip + 1 - (count + 1) / 2;
    uint32_t sum = 8192;
    for (int32_t k = 0; k < count; ++k) sum += uint32_t(int32_t(w[k]) * window[k]);
    const int32_t v = int32_t(sum) >> 14;
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
  }

  uint8_t At(int64_t position) const {
    const int64_t ip = position >> 32;
    if (ip < -2) return LeftFill();
    if (ip > width + 2) return RightFill();
    return Inside(position);
  }
};

inline int64_t PositionOf(int64_t first, int64_t step, int32_t x) {
  return int64_t(uint64_t(first) + uint64_t(step) * uint64_t(int64_t(x)));
}

inline void FillRun(uint8_t* out, int32_t count, uint8_t value) {
  if (count > 0) CallLive(kFillBytes, out, count, value);
}

template <int T, class WideSteps>
void RescaleRow(const RowSampler<T>& sampler, uint8_t* out, int32_t outputWidth, int64_t first, int64_t step,
                WideSteps wide) {
  if (step < 0) {
    for (int32_t x = 0; x < outputWidth; ++x) out[x] = sampler.At(PositionOf(first, step, x));
    return;
  }
  // Outputs left of the source: counted in steps of 4, 2 and 1 outputs.
  int32_t x = 0;
  for (int32_t run : {4, 2, 1})
    while (x <= outputWidth - run && (PositionOf(first, step, x + run - 1) >> 32) < -2) x += run;
  FillRun(out, x, sampler.LeftFill());
  const int64_t last = int64_t(sampler.width) + 2;
  x = wide(sampler, out, x, outputWidth, first, step);
  for (; x < outputWidth; ++x) {
    const int64_t position = PositionOf(first, step, x);
    if ((position >> 32) > last) break;
    out[x] = sampler.Inside(position);
  }
  FillRun(out + x, outputWidth - x, sampler.RightFill());
}

template <int T, class WideSteps>
void RescaleRowsWith(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t sourceWidth,
                     int32_t outputWidth, const int32_t* starts, const int32_t* spans, int32_t sourceStride,
                     int32_t destinationStride, bool nearest, int32_t taps, const int16_t* weights) {
  for (int32_t i = 0; i < rows; ++i) {
    const RowSampler<T> sampler{source + int64_t(i) * sourceStride, sourceWidth, nearest, taps, weights};
    uint8_t* out = destination + int64_t(i) * destinationStride;
    if (spans[i] == 0) {
      FillRun(out, outputWidth, sampler.LeftFill());
      continue;
    }
    const double k = double(sourceWidth) * 4294967296.0 / double(spans[i]);
    RescaleRow(sampler, out, outputWidth, TruncateToInt64(double(starts[i]) * -k), TruncateToInt64(k * 256.0),
               WideSteps{});
  }
}

// No outputs several at a time.
struct SingleOutputs {
  template <int T>
  int32_t operator()(const RowSampler<T>&, uint8_t*, int32_t x, int32_t, int64_t, int64_t) const {
    return x;
  }
};

template <class WideSteps>
void RescaleRowsBy(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t sourceWidth,
                   int32_t outputWidth, const int32_t* starts, const int32_t* spans, int32_t sourceStride,
                   int32_t destinationStride, uint8_t nearest, int16_t taps, const int16_t* weights) {
  if (rows <= 0 || outputWidth <= 0) return;
  const auto rescale = nearest != 0 ? RescaleRowsWith<0, WideSteps>
                       : taps == 2  ? RescaleRowsWith<2, WideSteps>
                       : taps == 4  ? RescaleRowsWith<4, WideSteps>
                                    : RescaleRowsWith<-1, WideSteps>;
  rescale(source, destination, rows, sourceWidth, outputWidth, starts, spans, sourceStride, destinationStride,
          nearest != 0, taps, weights);
}

}  // namespace
}  // namespace fennick
