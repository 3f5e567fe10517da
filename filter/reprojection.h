// Row reprojection through a turned, per-row widened view ('filt' 202 to 204),
// with the exact argument lists of their slots.
#pragma once

#include <cstdint>

namespace fennick {

// Output column x of row y samples source row y at
// u = cxSource + fSource * tan(atan(t / fOutput) - theta), t = (x - cxOutput) * sec((y - cy) / sy),
// interpolating linearly; columns mapped outside the source receive the
// background (8-bit: its low byte, 16-bit: its low word, float: the signed
// 32-bit value converted). Arguments 8, 10, 12 and 14 belong to the host and are
// not read. Strides in bytes.
void ReprojectRows8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t sourceWidth, int32_t outputWidth,
  int32_t sourceStride, int32_t destinationStride, int32_t unread8, uint32_t background, float unread10,
  float theta, float unread12, float cxSource, float unread14, float fSource, float cy, float cxOutput,
  float sy, float fOutput);
void ReprojectRows16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t sourceWidth, int32_t outputWidth,
  int32_t sourceStride, int32_t destinationStride, int32_t unread8, uint32_t background, float unread10,
  float theta, float unread12, float cxSource, float unread14, float fSource, float cy, float cxOutput,
  float sy, float fOutput);
void ReprojectRowsFloat(const float* source, float* destination, int32_t rows, int32_t sourceWidth, int32_t outputWidth,
  int32_t sourceStride, int32_t destinationStride, int32_t unread8, uint32_t background, float unread10,
  float theta, float unread12, float cxSource, float unread14, float fSource, float cy, float cxOutput,
  float sy, float fOutput);

}  // namespace fennick
