// Painting one, three or four destination planes through a mask plane of a
// plane set, toward a constant value per plane or toward source planes of the
// same set, written once over the vector type: masked_painting.cpp
// instantiates the bodies at 128 bits, masked_painting_avx2.cpp at 256 bits.
// 8-bit results are rounded with noise bytes from the host's table, 16-bit
// results arithmetically. Included by units of different instruction sets:
// everything is static inline in an anonymous namespace.
#pragma once

#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "blend/sample_arithmetic.h"
#include "paint/paint_routines.h"
#include "paint/paint_walk.h"
#include "simd/sse2.h"

namespace fennick {
namespace {

using namespace paint;
using namespace simd;

// The arguments every plane of a call shares.
struct MaskedCall {
  int32_t maskPlane, row, col, rows, width, stride;
  const PlaneSetRecord* record;

  bool PaintsNothing() const { return rows < 1 || width <= 0; }
};

// Where each destination's target comes from: its value, or its source plane.
struct Targets {
  const int32_t* values;               // one per destination, or null
  std::optional<int32_t> sourcePlane;  // destination i reads plane sourcePlane + i
};

// Calls `walk(written, value, mask, source...)` for destination `plane`: the
// source plane is there when the targets are source samples, the value (0
// then) when they are the destination's constant.
template <class T, class Walk>
static inline void WalkTargets(const MaskedCall& call, const PlaneSet& set, T* destination, const Targets& targets,
                               size_t plane, Walk walk) {
  const Plane<T> written{destination, call.stride};
  const Plane<const T> mask = set.At<const T>(call.maskPlane, call.row, call.col);
  if (targets.sourcePlane)
    walk(written, T(0), mask, set.At<const T>(*targets.sourcePlane + int32_t(plane), call.row, call.col));
  else
    walk(written, T(targets.values[plane]), mask);
}

// Target sample i: the value, or the source's sample.
template <class T>
static inline T TargetAt(T value, int32_t) {
  return value;
}
template <class T>
static inline T TargetAt(T, const T* source, int32_t i) {
  return source[i];
}
// The target block of vectors W from i: the value in every lane, or the source's samples.
template <class W>
static inline W TargetVector(uint8_t value, int32_t) {
  return Set1Epi8<W>(int8_t(value));
}
template <class W>
static inline W TargetVector(uint16_t value, int32_t) {
  return Set1Epi16<W>(int16_t(value));
}
template <class W, class T>
static inline W TargetVector(T, const T* source, int32_t i) {
  return LoadUnaligned<W>(source + i);
}

// Paints the destinations with the noise rounding of `noiseBytes` bytes per
// pixel; false, with nothing painted, when the noise table cannot serve them.
// `vector.template operator()<W>(d, t, m, n, i)` gives the block of vectors W from i.
template <class V, size_t N, class Scalar, class Vector>
static inline bool PaintEachWithNoise(const MaskedCall& call, uint8_t* const (&destinations)[N], const Targets& targets,
                                      int32_t noiseBytes, Scalar scalar, Vector vector) {
  if (call.PaintsNothing()) return true;
  std::optional<NoiseWindow> windows[N];
  for (size_t p = 0; p < N; ++p) {
    windows[p] = NoiseWindow::Open(call.col, call.row, destinations[p], int64_t(call.width) * noiseBytes, call.rows);
    if (!windows[p]) return false;
  }
  const PlaneSet set(call.record);
  for (size_t p = 0; p < N; ++p)
    WalkTargets(call, set, destinations[p], targets, p, [&](auto written, uint8_t value, auto... planes) {
      AtWidthFor<V>(
          call.rows, call.width, written,
          [&]<class U>() {
            WalkRowsWidestWithNoise<U, 16>(
                [&](int32_t i, uint8_t* d, const uint8_t* n, const uint8_t* m, auto*... s) {
                  if (m[i] != 0) d[i] = uint8_t(scalar(d[i], TargetAt(value, s..., i), m[i], n, i));
                },
                [&]<class W>(int32_t i, uint8_t* d, const uint8_t* n, const uint8_t* m, auto*... s) {
                  StoreBlock(d + i, vector.template operator()<W>(LoadBlock<W>(d + i), TargetVector<W>(value, s..., i),
                                                                  LoadUnaligned<W>(m + i), n, i));
                },
                call.rows, call.width, *windows[p], written, planes...);
          },
          planes...);
    });
  return true;
}

// Paints the destinations with a rule that needs no noise, B samples per 16
// bytes: `vector.template operator()<W>(d, t, m)` paints the block of vectors W at d.
template <class V, class T, int B, size_t N, class Scalar, class Vector>
static inline void PaintEach(const MaskedCall& call, T* const (&destinations)[N], const Targets& targets, Scalar scalar,
                             Vector vector) {
  if (call.PaintsNothing()) return;
  const PlaneSet set(call.record);
  for (size_t p = 0; p < N; ++p)
    WalkTargets(call, set, destinations[p], targets, p, [&](auto written, T value, auto... planes) {
      AtWidthFor<V>(
          call.rows, call.width, written,
          [&]<class U>() {
            WalkRowsWidest<U, B>(
                [&](int32_t i, T* d, const T* m, auto*... s) { scalar(d[i], TargetAt(value, s..., i), m[i]); },
                [&]<class W>(int32_t i, T* d, const T* m, auto*... s) {
                  vector.template operator()<W>(d + i, TargetVector<W>(value, s..., i), LoadUnaligned<W>(m + i));
                },
                call.rows, call.width, written, planes...);
          },
          planes...);
    });
}

// --- the per-sample rules ---------------------------------------------------------

// d moved toward t by D(D(|t - d| * m, n) * opacity, n'), n and n' the pixel's
// two noise bytes; a block of 16 pixels from i takes its 32 noise bytes from
// 2i, the first 16 for the first rounding and the next 16 for the second.
template <class V, size_t N>
static inline bool PaintOpacity8(const MaskedCall& call, uint8_t* const (&destinations)[N], const Targets& targets,
                                 uint16_t opacity) {
  const uint32_t o = uint8_t(opacity);
  return PaintEachWithNoise<V>(
      call, destinations, targets, 2,
      [o](uint32_t d, uint32_t t, uint32_t m, const uint8_t* n, int32_t i) {
        const uint32_t r1 = DitherScale255((t > d ? t - d : d - t) * m, n[2 * i]);
        return MoveToward(d, t, DitherScale255(r1 * o, n[2 * i + 1]));
      },
      [o]<class W>(W d, W t, W m, const uint8_t* n, int32_t i) {
        const W r1 = DitherMulShortEpu8(AbsDiffEpu8(t, d), m, LoadBlocksApart<W>(n + 2 * i, 32));
        return MoveTowardEpu8(d, t, DitherMulShortEpu8(r1, Set1Epi8<W>(int8_t(o)), LoadBlocksApart<W>(n + 2 * i + 16, 32)));
      });
}

// d moved toward t by D(|t - d| * m, n)
template <class V, size_t N>
static inline bool Paint8(const MaskedCall& call, uint8_t* const (&destinations)[N], const Targets& targets) {
  return PaintEachWithNoise<V>(
      call, destinations, targets, 1,
      [](uint32_t d, uint32_t t, uint32_t m, const uint8_t* n, int32_t i) {
        return MoveToward(d, t, DitherScale255((t > d ? t - d : d - t) * m, n[i]));
      },
      []<class W>(W d, W t, W m, const uint8_t* n, int32_t i) {
        return MoveTowardEpu8(d, t, DitherMulShortEpu8(AbsDiffEpu8(t, d), m, LoadUnaligned<W>(n + i)));
      });
}

// d = Mix16(d, t, Mul16(m, opacity)); the tier's shorter products and mixes
// hold for weights up to full scale, so a larger opacity takes the general ones
template <class V, size_t N>
static inline void PaintOpacity16(const MaskedCall& call, uint16_t* const (&destinations)[N], const Targets& targets,
                                  uint16_t opacity) {
  const auto paint = [&](auto mix, auto mul) {
    PaintEach<V, uint16_t, 8>(
        call, destinations, targets,
        [opacity](uint16_t& d, uint32_t t, uint32_t m) { d = blend::Mix16(d, t, blend::Mul16(m, opacity)); },
        [opacity, mix, mul]<class W>(uint16_t* d, W t, W m) {
          StoreBlock(d, mix(LoadBlock<W>(d), t, mul(m, Set1Epi16<W>(int16_t(opacity)))));
        });
  };
  if (opacity <= 32768)
    paint([](auto x, auto y, auto w) { return MixQ15FastEpu16(x, y, w); },
          [](auto a, auto b) { return MulQ15FastEpu16(a, b); });
  else
    paint(MixQ15Epu16, MulQ15Epu16);
}

// d = Mix16(d, t, m)
template <class V, size_t N>
static inline void Paint16(const MaskedCall& call, uint16_t* const (&destinations)[N], const Targets& targets) {
  PaintEach<V, uint16_t, 8>(
      call, destinations, targets, [](uint16_t& d, uint32_t t, uint32_t m) { d = blend::Mix16(d, t, m); },
      []<class W>(uint16_t* d, W t, W m) { StoreBlock(d, MixQ15FastEpu16(LoadBlock<W>(d), t, m)); });
}

// d = t where m >= threshold; a 16-byte block in which nothing changes is not stored
template <class V, class T, size_t N>
static inline void FillAbove(const MaskedCall& call, T* const (&destinations)[N], const Targets& targets, T threshold) {
  constexpr bool kBytes = sizeof(T) == 1;
  PaintEach<V, T, kBytes ? 16 : 8>(
      call, destinations, targets,
      [threshold](T& d, T t, T m) {
        if (m >= threshold && d != t) d = t;
      },
      [threshold]<class W>(T* d, W t, W m) {
        const W x = LoadBlock<W>(d);
        const W tv = kBytes ? Set1Epi8<W>(int8_t(threshold)) : Set1Epi16<W>(int16_t(threshold));
        // m >= threshold where threshold - m saturates to 0
        const W hit = kBytes ? AtLeastEpu8(m, tv) : ZeroEpu16(SaturatingSubEpu16(tv, m));
        const W same = kBytes ? EqualEpi8(x, t) : EqualEpi16(x, t);
        const W changes = AndNot(same, hit);
        if (AnyTopBitSet(changes)) StoreWhereAnyFlag(d, Select(hit, t, x), changes);
      });
}

static inline Targets Values(const int32_t* values) { return Targets{values, std::nullopt}; }
static inline Targets Sources(int32_t sourcePlane) { return Targets{nullptr, sourcePlane}; }

// The five operations of masked painting.
enum class Operation { ColorOpacity, Color, FillAboveThreshold, SourceOpacity, Source };

// Paints one call of `slot` from the arguments as the slot passes them: the
// mask plane; the threshold or the first source plane where the operation has
// one; row, col, rows, width; N destinations and their stride; a value per
// destination where the targets are values; the opacity where there is one;
// the plane set.
//
// Only the 8-bit forms that round with noise can meet a call they do not
// serve (no noise table, or windows that would leave its readable bytes);
// those calls go to the host's own routine of the slot with the arguments
// unchanged. The
// 16-bit forms round arithmetically and FillAboveThreshold does not round:
// they read no noise table, take every argument as it comes and so never
// hand a call back.
template <class V, Operation Op, class... Args>
static inline void PaintMasked(HostSlot<void(Args...)> slot, std::type_identity_t<Args>... args) {
  constexpr bool kSecond = Op == Operation::FillAboveThreshold || Op == Operation::SourceOpacity ||
                           Op == Operation::Source;  // threshold or source plane in second place
  constexpr bool kValues =
      Op == Operation::ColorOpacity || Op == Operation::Color || Op == Operation::FillAboveThreshold;
  constexpr bool kOpacity = Op == Operation::ColorOpacity || Op == Operation::SourceOpacity;
  constexpr size_t kCount = sizeof...(Args);
  constexpr size_t kRow = kSecond ? 2 : 1;
  constexpr size_t kDestinations = kRow + 4;
  constexpr size_t kShared = kDestinations + 1 + kOpacity + 1;  // all but the destinations and the values
  constexpr size_t N = (kCount - kShared) / (kValues ? 2 : 1);
  constexpr size_t kStride = kDestinations + N;
  using Arguments = std::tuple<Args...>;
  using T = std::remove_pointer_t<std::tuple_element_t<kDestinations, Arguments>>;
  static_assert(N >= 1 && kCount == kShared + N * (kValues ? 2 : 1));
  static_assert(std::is_same_v<std::tuple_element_t<kCount - 1, Arguments>, const PlaneSetRecord*>);

  const Arguments a{args...};
  const MaskedCall call{std::get<0>(a),        std::get<kRow>(a),    std::get<kRow + 1>(a),  std::get<kRow + 2>(a),
                        std::get<kRow + 3>(a), std::get<kStride>(a), std::get<kCount - 1>(a)};
  auto paint = [&]<size_t... I>(std::index_sequence<I...>) {
    T* const destinations[N] = {std::get<kDestinations + I>(a)...};
    auto toward = [&](const Targets& targets) {
      if constexpr (Op == Operation::FillAboveThreshold) {
        FillAbove<V, T>(call, destinations, targets, std::get<1>(a));
        return true;
      } else if constexpr (sizeof(T) == 1 && kOpacity) {
        return PaintOpacity8<V>(call, destinations, targets, std::get<kCount - 2>(a));
      } else if constexpr (sizeof(T) == 1) {
        return Paint8<V>(call, destinations, targets);
      } else if constexpr (kOpacity) {
        PaintOpacity16<V>(call, destinations, targets, std::get<kCount - 2>(a));
        return true;
      } else {
        Paint16<V>(call, destinations, targets);
        return true;
      }
    };
    if constexpr (kValues) {
      const int32_t values[N] = {std::get<kStride + 1 + I>(a)...};
      return toward(Values(values));
    } else {
      return toward(Sources(std::get<1>(a)));
    }
  };
  if (!paint(std::make_index_sequence<N>{})) CallHost(slot, args...);
}

}  // namespace
}  // namespace fennick
