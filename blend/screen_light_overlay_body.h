// Screen, hard light and overlay of a source plane or a value over the
// destination, fully, at an opacity or through a mask.
//
// Rows of up to 4096 samples first copy each input row (source, mask) into a
// row buffer on the stack and compute from the copies, so an input that
// overlaps the destination is read as it was before the row started. Longer
// rows read the planes directly: sixteen samples at a time when no input row
// overlaps the destination row, else one sample at a time in order. Single
// samples are computed from the multiply, screen and signed product tables,
// blocks of sixteen by vector arithmetic that gives the same values (the
// 256-bit forms take blocks of 32 first, then at most one of 16).
//
// Written once over the vector width: a unit includes blend/tier_sse.h or
// blend/tier_avx2.h (the tier namespace FENNICK_BLEND_TIER with its `Vector`),
// then this header.
#include <cstring>
#include <utility>

#include "blend/blend_routines.h"
#include "blend/row_walk.h"
#include "blend/sample_arithmetic.h"

namespace fennick {

using namespace blend;
using namespace simd;

namespace {

constexpr int32_t kRowBufferSamples = 4096;

// Scr(x, y) = x + y - Mul8(x, y)
inline uint32_t Screen8(uint32_t x, uint32_t y) { return gScreenTable[x * 256 + y]; }
// x < 128 ? Mul8(2x, d) : Scr(2x - 256, d)
inline uint32_t HardLight8(uint32_t x, uint32_t d) {
  const uint32_t op = (2 * x) & 255;
  return x < 128 ? Mul8(op, d) : Screen8(op, d);
}
// d < 128 ? Mul8(2d, x) : Scr(2d - 255, x)
inline uint32_t Overlay8(uint32_t x, uint32_t d) {
  return d < 128 ? Mul8(2 * d, x) : Screen8((2 * d + 1) & 255, x);
}
// d + Mul8(w, t - d), for t >= d
inline uint8_t ScreenToward8(uint32_t d, uint32_t t, uint32_t w) { return uint8_t(d + Mul8(w, t - d)); }
// d + S(w, t - d), the low byte of the signed product added
inline uint8_t Toward8(uint32_t d, uint32_t t, uint32_t w) {
  return uint8_t(d + uint32_t(SignedMul8(w, int32_t(t) - int32_t(d))));
}

inline bool Overlaps(const uint8_t* a, const uint8_t* b, int32_t columns) { return a < b + columns && b < a + columns; }

// Computes the samples of one row: blocks of the tier's vector, then blocks
// of 16, with `vector(d, in...)`, the rest with `scalar(d, in...)`.
template <class Scalar, class Vector, class Ahead, class... In>
inline void BlendRow(Scalar& scalar, Vector& vector, Ahead ahead, uint8_t* d, int32_t columns, const In*... in) {
  using V = FENNICK_BLEND_TIER::Vector;
  int32_t i = 0;
  if constexpr (sizeof(V) > 16)
    for (; i + int32_t(sizeof(V)) <= columns; i += int32_t(sizeof(V))) {
      FetchAhead(ahead, d + i);
      StoreUnaligned(d + i, vector(LoadUnaligned<V>(d + i), LoadUnaligned<V>(in + i)...));
    }
  for (; i + 16 <= columns; i += 16) {
    FetchAhead(ahead, d + i);
    StoreUnaligned(d + i, vector(LoadUnaligned<__m128i>(d + i), LoadUnaligned<__m128i>(in + i)...));
  }
  for (; i < columns; ++i) d[i] = scalar(uint32_t(d[i]), uint32_t(in[i])...);
}

// d = mode(d, in...) over the rows; the inputs are the source and/or mask planes.
template <class Scalar, class Vector, class... In>
inline void BlendRows8(Scalar scalar, Vector vector, uint8_t* destination, int32_t destinationStride, int32_t rows,
                       int32_t columns, Plane<In>... inputs) {
  if (rows <= 0 || columns <= 0) return;
  alignas(16) uint8_t buffers[sizeof...(In)][kRowBufferSamples];
  const Plane<uint8_t> written{destination, destinationStride};
  WithFetchAhead<uint8_t>(rows, columns, [&](auto ahead) {
    for (int32_t r = 0; r < rows; ++r) {
      uint8_t* d = written.Row(r);
      if (columns <= kRowBufferSamples) {
        int k = 0;
        ((std::memcpy(buffers[k++], inputs.Row(r), size_t(columns))), ...);
        [&]<size_t... K>(std::index_sequence<K...>) {
          BlendRow(scalar, vector, ahead, d, columns, static_cast<const uint8_t*>(buffers[K])...);
        }(std::index_sequence_for<In...>());
      } else if (!(Overlaps(d, inputs.Row(r), columns) || ...)) {
        BlendRow(scalar, vector, ahead, d, columns, inputs.Row(r)...);
      } else {
        [&](const In*... in) {
          for (int32_t i = 0; i < columns; ++i) d[i] = scalar(uint32_t(d[i]), uint32_t(in[i])...);
        }(inputs.Row(r)...);
      }
    }
  });
}

// The three weightings of a mode t = mode(x, d) and its vector form on 16-bit
// lanes; `toward` and `towardLanes` move d toward t by a weight.
template <class Mode, class ModeLanes, class Toward>
struct Weightings {
  Mode mode;
  ModeLanes modeLanes;
  Toward toward;

  void Planes(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
              int32_t destinationStride) const {
    BlendRows8([&](uint32_t d, uint32_t s) { return uint8_t(mode(s, d)); },
               [&](auto d, auto s) { return PerWordEpu8(s, d, modeLanes); }, destination, destinationStride,
               rows, columns, Plane{source, sourceStride});
  }
  void WithOpacity(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                   int32_t destinationStride, uint8_t opacity) const {
    BlendRows8([&](uint32_t d, uint32_t s) { return toward(d, mode(s, d), opacity); },
               [&]<class V>(V d, V s) {
                 const V w = Set1Epi16<V>(opacity);
                 return PerWordEpu8(d, s, [&](V x, V y) { return TowardEpu16(x, modeLanes(y, x), w); });
               },
               destination, destinationStride, rows, columns, Plane{source, sourceStride});
  }
  void ThroughMask(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                   int32_t sourceStride, int32_t destinationStride, int32_t maskStride) const {
    BlendRows8([&](uint32_t d, uint32_t s, uint32_t m) { return toward(d, mode(s, d), m); },
               [&]<class V>(V d, V s, V m) {
                 return PerWordEpu8(d, s, m, [&](V x, V y, V w) {
                   return TowardEpu16(x, modeLanes(y, x), w);
                 });
               },
               destination, destinationStride, rows, columns, Plane{source, sourceStride}, Plane{mask, maskStride});
  }
  // The value's low byte is the operand of every sample.
  void ValueThroughMask(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                        int32_t destinationStride, int32_t maskStride) const {
    const uint32_t x = uint8_t(value);
    BlendRows8([&](uint32_t d, uint32_t m) { return toward(d, mode(x, d), m); },
               [&]<class V>(V d, V m) {
                 return PerWordEpu8(d, Set1Epi8<V>(int8_t(x)), m, [&](V p, V y, V w) {
                   return TowardEpu16(p, modeLanes(y, p), w);
                 });
               },
               destination, destinationStride, rows, columns, Plane{mask, maskStride});
  }
};
template <class Mode, class ModeLanes, class Toward>
Weightings(Mode, ModeLanes, Toward) -> Weightings<Mode, ModeLanes, Toward>;

constexpr Weightings kScreen{Screen8, ScreenEpu16, ScreenToward8};
constexpr Weightings kHardLight{HardLight8, HardLightEpu16, Toward8};
constexpr Weightings kOverlay{Overlay8, OverlayEpu16, Toward8};

}  // namespace

namespace FENNICK_BLEND_TIER {

void ScreenPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                   int32_t destinationStride) {
  kScreen.Planes(source, destination, rows, columns, sourceStride, destinationStride);
}
void ScreenWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, uint8_t opacity) {
  kScreen.WithOpacity(source, destination, rows, columns, sourceStride, destinationStride, opacity);
}
void ScreenValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                             int32_t destinationStride, int32_t maskStride) {
  kScreen.ValueThroughMask(value, destination, mask, rows, columns, destinationStride, maskStride);
}

void HardLightPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceStride, int32_t destinationStride) {
  kHardLight.Planes(source, destination, rows, columns, sourceStride, destinationStride);
}
void HardLightWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                           int32_t sourceStride, int32_t destinationStride, uint8_t opacity) {
  kHardLight.WithOpacity(source, destination, rows, columns, sourceStride, destinationStride, opacity);
}
void HardLightThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                           int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  kHardLight.ThroughMask(source, destination, mask, rows, columns, sourceStride, destinationStride, maskStride);
}
void HardLightValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows,
                                int32_t columns, int32_t destinationStride, int32_t maskStride) {
  kHardLight.ValueThroughMask(value, destination, mask, rows, columns, destinationStride, maskStride);
}

void OverlayPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                    int32_t destinationStride) {
  kOverlay.Planes(source, destination, rows, columns, sourceStride, destinationStride);
}
void OverlayWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                         int32_t sourceStride, int32_t destinationStride, uint8_t opacity) {
  kOverlay.WithOpacity(source, destination, rows, columns, sourceStride, destinationStride, opacity);
}
void OverlayThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                         int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  kOverlay.ThroughMask(source, destination, mask, rows, columns, sourceStride, destinationStride, maskStride);
}
void OverlayValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows,
                              int32_t columns, int32_t destinationStride, int32_t maskStride) {
  kOverlay.ValueThroughMask(value, destination, mask, rows, columns, destinationStride, maskStride);
}

}  // namespace FENNICK_BLEND_TIER

}  // namespace fennick
