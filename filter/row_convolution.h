// Float row convolutions with phase kernels and 32-bit transposition
// ('filt' 193 to 197), with the exact argument lists of their slots.
#pragma once

#include <cstdint>

#include "frame/host_suites.h"

namespace fennick {

// input, output count, phase kernel (4 x W floats, 16-byte aligned), two
// values that belong to the host's routine, output.
using ConvolveRowFloat = void(const float*, uint32_t, const float*, uint32_t, uint32_t, float*);

// Each computes outputs 0 .. W * floor(N / W) - (W - 4) - 1 itself and hands the
// rest to the host's own routine of its slot; nothing at all when N < W.
void ConvolveRowFloat8(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                       uint32_t hostValue5, float* output);
void ConvolveRowFloat12(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                        uint32_t hostValue5, float* output);
void ConvolveRowFloat16(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                        uint32_t hostValue5, float* output);
void ConvolveRowFloat20(const float* input, uint32_t count, const float* kernel, uint32_t hostValue4,
                        uint32_t hostValue5, float* output);

// The host's own routines that receive the last outputs of a row.
inline constexpr HostSlot<ConvolveRowFloat> kHostConvolveRowFloat8{Suite::Filter, 193};
inline constexpr HostSlot<ConvolveRowFloat> kHostConvolveRowFloat12{Suite::Filter, 194};
inline constexpr HostSlot<ConvolveRowFloat> kHostConvolveRowFloat16{Suite::Filter, 195};
inline constexpr HostSlot<ConvolveRowFloat> kHostConvolveRowFloat20{Suite::Filter, 196};

// destination (r, k) <- source (k, r) for r < rows, k < columns; strides in bytes.
void Transpose32(void* destination, int32_t destinationStride, const void* source, int32_t sourceStride,
                 int32_t rows, int32_t columns);

}  // namespace fennick
