// The AVX2 forms of the selection-mask routines: the bodies of
// select/selection_kernels.h on 256-bit vectors, with their rows.
#include "simd/avx2.h"

#include "frame/registration.h"
#include "select/selection_kernels.h"

namespace fennick::avx2 {

uint16_t ClassifyMask8(const uint8_t* mask, int32_t rows, int32_t columns, int32_t stride) {
  return ClassifyMask8Rows<__m256i>(mask, rows, columns, stride);
}

uint16_t ClassifyMask16(const uint16_t* mask, int32_t rows, int32_t columns, int32_t stride) {
  return ClassifyMask16Rows<__m256i>(mask, rows, columns, stride);
}

void PropagateLabels8(uint8_t* distances, uint8_t* labels, int32_t lines, int32_t positions, int32_t lineStep,
                      int32_t positionStep) {
  PropagateLabels<__m256i, ByteLanes>(distances, labels, lines, positions, lineStep, positionStep);
}

void PropagateLabels16(uint16_t* distances, uint16_t* labels, int32_t lines, int32_t positions, int32_t lineStep,
                       int32_t positionStep) {
  PropagateLabels<__m256i, WordLanes>(distances, labels, lines, positions, lineStep, positionStep);
}

void DilateMarksVertically(uint8_t* plane, int32_t rows, int32_t columns, int32_t stride) {
  DilateMarks<__m256i>(plane, rows, columns, stride);
}

constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, PropagateLabels8>(kPropagateLabels8),
    Row<Gate::FastAVX2, PropagateLabels16>(kPropagateLabels16),
    Row<Gate::FastAVX2, ClassifyMask8>(kClassifyMask8),
    Row<Gate::FastAVX2, ClassifyMask16>(kClassifyMask16),
    Row<Gate::FastAVX2, DilateMarksVertically>(kDilateMarksVertically),
};
constinit const RoutineTable kSelectionMaskRows{kRowList};

}  // namespace fennick::avx2
