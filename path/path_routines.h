// The routines installed into the 'path' suite, the host records they read and
// the host slot they call.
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

// 'path' slot 24: folds every row's pending crossings into its spans.
void ApplyFillArrayOperation(void* fillArray, uint32_t operation, uint32_t nonzeroWinding);
// The same with the debugging checks, reported through 'core' slot 16.
void ApplyFillArrayOperationChecked(void* fillArray, uint32_t operation, uint32_t nonzeroWinding);
void ValidateFillArray(const void* fillArray, const char* fileText, int32_t line);
void VerifyPathFillArray(const void* fillArray, const char* fileText, int32_t line);

// The FNV-1a starting value of the digest that names the source file in the
// fill-array warnings (the prime is the published 0x100000001b3).
inline constexpr uint64_t kReportDigestBasis = 0x46656E6E69636B21;  // "Fennick!"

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

// 'path' slot 46: how often the outline walked in the band can change its
// vertical direction (a bound on the crossings per row).
uint32_t CountBandDirectionChanges(int32_t top, int32_t bottom, const PathPointRecord* const* points, uint32_t count,
                                   uint8_t closed);
// 'path' slot 47: hands every segment of the subpath touching the band, and the
// straight edges that keep the outline closed, to the host's segment routine.
void EmitBandSegments(void* context, int32_t top, int32_t bottom, uint64_t userData,
                      const PathPointRecord* const* points, uint32_t count, uint8_t closed);

// The host's segment routine: (context, four control points, userData).
using SegmentRoutine = uint64_t(void*, const PathPoint*, const PathPoint*, const PathPoint*, const PathPoint*,
                                uint64_t);
inline constexpr HostSlot<SegmentRoutine> kSegmentRoutine{Suite::Path, 30};

}  // namespace fennick
