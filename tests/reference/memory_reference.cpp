#include "reference/memory_reference.h"

#include <cstring>

namespace fennick::FENNICK_REFERENCE_NAMESPACE {
namespace {

uint8_t* ElementAt(void* start, int32_t r, int32_t stride, int32_t c, int32_t size) {
  return static_cast<uint8_t*>(start) + int64_t(r) * stride + int64_t(c) * size;
}
const uint8_t* ElementAt(const void* start, int32_t r, int32_t stride, int32_t c, int32_t size) {
  return static_cast<const uint8_t*>(start) + int64_t(r) * stride + int64_t(c) * size;
}

template <class T>
void FillElements(void* destination, int32_t rows, int32_t columns, int32_t byteStride, T value) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) std::memcpy(ElementAt(destination, r, byteStride, c, sizeof(T)), &value, sizeof(T));
}

template <class T>
bool AllEqual(const void* source, int32_t rows, int32_t columns, int32_t byteStride, T value) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      T element;
      std::memcpy(&element, ElementAt(source, r, byteStride, c, sizeof(T)), sizeof(T));
      if (element != value) return false;
    }
  return true;
}

int32_t WordStrideInBytes(int32_t stride) { return (stride >> 1) * 2; }

template <class T>
void CopyStepped(const T* source, T* destination, int32_t rows, int32_t columns, int32_t sourceRowStride,
                 int32_t destinationRowStride, int32_t sourceColumnStep, int32_t destinationColumnStep) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c)
      destination[int64_t(r) * destinationRowStride + int64_t(c) * destinationColumnStep] =
          source[int64_t(r) * sourceRowStride + int64_t(c) * sourceColumnStep];
}

}  // namespace

void FillBytes(void* destination, int32_t count, uint8_t value) { FillElements(destination, 1, count, 0, value); }
void FillByteRect(void* destination, int32_t rows, int32_t columns, int32_t stride, uint8_t value) {
  FillElements(destination, rows, columns, stride, value);
}
void FillWords(uint16_t* destination, int32_t count, uint16_t value) { FillElements(destination, 1, count, 0, value); }
void FillWordRect(uint16_t* destination, int32_t rows, int32_t columns, int32_t stride, uint16_t value) {
  FillElements(destination, rows, columns, WordStrideInBytes(stride), value);
}
void FillDwords(void* destination, int32_t count, uint32_t value) { FillElements(destination, 1, count, 0, value); }
void FillDwordRect(void* destination, int32_t rows, int32_t columns, int32_t stride, uint32_t value) {
  FillElements(destination, rows, columns, stride, value);
}

uint8_t AllBytesEqual(const void* source, int32_t count, uint8_t value) { return AllEqual(source, 1, count, 0, value); }
uint8_t AllBytesEqualRect(const void* source, int32_t rows, int32_t columns, int32_t stride, uint8_t value) {
  return AllEqual(source, rows, columns, stride, value);
}
uint8_t AllWordsEqualRect(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride, uint16_t value) {
  return AllEqual(source, rows, columns, WordStrideInBytes(stride), value);
}

int32_t UniformValue16(const uint16_t* source, int32_t rows, int32_t columns, int32_t stride) {
  if (rows < 1 || columns < 1) return 0;
  return AllEqual(source, rows, columns, WordStrideInBytes(stride), source[0]) ? int32_t(source[0]) : -1;
}

uint32_t UniformValue32(const uint32_t* source, int32_t rows, int32_t columns, int32_t stride, uint8_t* uniform) {
  const bool empty = rows < 1 || columns < 1;
  const bool same = empty || AllEqual(source, rows, columns, stride, source[0]);
  if (uniform != nullptr) *uniform = same ? 1 : 0;
  return same && !empty ? source[0] : 0;
}

void CopyRect(const void* source, void* destination, int32_t rows, int32_t rowBytes, int32_t sourceStride,
              int32_t destinationStride) {
  if (source == destination) return;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < rowBytes; ++c)
      *ElementAt(destination, r, destinationStride, c, 1) = *ElementAt(source, r, sourceStride, c, 1);
}

void CopySteppedBytes(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceRowStride, int32_t destinationRowStride, int32_t sourceColumnStep,
                      int32_t destinationColumnStep) {
  CopyStepped(source, destination, rows, columns, sourceRowStride, destinationRowStride, sourceColumnStep,
              destinationColumnStep);
}

void CopySteppedWords(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                      int32_t sourceRowStride, int32_t destinationRowStride, int32_t sourceColumnStep,
                      int32_t destinationColumnStep) {
  CopyStepped(source, destination, rows, columns, sourceRowStride, destinationRowStride, sourceColumnStep,
              destinationColumnStep);
}

void FindDifferingBounds8(const uint8_t* source, int32_t rows, int32_t columns, int32_t stride, uint8_t value,
                          uint16_t bounds[4]) {
  int32_t top = rows, left = columns, bottom = 0, right = 0;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      if (*ElementAt(source, r, stride, c, 1) == value) continue;
      if (r < top) top = r;
      if (c < left) left = c;
      if (r + 1 > bottom) bottom = r + 1;
      if (c + 1 > right) right = c + 1;
    }
  bounds[0] = uint16_t(top);
  bounds[1] = uint16_t(left);
  bounds[2] = uint16_t(bottom);
  bounds[3] = uint16_t(right);
}

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
