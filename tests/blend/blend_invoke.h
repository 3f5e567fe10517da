// Adapters that call any blend routine (or oracle) from one uniform form:
// planes in the order of its address arguments, their byte strides, rows,
// columns and one scalar parameter (value, factor or opacity, or three flag
// bytes low byte first). Shared by the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <functional>

#include "reliability/argument_words.h"

namespace fennick::test {

// Also calls any routine of the bound one's signature, or gives its argument
// words for the caller-state wrapper, from the same uniform arguments.
using BlendInvoke = UniformInvoke<uint8_t* const* /*planes*/, const int32_t* /*strides*/, int32_t /*rows*/,
                                  int32_t /*columns*/, uint32_t /*parameter*/>;

template <class T>
inline T* As(uint8_t* p) {
  return reinterpret_cast<T*>(p);
}

// One adapter per argument shape (each hands `call` the routine's arguments);
// P stands for a sample pointer type.
template <class P, class C, class F>
BlendInvoke Bind(void (*f)(P*, uint32_t, C, int32_t, F)) {
  return BlendInvoke::Of(f, [](auto call, uint8_t* const* p, const int32_t* s, int32_t rows, int32_t columns,
                               uint32_t parameter) {
    call(As<P>(p[0]), uint32_t(rows), C(columns), s[0], F(parameter));
  });
}
template <class P0, class P1>
BlendInvoke Bind(void (*f)(P0*, P1*, int32_t, int32_t, int32_t, int32_t)) {
  return BlendInvoke::Of(f, [](auto call, uint8_t* const* p, const int32_t* s, int32_t rows, int32_t columns,
                               uint32_t) {
    call(As<P0>(p[0]), As<P1>(p[1]), rows, columns, s[0], s[1]);
  });
}
template <class P0, class P1, class V>
BlendInvoke Bind(void (*f)(P0*, P1*, int32_t, int32_t, int32_t, int32_t, V)) {
  return BlendInvoke::Of(f, [](auto call, uint8_t* const* p, const int32_t* s, int32_t rows, int32_t columns,
                               uint32_t parameter) {
    call(As<P0>(p[0]), As<P1>(p[1]), rows, columns, s[0], s[1], V(parameter));
  });
}
template <class P0, class P1>
BlendInvoke Bind(void (*f)(int16_t, P0*, P1*, int32_t, int32_t, int32_t, int32_t)) {
  return BlendInvoke::Of(f, [](auto call, uint8_t* const* p, const int32_t* s, int32_t rows, int32_t columns,
                               uint32_t parameter) {
    call(int16_t(parameter), As<P0>(p[0]), As<P1>(p[1]), rows, columns, s[0], s[1]);
  });
}
template <class P0, class P1, class P2>
BlendInvoke Bind(void (*f)(P0*, P1*, P2*, int32_t, int32_t, int32_t, int32_t, int32_t)) {
  return BlendInvoke::Of(f, [](auto call, uint8_t* const* p, const int32_t* s, int32_t rows, int32_t columns,
                               uint32_t) {
    call(As<P0>(p[0]), As<P1>(p[1]), As<P2>(p[2]), rows, columns, s[0], s[1], s[2]);
  });
}
template <class P0, class P1, class P2>
BlendInvoke Bind(void (*f)(P0*, P1*, P2*, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t, uint8_t, uint8_t)) {
  return BlendInvoke::Of(f, [](auto call, uint8_t* const* p, const int32_t* s, int32_t rows, int32_t columns,
                               uint32_t parameter) {
    call(As<P0>(p[0]), As<P1>(p[1]), As<P2>(p[2]), rows, columns, s[0], s[1], s[2], uint8_t(parameter),
      uint8_t(parameter >> 8), uint8_t(parameter >> 16));
  });
}

}  // namespace fennick::test
