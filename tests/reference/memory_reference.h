// Oracles of the memory routines, written from their definitions.
// No include guard: included once per oracle build namespace.
#include <cstdint>

#ifndef FENNICK_REFERENCE_NAMESPACE
#define FENNICK_REFERENCE_NAMESPACE ref
#endif

namespace fennick::FENNICK_REFERENCE_NAMESPACE {

// Every element of the run or rectangle receives the value. Rectangle element
// (r, c) lies at start + r * stride + c * element size (16-bit: stride >> 1 elements).
void FillBytes(void* destination, int32_t count, uint8_t value);
void FillByteRect(void* destination, int32_t rows, int32_t columns, int32_t stride, uint8_t value);
void FillWords(uint16_t* destination, int32_t count, uint16_t value);
void FillWordRect(uint16_t* destination, int32_t rows, int32_t columns, int32_t stride, uint16_t value);
void FillDwords(void* destination, int32_t count, uint32_t value);
void FillDwordRect(void* destination, int32_t rows, int32_t columns, int32_t stride, uint32_t value);

// True when every element equals the value (an empty area is true).
uint8_t AllBytesEqual(const void* source, int32_t count, uint8_t value);
uint8_t AllBytesEqualRect(const void* source, int32_t rows, int32_t columns, int32_t stride, uint8_t value);
uint8_t AllWordsEqualRect(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride, uint16_t value);
// The first element when all elements equal it, else -1; 0 when empty.
int32_t UniformValue16(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride);
// The first element when all equal it, else 0; 0 and uniform when empty.
uint32_t UniformValue32(const uint32_t* source, int32_t rows, int32_t columns, int32_t stride, uint8_t* uniform);

// Destination row r <- source row r (nothing when source = destination).
void CopyRect(const void* source, void* destination, int32_t rows, int32_t rowBytes, int32_t sourceStride,
              int32_t destinationStride);
// Destination element (r, c) <- source element (r, c), element (r, c) lying at
// start + r * row stride + c * column step (in elements).
void CopySteppedBytes(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceRowStride, int32_t destinationRowStride, int32_t sourceColumnStep,
                      int32_t destinationColumnStep);
void CopySteppedWords(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceRowStride, int32_t destinationRowStride, int32_t sourceColumnStep,
                      int32_t destinationColumnStep);

// The smallest rectangle {top, left, bottom, right} (bottom and right
// exclusive) holding every byte that differs from the value; (rows, columns,
// 0, 0) when there is none.
void FindDifferingBounds8(const uint8_t* source, int32_t rows, int32_t columns, int32_t stride, uint8_t value,
                          uint16_t bounds[4]);

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
