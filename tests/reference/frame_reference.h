// Oracles of the shared arithmetic, written from the formulas.
// No include guard: included once per oracle build namespace.
#include <cstdint>

#ifndef FENNICK_REFERENCE_NAMESPACE
#define FENNICK_REFERENCE_NAMESPACE ref
#endif

namespace fennick::FENNICK_REFERENCE_NAMESPACE {

// a * b / 255 rounded to nearest (no ties occur for 8-bit operands).
uint8_t Mul8(uint32_t a, uint32_t b);
// (a * b + 16384) >> 15 in unsigned 32-bit arithmetic.
uint16_t Mul16(uint32_t a, uint32_t b);

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
