// The blend routines installed into the 'blnd' suite, with the argument lists
// of their slots. Counts and strides are 32-bit, strides in bytes; 8-bit
// samples are 0..255 and 16-bit samples 0..32768 (full scale).
#pragma once

#include <cstdint>

namespace fennick {

// Plane scaling (slots 1 and 193): x = Mul8(factor, x), x = (x * factor + 16384) >> 15.
void ScalePlane8(uint8_t* plane, uint32_t rows, uint32_t columns, int32_t stride, int16_t factor);
void ScalePlane16(uint16_t* plane, uint32_t rows, int32_t columns, int32_t stride, uint16_t factor);

// Products of planes.
void MultiplyInPlace8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                      int32_t destinationStride);
void MultiplyInPlace16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride);
void MultiplyPlanes8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows, int32_t columns,
                     int32_t aStride, int32_t destinationStride, int32_t bStride);
void MultiplyPlanes16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                      int32_t aStride, int32_t destinationStride, int32_t bStride);
void ComplementMultiply8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows, int32_t columns,
                         int32_t aStride, int32_t destinationStride, int32_t bStride);
void ComplementMultiply16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                          int32_t aStride, int32_t destinationStride, int32_t bStride);
void MultiplyWithInversions8(const uint8_t* a, const uint8_t* b, uint8_t* destination, int32_t rows, int32_t columns,
                             int32_t aStride, int32_t bStride, int32_t destinationStride, uint8_t invertA,
                             uint8_t invertB, uint8_t invertResult);
void MultiplyWithInversions16(const uint16_t* a, const uint16_t* b, uint16_t* destination, int32_t rows,
                              int32_t columns, int32_t aStride, int32_t bStride, int32_t destinationStride,
                              uint8_t invertA, uint8_t invertB, uint8_t invertResult);

// Mixing through a mask or an opacity.
void BlendThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
void BlendThroughMask16(const uint16_t* source, uint16_t* destination, const uint16_t* mask, int32_t rows,
                        int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
void BlendValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                            int32_t destinationStride, int32_t maskStride);
void MultiplyThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                          int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
void MultiplyThroughMask16(const uint16_t* source, uint16_t* destination, const uint16_t* mask, int32_t rows,
                           int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
void MultiplyWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                          int32_t sourceStride, int32_t destinationStride, uint8_t opacity);
void DarkenThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
void DarkenValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                             int32_t destinationStride, int32_t maskStride);
void LightenThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                         int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
void LightenValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                              int32_t destinationStride, int32_t maskStride);

// Mask combination and masked fills.
void MaxPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                int32_t destinationStride);
void MinPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                int32_t destinationStride);
void SoftMinimum8(const uint8_t* a, const uint8_t* b, uint8_t* destination, int32_t rows, int32_t columns,
                  int32_t aStride, int32_t bStride, int32_t destinationStride);
void SoftMinimum16(const uint16_t* a, const uint16_t* b, uint16_t* destination, int32_t rows, int32_t columns,
                   int32_t aStride, int32_t bStride, int32_t destinationStride);
void EraseThroughMask8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride);
void EraseThroughMask16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride);
void CopyWhereMaskHigh8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
void FillWhereMaskHigh8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                        int32_t destinationStride, int32_t maskStride);
void FillWhereMaskZero8(const uint8_t* mask, uint8_t* destination, int32_t rows, int32_t columns, int32_t maskStride,
                        int32_t destinationStride, uint8_t value);
void FillWhereMaskZero16(const uint16_t* mask, uint16_t* destination, int32_t rows, int32_t columns, int32_t maskStride,
                         int32_t destinationStride, uint16_t value);

}  // namespace fennick
