// Painting one, three or four destination planes through a mask plane of a
// plane set, toward a constant value per plane or toward source planes of the
// same set. 8-bit results are rounded with noise bytes from the host's table,
// 16-bit results arithmetically.
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "blend/sample_arithmetic.h"
#include "paint/paint_routines.h"
#include "paint/paint_walk.h"
#include "simd/sse2.h"

namespace fennick {

using namespace paint;
using namespace simd;

namespace {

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
void WalkTargets(const MaskedCall& call, const PlaneSet& set, T* destination, const Targets& targets, size_t plane,
                 Walk walk) {
  const Plane<T> written{destination, call.stride};
  const Plane<const T> mask = set.At<const T>(call.maskPlane, call.row, call.col);
  if (targets.sourcePlane)
    walk(written, T(0), mask, set.At<const T>(*targets.sourcePlane + int32_t(plane), call.row, call.col));
  else
    walk(written, T(targets.values[plane]), mask);
}

// Target sample i: the value, or the source's sample.
template <class T>
inline T TargetAt(T value, int32_t) {
  return value;
}
template <class T>
inline T TargetAt(T, const T* source, int32_t i) {
  return source[i];
}
// The target block from i: the value in every lane, or the source's samples.
inline __m128i TargetVector(__m128i value, int32_t) { return value; }
template <class T>
inline __m128i TargetVector(__m128i, const T* source, int32_t i) {
  return LoadUnaligned(source + i);
}
inline __m128i Splat(uint8_t value) { return _mm_set1_epi8(char(value)); }
inline __m128i Splat(uint16_t value) { return _mm_set1_epi16(int16_t(value)); }

// Paints the destinations with the noise rounding of `noiseBytes` bytes per
// pixel; false, with nothing painted, when the noise table cannot serve them.
template <size_t N, class Scalar, class Vector>
bool PaintEachWithNoise(const MaskedCall& call, uint8_t* const (&destinations)[N], const Targets& targets,
                        int32_t noiseBytes, Scalar scalar, Vector vector) {
  if (call.PaintsNothing()) return true;
  std::optional<NoiseWindow> windows[N];
  for (size_t p = 0; p < N; ++p) {
    windows[p] =
        NoiseWindow::Open(call.col, call.row, destinations[p], int64_t(call.width) * noiseBytes, call.rows);
    if (!windows[p]) return false;
  }
  const PlaneSet set(call.record);
  for (size_t p = 0; p < N; ++p)
    WalkTargets(call, set, destinations[p], targets, p, [&](auto written, uint8_t value, auto... planes) {
      const __m128i splat = Splat(value);
      WalkRowsWithNoise<16>(
          [&](int32_t i, uint8_t* d, const uint8_t* n, const uint8_t* m, auto*... s) {
            if (m[i] != 0) d[i] = uint8_t(scalar(d[i], TargetAt(value, s..., i), m[i], n, i));
          },
          [&](int32_t i, uint8_t* d, const uint8_t* n, const uint8_t* m, auto*... s) {
            Store(d + i, vector(Load(d + i), TargetVector(splat, s..., i), LoadUnaligned(m + i), n, i));
          },
          call.rows, call.width, *windows[p], written, planes...);
    });
  return true;
}

// Paints the destinations with a rule that needs no noise, B samples per step.
template <class T, int B, size_t N, class Scalar, class Vector>
void PaintEach(const MaskedCall& call, T* const (&destinations)[N], const Targets& targets, Scalar scalar,
               Vector vector) {
  if (call.PaintsNothing()) return;
  const PlaneSet set(call.record);
  for (size_t p = 0; p < N; ++p)
    WalkTargets(call, set, destinations[p], targets, p, [&](auto written, T value, auto... planes) {
      const __m128i splat = Splat(value);
      blend::WalkRows<B>(
          [&](int32_t i, T* d, const T* m, auto*... s) { scalar(d[i], TargetAt(value, s..., i), m[i]); },
          [&](int32_t i, T* d, const T* m, auto*... s) {
            vector(d + i, TargetVector(splat, s..., i), LoadUnaligned(m + i));
          },
          call.rows, call.width, written, planes...);
    });
}

// --- the per-sample rules ---------------------------------------------------------

// d moved toward t by D(D(|t - d| * m, n) * opacity, n'), n and n' the pixel's two noise bytes
template <size_t N>
bool PaintOpacity8(const MaskedCall& call, uint8_t* const (&destinations)[N], const Targets& targets,
                   uint16_t opacity) {
  const uint32_t o = uint8_t(opacity);
  const __m128i ov = _mm_set1_epi8(char(o));
  return PaintEachWithNoise(
      call, destinations, targets, 2,
      [o](uint32_t d, uint32_t t, uint32_t m, const uint8_t* n, int32_t i) {
        const uint32_t r1 = DitherScale255((t > d ? t - d : d - t) * m, n[2 * i]);
        return MoveToward(d, t, DitherScale255(r1 * o, n[2 * i + 1]));
      },
      [ov](__m128i d, __m128i t, __m128i m, const uint8_t* n, int32_t i) {
        const __m128i r1 = DitherMulEpu8(AbsDiffEpu8(t, d), m, LoadUnaligned(n + 2 * i));
        return MoveTowardEpu8(d, t, DitherMulEpu8(r1, ov, LoadUnaligned(n + 2 * i + 16)));
      });
}

// d moved toward t by D(|t - d| * m, n)
template <size_t N>
bool Paint8(const MaskedCall& call, uint8_t* const (&destinations)[N], const Targets& targets) {
  return PaintEachWithNoise(
      call, destinations, targets, 1,
      [](uint32_t d, uint32_t t, uint32_t m, const uint8_t* n, int32_t i) {
        return MoveToward(d, t, DitherScale255((t > d ? t - d : d - t) * m, n[i]));
      },
      [](__m128i d, __m128i t, __m128i m, const uint8_t* n, int32_t i) {
        return MoveTowardEpu8(d, t, DitherMulEpu8(AbsDiffEpu8(t, d), m, LoadUnaligned(n + i)));
      });
}

// d = Mix16(d, t, Mul16(m, opacity))
template <size_t N>
void PaintOpacity16(const MaskedCall& call, uint16_t* const (&destinations)[N], const Targets& targets,
                    uint16_t opacity) {
  const __m128i ov = _mm_set1_epi16(int16_t(opacity));
  PaintEach<uint16_t, 8>(
      call, destinations, targets,
      [opacity](uint16_t& d, uint32_t t, uint32_t m) { d = blend::Mix16(d, t, blend::Mul16(m, opacity)); },
      [ov](uint16_t* d, __m128i t, __m128i m) { Store(d, MixQ15Epu16(Load(d), t, MulQ15Epu16(m, ov))); });
}

// d = Mix16(d, t, m)
template <size_t N>
void Paint16(const MaskedCall& call, uint16_t* const (&destinations)[N], const Targets& targets) {
  PaintEach<uint16_t, 8>(
      call, destinations, targets, [](uint16_t& d, uint32_t t, uint32_t m) { d = blend::Mix16(d, t, m); },
      [](uint16_t* d, __m128i t, __m128i m) { Store(d, MixQ15Epu16(Load(d), t, m)); });
}

// d = t where m >= threshold; a block in which nothing changes is not stored
template <class T, size_t N>
void FillAbove(const MaskedCall& call, T* const (&destinations)[N], const Targets& targets, T threshold) {
  constexpr bool kBytes = sizeof(T) == 1;
  const __m128i tv = kBytes ? _mm_set1_epi8(char(threshold)) : _mm_set1_epi16(int16_t(threshold));
  PaintEach<T, kBytes ? 16 : 8>(
      call, destinations, targets,
      [threshold](T& d, T t, T m) {
        if (m >= threshold && d != t) d = t;
      },
      [tv](T* d, __m128i t, __m128i m) {
        const __m128i x = Load(d);
        const __m128i hit = kBytes ? AtLeastEpu8(m, tv) : AtLeastEpu16(m, tv);
        const __m128i same = kBytes ? _mm_cmpeq_epi8(x, t) : _mm_cmpeq_epi16(x, t);
        if (AnyTopBitSet(_mm_andnot_si128(same, hit))) Store(d, Select(hit, t, x));
      });
}

Targets Values(const int32_t* values) { return Targets{values, std::nullopt}; }
Targets Sources(int32_t sourcePlane) { return Targets{nullptr, sourcePlane}; }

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
template <Operation Op, class... Args>
void PaintMasked(HostSlot<void(Args...)> slot, std::type_identity_t<Args>... args) {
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
        FillAbove<T>(call, destinations, targets, std::get<1>(a));
        return true;
      } else if constexpr (sizeof(T) == 1 && kOpacity) {
        return PaintOpacity8(call, destinations, targets, std::get<kCount - 2>(a));
      } else if constexpr (sizeof(T) == 1) {
        return Paint8(call, destinations, targets);
      } else if constexpr (kOpacity) {
        PaintOpacity16(call, destinations, targets, std::get<kCount - 2>(a));
        return true;
      } else {
        Paint16(call, destinations, targets);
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

namespace sse2 {

// --- PaintColorOpacity -----------------------------------------------------------

void PaintColorOpacity8(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                        uint8_t* destination, int32_t destinationStride, int32_t value, uint16_t opacity,
                        const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::ColorOpacity>(kPaintColorOpacity8, maskPlane, row, col, rows, width, destination,
                                       destinationStride, value, opacity, planeSet);
}

void PaintColorOpacity8Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                               uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                               int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                               uint16_t opacity, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::ColorOpacity>(kPaintColorOpacity8Planes3, maskPlane, row, col, rows, width, destination0,
                                       destination1, destination2, destinationStride, value0, value1, value2, opacity,
                                       planeSet);
}

void PaintColorOpacity8Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                               uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                               uint8_t* destination3, int32_t destinationStride, int32_t value0, int32_t value1,
                               int32_t value2, int32_t value3, uint16_t opacity, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::ColorOpacity>(kPaintColorOpacity8Planes4, maskPlane, row, col, rows, width, destination0,
                                       destination1, destination2, destination3, destinationStride, value0, value1,
                                       value2, value3, opacity, planeSet);
}

void PaintColorOpacity16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                         uint16_t* destination, int32_t destinationStride, int32_t value, uint16_t opacity,
                         const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::ColorOpacity>(kPaintColorOpacity16, maskPlane, row, col, rows, width, destination,
                                       destinationStride, value, opacity, planeSet);
}

void PaintColorOpacity16Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                                uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                                int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                                uint16_t opacity, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::ColorOpacity>(kPaintColorOpacity16Planes3, maskPlane, row, col, rows, width, destination0,
                                       destination1, destination2, destinationStride, value0, value1, value2, opacity,
                                       planeSet);
}

void PaintColorOpacity16Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                                uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                                uint16_t* destination3, int32_t destinationStride, int32_t value0, int32_t value1,
                                int32_t value2, int32_t value3, uint16_t opacity, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::ColorOpacity>(kPaintColorOpacity16Planes4, maskPlane, row, col, rows, width, destination0,
                                       destination1, destination2, destination3, destinationStride, value0, value1,
                                       value2, value3, opacity, planeSet);
}

// --- PaintColor ------------------------------------------------------------------

void PaintColor8(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint8_t* destination,
                 int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::Color>(kPaintColor8, maskPlane, row, col, rows, width, destination, destinationStride, value,
                                planeSet);
}

void PaintColor8Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                        uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                        int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                        const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::Color>(kPaintColor8Planes3, maskPlane, row, col, rows, width, destination0, destination1,
                                destination2, destinationStride, value0, value1, value2, planeSet);
}

void PaintColor8Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                        uint8_t* destination0, uint8_t* destination1, uint8_t* destination2, uint8_t* destination3,
                        int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2, int32_t value3,
                        const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::Color>(kPaintColor8Planes4, maskPlane, row, col, rows, width, destination0, destination1,
                                destination2, destination3, destinationStride, value0, value1, value2, value3,
                                planeSet);
}

void PaintColor16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint16_t* destination,
                  int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::Color>(kPaintColor16, maskPlane, row, col, rows, width, destination, destinationStride, value,
                                planeSet);
}

void PaintColor16Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                         uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                         int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                         const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::Color>(kPaintColor16Planes3, maskPlane, row, col, rows, width, destination0, destination1,
                                destination2, destinationStride, value0, value1, value2, planeSet);
}

void PaintColor16Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                         uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                         uint16_t* destination3, int32_t destinationStride, int32_t value0, int32_t value1,
                         int32_t value2, int32_t value3, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::Color>(kPaintColor16Planes4, maskPlane, row, col, rows, width, destination0, destination1,
                                destination2, destination3, destinationStride, value0, value1, value2, value3,
                                planeSet);
}

// --- FillAboveThreshold -------------------------------------------------------------

void FillAboveThreshold8(int32_t maskPlane, uint8_t threshold, int32_t row, int32_t col, int32_t rows, int32_t width,
                         uint8_t* destination, int32_t destinationStride, int32_t value,
                         const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::FillAboveThreshold>(kFillAboveThreshold8, maskPlane, threshold, row, col, rows, width,
                                             destination, destinationStride, value, planeSet);
}

void FillAboveThreshold8Planes3(int32_t maskPlane, uint8_t threshold, int32_t row, int32_t col, int32_t rows,
                                int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                                int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                                const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::FillAboveThreshold>(kFillAboveThreshold8Planes3, maskPlane, threshold, row, col, rows, width,
                                             destination0, destination1, destination2, destinationStride, value0,
                                             value1, value2, planeSet);
}

void FillAboveThreshold8Planes4(int32_t maskPlane, uint8_t threshold, int32_t row, int32_t col, int32_t rows,
                                int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                                uint8_t* destination3, int32_t destinationStride, int32_t value0, int32_t value1,
                                int32_t value2, int32_t value3, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::FillAboveThreshold>(kFillAboveThreshold8Planes4, maskPlane, threshold, row, col, rows, width,
                                             destination0, destination1, destination2, destination3, destinationStride,
                                             value0, value1, value2, value3, planeSet);
}

void FillAboveThreshold16(int32_t maskPlane, uint16_t threshold, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* destination, int32_t destinationStride, int32_t value,
                          const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::FillAboveThreshold>(kFillAboveThreshold16, maskPlane, threshold, row, col, rows, width,
                                             destination, destinationStride, value, planeSet);
}

void FillAboveThreshold16Planes3(int32_t maskPlane, uint16_t threshold, int32_t row, int32_t col, int32_t rows,
                                 int32_t width, uint16_t* destination0, uint16_t* destination1,
                                 uint16_t* destination2, int32_t destinationStride, int32_t value0, int32_t value1,
                                 int32_t value2, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::FillAboveThreshold>(kFillAboveThreshold16Planes3, maskPlane, threshold, row, col, rows, width,
                                             destination0, destination1, destination2, destinationStride, value0,
                                             value1, value2, planeSet);
}

void FillAboveThreshold16Planes4(int32_t maskPlane, uint16_t threshold, int32_t row, int32_t col, int32_t rows,
                                 int32_t width, uint16_t* destination0, uint16_t* destination1,
                                 uint16_t* destination2, uint16_t* destination3, int32_t destinationStride,
                                 int32_t value0, int32_t value1, int32_t value2, int32_t value3,
                                 const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::FillAboveThreshold>(kFillAboveThreshold16Planes4, maskPlane, threshold, row, col, rows, width,
                                             destination0, destination1, destination2, destination3, destinationStride,
                                             value0, value1, value2, value3, planeSet);
}

// --- PaintSourceOpacity ---------------------------------------------------------------

void PaintSourceOpacity8(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* destination, int32_t destinationStride, uint16_t opacity,
                         const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::SourceOpacity>(kPaintSourceOpacity8, maskPlane, sourcePlane, row, col, rows, width,
                                        destination, destinationStride, opacity, planeSet);
}

void PaintSourceOpacity8Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                                int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                                int32_t destinationStride, uint16_t opacity, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::SourceOpacity>(kPaintSourceOpacity8Planes3, maskPlane, sourcePlane, row, col, rows, width,
                                        destination0, destination1, destination2, destinationStride, opacity, planeSet);
}

void PaintSourceOpacity8Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                                int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                                uint8_t* destination3, int32_t destinationStride, uint16_t opacity,
                                const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::SourceOpacity>(kPaintSourceOpacity8Planes4, maskPlane, sourcePlane, row, col, rows, width,
                                        destination0, destination1, destination2, destination3, destinationStride,
                                        opacity, planeSet);
}

void PaintSourceOpacity16(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* destination, int32_t destinationStride, uint16_t opacity,
                          const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::SourceOpacity>(kPaintSourceOpacity16, maskPlane, sourcePlane, row, col, rows, width,
                                        destination, destinationStride, opacity, planeSet);
}

void PaintSourceOpacity16Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                                 int32_t width, uint16_t* destination0, uint16_t* destination1,
                                 uint16_t* destination2, int32_t destinationStride, uint16_t opacity,
                                 const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::SourceOpacity>(kPaintSourceOpacity16Planes3, maskPlane, sourcePlane, row, col, rows, width,
                                        destination0, destination1, destination2, destinationStride, opacity, planeSet);
}

void PaintSourceOpacity16Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                                 int32_t width, uint16_t* destination0, uint16_t* destination1,
                                 uint16_t* destination2, uint16_t* destination3, int32_t destinationStride,
                                 uint16_t opacity, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::SourceOpacity>(kPaintSourceOpacity16Planes4, maskPlane, sourcePlane, row, col, rows, width,
                                        destination0, destination1, destination2, destination3, destinationStride,
                                        opacity, planeSet);
}

// --- PaintSource ------------------------------------------------------------------------

void PaintSource8(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                  uint8_t* destination, int32_t destinationStride, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::Source>(kPaintSource8, maskPlane, sourcePlane, row, col, rows, width, destination,
                                 destinationStride, planeSet);
}

void PaintSource8Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                         int32_t destinationStride, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::Source>(kPaintSource8Planes3, maskPlane, sourcePlane, row, col, rows, width, destination0,
                                 destination1, destination2, destinationStride, planeSet);
}

void PaintSource8Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                         uint8_t* destination3, int32_t destinationStride, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::Source>(kPaintSource8Planes4, maskPlane, sourcePlane, row, col, rows, width, destination0,
                                 destination1, destination2, destination3, destinationStride, planeSet);
}

void PaintSource16(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                   uint16_t* destination, int32_t destinationStride, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::Source>(kPaintSource16, maskPlane, sourcePlane, row, col, rows, width, destination,
                                 destinationStride, planeSet);
}

void PaintSource16Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                          int32_t destinationStride, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::Source>(kPaintSource16Planes3, maskPlane, sourcePlane, row, col, rows, width, destination0,
                                 destination1, destination2, destinationStride, planeSet);
}

void PaintSource16Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                          uint16_t* destination3, int32_t destinationStride, const PlaneSetRecord* planeSet) {
  PaintMasked<Operation::Source>(kPaintSource16Planes4, maskPlane, sourcePlane, row, col, rows, width, destination0,
                                 destination1, destination2, destination3, destinationStride, planeSet);
}

}  // namespace sse2

}  // namespace fennick
