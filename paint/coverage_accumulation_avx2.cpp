// The AVX2 forms of the coverage accumulation: the bodies of
// paint/coverage_kernels.h on 256-bit vectors, with their rows.
#include "simd/avx2.h"

#include "frame/registration.h"
#include "paint/coverage_kernels.h"

namespace fennick::avx2 {

void AccumulateCoverage8(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* coverage, int32_t coverageStride, const PlaneSetRecord* planeSet) {
  AccumulateCoverage8Rows<__m256i>(maskPlane, sharePlane, row, col, rows, width, coverage, coverageStride, planeSet);
}

void AccumulateCoverage16(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* coverage, int32_t coverageStride, const PlaneSetRecord* planeSet) {
  AccumulateCoverage16Rows<__m256i>(maskPlane, sharePlane, row, col, rows, width, coverage, coverageStride, planeSet);
}

constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, AccumulateCoverage8>(kAccumulateCoverage8),
    Row<Gate::FastAVX2, AccumulateCoverage16>(kAccumulateCoverage16),
};
constinit const RoutineTable kCoverageRows{kRowList};

}  // namespace fennick::avx2
