// Pieces shared by the selection routine tests.
#pragma once

#include <cstdint>
#include <cstring>

#include "frame/host_suites.h"
#include "support/sweep.h"

namespace fennick::test {

inline constexpr uint32_t kSele = FourCharCode("sele");

inline uint64_t Word(const void* address) { return uint64_t(reinterpret_cast<uintptr_t>(address)); }

// Element (r, c) of a plane of 8-bit or 16-bit samples, as an unsigned value.
inline uint32_t Sample(TestPlane& plane, int32_t r, int32_t c) {
  return plane.ElementSize() == 1 ? plane.At<uint8_t>(r, c) : plane.At<uint16_t>(r, c);
}
inline void SetSample(TestPlane& plane, int32_t r, int32_t c, uint32_t value) {
  if (plane.ElementSize() == 1) {
    plane.At<uint8_t>(r, c) = uint8_t(value);
  } else {
    plane.At<uint16_t>(r, c) = uint16_t(value);
  }
}

}  // namespace fennick::test
