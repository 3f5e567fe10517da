// The blend routines installed into the 'blnd' suite, with the argument lists
// of their slots. Counts and strides are 32-bit, strides in bytes; 8-bit
// samples are 0..255 and 16-bit samples 0..32768 (full scale).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fennick {

// Plane scaling (slots 1 and 193): x = Mul8(factor, x), x = (x * factor + 16384) >> 15.
void ScalePlane8(uint8_t* plane, uint32_t rows, uint32_t columns, int32_t stride, int16_t factor);
// The 16-bit factor is unsigned because full scale, 32768, does not fit int16_t. That factor
// leaves x unchanged, as the added 16384 is shifted out; a factor of 16384 halves and rounds up: x
// = 3 gives (49152 + 16384) >> 15 = 2.
void ScalePlane16(uint16_t* plane, uint32_t rows, int32_t columns, int32_t stride, uint16_t factor);

// Products of planes.
void MultiplyInPlace8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                      int32_t destinationStride);
// The destination is one factor and receives the product. Strides count bytes, not samples: 1000
// contiguous columns make 2000.
void MultiplyInPlace16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride);
// The destination stands between the two operands, and the strides follow the same order. With
// non-const pointers a call that swaps destination and b still compiles.
void MultiplyPlanes8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows, int32_t columns,
                     int32_t aStride, int32_t destinationStride, int32_t bStride);
void MultiplyPlanes16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                      int32_t aStride, int32_t destinationStride, int32_t bStride);
void ComplementMultiply8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows, int32_t columns,
                         int32_t aStride, int32_t destinationStride, int32_t bStride);
void ComplementMultiply16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                          int32_t aStride, int32_t destinationStride, int32_t bStride);
// The destination comes last here, after both operands, and the strides are in that order too; an
// argument list written for MultiplyPlanes8 does not carry over. Each operand and the result has
// its own flag.
void MultiplyWithInversions8(const uint8_t* a, const uint8_t* b, uint8_t* destination, int32_t rows, int32_t columns,
                             int32_t aStride, int32_t bStride, int32_t destinationStride, uint8_t invertA,
                             uint8_t invertB, uint8_t invertResult);
void MultiplyWithInversions16(const uint16_t* a, const uint16_t* b, uint16_t* destination, int32_t rows,
                              int32_t columns, int32_t aStride, int32_t bStride, int32_t destinationStride,
                              uint8_t invertA, uint8_t invertB, uint8_t invertResult);

// Mixing through a mask or an opacity.
void BlendThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
// The mask is 16-bit as well, with full scale at 32768, so an 8-bit mask must be rescaled first:
// 255 merely cast is below 1 % of full scale.
void BlendThroughMask16(const uint16_t* source, uint16_t* destination, const uint16_t* mask, int32_t rows,
                        int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
// A single value takes the place of the source plane, so there is no source stride. Its int16_t is
// wider than the 0..255 of a sample.
void BlendValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                            int32_t destinationStride, int32_t maskStride);
// Shares its function type with BlendThroughMask8 and the other 8-bit routines that take source,
// destination and a read-only mask, so the compiler cannot notice if two are exchanged in a table
// of slots.
void MultiplyThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                          int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
void MultiplyThroughMask16(const uint16_t* source, uint16_t* destination, const uint16_t* mask, int32_t rows,
                           int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
// One opacity for the whole area replaces the mask plane and its stride, and comes last.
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
// Both operands are read-only and precede the destination, as in MultiplyWithInversions8 and
// unlike MultiplyPlanes8.
void SoftMinimum8(const uint8_t* a, const uint8_t* b, uint8_t* destination, int32_t rows, int32_t columns,
                  int32_t aStride, int32_t bStride, int32_t destinationStride);
void SoftMinimum16(const uint16_t* a, const uint16_t* b, uint16_t* destination, int32_t rows, int32_t columns,
                   int32_t aStride, int32_t bStride, int32_t destinationStride);
// Neither plane is const, so either may be changed: a caller that needs the old samples afterwards
// has to keep a copy.
void EraseThroughMask8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride);
void EraseThroughMask16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride);
void CopyWhereMaskHigh8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
void FillWhereMaskHigh8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                        int32_t destinationStride, int32_t maskStride);
// Mask and destination change places against FillWhereMaskHigh8, their strides with them, and the
// value moves from first to last and becomes uint8_t.
void FillWhereMaskZero8(const uint8_t* mask, uint8_t* destination, int32_t rows, int32_t columns, int32_t maskStride,
                        int32_t destinationStride, uint8_t value);
void FillWhereMaskZero16(const uint16_t* mask, uint16_t* destination, int32_t rows, int32_t columns, int32_t maskStride,
                         int32_t destinationStride, uint16_t value);

// Coverage combination and division modes. The routines that divide round
// toward zero for their duration and give the caller back its MXCSR.
void CombineCoverageOver8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride);
void CombineCoverageOver16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns, int32_t aStride,
                           int32_t bStride);
void CombineCoverageUnder8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride);
void CombineCoverageUnder16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns, int32_t aStride,
                            int32_t bStride);
// The mask is not const here, unlike in the routines above that name a mask parameter, so it must
// not be a plane that others still need unchanged.
void MixCoverageThroughMask8(const uint8_t* source, uint8_t* destination, uint8_t* mask, int32_t rows,
                             int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
// Burn divides, so a and b are not interchangeable as the factors of a product are. MXCSR belongs
// to the calling thread; if it were not given back, later float code there would go on truncating.
void ColorBurn8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows, int32_t columns,
                int32_t aStride, int32_t destinationStride, int32_t bStride);
void ColorBurn16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                 int32_t aStride, int32_t destinationStride, int32_t bStride);
void DividePlanes16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                    int32_t aStride, int32_t destinationStride, int32_t bStride);

// Screen, hard light and overlay of a source plane or a value, fully, at an
// opacity or through a mask.
void ScreenPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                   int32_t destinationStride);
void ScreenWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, uint8_t opacity);
void ScreenValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                             int32_t destinationStride, int32_t maskStride);
// Hard light chooses by the source: in the usual formula its lower half multiplies and its upper
// half screens. Source 200 over destination 50 is then 255 - 2 * 55 * 205 / 255, about 167.
void HardLightPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceStride, int32_t destinationStride);
void HardLightWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                           int32_t sourceStride, int32_t destinationStride, uint8_t opacity);
void HardLightThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                           int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
void HardLightValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows,
                                int32_t columns, int32_t destinationStride, int32_t maskStride);
// Overlay chooses by the destination instead, like hard light with the layers exchanged: in the
// usual formula source 200 over destination 50 gives 2 * 200 * 50 / 255, about 78. The argument
// order is the same in both, so one cannot stand in for the other.
void OverlayPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                    int32_t destinationStride);
void OverlayWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                         int32_t sourceStride, int32_t destinationStride, uint8_t opacity);
void OverlayThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                         int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
void OverlayValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows,
                              int32_t columns, int32_t destinationStride, int32_t maskStride);

// The host's record for compositing a float layer (81 bytes are read).
struct FloatBlendRecord {
  uint32_t format;  // 3 for 32-bit float samples; anything else does nothing
  uint32_t rows;
  uint32_t columns;
  uint32_t unused12;
  const float* source;  // null: every source sample is `constant`
  // Bytes from one row to the next, whereas sourceStep separates samples within a row: four
  // interleaved floats per pixel mean a step of 16.
  int32_t sourceStride;
  uint32_t sourceStep;  // bytes between samples of a row, 4 when contiguous
  float constant;
  uint32_t unused36;
  float* destination;
  int32_t destinationStride;
  uint32_t destinationStep;
  // This gap cannot be left to padding: without the field, mask would move from offset 64 to 56.
  // Those at 12 and 36 would be padded anyway before an 8-byte pointer.
  uint64_t unused56;
  const float* mask;  // null: no mask
  int32_t maskStride;
  uint32_t maskStep;
  // The last byte read, at offset 80. sizeof is 88 with 8-byte pointers because the struct is
  // padded to their alignment, so copying a whole struct from the host's record would reach 7
  // bytes past the 81.
  uint8_t opacity;  // 0..255
};
// Stops the build when one of these offsets shifts. A 32-bit target fails here as well, since a
// 4-byte source pointer moves constant to 28. Strides and steps are not checked directly.
static_assert(offsetof(FloatBlendRecord, source) == 16 && offsetof(FloatBlendRecord, constant) == 32 &&
              offsetof(FloatBlendRecord, destination) == 40 && offsetof(FloatBlendRecord, mask) == 64 &&
              offsetof(FloatBlendRecord, opacity) == 80);

// Compositing of float planes, rounded toward zero.
void DifferenceFloat(const FloatBlendRecord* record);
// The record is read-only but its destination points to writable floats, so one record can be
// passed to several of these routines in turn.
void LightenFloat(const FloatBlendRecord* record);
void DarkenFloat(const FloatBlendRecord* record);
void AddFloat(const FloatBlendRecord* record);
void OverlayFloat(const FloatBlendRecord* record);
// d = (d < s) ? d : s
void MinPlanesFloat(const float* source, float* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                    int32_t destinationStride);

}  // namespace fennick
