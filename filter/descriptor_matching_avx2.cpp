// Masked descriptor distances and matching in 256-bit vectors. The plain
// distance of one pair keeps its SSE2 form: with the held descriptor built
// for one comparison only, the 256-bit form measured slower.
// The vocabulary first: the shared body is written in it.
#include "simd/avx2.h"

#include "filter/descriptor_matching.h"
#include "frame/registration.h"

namespace fennick::avx2 {

uint16_t MaskedBlockDistance128(const uint8_t* a, const uint8_t* b, const uint8_t* mask) {
  return MaskedBlockDistance<__m256i>(a, b, mask);
}
uint32_t MatchDescriptors128(const uint8_t* first, uint32_t firstCount, const uint8_t* second, uint32_t secondCount,
                             uint32_t* flags, MatchList* list, float ratio) {
  return MatchDescriptors<__m256i>(first, firstCount, second, secondCount, flags, list, ratio);
}

// Stored after the SSE4.1 rows of the filter subsystem.
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, MaskedBlockDistance128>(kMaskedBlockDistance128),
    Row<Gate::FastAVX2, MatchDescriptors128>(kMatchDescriptors128),
};
constinit const RoutineTable kDescriptorMatchingRows{kRowList};

}  // namespace fennick::avx2
