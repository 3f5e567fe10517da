/* Fennick Routines: the 'path' suite (path filling). */
#ifndef FENNICK_PATH_H
#define FENNICK_PATH_H

#include "fennick/fennick_base.h"

#define FENNICK_PATH_CODE FENNICK_FOUR_CHAR_CODE('p', 'a', 't', 'h')
#define FENNICK_PATH_VERSION 16
#define FENNICK_PATH_MINIMUM_REVISION 47
/* The plug-in copies this many slots of the table at start-up; the host's table holds at least as many. */
#define FENNICK_PATH_COPIED_SLOTS 53

/* The host's path fill array: one block, a 104-byte header (only top, bottom and stride are read),
   then stride 32-bit words per row of the band, then the calc buffer (stride - 2 words; the checking
   variant wants a guard word on each side of it). Row words: 0 span count S, 1 pending count N,
   2 .. 2 + S - 1 ascending span boundaries, and the N pending crossings in the row's last N words
   (bits 31..1 position, bit 0 direction: 1 adds +1 to the winding number). */
#define FENNICK_FILL_ARRAY_HEADER_BYTES 104
#define FENNICK_FILL_ARRAY_TOP_OFFSET 4     /* signed 32-bit: the band's first row */
#define FENNICK_FILL_ARRAY_BOTTOM_OFFSET 12 /* signed 32-bit: the row after the band */
#define FENNICK_FILL_ARRAY_STRIDE_OFFSET 20 /* signed 32-bit: words per row */
#define FENNICK_FILL_UNION 0
#define FENNICK_FILL_SUBTRACT 1
#define FENNICK_FILL_INTERSECT 2
#define FENNICK_FILL_EXCLUSIVE_OR 3 /* any other operation keeps the old spans */

/* A point of a subpath: (v, h), vertical first. */
typedef struct FennickPathPoint {
  double v;
  double h;
} FennickPathPoint;
/* The host's record of one subpath point (read only). */
typedef struct FennickPathPointRecord {
  FennickPathPoint in;     /* control point of the segment that ends here */
  FennickPathPoint anchor;
  FennickPathPoint out;    /* control point of the segment that starts here */
  double inTop;            /* vertical extent of the incoming segment's part here */
  double reserved56;
  double inBottom;
  double reserved72;
  double outTop;           /* vertical extent of the outgoing segment's part here */
  double reserved88;
  double outBottom;
} FennickPathPointRecord;
FENNICK_LAYOUT_CHECK(path_point_record_size, sizeof(FennickPathPointRecord) == 104);

#ifdef __cplusplus
extern "C" {
#endif

/* 'path' 24 ApplyFillArrayOperation: always stored;
   the checking form (ApplyFillArrayOperationChecked) when the host's 'pdbg' gestalt is not 0.
   Folds every row's pending crossings into its spans with the operation, under the nonzero
   winding rule when nonzeroWinding is not 0, else even-odd; copies rows back through live 'memo' 0.
   The checking form reports inconsistencies through 'core' 16. */
#define FENNICK_PATH_APPLY_FILL_ARRAY_OPERATION 24
#define FENNICK_PATH_APPLY_FILL_ARRAY_OPERATION_GATES (FENNICK_GATE_ALWAYS)
typedef void FennickApplyFillArrayOperation(void* fillArray, uint32_t operation, uint32_t nonzeroWinding);

/* 'path' 46 CountBandDirectionChanges: always stored.
   How often the outline walked in the band [top, bottom) can change vertical direction. */
#define FENNICK_PATH_COUNT_BAND_DIRECTION_CHANGES 46
#define FENNICK_PATH_COUNT_BAND_DIRECTION_CHANGES_GATES (FENNICK_GATE_ALWAYS)
typedef uint32_t FennickCountBandDirectionChanges(int32_t top, int32_t bottom,
                                                  const FennickPathPointRecord* const* points, uint32_t count,
                                                  uint8_t closed);

/* 'path' 47 EmitBandSegments: always stored.
   Hands every segment of the subpath touching the band, and the straight edges that keep the
   outline closed, to the host's segment routine (live 'path' 30). */
#define FENNICK_PATH_EMIT_BAND_SEGMENTS 47
#define FENNICK_PATH_EMIT_BAND_SEGMENTS_GATES (FENNICK_GATE_ALWAYS)
typedef void FennickEmitBandSegments(void* context, int32_t top, int32_t bottom, uint64_t userData,
                                     const FennickPathPointRecord* const* points, uint32_t count,
                                     uint8_t closed);

/* The host's segment routine that EmitBandSegments calls (live 'path' 30): context, the four control
   points of one cubic (a straight edge A-B comes as A, A, B, B), userData. */
#define FENNICK_PATH_HOST_SEGMENT 30
typedef uint64_t FennickHostSegment(void* context, const FennickPathPoint* a, const FennickPathPoint* b,
                                    const FennickPathPoint* c, const FennickPathPoint* d, uint64_t userData);

/* Every slot the plug-in installs in 'path', in store order: X(slot, C type, routine). */
#define FENNICK_PATH_ROUTINES(X) \
  X(FENNICK_PATH_APPLY_FILL_ARRAY_OPERATION, FennickApplyFillArrayOperation, ApplyFillArrayOperation) \
  X(FENNICK_PATH_COUNT_BAND_DIRECTION_CHANGES, FennickCountBandDirectionChanges, CountBandDirectionChanges) \
  X(FENNICK_PATH_EMIT_BAND_SEGMENTS, FennickEmitBandSegments, EmitBandSegments)
#define FENNICK_PATH_SLOT_COUNT 3

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* FENNICK_PATH_H */
