// The subpath band walkers: both walk a subpath's segments that touch a band,
// join the gaps left by skipped segments and the subpath's end to its start
// with straight edges, and either count the outline's changes of vertical
// direction or hand every segment to the host's segment routine.
#include "path/path_routines.h"

namespace fennick {
namespace {

// Unequal when either coordinate differs or is not a number.
bool SamePoint(const PathPoint& a, const PathPoint& b) { return a.v == b.v && a.h == b.h; }

// The segment from p to q lies wholly above or wholly below the band; a bound
// that is not a number never skips.
bool OutsideBand(const PathPointRecord& p, const PathPointRecord& q, double top, double bottom) {
  const bool above = top >= p.outBottom && top >= q.inBottom;
  const bool below = p.outTop >= bottom && q.inTop >= bottom;
  return above || below;
}

// Walks the outline in the band and calls segment(a, b, c, d) for each cubic,
// a straight edge from A to B being (A, A, B, B).
template <class Segment>
void WalkBand(int32_t top, int32_t bottom, const PathPointRecord* const* points, uint32_t count, uint8_t closed,
              Segment&& segment) {
  if (count == 0) return;
  const double bandTop = top, bandBottom = bottom;
  bool taken = false;
  PathPoint last{}, start{};
  auto edge = [&](const PathPoint& from, const PathPoint& to) { segment(from, from, to, to); };
  auto joinTo = [&](const PathPoint& anchor) {
    if (taken && !SamePoint(last, anchor)) edge(last, anchor);
  };
  const uint32_t pairs = closed ? count : count - 1;
  for (uint32_t i = 0; i < pairs; ++i) {
    const PathPointRecord& p = *points[i];
    const PathPointRecord& q = *points[i + 1 == count ? 0 : i + 1];
    if (OutsideBand(p, q, bandTop, bandBottom)) continue;
    joinTo(p.anchor);
    segment(p.anchor, p.out, q.in, q.anchor);
    if (!taken) start = p.anchor;
    taken = true;
    last = q.anchor;
  }
  if (!closed) {
    const PathPointRecord& l = *points[count - 1];
    const PathPointRecord& f = *points[0];
    if (!OutsideBand(l, f, bandTop, bandBottom)) {
      joinTo(l.anchor);
      edge(l.anchor, f.anchor);
      if (!taken) start = l.anchor;
      taken = true;
      last = f.anchor;
    }
  }
  if (taken && !SamePoint(start, last)) edge(last, start);
}

// Counts the runs of growing and of shrinking v along a chain of moves.
class DirectionCounter {
 public:
  void Move(double from, double to) {
    if (to > from && direction_ <= 0) {
      direction_ = 1;
      ++changes_;
    } else if (to < from && direction_ >= 0) {
      direction_ = -1;
      ++changes_;
    }
  }
  uint32_t Changes() const { return changes_; }

 private:
  int direction_ = 0;
  uint32_t changes_ = 0;
};

}  // namespace

namespace scalar {

uint32_t CountBandDirectionChanges(int32_t top, int32_t bottom, const PathPointRecord* const* points, uint32_t count,
                                   uint8_t closed) {
  DirectionCounter counter;
  WalkBand(top, bottom, points, count, closed,
           [&](const PathPoint& a, const PathPoint& b, const PathPoint& c, const PathPoint& d) {
             counter.Move(a.v, b.v);
             counter.Move(b.v, c.v);
             counter.Move(c.v, d.v);
           });
  return counter.Changes();
}

void EmitBandSegments(void* context, int32_t top, int32_t bottom, uint64_t userData,
                      const PathPointRecord* const* points, uint32_t count, uint8_t closed) {
  WalkBand(top, bottom, points, count, closed,
           [&](const PathPoint& a, const PathPoint& b, const PathPoint& c, const PathPoint& d) {
             CallLive(kSegmentRoutine, context, &a, &b, &c, &d, userData);
           });
}

}  // namespace scalar
}  // namespace fennick
