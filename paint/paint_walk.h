// What the painting routines share: the planes of a host plane set, the
// per-call window into the host's noise table, the dithered scaling and the
// row walk that hands each row its noise bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "blend/row_walk.h"
#include "frame/host_state.h"
#include "paint/paint_slots.h"

namespace fennick::paint {

using blend::Plane;

// The three fields of a plane set that the routines read.
struct PlaneSet {
  uint8_t* base;
  int32_t rowStride;
  uint32_t planeStride;

  explicit PlaneSet(const PlaneSetRecord* record) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    std::memcpy(&base, bytes + kPlaneSetBaseOffset, sizeof base);
    std::memcpy(&rowStride, bytes + kPlaneSetRowStrideOffset, sizeof rowStride);
    std::memcpy(&planeStride, bytes + kPlaneSetPlaneStrideOffset, sizeof planeStride);
  }

  // Plane `plane` from sample (row, col) on, walking by the set's row stride.
  template <class T>
  Plane<T> At(int32_t plane, int32_t row, int32_t col) const {
    uint8_t* first = base + int64_t(plane) * int64_t(planeStride) + int64_t(row) * rowStride +
                     int64_t(col) * int64_t(sizeof(T));
    return Plane<T>{reinterpret_cast<T*>(first), rowStride};
  }
};

// D(p, n) = (round(256 * p / 255) + n) >> 8, the dithered p / 255 for p <= 65025.
inline uint32_t DitherScale255(uint32_t p, uint32_t n) {
  const uint32_t t = 257 * p;
  return (((t + 128 + (t >> 16)) >> 8) + n) >> 8;
}

// d moved toward t by r (r never exceeds |t - d|).
inline uint32_t MoveToward(uint32_t d, uint32_t t, uint32_t r) { return t >= d ? d + r : d - r; }

// The noise bytes of one call: a window of `bytesPerRow` bytes per row, its
// first start chosen by a hash of column, row and the written plane's first
// address, advancing by the window length per row with a single wrap.
class NoiseWindow {
 public:
  static constexpr uint32_t kStartModulus = 12281;

  // The first row's window, or nothing when no table is registered or the
  // table cannot hold every window of the call.
  static std::optional<NoiseWindow> Open(int32_t col, int32_t row, const void* written, int64_t bytesPerRow) {
    const NoiseTableRecord table = SharedHostState().noiseTable;
    const uint64_t length = uint64_t(bytesPerRow);
    const uint32_t offset = StartHash(col, row, written) % kStartModulus;
    // Windows after the first start before the period's end, so those of a
    // length up to the slack plus one, and up to the period, stay readable.
    if (table.NoiseStart == nullptr || table.NoiseSize < table.NoisePeriod || length > table.NoisePeriod ||
        length > uint64_t(table.NoiseSize - table.NoisePeriod) + 1 || offset + length > table.NoiseSize)
      return std::nullopt;
    return NoiseWindow(table, offset, int32_t(length));
  }

  static uint32_t StartHash(int32_t col, int32_t row, const void* written) {
    const auto step = [](uint32_t h) { return (h * 1103515245u + 12345u) >> 3; };
    uint32_t h = step(uint32_t(col));
    h = step(h ^ uint32_t(row));
    return step(h ^ uint32_t(reinterpret_cast<uintptr_t>(written)));
  }

  const uint8_t* Row() const { return at_; }
  void Advance() {
    at_ += length_;
    if (at_ >= end_) at_ -= period_;
  }

 private:
  NoiseWindow(const NoiseTableRecord& table, uint32_t offset, int32_t length)
      : at_(table.NoiseStart + offset), end_(table.NoiseEnd), period_(table.NoisePeriod), length_(length) {}

  const uint8_t* at_;
  const uint8_t* end_;
  uint32_t period_;
  int32_t length_;
};

// The blend row walk with the noise window: `scalar(i, w, n, p...)` and
// `vector(i, w, n, p...)` also get the row's noise bytes n.
template <int B, class Scalar, class Vector, class W, class... P>
inline void WalkRowsWithNoise(Scalar scalar, Vector vector, int32_t rows, int32_t width, NoiseWindow& noise,
                              Plane<W> written, Plane<P>... planes) {
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* n = noise.Row();
    blend::WalkRows<B>([&](int32_t i, W* w, auto*... p) { scalar(i, w, n, p...); },
                       [&](int32_t i, W* w, auto*... p) { vector(i, w, n, p...); }, 1, width,
                       Plane<W>{written.Row(r), 0}, Plane<P>{planes.Row(r), 0}...);
    noise.Advance();
  }
}

}  // namespace fennick::paint
