// Adapters that call any painting routine (or oracle) from one uniform set of
// arguments. Shared by the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <functional>

#include "paint/paint_slots.h"
#include "reliability/argument_words.h"

namespace fennick::test {

inline constexpr int kMaxDestinations = 4;

struct PaintArgs {
  int32_t maskPlane = 0;
  int32_t sourcePlane = 0;       // also the share plane of coverage accumulation
  int32_t destinationPlane = 0;  // fading
  int32_t planeCount = 0;        // fading
  int32_t row = 0, col = 0, rows = 0, width = 0;
  uint8_t* destinations[kMaxDestinations] = {};  // also the coverage plane
  int32_t stride = 0;
  int32_t values[kMaxDestinations] = {};
  uint16_t opacity = 0;  // fading: the opacity argument's low 16 bits, sign-extended
  uint32_t threshold = 0;
  const PlaneSetRecord* planeSet = nullptr;
};

// Also calls any routine of the bound one's signature, or gives its argument
// words for the caller-state wrapper, from the same arguments.
using PaintInvoke = UniformInvoke<const PaintArgs&>;

template <class T>
inline T* Destination(const PaintArgs& a, int k) {
  return reinterpret_cast<T*>(a.destinations[k]);
}

using R = const PlaneSetRecord*;
using I = int32_t;

// One adapter per argument shape (each hands `call` the routine's arguments);
// T is the sample type.
template <class T>
PaintInvoke Bind(void (*f)(I, I, I, I, I, T*, I, I, uint16_t, R)) {  // colour with opacity
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, a.row, a.col, a.rows, a.width, Destination<T>(a, 0), a.stride, a.values[0], a.opacity,
         a.planeSet);
  });
}
template <class T>
PaintInvoke Bind(void (*f)(I, I, I, I, I, T*, T*, T*, I, I, I, I, uint16_t, R)) {
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, a.row, a.col, a.rows, a.width, Destination<T>(a, 0), Destination<T>(a, 1), Destination<T>(a, 2),
      a.stride, a.values[0], a.values[1], a.values[2], a.opacity, a.planeSet);
  });
}
template <class T>
PaintInvoke Bind(void (*f)(I, I, I, I, I, T*, T*, T*, T*, I, I, I, I, I, uint16_t, R)) {
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, a.row, a.col, a.rows, a.width, Destination<T>(a, 0), Destination<T>(a, 1), Destination<T>(a, 2),
      Destination<T>(a, 3), a.stride, a.values[0], a.values[1], a.values[2], a.values[3], a.opacity, a.planeSet);
  });
}
template <class T>
PaintInvoke Bind(void (*f)(I, I, I, I, I, T*, I, I, R)) {  // colour, lighten
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, a.row, a.col, a.rows, a.width, Destination<T>(a, 0), a.stride, a.values[0], a.planeSet);
  });
}
template <class T>
PaintInvoke Bind(void (*f)(I, I, I, I, I, T*, T*, T*, I, I, I, I, R)) {
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, a.row, a.col, a.rows, a.width, Destination<T>(a, 0), Destination<T>(a, 1), Destination<T>(a, 2),
      a.stride, a.values[0], a.values[1], a.values[2], a.planeSet);
  });
}
template <class T>
PaintInvoke Bind(void (*f)(I, I, I, I, I, T*, T*, T*, T*, I, I, I, I, I, R)) {
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, a.row, a.col, a.rows, a.width, Destination<T>(a, 0), Destination<T>(a, 1), Destination<T>(a, 2),
      Destination<T>(a, 3), a.stride, a.values[0], a.values[1], a.values[2], a.values[3], a.planeSet);
  });
}
template <class T, class H>
PaintInvoke Bind(void (*f)(I, H, I, I, I, I, T*, I, I, R)) {  // fill above threshold, raise
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, H(a.threshold), a.row, a.col, a.rows, a.width, Destination<T>(a, 0), a.stride, a.values[0],
      a.planeSet);
  });
}
template <class T, class H>
PaintInvoke Bind(void (*f)(I, H, I, I, I, I, T*, T*, T*, I, I, I, I, R)) {
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, H(a.threshold), a.row, a.col, a.rows, a.width, Destination<T>(a, 0), Destination<T>(a, 1),
      Destination<T>(a, 2), a.stride, a.values[0], a.values[1], a.values[2], a.planeSet);
  });
}
template <class T, class H>
PaintInvoke Bind(void (*f)(I, H, I, I, I, I, T*, T*, T*, T*, I, I, I, I, I, R)) {
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, H(a.threshold), a.row, a.col, a.rows, a.width, Destination<T>(a, 0), Destination<T>(a, 1),
      Destination<T>(a, 2), Destination<T>(a, 3), a.stride, a.values[0], a.values[1], a.values[2], a.values[3],
      a.planeSet);
  });
}
template <class T>
PaintInvoke Bind(void (*f)(I, I, I, I, I, I, T*, I, uint16_t, R)) {  // source with opacity
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, a.sourcePlane, a.row, a.col, a.rows, a.width, Destination<T>(a, 0), a.stride, a.opacity,
      a.planeSet);
  });
}
template <class T>
PaintInvoke Bind(void (*f)(I, I, I, I, I, I, T*, T*, T*, I, uint16_t, R)) {
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, a.sourcePlane, a.row, a.col, a.rows, a.width, Destination<T>(a, 0), Destination<T>(a, 1),
      Destination<T>(a, 2), a.stride, a.opacity, a.planeSet);
  });
}
template <class T>
PaintInvoke Bind(void (*f)(I, I, I, I, I, I, T*, T*, T*, T*, I, uint16_t, R)) {
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, a.sourcePlane, a.row, a.col, a.rows, a.width, Destination<T>(a, 0), Destination<T>(a, 1),
      Destination<T>(a, 2), Destination<T>(a, 3), a.stride, a.opacity, a.planeSet);
  });
}
template <class T>
PaintInvoke Bind(void (*f)(I, I, I, I, I, I, T*, I, R)) {  // source, coverage accumulation
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, a.sourcePlane, a.row, a.col, a.rows, a.width, Destination<T>(a, 0), a.stride, a.planeSet);
  });
}
template <class T>
PaintInvoke Bind(void (*f)(I, I, I, I, I, I, T*, T*, T*, I, R)) {
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, a.sourcePlane, a.row, a.col, a.rows, a.width, Destination<T>(a, 0), Destination<T>(a, 1),
      Destination<T>(a, 2), a.stride, a.planeSet);
  });
}
template <class T>
PaintInvoke Bind(void (*f)(I, I, I, I, I, I, T*, T*, T*, T*, I, R)) {
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.maskPlane, a.sourcePlane, a.row, a.col, a.rows, a.width, Destination<T>(a, 0), Destination<T>(a, 1),
      Destination<T>(a, 2), Destination<T>(a, 3), a.stride, a.planeSet);
  });
}
inline PaintInvoke Bind(void (*f)(I, I, I, I, I, I, I, I, R)) {  // fading
  return PaintInvoke::Of(f, [](auto call, const PaintArgs& a) {
    call(a.sourcePlane, a.destinationPlane, a.planeCount, a.row, a.col, a.rows, a.width, int16_t(a.opacity),
      a.planeSet);
  });
}

}  // namespace fennick::test
