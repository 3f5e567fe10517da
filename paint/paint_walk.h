// What the painting routines share: the planes of a host plane set, the
// per-call window into the host's noise table, the dithered scaling and the
// row walk that hands each row its noise bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "blend/row_walk.h"
#include "simd/rows.h"
#include "simd/sse2.h"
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

  // The first of the `rows` windows of a call, or nothing when no table was
  // ever registered or when those windows would read past what the table
  // keeps readable.
  static std::optional<NoiseWindow> Open(int32_t col, int32_t row, const void* written, int64_t bytesPerRow,
                                         int64_t rows) {
    const NoiseTableRecord table = SharedHostState().noiseTable;
    const uint32_t offset = StartHash(col, row, written) % kStartModulus;
    if (table.NoiseStart == nullptr ||
        !StayReadable(offset, uint64_t(bytesPerRow), table.NoisePeriod, table.NoiseSize, uint64_t(rows)))
      return std::nullopt;
    return NoiseWindow(table, offset, uint64_t(bytesPerRow));
  }

  // Whether `rows` windows of `length` bytes, the first from `offset`, end
  // within the table's readable bytes: the `size` bytes the host declared and
  // one window past the period's end. A window no longer than the period
  // starts before the period's end once it has wrapped, so only the first can
  // end further out. A longer one wraps after every row and so moves forward
  // by length - period each row; its last window ends furthest.
  static bool StayReadable(uint64_t offset, uint64_t length, uint32_t period, uint32_t size, uint64_t rows) {
    const uint64_t readable = std::max(uint64_t(size), uint64_t(period) + length);
    if (offset + length > readable) return false;
    if (length <= period || rows <= 1) return true;
    return rows - 1 <= (readable - offset - length) / (length - period);
  }

  static uint32_t StartHash(int32_t col, int32_t row, const void* written) {
    const auto step = [](uint32_t h) { return (h * 1103515245u + 12345u) >> 3; };
    uint32_t h = step(uint32_t(col));
    h = step(h ^ uint32_t(row));
    return step(h ^ uint32_t(reinterpret_cast<uintptr_t>(written)));
  }

  const uint8_t* Row() const { return start_ + offset_; }
  void Advance() {
    offset_ += length_;
    if (offset_ >= period_) offset_ -= period_;
  }

 private:
  NoiseWindow(const NoiseTableRecord& table, uint64_t offset, uint64_t length)
      : start_(table.NoiseStart), offset_(offset), period_(table.NoisePeriod), length_(length) {}

  const uint8_t* start_;
  uint64_t offset_;
  uint64_t period_;
  uint64_t length_;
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

// The same walks with blocks of the widest vector V first: single samples up
// to the first 16-byte aligned written sample, blocks of V, then (for a wider
// V) 16-byte blocks, single samples for the rest. `vector.template
// operator()<W>(i, w, p...)` computes the block of vectors W from i; the written
// plane's blocks are 16-byte aligned (LoadBlock, StoreBlock). Calls over more
// than the caches hold fetch the written plane ahead (blend/row_walk.h).
template <class V, int B, class Scalar, class Vector, class Ahead, class W, class... P>
static inline void WalkOneRowWidest(Scalar& scalar, Vector& vector, Ahead ahead, int32_t width, W* w, P*... p) {
  simd::WalkRowWidest<V, B>(
      width, blend::HeadLength(w, width), [&](int32_t i) { scalar(i, w, p...); },
      [&]<class U>(int32_t i) {
        blend::FetchAhead(ahead, w + i);
        vector.template operator()<U>(i, w, p...);
      });
}
template <class V, int B, class Scalar, class Vector, class W, class... P>
static inline void WalkRowsWidest(Scalar scalar, Vector vector, int32_t rows, int32_t width, Plane<W> written,
                           Plane<P>... planes) {
  if (width <= 0) return;
  blend::WithFetchAhead<W>(rows, width, [&](auto ahead) {
    for (int32_t r = 0; r < rows; ++r)
      WalkOneRowWidest<V, B>(scalar, vector, ahead, width, written.Row(r), planes.Row(r)...);
  });
}
template <class V, int B, class Scalar, class Vector, class W, class... P>
static inline void WalkRowsWidestWithNoise(Scalar scalar, Vector vector, int32_t rows, int32_t width, NoiseWindow& noise,
                                    Plane<W> written, Plane<P>... planes) {
  if (width <= 0) return;
  blend::WithFetchAhead<W>(rows, width, [&](auto ahead) {
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* n = noise.Row();
      auto single = [&](int32_t i, W* w, auto*... p) { scalar(i, w, n, p...); };
      auto block = [&]<class U>(int32_t i, W* w, auto*... p) { vector.template operator()<U>(i, w, n, p...); };
      WalkOneRowWidest<V, B>(single, block, ahead, width, written.Row(r), planes.Row(r)...);
      noise.Advance();
    }
  });
}

// Calls `walk.template operator()<U>()` with U = V, or with 128-bit vectors
// where the written plane of `rows` rows of `width` samples may share bytes
// with a plane the call reads: a wider block would read samples that the
// 128-bit form reads only after its previous block's store.
template <class V, class T, class Walk, class... P>
static inline void AtWidthFor(int32_t rows, int32_t width, Plane<T> written, Walk walk, Plane<P>... read) {
  if constexpr (sizeof(V) > 16) {
    const int64_t rowBytes = int64_t(width) * int64_t(sizeof(T));
    if ((simd::PlanesMayOverlap(written.first, rowBytes, written.stride, read.first, rowBytes, read.stride, rows) ||
         ...)) {
      walk.template operator()<__m128i>();
      return;
    }
  }
  walk.template operator()<V>();
}

// A block of the written plane, 16-byte aligned: aligned accesses at 128 bits.
template <class V>
static inline V LoadBlock(const void* p) {
  if constexpr (sizeof(V) == 16)
    return simd::Load<V>(p);
  else
    return simd::LoadUnaligned<V>(p);
}
static inline void StoreBlock(void* p, __m128i v) { simd::Store(p, v); }
template <class V>
  requires(sizeof(V) > 16)
static inline void StoreBlock(void* p, V v) {
  simd::StoreUnaligned(p, v);
}

}  // namespace fennick::paint
