// The 'pntg' slots the painting routines serve, and the host's plane set
// record their signatures name. The 8-bit slots that use the host's noise
// table are also where calls the table cannot serve go back to the host's own
// routine. Mask, source and share planes belong to a plane set; destinations
// and coverage planes come with their own byte stride. 8-bit samples are
// 0..255, 16-bit samples 0..32768 (full scale); value and opacity arguments of
// 8-bit routines are used by their low byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/host_suites.h"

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

// Masked painting toward a value per destination, with an opacity: maskPlane, row, col, rows, width, the
// destinations, their stride, a value per destination, the opacity (8-bit forms: its low byte), the plane set.
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, int32_t, int32_t, uint16_t,
                               const PlaneSetRecord*)>
    kPaintColorOpacity8{Suite::Painting, 10, "PaintColorOpacity8"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*, int32_t,
                               int32_t, int32_t, int32_t, uint16_t, const PlaneSetRecord*)>
    kPaintColorOpacity8Planes3{Suite::Painting, 28, "PaintColorOpacity8Planes3"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*, uint8_t*,
                               int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t, const PlaneSetRecord*)>
    kPaintColorOpacity8Planes4{Suite::Painting, 29, "PaintColorOpacity8Planes4"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, int32_t, int32_t, uint16_t,
                               const PlaneSetRecord*)>
    kPaintColorOpacity16{Suite::Painting, 61, "PaintColorOpacity16"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, uint16_t*, uint16_t*, int32_t,
                               int32_t, int32_t, int32_t, uint16_t, const PlaneSetRecord*)>
    kPaintColorOpacity16Planes3{Suite::Painting, 62, "PaintColorOpacity16Planes3"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, uint16_t*, uint16_t*, uint16_t*,
                               int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t, const PlaneSetRecord*)>
    kPaintColorOpacity16Planes4{Suite::Painting, 63, "PaintColorOpacity16Planes4"};

// The same without the opacity.
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, int32_t, int32_t,
                               const PlaneSetRecord*)>
    kPaintColor8{Suite::Painting, 4, "PaintColor8"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*, int32_t,
                               int32_t, int32_t, int32_t, const PlaneSetRecord*)>
    kPaintColor8Planes3{Suite::Painting, 26, "PaintColor8Planes3"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*, uint8_t*,
                               int32_t, int32_t, int32_t, int32_t, int32_t, const PlaneSetRecord*)>
    kPaintColor8Planes4{Suite::Painting, 27, "PaintColor8Planes4"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, int32_t, int32_t,
                               const PlaneSetRecord*)>
    kPaintColor16{Suite::Painting, 55, "PaintColor16"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, uint16_t*, uint16_t*, int32_t,
                               int32_t, int32_t, int32_t, const PlaneSetRecord*)>
    kPaintColor16Planes3{Suite::Painting, 56, "PaintColor16Planes3"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, uint16_t*, uint16_t*, uint16_t*,
                               int32_t, int32_t, int32_t, int32_t, int32_t, const PlaneSetRecord*)>
    kPaintColor16Planes4{Suite::Painting, 57, "PaintColor16Planes4"};

// Lightening: maskPlane, row, col, rows, width, destination, its stride, value, the plane set.
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, int32_t, int32_t,
                               const PlaneSetRecord*)>
    kLightenColor8{Suite::Painting, 5, "LightenColor8"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, int32_t, int32_t,
                               const PlaneSetRecord*)>
    kLightenColor16{Suite::Painting, 81, "LightenColor16"};

// Filling where the mask reaches a threshold: maskPlane, threshold, row, col, rows, width, the destinations,
// their stride, a value per destination, the plane set.
inline constexpr HostSlot<void(int32_t, uint8_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, int32_t, int32_t,
                               const PlaneSetRecord*)>
    kFillAboveThreshold8{Suite::Painting, 7, "FillAboveThreshold8"};
inline constexpr HostSlot<void(int32_t, uint8_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*,
                               int32_t, int32_t, int32_t, int32_t, const PlaneSetRecord*)>
    kFillAboveThreshold8Planes3{Suite::Painting, 24, "FillAboveThreshold8Planes3"};
inline constexpr HostSlot<void(int32_t, uint8_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*,
                               uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, const PlaneSetRecord*)>
    kFillAboveThreshold8Planes4{Suite::Painting, 25, "FillAboveThreshold8Planes4"};
inline constexpr HostSlot<void(int32_t, uint16_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, int32_t, int32_t,
                               const PlaneSetRecord*)>
    kFillAboveThreshold16{Suite::Painting, 58, "FillAboveThreshold16"};
inline constexpr HostSlot<void(int32_t, uint16_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, uint16_t*, uint16_t*,
                               int32_t, int32_t, int32_t, int32_t, const PlaneSetRecord*)>
    kFillAboveThreshold16Planes3{Suite::Painting, 59, "FillAboveThreshold16Planes3"};
inline constexpr HostSlot<void(int32_t, uint16_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, uint16_t*, uint16_t*,
                               uint16_t*, int32_t, int32_t, int32_t, int32_t, int32_t, const PlaneSetRecord*)>
    kFillAboveThreshold16Planes4{Suite::Painting, 60, "FillAboveThreshold16Planes4"};

// Masked painting toward source planes (destination i toward plane sourcePlane + i): maskPlane, sourcePlane,
// row, col, rows, width, the destinations, their stride, the plane set.
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, int32_t,
                               const PlaneSetRecord*)>
    kPaintSource8{Suite::Painting, 17, "PaintSource8"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*,
                               int32_t, const PlaneSetRecord*)>
    kPaintSource8Planes3{Suite::Painting, 34, "PaintSource8Planes3"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*,
                               uint8_t*, int32_t, const PlaneSetRecord*)>
    kPaintSource8Planes4{Suite::Painting, 35, "PaintSource8Planes4"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, int32_t,
                               const PlaneSetRecord*)>
    kPaintSource16{Suite::Painting, 84, "PaintSource16"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, uint16_t*, uint16_t*,
                               int32_t, const PlaneSetRecord*)>
    kPaintSource16Planes3{Suite::Painting, 85, "PaintSource16Planes3"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, uint16_t*, uint16_t*,
                               uint16_t*, int32_t, const PlaneSetRecord*)>
    kPaintSource16Planes4{Suite::Painting, 86, "PaintSource16Planes4"};

// The same with an opacity before the plane set.
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, int32_t, uint16_t,
                               const PlaneSetRecord*)>
    kPaintSourceOpacity8{Suite::Painting, 13, "PaintSourceOpacity8"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*,
                               int32_t, uint16_t, const PlaneSetRecord*)>
    kPaintSourceOpacity8Planes3{Suite::Painting, 36, "PaintSourceOpacity8Planes3"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*,
                               uint8_t*, int32_t, uint16_t, const PlaneSetRecord*)>
    kPaintSourceOpacity8Planes4{Suite::Painting, 37, "PaintSourceOpacity8Planes4"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, int32_t, uint16_t,
                               const PlaneSetRecord*)>
    kPaintSourceOpacity16{Suite::Painting, 87, "PaintSourceOpacity16"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, uint16_t*, uint16_t*,
                               int32_t, uint16_t, const PlaneSetRecord*)>
    kPaintSourceOpacity16Planes3{Suite::Painting, 88, "PaintSourceOpacity16Planes3"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, uint16_t*, uint16_t*,
                               uint16_t*, int32_t, uint16_t, const PlaneSetRecord*)>
    kPaintSourceOpacity16Planes4{Suite::Painting, 89, "PaintSourceOpacity16Planes4"};

// Fading plane destinationPlane + i toward plane sourcePlane + i, i < planeCount: sourcePlane,
// destinationPlane, planeCount, row, col, rows, width, opacity, the plane set.
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                               const PlaneSetRecord*)>
    kFadePlanes8{Suite::Painting, 18, "FadePlanes8"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                               const PlaneSetRecord*)>
    kFadePlanes16{Suite::Painting, 92, "FadePlanes16"};

// Coverage accumulation: maskPlane, sharePlane, row, col, rows, width, coverage plane, its stride, the plane set.
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, int32_t,
                               const PlaneSetRecord*)>
    kAccumulateCoverage8{Suite::Painting, 38, "AccumulateCoverage8"};
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*, int32_t,
                               const PlaneSetRecord*)>
    kAccumulateCoverage16{Suite::Painting, 79, "AccumulateCoverage16"};

// Raising to a value where the mask reaches a threshold: maskPlane, threshold, row, col, rows, width,
// destination, its stride, value, the plane set.
inline constexpr HostSlot<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, int32_t, int32_t,
                               const PlaneSetRecord*)>
    kRaiseAboveThreshold8{Suite::Painting, 9, "RaiseAboveThreshold8"};
}  // namespace fennick
