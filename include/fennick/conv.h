/* Fennick Routines: the 'conv' suite (depth conversions). */
#ifndef FENNICK_CONV_H
#define FENNICK_CONV_H

#include "fennick/fennick_base.h"

#define FENNICK_CONV_CODE FENNICK_FOUR_CHAR_CODE('c', 'o', 'n', 'v')
#define FENNICK_CONV_VERSION 12
#define FENNICK_CONV_MINIMUM_REVISION 15
/* The plug-in copies this many slots of the table at start-up; the host's table holds at least as many. */
#define FENNICK_CONV_COPIED_SLOTS 79

/* Planes as in 'blnd': signed byte strides, even for 16-bit planes, 2-byte aligned 16-bit samples,
   16-bit samples 0..32768. Rows or columns of 0 or less do nothing. */

#ifdef __cplusplus
extern "C" {
#endif

/* 'conv' 19 RescaleRange16: always stored.
   In place: maxima 65535 -> 32768 and 32768 -> 65535; any other pair goes to the host's
   own routine of the slot with the arguments unchanged. */
#define FENNICK_CONV_RESCALE_RANGE16 19
#define FENNICK_CONV_RESCALE_RANGE16_GATES (FENNICK_GATE_ALWAYS | FENNICK_GATE_FAST_AVX2)
typedef void FennickRescaleRange16(uint16_t* plane, int32_t sourceMaximum, int32_t targetMaximum,
                                   int32_t rows, int32_t columns, int32_t stride);

/* 'conv' 16 Convert16To8Planes3: stored under HasSSE2.
   Three planes sharing rows, columns and strides; one noise word per pixel for all three. */
#define FENNICK_CONV_CONVERT16_TO8_PLANES3 16
#define FENNICK_CONV_CONVERT16_TO8_PLANES3_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickConvert16To8Planes3(const uint16_t* source0, const uint16_t* source1,
                                        const uint16_t* source2, uint8_t* destination0, uint8_t* destination1,
                                        uint8_t* destination2, int32_t rows, int32_t columns,
                                        int32_t sourceStride, int32_t destinationStride, uint8_t dither);

/* 'conv' 17 Convert16To8: stored under HasSSE2.
   result = (255 * v + n) >> 15, n = 16384, or the pixel's noise word & 0x7FFF when dither is not 0.
   Dithering reads the noise table registered through 'core' 3: register it first, with a period of at
   least 12281 bytes; NoiseSize - NoisePeriod bytes of slack past the period must be readable. */
#define FENNICK_CONV_CONVERT16_TO8 17
#define FENNICK_CONV_CONVERT16_TO8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickConvert16To8(const uint16_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                                 int32_t sourceStride, int32_t destinationStride, uint8_t dither);

/* 'conv' 18 Convert8To16: stored under HasSSE2.
   destination = (32768 * x + 127) / 255. */
#define FENNICK_CONV_CONVERT8_TO16 18
#define FENNICK_CONV_CONVERT8_TO16_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickConvert8To16(const uint8_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                                 int32_t sourceStride, int32_t destinationStride);

/* 'conv' 58 ConvertFloatTo8: stored under HasSSE2.
   destination = trunc(clamp(x, 0, 1) * 255 + 0.5); a non-zero flag goes to the host's own routine. */
#define FENNICK_CONV_CONVERT_FLOAT_TO8 58
#define FENNICK_CONV_CONVERT_FLOAT_TO8_GATES (FENNICK_GATE_SSE2 | FENNICK_GATE_FAST_AVX2)
typedef void FennickConvertFloatTo8(const float* source, uint8_t* destination, int32_t rows, int32_t columns,
                                    int32_t sourceStride, int32_t destinationStride, uint8_t flag);

/* Every slot the plug-in installs in 'conv', in store order: X(slot, C type, routine). */
#define FENNICK_CONV_ROUTINES(X) \
  X(FENNICK_CONV_RESCALE_RANGE16, FennickRescaleRange16, RescaleRange16) \
  X(FENNICK_CONV_CONVERT16_TO8_PLANES3, FennickConvert16To8Planes3, Convert16To8Planes3) \
  X(FENNICK_CONV_CONVERT16_TO8, FennickConvert16To8, Convert16To8) \
  X(FENNICK_CONV_CONVERT8_TO16, FennickConvert8To16, Convert8To16) \
  X(FENNICK_CONV_CONVERT_FLOAT_TO8, FennickConvertFloatTo8, ConvertFloatTo8)
#define FENNICK_CONV_SLOT_COUNT 5

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* FENNICK_CONV_H */
