// The copies of arrays addressed by a row stride and a column step on both
// sides (plain copies, broadcasts, reversals, transpositions), written once
// over the vector type of the reversals and transpositions: copies.cpp
// instantiates them at 128 bits, copies_avx2.cpp at 256 bits. Included by
// units of different instruction sets: everything is static inline in an
// anonymous namespace.
#pragma once

#include <algorithm>

#include "memory/memory_routines.h"
#include "simd/rows.h"
#include "simd/sse2.h"

namespace fennick {
namespace {


// 'memo' slot 1 takes rows and row length as signed 16-bit values.
constexpr int32_t kRectCopyLimit = 32767;

// Reverses the bytes or the words of a vector.
template <class V>
static inline V ReverseLanes(V v, uint8_t) {
  return simd::ReverseEpi8(v);
}
template <class V>
static inline V ReverseLanes(V v, uint16_t) {
  return simd::ReverseEpi16(v);
}

// d(c, r) <- s(r, c) for an 8 x 8 block of bytes: rows of s are 8 contiguous
// bytes `sourceStride` apart, columns of d 8 contiguous bytes `destinationStep` apart.
static inline void Transpose8x8(const uint8_t* s, int64_t sourceStride, uint8_t* d, int64_t destinationStep) {
  __m128i row[8];
  for (int i = 0; i < 8; ++i) row[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i * sourceStride));
  const __m128i a0 = _mm_unpacklo_epi8(row[0], row[1]), a1 = _mm_unpacklo_epi8(row[2], row[3]);
  const __m128i a2 = _mm_unpacklo_epi8(row[4], row[5]), a3 = _mm_unpacklo_epi8(row[6], row[7]);
  const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
  const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
  const __m128i columns[4] = {_mm_unpacklo_epi32(b0, b2), _mm_unpackhi_epi32(b0, b2), _mm_unpacklo_epi32(b1, b3),
                              _mm_unpackhi_epi32(b1, b3)};
  for (int j = 0; j < 4; ++j) {
    simd::StoreLow(d + (2 * j) * destinationStep, columns[j]);
    simd::StoreHighHalf(d + (2 * j + 1) * destinationStep, columns[j]);
  }
}

// The same for words: an 8 x 8 block at 128 bits; at 256 bits 16 rows of 8,
// rows r and r + 8 in the two 16-byte halves of one register, so that the
// interleaves turn two 8 x 8 blocks at once and each column of 16 leaves in
// one store.
template <class V>
static inline void TransposeWordBlock(const uint16_t* s, int64_t sourceStride, uint16_t* d, int64_t destinationStep) {
  const ptrdiff_t halvesApart = 8 * sourceStride * ptrdiff_t(sizeof(uint16_t));
  V a[8];
  for (int i = 0; i < 8; i += 2) {
    const V upper = simd::LoadBlocksApart<V>(s + i * sourceStride, halvesApart);
    const V lower = simd::LoadBlocksApart<V>(s + (i + 1) * sourceStride, halvesApart);
    a[i] = simd::InterleaveLowEpi16(upper, lower);      // columns 0..3 of rows i, i + 1
    a[i + 1] = simd::InterleaveHighEpi16(upper, lower);  // columns 4..7
  }
  const V b[8] = {simd::InterleaveLowEpi32(a[0], a[2]), simd::InterleaveHighEpi32(a[0], a[2]),
                  simd::InterleaveLowEpi32(a[1], a[3]), simd::InterleaveHighEpi32(a[1], a[3]),
                  simd::InterleaveLowEpi32(a[4], a[6]), simd::InterleaveHighEpi32(a[4], a[6]),
                  simd::InterleaveLowEpi32(a[5], a[7]), simd::InterleaveHighEpi32(a[5], a[7])};
  for (int j = 0; j < 4; ++j) {
    simd::StoreUnaligned(d + (2 * j) * destinationStep, simd::InterleaveLowEpi64(b[j], b[j + 4]));
    simd::StoreUnaligned(d + (2 * j + 1) * destinationStep, simd::InterleaveHighEpi64(b[j], b[j + 4]));
  }
}

// d(c, r) <- s(r, c) for a block of 32 rows of 16 bytes in 256-bit
// registers: rows r and r + 16 in the two 16-byte halves of register r; four
// rounds of byte interleaves of registers i and i + 8 turn both 16 x 16
// halves at once, leaving column c (rows 0..15 below, 16..31 above) in
// register c, which leaves in one store.
template <class V>
static inline void TransposeByteBlock(const uint8_t* s, int64_t sourceStride, uint8_t* d, int64_t destinationStep) {
  V x[16];
  for (int i = 0; i < 16; ++i) x[i] = simd::LoadBlocksApartBlended<V>(s + i * sourceStride, 16 * sourceStride);
  for (int round = 0; round < 4; ++round) {
    V y[16];
    for (int i = 0; i < 8; ++i) {
      y[2 * i] = simd::InterleaveLowEpi8(x[i], x[i + 8]);
      y[2 * i + 1] = simd::InterleaveHighEpi8(x[i], x[i + 8]);
    }
    std::copy(y, y + 16, x);
  }
  for (int c = 0; c < 16; ++c) simd::StoreUnaligned(d + c * destinationStep, x[c]);
}

// The block of the vector width V: its rows and columns and its transposition.
template <class V, class T>
struct TransposeBlock {
  static constexpr int32_t kRows = 8;
  static constexpr int32_t kColumns = 8;
  static void Turn(const T* s, int64_t sourceStride, T* d, int64_t destinationStep) {
    if constexpr (sizeof(T) == 2)
      TransposeWordBlock<V>(s, sourceStride, d, destinationStep);
    else
      Transpose8x8(s, sourceStride, d, destinationStep);
  }
};
// Kept out of line: inlined into the band loops, the row and column
// addresses of a block (up to 48) stay live across the loops and are reloaded
// from the stack for every block.
template <class V, class T>
  requires(sizeof(V) > 16)
struct TransposeBlock<V, T> {
  static constexpr int32_t kRows = sizeof(T) == 1 ? 32 : 16;
  static constexpr int32_t kColumns = sizeof(T) == 1 ? 16 : 8;
  [[gnu::noinline]] static void Turn(const T* s, int64_t sourceStride, T* d, int64_t destinationStep) {
    if constexpr (sizeof(T) == 2)
      TransposeWordBlock<V>(s, sourceStride, d, destinationStep);
    else
      TransposeByteBlock<V>(s, sourceStride, d, destinationStep);
  }
};

// An array of elements: element (r, c) at first + r * rowStride + c * columnStep.
template <class T>
struct SteppedArray {
  T* first;
  int64_t rowStride;
  int64_t columnStep;
  T& At(int64_t r, int64_t c) const { return first[r * rowStride + c * columnStep]; }
};

template <class T>
struct SteppedCopy {
  SteppedArray<const T> source;
  SteppedArray<T> destination;
  int32_t rows;
  int32_t columns;

  void CopyElement(int64_t r, int64_t c) const { destination.At(r, c) = source.At(r, c); }

  // The same copy with the roles of rows and columns exchanged.
  SteppedCopy Exchanged() const {
    return {{source.first, source.columnStep, source.rowStride},
            {destination.first, destination.columnStep, destination.rowStride},
            columns,
            rows};
  }
  // The same copy with the rows taken from the last to the first.
  SteppedCopy RowsReversed() const {
    const int64_t last = rows - 1;
    return {{&source.At(last, 0), -source.rowStride, source.columnStep},
            {&destination.At(last, 0), -destination.rowStride, destination.columnStep},
            rows,
            columns};
  }
  SteppedCopy ColumnsReversed() const { return Exchanged().RowsReversed().Exchanged(); }
  // Rows r0 .. r1 - 1 and columns c0 .. c1 - 1 of the copy.
  SteppedCopy Part(int32_t r0, int32_t r1, int32_t c0, int32_t c1) const {
    return {{&source.At(r0, c0), source.rowStride, source.columnStep},
            {&destination.At(r0, c0), destination.rowStride, destination.columnStep},
            r1 - r0,
            c1 - c0};
  }
};

// Plain rows through the live rectangle copy, in bands and strips whose rows
// and row length fit its 16-bit arguments.
template <class T>
static inline void CopyPlainRows(const SteppedCopy<T>& copy) {
  constexpr int64_t kStripBytes = kRectCopyLimit / sizeof(T) * sizeof(T);
  const int64_t rowBytes = int64_t(copy.columns) * int64_t(sizeof(T));
  const int64_t sourceStride = copy.source.rowStride * int64_t(sizeof(T));
  const int64_t destinationStride = copy.destination.rowStride * int64_t(sizeof(T));
  for (int32_t r = 0; r < copy.rows; r += kRectCopyLimit) {
    const int32_t band = std::min(copy.rows - r, kRectCopyLimit);
    for (int64_t x = 0; x < rowBytes; x += kStripBytes) {
      const int32_t strip = int32_t(std::min(rowBytes - x, kStripBytes));
      const auto* from = reinterpret_cast<const uint8_t*>(&copy.source.At(r, 0)) + x;
      auto* to = reinterpret_cast<uint8_t*>(&copy.destination.At(r, 0)) + x;
      CallLive(kCopyRect, from, to, ReduceToInt16(band), ReduceToInt16(strip), int32_t(sourceStride),
               int32_t(destinationStride));
    }
  }
}

// Every destination row receives its source row's first element.
template <class T>
static inline void Broadcast(const SteppedCopy<T>& copy) {
  for (int64_t r = 0; r < copy.rows; ++r) {
    const T value = copy.source.At(r, 0);
    T* row = &copy.destination.At(r, 0);
    if (sizeof(T) == 1 && copy.destination.columnStep == 1 && copy.columns >= 32) {
      CallLive(kFillBytes, row, copy.columns, uint8_t(value));
      continue;
    }
    for (int64_t c = 0; c < copy.columns; ++c) row[c * copy.destination.columnStep] = value;
  }
}

// Calls that write at least this many bytes run from memory. There the
// 256-bit forms stream the destination's whole lines past the caches (no line
// is read for ownership first) and fence the stores before they return, and
// ask for the source lines before they reach them, since the processor's own
// prefetching falls behind on rows read backwards or across; the 128-bit
// transpositions ask for their source and destination lines ahead. Smaller
// calls leave their results in the caches for their reader.
constexpr int64_t kFromMemoryBytes = int64_t(4) << 20;
// How far below the element it reads a reversal asks for its source line.
constexpr int64_t kReversalFetchBytes = 1024;

template <class T>
static inline bool RunsFromMemory(const SteppedCopy<T>& copy) {
  return int64_t(copy.rows) * copy.columns * int64_t(sizeof(T)) >= kFromMemoryBytes;
}

// Whether the sizeof(W) bytes at p hold the first byte of a 64-byte line.
template <class W>
static inline bool HoldsLineStart(const void* p) {
  const uintptr_t first = reinterpret_cast<uintptr_t>(p);
  return ((first - 1) ^ (first + sizeof(W) - 1)) >= 64;
}

// One contiguous destination row of `columns` elements at d: single elements
// up to `head`, then `vector.template operator()<W>(c)` (the elements c ..
// c + lanes - 1 in a vector W) stored at d + c. Ordinarily that is the walk of
// simd::WalkRowWidest; when `stream`, 16-byte vectors go up to the first
// 64-byte line, whole lines are streamed in vectors V, and what is left of the
// row takes the ordinary walk, so that every element is still written once and
// no line is written both past and through the cache.
template <class V, class T, class Single, class Vector>
static inline void WriteRow(T* d, int32_t columns, int32_t head, bool stream, Single single, Vector vector) {
  constexpr int32_t kNarrowLanes = 16 / sizeof(T), kLanes = sizeof(V) / sizeof(T), kLine = 64 / sizeof(T);
  auto store = [&]<class W>(int32_t c) { simd::StoreUnaligned(d + c, vector.template operator()<W>(c)); };
  int32_t c = 0;
  if (stream) {
    for (const int32_t end = std::min(head, columns); c < end; ++c) single(c);
    for (; c + kNarrowLanes <= columns && (reinterpret_cast<uintptr_t>(d + c) & 63) != 0; c += kNarrowLanes)
      store.template operator()<__m128i>(c);
    for (; c + kLine <= columns && (reinterpret_cast<uintptr_t>(d + c) & 63) == 0; c += kLine)
      for (int32_t k = c; k < c + kLine; k += kLanes) simd::StoreStreaming(d + k, vector.template operator()<V>(k));
    head = 0;
  }
  const int32_t first = c;
  simd::WalkRowWidest<V, kNarrowLanes>(
      columns - first, head, [&](int32_t i) { single(first + i); },
      [&]<class W>(int32_t i) { store.template operator()<W>(first + i); });
}

// Rows copied in reverse, written upward from the destination's lowest
// address: single elements up to the first 16-byte aligned destination
// address, then one reversed vector per store (wide vectors, then 16 bytes),
// single elements for the rest. Wide vectors are used only where the source
// and the destination share no byte, since elsewhere the order of the 128-bit
// steps decides the result.
template <class V, class T>
static inline void Reverse(SteppedCopy<T> copy) {
  if (copy.destination.columnStep != 1) copy = copy.ColumnsReversed();
  if constexpr (sizeof(V) > 16) {
    const int64_t rowBytes = int64_t(copy.columns) * int64_t(sizeof(T));
    if (simd::PlanesMayOverlap(&copy.source.At(0, copy.columns - 1), rowBytes, copy.source.rowStride * int64_t(sizeof(T)),
                               copy.destination.first, rowBytes, copy.destination.rowStride * int64_t(sizeof(T)),
                               copy.rows))
      return Reverse<__m128i>(copy);
  }
  const bool stream = sizeof(V) > 16 && RunsFromMemory(copy);
  for (int64_t r = 0; r < copy.rows; ++r) {
    const T* s = &copy.source.At(r, 0);  // s[-c] is element c
    T* d = &copy.destination.At(r, 0);
    const int32_t head = int32_t(std::min<int64_t>(copy.columns, (-reinterpret_cast<uintptr_t>(d) & 15) / sizeof(T)));
    WriteRow<V>(
        d, copy.columns, head, stream, [&](int32_t c) { d[c] = s[-c]; },
        [&]<class W>(int32_t c) {
          constexpr int64_t kLanes = sizeof(W) / sizeof(T);
          const T* from = s - c - (kLanes - 1);
          if (stream && HoldsLineStart<W>(d + c))
            simd::PrefetchLine(reinterpret_cast<const char*>(from) - kReversalFetchBytes);
          return ReverseLanes(simd::LoadUnaligned<W>(from), T());
        });
  }
  if (stream) simd::FenceStores();
}

// Source rows contiguous (column step 1) and destination rows adjacent (row
// stride 1): blocks through vector unpacks, in bands of 64 rows so that the
// destination lines fill completely (at 256 bits bands of 1024 destination
// bytes, which visit each destination row, and its page, a sixteenth as often
// as 64 bytes, while the band's source rows still keep their lines in the
// second-level cache and their pages in the second-level TLB; twice as long
// bands leave both). At 128 bits the blocks are 8 x 8 and the
// edges go element by element; at 256 bits the wider blocks leave their
// edges to the 128-bit blocks and those theirs to single elements, so that
// every element is read and written once, as at 128 bits. Streamed, a band's
// blocks are turned into a buffer in the first-level cache, from which each
// destination row's share of the band leaves in whole lines.
template <class V, class T>
static inline void TransposeBlocks(const SteppedCopy<T>& copy) {
  using Block = TransposeBlock<V, T>;
  constexpr int32_t kBand = sizeof(V) > 16 ? 1024 / int32_t(sizeof(T)) : 64;
  const int32_t blockRows = copy.rows & ~(Block::kRows - 1);
  const int32_t blockColumns = copy.columns & ~(Block::kColumns - 1);
  const bool fromMemory = RunsFromMemory(copy), stream = sizeof(V) > 16 && fromMemory;
  // From memory, each block asks for the next source line of a share of its
  // rows, so that over the column blocks that read one line of a row the
  // next line of every row is asked for once; without streaming it also asks
  // for a share of the destination lines of the next column of blocks.
  constexpr int32_t kLine = 64 / sizeof(T);
  constexpr int32_t kBlocksPerLine = kLine / Block::kColumns, kFetchedRows = Block::kRows / kBlocksPerLine;
  constexpr int32_t kDestinationLines = std::max(1, kBand / kLine), kBandBlocks = kBand / Block::kRows;
  constexpr int32_t kDestinationFetches = Block::kColumns * kDestinationLines / kBandBlocks;
  auto fetchAhead = [&](int32_t band, int32_t bandEnd, int32_t r, int32_t c) {
    if (c + kLine < copy.columns) {
      const int32_t first = r + c / Block::kColumns % kBlocksPerLine * kFetchedRows;
      for (int32_t i = first; i < first + kFetchedRows; ++i) simd::PrefetchLine(&copy.source.At(i, c + kLine));
    }
    if (!stream && c + Block::kColumns < blockColumns)
      for (int32_t k = (r - band) / Block::kRows * kDestinationFetches, end = k + kDestinationFetches; k < end; ++k) {
        const int32_t line = band + k / Block::kColumns * kLine;
        if (line < bandEnd) simd::PrefetchLine(&copy.destination.At(line, c + Block::kColumns + k % Block::kColumns));
      }
  };
  for (int32_t band = 0; band < blockRows; band += kBand) {
    const int32_t bandEnd = std::min(band + kBand, blockRows);
    for (int32_t c = 0; c < blockColumns; c += Block::kColumns) {
      if (!stream) {
        for (int32_t r = band; r < bandEnd; r += Block::kRows) {
          if (fromMemory) fetchAhead(band, bandEnd, r, c);
          Block::Turn(&copy.source.At(r, c), copy.source.rowStride, &copy.destination.At(r, c),
                      copy.destination.columnStep);
        }
        continue;
      }
      alignas(64) T lines[Block::kColumns * kBand];
      for (int32_t r = band; r < bandEnd; r += Block::kRows) {
        fetchAhead(band, bandEnd, r, c);
        Block::Turn(&copy.source.At(r, c), copy.source.rowStride, lines + (r - band), kBand);
      }
      for (int32_t j = 0; j < Block::kColumns; ++j) {
        T* d = &copy.destination.At(band, c + j);
        const T* from = lines + j * kBand;
        const int32_t head = int32_t(std::min<int64_t>(bandEnd - band, (-reinterpret_cast<uintptr_t>(d) & 15) / sizeof(T)));
        WriteRow<V>(
            d, bandEnd - band, head, true, [&](int32_t i) { d[i] = from[i]; },
            [&]<class W>(int32_t i) { return simd::LoadUnaligned<W>(from + i); });
      }
    }
  }
  if constexpr (sizeof(V) > 16) {
    TransposeBlocks<__m128i>(copy.Part(0, blockRows, blockColumns, copy.columns));
    TransposeBlocks<__m128i>(copy.Part(blockRows, copy.rows, 0, copy.columns));
    if (stream) simd::FenceStores();
  } else {
    for (int32_t r = 0; r < blockRows; ++r)
      for (int32_t c = blockColumns; c < copy.columns; ++c) copy.CopyElement(r, c);
    for (int32_t r = blockRows; r < copy.rows; ++r)
      for (int32_t c = 0; c < copy.columns; ++c) copy.CopyElement(r, c);
  }
}

// Brings a transposition to source column step 1 and destination row stride 1.
template <class V, class T>
static inline void Transpose(SteppedCopy<T> copy) {
  if (copy.source.columnStep != 1 || (copy.destination.rowStride != 1 && copy.destination.rowStride != -1))
    copy = copy.Exchanged();  // destination column step 1, source row stride +-1
  if (copy.source.columnStep == -1) copy = copy.ColumnsReversed();
  if (copy.destination.rowStride == -1) copy = copy.RowsReversed();
  TransposeBlocks<V>(copy);
}

template <class T>
static inline void CopyElements(const SteppedCopy<T>& copy) {
  for (int64_t r = 0; r < copy.rows; ++r) {
    int64_t c = 0;
    for (; c + 4 <= copy.columns; c += 4) {
      copy.CopyElement(r, c);
      copy.CopyElement(r, c + 1);
      copy.CopyElement(r, c + 2);
      copy.CopyElement(r, c + 3);
    }
    for (; c < copy.columns; ++c) copy.CopyElement(r, c);
  }
}

static inline bool Unit(int64_t step) { return step == 1 || step == -1; }

template <class V, class T>
static inline void CopyStepped(const SteppedCopy<T>& copy) {
  if (copy.rows < 1 || copy.columns < 1) return;
  const int64_t sourceStep = copy.source.columnStep, destinationStep = copy.destination.columnStep;
  if (sourceStep == 1 && destinationStep == 1) return CopyPlainRows(copy);
  if (sourceStep == 0) return Broadcast(copy);
  if (copy.columns >= 16 && destinationStep == -sourceStep && (sourceStep == 1 || destinationStep == 1))
    return Reverse<V>(copy);
  if ((sourceStep == 1 && Unit(copy.destination.rowStride)) || (destinationStep == 1 && Unit(copy.source.rowStride)))
    return Transpose<V>(copy);
  CopyElements(copy);
}

// The routines at the vector width V.
template <class V, class T>
static inline void CopySteppedOf(const T* source, T* destination, int32_t rows, int32_t columns, int32_t sourceRowStride,
                                 int32_t destinationRowStride, int32_t sourceColumnStep, int32_t destinationColumnStep) {
  CopyStepped<V>(SteppedCopy<T>{{source, sourceRowStride, sourceColumnStep},
                                {destination, destinationRowStride, destinationColumnStep},
                                rows,
                                columns});
}

}  // namespace
}  // namespace fennick
