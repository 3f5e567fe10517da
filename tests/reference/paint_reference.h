// Oracles of the painting routines, written from their formulas, with the same
// argument lists as the routines. The dithered oracles read the noise table
// given to UseNoiseTable (the test registers the same table with the host).
// No include guard: included once per oracle build namespace.
#include <cstdint>

#include "fennick/pntg.h"

#ifndef FENNICK_REFERENCE_NAMESPACE
#define FENNICK_REFERENCE_NAMESPACE ref
#endif

namespace fennick {
using PlaneSetRecord = ::FennickPlaneSetRecord;  // the host's record, as the public header lays it out
}

namespace fennick::FENNICK_REFERENCE_NAMESPACE {

// The table the dithered oracles read: `period` bytes from `start`, and
// readable bytes after them for the windows that reach past the period.
void UseNoiseTable(const uint8_t* start, uint32_t period);

// D(p, n) = (round(256 * p / 255) + n) >> 8, with round(256 * p / 255) from t = 257 * p.
uint32_t DitherScale255(uint32_t p, uint32_t n);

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
void LightenColor8(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint8_t* destination,
                   int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet);
void LightenColor16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint16_t* destination,
                    int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet);
void RaiseAboveThreshold8(int32_t maskPlane, int32_t threshold, int32_t row, int32_t col, int32_t rows, int32_t width,
                          uint8_t* destination, int32_t destinationStride, int32_t value,
                          const PlaneSetRecord* planeSet);
void FadePlanes8(int32_t sourcePlane, int32_t destinationPlane, int32_t planeCount, int32_t row, int32_t col,
                 int32_t rows, int32_t width, int32_t opacity, const PlaneSetRecord* planeSet);
void FadePlanes16(int32_t sourcePlane, int32_t destinationPlane, int32_t planeCount, int32_t row, int32_t col,
                  int32_t rows, int32_t width, int32_t opacity, const PlaneSetRecord* planeSet);
void AccumulateCoverage8(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* coverage, int32_t coverageStride, const PlaneSetRecord* planeSet);
void AccumulateCoverage16(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* coverage, int32_t coverageStride, const PlaneSetRecord* planeSet);

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
