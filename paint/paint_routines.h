// The painting routines installed into the 'pntg' suite, with the argument
// lists of their slots. Mask, source and share planes belong to a host plane
// set; destinations and coverage planes come with their own byte stride.
// Integer arguments are 32-bit signed unless declared otherwise; 8-bit samples
// are 0..255, 16-bit samples 0..32768 (full scale).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fennick {

// The host's description of equally sized planes stacked in memory. Only the
// base (byte 0), the row stride (byte 16) and the plane stride (byte 24) are
// read, byte by byte, so the record needs no alignment and may end at byte 28.
// Sample (p, y, x) lies at base + p * planeStride + y * rowStride + x * size.
struct PlaneSetRecord {
  uint8_t* base;
  uint8_t unread8[8];
  int32_t rowStride;
  uint8_t unread20[4];
  uint32_t planeStride;
};
inline constexpr size_t kPlaneSetBaseOffset = 0;
inline constexpr size_t kPlaneSetRowStrideOffset = 16;
inline constexpr size_t kPlaneSetPlaneStrideOffset = 24;
inline constexpr size_t kPlaneSetBytesRead = 28;
static_assert(offsetof(PlaneSetRecord, base) == kPlaneSetBaseOffset);
static_assert(offsetof(PlaneSetRecord, rowStride) == kPlaneSetRowStrideOffset);
static_assert(offsetof(PlaneSetRecord, planeStride) == kPlaneSetPlaneStrideOffset);

// --- masked painting ('pntg' 10/28/29, 61/62/63, 4/26/27, 55/56/57, 7/24/25,
// 58/59/60, 13/36/37, 87/88/89, 17/34/35, 84/85/86). The 8-bit routines round
// with host noise, the 16-bit ones arithmetically; the multi-plane forms paint
// each destination in turn (source plane sourcePlane + i for destination i).
// Value and opacity arguments of 8-bit routines are used by their low byte.

void PaintColorOpacity8(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                        uint8_t* destination, int32_t destinationStride, int32_t value, uint16_t opacity,
                        const PlaneSetRecord* planeSet);
void PaintColorOpacity8Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                               uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                               int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                               uint16_t opacity, const PlaneSetRecord* planeSet);
void PaintColorOpacity8Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                               uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                               uint8_t* destination3, int32_t destinationStride, int32_t value0, int32_t value1,
                               int32_t value2, int32_t value3, uint16_t opacity, const PlaneSetRecord* planeSet);
void PaintColorOpacity16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                         uint16_t* destination, int32_t destinationStride, int32_t value, uint16_t opacity,
                         const PlaneSetRecord* planeSet);
void PaintColorOpacity16Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                                uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                                int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                                uint16_t opacity, const PlaneSetRecord* planeSet);
void PaintColorOpacity16Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                                uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                                uint16_t* destination3, int32_t destinationStride, int32_t value0, int32_t value1,
                                int32_t value2, int32_t value3, uint16_t opacity, const PlaneSetRecord* planeSet);

void PaintColor8(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint8_t* destination,
                 int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet);
void PaintColor8Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                        uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                        int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                        const PlaneSetRecord* planeSet);
void PaintColor8Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                        uint8_t* destination0, uint8_t* destination1, uint8_t* destination2, uint8_t* destination3,
                        int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2, int32_t value3,
                        const PlaneSetRecord* planeSet);
void PaintColor16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint16_t* destination,
                  int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet);
void PaintColor16Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                         uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                         int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                         const PlaneSetRecord* planeSet);
void PaintColor16Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                         uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                         uint16_t* destination3, int32_t destinationStride, int32_t value0, int32_t value1,
                         int32_t value2, int32_t value3, const PlaneSetRecord* planeSet);

void FillAboveThreshold8(int32_t maskPlane, uint8_t threshold, int32_t row, int32_t col, int32_t rows, int32_t width,
                         uint8_t* destination, int32_t destinationStride, int32_t value,
                         const PlaneSetRecord* planeSet);
void FillAboveThreshold8Planes3(int32_t maskPlane, uint8_t threshold, int32_t row, int32_t col, int32_t rows,
                                int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                                int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                                const PlaneSetRecord* planeSet);
void FillAboveThreshold8Planes4(int32_t maskPlane, uint8_t threshold, int32_t row, int32_t col, int32_t rows,
                                int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                                uint8_t* destination3, int32_t destinationStride, int32_t value0, int32_t value1,
                                int32_t value2, int32_t value3, const PlaneSetRecord* planeSet);
void FillAboveThreshold16(int32_t maskPlane, uint16_t threshold, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* destination, int32_t destinationStride, int32_t value,
                          const PlaneSetRecord* planeSet);
void FillAboveThreshold16Planes3(int32_t maskPlane, uint16_t threshold, int32_t row, int32_t col, int32_t rows,
                                 int32_t width, uint16_t* destination0, uint16_t* destination1,
                                 uint16_t* destination2, int32_t destinationStride, int32_t value0, int32_t value1,
                                 int32_t value2, const PlaneSetRecord* planeSet);
void FillAboveThreshold16Planes4(int32_t maskPlane, uint16_t threshold, int32_t row, int32_t col, int32_t rows,
                                 int32_t width, uint16_t* destination0, uint16_t* destination1,
                                 uint16_t* destination2, uint16_t* destination3, int32_t destinationStride,
                                 int32_t value0, int32_t value1, int32_t value2, int32_t value3,
                                 const PlaneSetRecord* planeSet);

void PaintSourceOpacity8(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* destination, int32_t destinationStride, uint16_t opacity,
                         const PlaneSetRecord* planeSet);
void PaintSourceOpacity8Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                                int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                                int32_t destinationStride, uint16_t opacity, const PlaneSetRecord* planeSet);
void PaintSourceOpacity8Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                                int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                                uint8_t* destination3, int32_t destinationStride, uint16_t opacity,
                                const PlaneSetRecord* planeSet);
void PaintSourceOpacity16(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* destination, int32_t destinationStride, uint16_t opacity,
                          const PlaneSetRecord* planeSet);
void PaintSourceOpacity16Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                                 int32_t width, uint16_t* destination0, uint16_t* destination1,
                                 uint16_t* destination2, int32_t destinationStride, uint16_t opacity,
                                 const PlaneSetRecord* planeSet);
void PaintSourceOpacity16Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                                 int32_t width, uint16_t* destination0, uint16_t* destination1,
                                 uint16_t* destination2, uint16_t* destination3, int32_t destinationStride,
                                 uint16_t opacity, const PlaneSetRecord* planeSet);

void PaintSource8(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                  uint8_t* destination, int32_t destinationStride, const PlaneSetRecord* planeSet);
void PaintSource8Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                         int32_t destinationStride, const PlaneSetRecord* planeSet);
void PaintSource8Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                         uint8_t* destination3, int32_t destinationStride, const PlaneSetRecord* planeSet);
void PaintSource16(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                   uint16_t* destination, int32_t destinationStride, const PlaneSetRecord* planeSet);
void PaintSource16Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                          int32_t destinationStride, const PlaneSetRecord* planeSet);
void PaintSource16Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                          uint16_t* destination3, int32_t destinationStride, const PlaneSetRecord* planeSet);

// --- lightening, raising and fading ('pntg' 5, 81, 9, 18, 92) ---------------

void LightenColor8(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint8_t* destination,
                   int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet);
void LightenColor16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint16_t* destination,
                    int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet);
void RaiseAboveThreshold8(int32_t maskPlane, int32_t threshold, int32_t row, int32_t col, int32_t rows, int32_t width,
                          uint8_t* destination, int32_t destinationStride, int32_t value,
                          const PlaneSetRecord* planeSet);
// Plane destinationPlane + i fades toward plane sourcePlane + i, i < planeCount.
void FadePlanes8(int32_t sourcePlane, int32_t destinationPlane, int32_t planeCount, int32_t row, int32_t col,
                 int32_t rows, int32_t width, int32_t opacity, const PlaneSetRecord* planeSet);
void FadePlanes16(int32_t sourcePlane, int32_t destinationPlane, int32_t planeCount, int32_t row, int32_t col,
                  int32_t rows, int32_t width, int32_t opacity, const PlaneSetRecord* planeSet);

// --- coverage accumulation ('pntg' 38, 79): the union of mask and coverage,
// and the mask's share of it in the share plane of the plane set.

void AccumulateCoverage8(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* coverage, int32_t coverageStride, const PlaneSetRecord* planeSet);
void AccumulateCoverage16(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* coverage, int32_t coverageStride, const PlaneSetRecord* planeSet);

}  // namespace fennick
