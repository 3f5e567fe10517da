// The body of the 16-bit (0..32768) to 8-bit conversion, rounded to nearest
// or dithered with thresholds read from the host's noise table through a
// moving window, written once over the vector type: dithered_conversions.cpp
// instantiates it at 128 bits, dithered_conversions_avx2.cpp at 256 bits. The
// windows, their splits and the hand-backs do not depend on the width.
// Included by units of different instruction sets: everything is static
// inline in an anonymous namespace.
#pragma once

#include "convert/convert_routines.h"
#include "convert/row_walk.h"
#include "frame/host_state.h"
#include "simd/rows.h"
#include "simd/sse2.h"

namespace fennick {
namespace {

using namespace simd;

constexpr uint16_t kRoundingThreshold = 16384;  // halves round up
constexpr uint32_t kWindowStarts = 12281;       // windows start this many positions after the table start

// (255 v + n) >> 15 as (v + ((n - v) >> 8)) >> 7 in 16-bit arithmetic, exactly
// as the lanes compute it (and saturated to a byte as the pack does), so that
// single columns and groups agree for every input.
static inline uint8_t Reduce16To8(uint16_t v, uint16_t n) {
  const int16_t difference = int16_t(uint16_t(n - v));
  const uint16_t sum = uint16_t(v + (difference >> 8));
  const uint16_t result = uint16_t(sum >> 7);
  return uint8_t(result > 255 ? 255 : result);
}

template <IntegerVector V>
static inline V Reduce16To8Epi16(V v, V n) {
  const V difference = SubEpi16(n, v);
  return ShiftRightEpu16<7>(AddEpi16(v, ShiftRightEpi16<8>(difference)));
}

// One vector's width of samples of one row to as many bytes (16 per 128 bits).
template <IntegerVector V>
static inline V Reduce16Samples(const uint16_t* in, V nLow, V nHigh) {
  const V low = LoadUnaligned<V>(in);
  const V high = LoadUnaligned<V>(in + sizeof(V) / 2);
  return RowOrderNarrowed(SaturatingNarrowEpi16(Reduce16To8Epi16(low, nLow), Reduce16To8Epi16(high, nHigh)));
}

// Rounding to nearest: the same threshold for every column.
struct FixedThreshold {
  uint16_t Single(int32_t) const { return kRoundingThreshold; }
  template <class V>
  V Group(int32_t) const {
    return Set1Epi16<V>(int16_t(kRoundingThreshold));
  }
};

// Dithering: column x of the row takes the low 15 bits of the little-endian
// word at window + 2x.
struct NoiseThreshold {
  const uint8_t* window;
  uint16_t Single(int32_t x) const {
    const uint8_t* word = window + 2 * int64_t(x);
    return uint16_t((word[0] | (word[1] << 8)) & 0x7FFF);
  }
  template <class V>
  V Group(int32_t x) const {
    return And(LoadUnaligned<V>(window + 2 * int64_t(x)), Set1Epi16<V>(0x7FFF));
  }
};

// The noise table as one call sees it.
struct NoiseTable {
  NoiseTableRecord record = SharedHostState().noiseTable;

  // Whether the table can serve dithering at all: registered, with a period
  // that holds every window start and slack for at least one column.
  bool Usable() const {
    return record.NoiseStart != nullptr && record.NoisePeriod >= kWindowStarts &&
           uint64_t(record.NoiseSize) >= uint64_t(record.NoisePeriod) + 4;
  }
  // Whether `rows` rows of `columns` pixels, their first window derived from
  // `destination`, take their windows whole from the readable bytes. Rows need
  // slack for four bytes a column. A window no longer than the period then
  // always fits: it starts before the wrap point (or at it, for the first),
  // and one wrap after a row brings the next start back before it. A longer
  // window wraps after every row and so creeps forward by its length less the
  // period, plus the byte that rounds an odd period's wrapped start up to even;
  // the last row's window must end within the table.
  bool Fits(int32_t rows, int32_t columns, const uint8_t* destination) const {
    const uint64_t slack = uint64_t(record.NoiseSize) - record.NoisePeriod;
    const uint64_t length = 2 * uint64_t(columns);
    if (2 * length > slack) return false;
    if (length <= record.NoisePeriod) return true;
    const uint64_t first = uint64_t(RowStart(FirstWindow(destination)) - record.NoiseStart);
    const uint64_t creep = length - record.NoisePeriod + (record.NoisePeriod & 1);
    return first + uint64_t(rows - 1) * creep + length <= record.NoiseSize;
  }
  // The window of a call's first row, derived from its (first) destination address.
  const uint8_t* FirstWindow(const void* destination) const {
    const uint32_t d = uint32_t(reinterpret_cast<uintptr_t>(destination));
    return record.NoiseStart + ((d * 1103515245u + 12345u) >> 3) % kWindowStarts;
  }
  // The window of a row starts at the next even address.
  static const uint8_t* RowStart(const uint8_t* window) {
    return window + (reinterpret_cast<uintptr_t>(window) & 1);
  }
  // After a row the window has moved past its 2 x columns bytes and wraps once.
  const uint8_t* Advance(const uint8_t* rowStart, int32_t columns) const {
    const uint8_t* next = rowStart + 2 * int64_t(columns);
    return next >= record.NoiseEnd ? next - record.NoisePeriod : next;
  }
};

// Single columns up to the first 16-byte aligned destination byte, then blocks
// of vectors (stored aligned at 128 bits), then single columns. Streaming rows
// (256 bits only) start their blocks at the first 32-byte aligned byte and
// store them past the caches.
template <class V, class Threshold>
static inline void ReduceRow(const uint16_t* in, uint8_t* out, int32_t columns, Threshold threshold,
                             bool streaming) {
  const int32_t head = streaming ? int32_t((32 - (reinterpret_cast<uintptr_t>(out) & 31)) & 31)
                                 : ColumnsToAlignment(out, 1);
  WalkRowWidest<V, 16>(
      columns, head, [&](int32_t x) { out[x] = Reduce16To8(in[x], threshold.Single(x)); },
      [&]<class W>(int32_t x) {
        constexpr int kLanes = sizeof(W) / 2;
        const W bytes = Reduce16Samples(in + x, threshold.template Group<W>(x), threshold.template Group<W>(x + kLanes));
        if constexpr (sizeof(W) == 16)
          Store(out + x, bytes);
        else if (streaming)
          StoreStreaming(out + x, bytes);
        else
          StoreUnaligned(out + x, bytes);
      });
}

template <class V, class Threshold>
static inline void ReduceRow3(const uint16_t* const (&in)[3], uint8_t* const (&out)[3], int32_t columns,
                              Threshold threshold) {
  WalkRowWidest<V, 16>(
      columns, 0,
      [&](int32_t x) {
        const uint16_t n = threshold.Single(x);
        for (int k = 0; k < 3; ++k) out[k][x] = Reduce16To8(in[k][x], n);
      },
      [&]<class W>(int32_t x) {
        constexpr int kLanes = sizeof(W) / 2;
        const W nLow = threshold.template Group<W>(x), nHigh = threshold.template Group<W>(x + kLanes);
        for (int k = 0; k < 3; ++k) StoreUnaligned(out[k] + x, Reduce16Samples(in[k] + x, nLow, nHigh));
      });
}

// The planes of one call: sources and destinations moving row by row and
// column by column together.
template <int Planes>
struct PlaneSet {
  const uint16_t* in[Planes];
  uint8_t* out[Planes];
  int32_t sourceStride, destinationStride;

  PlaneSet Row(int32_t r) const {
    PlaneSet row = *this;
    for (int k = 0; k < Planes; ++k) {
      row.in[k] = RowOf(in[k], r, sourceStride >> 1);
      row.out[k] = RowOf(out[k], r, destinationStride);
    }
    return row;
  }
  void SkipColumns(int32_t columns) {
    for (int k = 0; k < Planes; ++k) in[k] += columns, out[k] += columns;
  }
};

template <class V, class Threshold>
static inline void ReduceRowOf(const PlaneSet<1>& row, int32_t columns, Threshold threshold, bool streaming) {
  ReduceRow<V>(row.in[0], row.out[0], columns, threshold, streaming);
}
template <class V, class Threshold>
static inline void ReduceRowOf(const PlaneSet<3>& row, int32_t columns, Threshold threshold, bool) {
  ReduceRow3<V>(row.in, row.out, columns, threshold);
}

// A part of every row that takes its noise from a window of its own: the
// columns a split gives one call, with that call's window.
struct Piece {
  int32_t offset, columns;
  const uint8_t* window;
};
constexpr int kMaxPieces = 64;

// Appends the pieces into which halving until every part fits the table cuts
// `columns` columns from `offset` on, in order; false when there are more than
// kMaxPieces.
static inline bool SplitRows(const NoiseTable& table, const uint8_t* destination, int32_t rows, int32_t offset, int32_t columns,
               Piece (&pieces)[kMaxPieces], int& count) {
  while (!table.Fits(rows, columns, destination + offset)) {
    const int32_t half = columns / 2;
    if (!SplitRows(table, destination, rows, offset, half, pieces, count)) return false;
    offset += half;
    columns -= half;
  }
  if (count == kMaxPieces) return false;
  pieces[count++] = {offset, columns, table.FirstWindow(destination + offset)};
  return true;
}

// Converts the planes; `convert` is the routine itself, called for the first
// half of columns whose windows do not fit the table, and `handBack` passes
// the call unchanged to the host when the noise table cannot serve it. The
// pieces of a split row are converted row by row when they are few, else piece
// by piece (the routine called for each first half); the results are the same.
template <class V, int Planes, class Convert, class HandBack>
static inline void ConvertPlanes(PlaneSet<Planes> planes, int32_t rows, int32_t columns, uint8_t dither, Convert convert,
                   HandBack handBack) {
  if (rows < 1 || columns < 1) return;
  if constexpr (sizeof(V) > 16)
    for (int k = 0; k < Planes; ++k)
      for (int j = 0; j < Planes; ++j)
        if (PlanesMayOverlap(planes.in[j], 2 * int64_t(columns), planes.sourceStride, planes.out[k], columns,
                             planes.destinationStride, rows) ||
            (j < k && PlanesMayOverlap(planes.out[j], columns, planes.destinationStride, planes.out[k], columns,
                                       planes.destinationStride, rows)))
          return ConvertPlanes<__m128i>(planes, rows, columns, dither, convert, handBack);
  // one plane at 256 bits: large planes past the caches, fenced before returning
  const bool streaming = sizeof(V) > 16 && Planes == 1 && int64_t(rows) * columns >= kStreamingBytes;
  if (dither == 0) {
    for (int32_t r = 0; r < rows; ++r) ReduceRowOf<V>(planes.Row(r), columns, FixedThreshold{}, streaming);
    if (streaming) FenceStores();
    return;
  }
  const NoiseTable table;
  if (!table.Usable()) {
    handBack();
    return;
  }
  Piece pieces[kMaxPieces];
  int count = 0;
  if (!SplitRows(table, planes.out[0], rows, 0, columns, pieces, count)) {
    while (!table.Fits(rows, columns, planes.out[0])) {
      const int32_t half = columns / 2;
      convert(planes, half);
      planes.SkipColumns(half);
      columns -= half;
    }
    pieces[0] = {0, columns, table.FirstWindow(planes.out[0])};
    count = 1;
  }
  for (int32_t r = 0; r < rows; ++r) {
    const PlaneSet<Planes> row = planes.Row(r);
    for (int i = 0; i < count; ++i) {
      Piece& piece = pieces[i];
      PlaneSet<Planes> part = row;
      part.SkipColumns(piece.offset);
      const uint8_t* rowStart = NoiseTable::RowStart(piece.window);
      ReduceRowOf<V>(part, piece.columns, NoiseThreshold{rowStart}, streaming);
      piece.window = table.Advance(rowStart, piece.columns);
    }
  }
  if (streaming) FenceStores();
}


// The routines at the vector width V; `self` is the routine of that tier,
// called again for the first half of columns whose windows do not fit.
template <class V>
static inline void Convert16To8Planes(SignatureOf<kConvert16To8>* self, const uint16_t* source, uint8_t* destination,
                                      int32_t rows, int32_t columns, int32_t sourceStride, int32_t destinationStride,
                                      uint8_t dither) {
  ConvertPlanes<V>(
      PlaneSet<1>{{source}, {destination}, sourceStride, destinationStride}, rows, columns, dither,
      [&](const PlaneSet<1>& p, int32_t part) {
        self(p.in[0], p.out[0], rows, part, sourceStride, destinationStride, dither);
      },
      [&] { CallHost(kConvert16To8, source, destination, rows, columns, sourceStride, destinationStride, dither); });
}

template <class V>
static inline void Convert16To8Planes3Of(SignatureOf<kConvert16To8Planes3>* self, const uint16_t* source0,
                                         const uint16_t* source1, const uint16_t* source2, uint8_t* destination0,
                                         uint8_t* destination1, uint8_t* destination2, int32_t rows, int32_t columns,
                                         int32_t sourceStride, int32_t destinationStride, uint8_t dither) {
  ConvertPlanes<V>(
      PlaneSet<3>{{source0, source1, source2}, {destination0, destination1, destination2}, sourceStride,
                  destinationStride},
      rows, columns, dither,
      [&](const PlaneSet<3>& p, int32_t part) {
        self(p.in[0], p.in[1], p.in[2], p.out[0], p.out[1], p.out[2], rows, part, sourceStride, destinationStride,
             dither);
      },
      [&] {
        CallHost(kConvert16To8Planes3, source0, source1, source2, destination0, destination1, destination2, rows,
                 columns, sourceStride, destinationStride, dither);
      });
}

}  // namespace
}  // namespace fennick
