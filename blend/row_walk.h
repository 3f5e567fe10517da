// The row walk every 8-bit and 16-bit blend routine shares: rows top to bottom,
// each plane advancing by its own byte stride, and each row split into a
// scalar head up to the first 16-byte-aligned sample of the written plane, a
// vector body of whole blocks of B samples and a scalar tail.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "simd/sse2.h"

namespace fennick::blend {

// One plane: its first sample and the signed byte distance between rows.
template <class T>
struct Plane {
  T* first;
  int32_t stride;

  T* Row(int32_t r) const {
    using Byte = std::conditional_t<std::is_const_v<T>, const char, char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(first) + int64_t(r) * stride);
  }
};
template <class T>
Plane(T*, int32_t) -> Plane<T>;

// Calls over at least kFetchAheadBytes of the written plane run from memory.
// There a routine asks for the lines it is going to read kFetchDistance bytes
// before it reaches them wherever the processor's own prefetching falls
// behind: on a plane that is read and written back (an in-place product of
// 8192 x 8192 bytes took 7.2 ms without, 5.8 ms with), and on the inputs of a
// routine that spends long on each block (the 16-bit division, 21.6 ms
// without, 15.1 ms with). Smaller calls fit in the caches and skip it.
inline constexpr int64_t kFetchAheadBytes = int64_t(1) << 20;
inline constexpr int64_t kFetchDistance = 1024;

// Whether a call over rows x columns samples of T fetches its destination ahead.
template <class T>
inline bool FetchesAhead(int32_t rows, int32_t columns) {
  return int64_t(rows) * columns * int64_t(sizeof(T)) >= kFetchAheadBytes;
}

// Runs body(ahead) with that decision as a type, std::true_type or
// std::false_type, so that the loops of a call which fits in the caches carry
// no test per vector (one cost BlendThroughMask16's 128-bit form 12 % in cache).
template <class T, class Body>
inline void WithFetchAhead(int32_t rows, int32_t columns, Body&& body) {
  if (FetchesAhead<T>(rows, columns))
    body(std::true_type{});
  else
    body(std::false_type{});
}

// Asks for the line kFetchDistance bytes past `at` when fetching ahead.
template <bool kAhead>
inline void FetchAhead(std::bool_constant<kAhead>, const void* at) {
  if constexpr (kAhead) simd::PrefetchLine(static_cast<const char*>(at) + kFetchDistance);
}

enum class RowStart {
  AlignedBody,  // scalar head up to the first 16-byte-aligned written sample
  FirstSample,  // blocks from the first sample with unaligned accesses, no head
};

// Samples before the first 16-byte-aligned address, capped at `columns`.
template <class T>
inline int32_t HeadLength(const T* row, int32_t columns) {
  const int32_t misalignment = int32_t(reinterpret_cast<uintptr_t>(row) % 16);
  const int32_t head = misalignment == 0 ? 0 : (16 - misalignment) / int32_t(sizeof(T));
  return head < columns ? head : columns;
}

// One row: single samples up to `head` (capped at `columns`), whole blocks of
// B samples, then single samples to the end of the row.
template <int B, class Single, class Block>
inline void WalkRow(int32_t columns, int32_t head, Single single, Block block) {
  int32_t i = 0;
  for (const int32_t end = head < columns ? head : columns; i < end; ++i) single(i);
  for (; i + B <= columns; i += B) block(i);
  for (; i < columns; ++i) single(i);
}

// Walks `rows` rows of `columns` samples. `scalar(i, w, p...)` computes sample
// i of the row and `vector(i, w, p...)` the block of B samples from i, where w
// and p... are the current rows of `written` and of `planes`. The written plane
// defines the alignment of the body.
template <int B, RowStart start = RowStart::AlignedBody, class Scalar, class Vector, class W, class... P>
inline void WalkRows(Scalar scalar, Vector vector, int32_t rows, int32_t columns, Plane<W> written,
                     Plane<P>... planes) {
  if (columns <= 0) return;
  for (int32_t r = 0; r < rows; ++r) {
    W* const w = written.Row(r);
    const int32_t head = start == RowStart::AlignedBody ? HeadLength(w, columns) : 0;
    [&](auto*... p) {
      WalkRow<B>(
          columns, head, [&](int32_t i) { scalar(i, w, p...); }, [&](int32_t i) { vector(i, w, p...); });
    }(planes.Row(r)...);
  }
}

// The tag that WalkRowsOver<V, B, start, G> passes for G vectors V at once.
template <class V, int G>
struct VectorGroup {
  using Vector = V;
  static constexpr int kCount = G;
};

// As WalkRows<B>, with the body in vectors V (__m128i or __m256i, passed as
// the first argument so that one generic body serves both widths):
// `vector(V{}, k, w, p...)` computes the samples of one vector of the written
// plane from k. The head, the blocks of B samples and the tail are those of
// WalkRows<B> whatever the width: where a vector holds two blocks, the blocks
// go in pairs and a block left over takes 128-bit vectors. With G > 1 the body
// first takes G vectors at once, `vector(VectorGroup<V, G>{}, k, w, p...)`,
// while the row holds them, then goes on as with G = 1 (G vectors are whole
// steps, so the body ends where it would).
template <class V, int B, RowStart start = RowStart::AlignedBody, int G = 1, class Scalar, class Vector, class W,
          class... P>
inline void WalkRowsOver(Scalar scalar, Vector vector, int32_t rows, int32_t columns, Plane<W> written,
                         Plane<P>... planes) {
  constexpr int32_t lanes = int32_t(sizeof(V) / sizeof(W)), narrowLanes = int32_t(16 / sizeof(W));
  static_assert(B % narrowLanes == 0 && (B % lanes == 0 || 2 * B == lanes));
  constexpr int32_t step = B > lanes ? B : lanes;
  static_assert(G == 1 || G * lanes % step == 0);
  if (columns <= 0) return;
  for (int32_t r = 0; r < rows; ++r) {
    W* const w = written.Row(r);
    [&](auto*... p) {
      int32_t i = 0;
      for (const int32_t end = start == RowStart::AlignedBody ? HeadLength(w, columns) : 0; i < end; ++i)
        scalar(i, w, p...);
      if constexpr (G > 1)
        for (; i + G * lanes <= columns; i += G * lanes) vector(VectorGroup<V, G>{}, i, w, p...);
      for (; i + step <= columns; i += step)
        for (int32_t k = i; k < i + step; k += lanes) vector(V{}, k, w, p...);
      if constexpr (step > B) {
        if (i + B <= columns) {
          for (int32_t k = i; k < i + B; k += narrowLanes) vector(__m128i{}, k, w, p...);
          i += B;
        }
      }
      for (; i < columns; ++i) scalar(i, w, p...);
    }(planes.Row(r)...);
  }
}

}  // namespace fennick::blend
