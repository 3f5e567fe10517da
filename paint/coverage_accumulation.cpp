// Merging a mask into a coverage plane as the union of the two coverages, and
// recording the mask's share of the new coverage in a share plane (the bodies
// in paint/coverage_kernels.h), at 128 bits. The vector bodies divide in single
// precision with rounding toward zero; the caller's floating-point control
// register is restored before returning.
#include "paint/coverage_kernels.h"

namespace fennick::sse2 {

void AccumulateCoverage8(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* coverage, int32_t coverageStride, const PlaneSetRecord* planeSet) {
  AccumulateCoverage8Rows<__m128i>(maskPlane, sharePlane, row, col, rows, width, coverage, coverageStride, planeSet);
}

void AccumulateCoverage16(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* coverage, int32_t coverageStride, const PlaneSetRecord* planeSet) {
  AccumulateCoverage16Rows<__m128i>(maskPlane, sharePlane, row, col, rows, width, coverage, coverageStride, planeSet);
}

}  // namespace fennick::sse2
