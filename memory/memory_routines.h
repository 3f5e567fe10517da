// The routines the memory subsystem installs into the host's 'memo' suite,
// with the exact argument lists of their slots.
#pragma once

#include <cstdint>

#include "memory/memory_slots.h"

namespace fennick {

// Fills ('memo' 3, 4, 65, 66, 136; AVX forms 3, 4, 136 and 137).
void FillBytes(void* destination, int32_t count, uint8_t value);
void FillByteRect(void* destination, int32_t rows, int32_t columns, int32_t stride, uint8_t value);
void FillWords(uint16_t* destination, int32_t count, uint16_t value);
void FillWordRect(uint16_t* destination, int32_t rows, int32_t columns, int32_t stride, uint16_t value);
void FillDwords(void* destination, int32_t count, uint32_t value);
void FillBytesAVX(void* destination, int32_t count, uint8_t value);
void FillByteRectAVX(void* destination, int32_t rows, int32_t columns, int32_t stride, uint8_t value);
void FillDwordsAVX(void* destination, int32_t count, uint32_t value);
void FillDwordRect(void* destination, int32_t rows, int32_t columns, int32_t stride, uint32_t value);

// Uniformity tests ('memo' 17, 18, 102, 83; AVX 135). Strides are in bytes.
uint8_t AllBytesEqual(const void* source, int32_t count, uint8_t value);
uint8_t AllBytesEqualRect(const void* source, int32_t rows, int32_t columns, int32_t stride, uint8_t value);
uint8_t AllWordsEqualRect(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride, uint16_t value);
// The common value 0..65535, -1 when elements differ, 0 when empty.
int32_t UniformValue16(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride);
// The common value (0 when elements differ or the rectangle is empty); *uniform
// receives 1 or 0 unless `uniform` is null.
uint32_t UniformValue32(const uint32_t* source, int32_t rows, int32_t columns, int32_t stride, uint8_t* uniform);

// Copies ('memo' 1, SSSE3 form 1, 11, 67).
void CopyRect(const void* source, void* destination, int32_t rows, int32_t rowBytes, int32_t sourceStride,
              int32_t destinationStride);
void CopyRectSSSE3(const void* source, void* destination, int32_t rows, int32_t rowBytes, int32_t sourceStride,
                   int32_t destinationStride);
// destination (r, c) <- source (r, c); strides and steps in elements.
void CopySteppedBytes(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceRowStride, int32_t destinationRowStride, int32_t sourceColumnStep,
                      int32_t destinationColumnStep);
void CopySteppedWords(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceRowStride, int32_t destinationRowStride, int32_t sourceColumnStep,
                      int32_t destinationColumnStep);

// Bounds of the bytes that differ from `value` ('memo' 36). Returns `bounds`;
// writes nothing when it is null.
DifferingBounds* FindDifferingBounds8(const uint8_t* source, int32_t rows, int32_t columns, int32_t stride,
                                      uint8_t value, DifferingBounds* bounds);

}  // namespace fennick
