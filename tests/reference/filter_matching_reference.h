// Oracles of the descriptor matching, float row convolution, transposition,
// range-weighted mean and row reprojection routines, from their definitions.
// No include guard: included once per oracle build namespace.
#include <cstdint>

#ifndef FENNICK_REFERENCE_NAMESPACE
#define FENNICK_REFERENCE_NAMESPACE ref
#endif

namespace fennick::FENNICK_REFERENCE_NAMESPACE {

// Sum over 128 bytes of |a - b|.
uint16_t BlockDistance128(const uint8_t* a, const uint8_t* b);
// Sum over 128 bytes of |x - y| with x = max(a - b, 0) without the bits set in
// the mask and y = max(b - a, 0) without the bits clear in it.
uint16_t MaskedBlockDistance128(const uint8_t* a, const uint8_t* b, const uint8_t* mask);

// The matcher step by step; record k goes to firstIndex[k], secondIndex[k],
// score[k] (room for the smaller count, or 1). Returns the number of records.
uint32_t MatchDescriptors128(const uint8_t* first, uint32_t firstCount, const uint8_t* second, uint32_t secondCount,
                             uint32_t* flags, float ratio, int64_t* firstIndex, int64_t* secondIndex, float* score);

// The outputs a window-W row convolution computes itself (lanes of each
// vector in pairs, then (lane 0 + lane 2) + (lane 1 + lane 3)); returns how
// many that is (0 when count < W).
uint32_t ConvolveRowFloat(int32_t window, const float* input, uint32_t count, const float* kernel, float* output);

// destination (r, k) <- source (k, r); strides in bytes.
void Transpose32(void* destination, int32_t destinationStride, const void* source, int32_t sourceStride,
                 int32_t rows, int32_t columns);

// The range-weighted mean with radius R and range t (weights: address of
// Wt[0] of Wt[-255 .. 255]); R = 0 copies the block.
void RangeWeightedMean8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, int32_t radius, int32_t range,
                        const float* weights);

// Row reprojection (background: the value as each depth takes it).
void ReprojectRows8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t sourceWidth,
                    int32_t outputWidth, int32_t sourceStride, int32_t destinationStride, uint32_t background,
                    float theta, float cxSource, float fSource, float cy, float cxOutput, float sy, float fOutput);
void ReprojectRows16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t sourceWidth,
                     int32_t outputWidth, int32_t sourceStride, int32_t destinationStride, uint32_t background,
                     float theta, float cxSource, float fSource, float cy, float cxOutput, float sy, float fOutput);
void ReprojectRowsFloat(const float* source, float* destination, int32_t rows, int32_t sourceWidth,
                        int32_t outputWidth, int32_t sourceStride, int32_t destinationStride, uint32_t background,
                        float theta, float cxSource, float fSource, float cy, float cxOutput, float sy,
                        float fOutput);

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
