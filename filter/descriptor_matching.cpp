// Descriptor distances and matching in 128-bit vectors.
// The vocabulary first: the shared body is written in it.
#include "simd/sse2.h"

#include "filter/descriptor_matching.h"

// The vector types lose their may_alias attribute as template arguments.
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace fennick::sse2 {

uint16_t BlockDistance128(const uint8_t* a, const uint8_t* b) {
  return uint16_t(HeldDescriptor<__m128i>(a).Distance<true>(b));
}
uint16_t MaskedBlockDistance128(const uint8_t* a, const uint8_t* b, const uint8_t* mask) {
  return MaskedBlockDistance<__m128i>(a, b, mask);
}
uint32_t MatchDescriptors128(const uint8_t* first, uint32_t firstCount, const uint8_t* second, uint32_t secondCount,
                             uint32_t* flags, MatchList* list, float ratio) {
  return MatchDescriptors<__m128i>(first, firstCount, second, secondCount, flags, list, ratio);
}

}  // namespace fennick::sse2
