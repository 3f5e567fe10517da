// The 'path' slots: the fill-array operation, the two band walkers, and the
// host's segment routine that the walkers call; with the host records they
// read.
#pragma once

#include <cstdint>

#include "frame/host_suites.h"

namespace fennick {

// --- the host's path fill array ----------------------------------------------
// One block: a 104-byte header, then `stride` 32-bit words per row of the band,
// then the calc buffer (with a guard word on each side when the host's guard
// value is not 0). Row words: 0 span count S, 1 pending count N, 2.. the S
// ascending span boundaries, and the N pending crossings at the row's end
// (bits 31..1 position, bit 0 direction: 1 adds +1 to the winding number).
inline constexpr int32_t kFillArrayHeaderBytes = 104;
inline constexpr int32_t kFillArrayTopOffset = 4;
inline constexpr int32_t kFillArrayBottomOffset = 12;
inline constexpr int32_t kFillArrayStrideOffset = 20;

// Operation codes; any other code keeps the old spans.
enum FillOperation : uint32_t { kFillUnion = 0, kFillSubtract = 1, kFillIntersect = 2, kFillExclusiveOr = 3 };

// --- subpath band walkers ------------------------------------------------------
struct PathPoint {
  double v;
  double h;
};

struct PathPointRecord {
  PathPoint in;      // control point of the segment that ends here
  PathPoint anchor;
  PathPoint out;     // control point of the segment that starts here
  double inTop;      // vertical extent of the incoming segment's part here
  double reserved56;
  double inBottom;
  double reserved72;
  double outTop;     // vertical extent of the outgoing segment's part here
  double reserved88;
  double outBottom;
};
static_assert(sizeof(PathPointRecord) == 104);

// The host's segment routine: (context, four control points, userData).
inline constexpr HostSlot<uint64_t(void*, const PathPoint*, const PathPoint*, const PathPoint*, const PathPoint*,
                                   uint64_t)>
    kSegmentRoutine{Suite::Path, 30, "Segment"};

// Folds every row's pending crossings into its spans: fill array, operation,
// nonzero winding (else even-odd).
inline constexpr HostSlot<void(void*, uint32_t, uint32_t)> kApplyFillArrayOperation{Suite::Path, 24,
                                                                                   "ApplyFillArrayOperation"};
// How often the outline walked in the band can change its vertical direction
// (a bound on the crossings per row): top, bottom, points, count, closed.
inline constexpr HostSlot<uint32_t(int32_t, int32_t, const PathPointRecord* const*, uint32_t, uint8_t)>
    kCountBandDirectionChanges{Suite::Path, 46, "CountBandDirectionChanges"};
// Hands every segment of the subpath touching the band, and the straight edges
// that keep the outline closed, to the host's segment routine: context, top,
// bottom, userData, points, count, closed.
inline constexpr HostSlot<void(void*, int32_t, int32_t, uint64_t, const PathPointRecord* const*, uint32_t, uint8_t)>
    kEmitBandSegments{Suite::Path, 47, "EmitBandSegments"};

}  // namespace fennick
