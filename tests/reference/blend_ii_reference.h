// Oracles of the coverage, division, screen, hard light, overlay and float
// compositing routines, written from their formulas, with the same argument
// lists as the routines.
// No include guard: included once per oracle build namespace.
#include <cstdint>

#ifndef FENNICK_REFERENCE_NAMESPACE
#define FENNICK_REFERENCE_NAMESPACE ref
#endif

namespace fennick::FENNICK_REFERENCE_NAMESPACE {

// The host's compositing record, byte by byte (81 bytes are read).
struct FloatBlendRecord {
  uint32_t format;  // 3: float samples
  uint32_t rows;
  uint32_t columns;
  uint8_t unread12[4];
  const float* source;  // null: the constant
  int32_t sourceStride;
  uint32_t sourceStep;
  float constant;
  uint8_t unread36[4];
  float* destination;
  int32_t destinationStride;
  uint32_t destinationStep;
  uint8_t unread56[8];
  const float* mask;  // null: no mask
  int32_t maskStride;
  uint32_t maskStep;
  uint8_t opacity;
};

// Coverage combination and division modes (a zero mask changes nothing in
// MixCoverageThroughMask8).
void CombineCoverageOver8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride);
void CombineCoverageOver16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns, int32_t aStride,
                           int32_t bStride);
void CombineCoverageUnder8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride);
void CombineCoverageUnder16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns, int32_t aStride,
                            int32_t bStride);
void MixCoverageThroughMask8(const uint8_t* source, uint8_t* destination, uint8_t* mask, int32_t rows,
                             int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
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
void HardLightPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceStride, int32_t destinationStride);
void HardLightWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                           int32_t sourceStride, int32_t destinationStride, uint8_t opacity);
void HardLightThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                           int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
void HardLightValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows,
                                int32_t columns, int32_t destinationStride, int32_t maskStride);
void OverlayPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                    int32_t destinationStride);
void OverlayWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                         int32_t sourceStride, int32_t destinationStride, uint8_t opacity);
void OverlayThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                         int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride);
void OverlayValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows,
                              int32_t columns, int32_t destinationStride, int32_t maskStride);

// Compositing of float planes described by a record, rounded toward zero,
// with the shortcuts and worker choice of the entries (host routines replaced
// by their effect).
void DifferenceFloat(const FloatBlendRecord* record);
void LightenFloat(const FloatBlendRecord* record);
void DarkenFloat(const FloatBlendRecord* record);
void AddFloat(const FloatBlendRecord* record);
void OverlayFloat(const FloatBlendRecord* record);
// d = (d < s) ? d : s
void MinPlanesFloat(const float* source, float* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                    int32_t destinationStride);

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
