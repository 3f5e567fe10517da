#include "reference/frame_reference.h"

namespace fennick::FENNICK_REFERENCE_NAMESPACE {

uint8_t Mul8(uint32_t a, uint32_t b) {
  // Nearest integer to a * b / 255: floor((2ab + 255) / 510).
  return uint8_t((2 * a * b + 255) / 510);
}

uint16_t Mul16(uint32_t a, uint32_t b) { return uint16_t((a * b + 16384u) >> 15); }

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
