// Subpaths as the host hands them to the band walkers, and their flattened
// outlines for the pixel-centre oracle.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "path/path_routines.h"
#include "reference/path_reference.h"

namespace fennick::test {

// A point record whose bounds enclose its control points.
inline PathPointRecord MakePoint(PathPoint anchor, PathPoint in, PathPoint out) {
  PathPointRecord p{};
  p.in = in;
  p.anchor = anchor;
  p.out = out;
  p.inTop = std::min(in.v, anchor.v);
  p.inBottom = std::max(in.v, anchor.v);
  p.outTop = std::min(anchor.v, out.v);
  p.outBottom = std::max(anchor.v, out.v);
  return p;
}
inline PathPointRecord Corner(double v, double h) { return MakePoint({v, h}, {v, h}, {v, h}); }

struct Subpath {
  std::vector<PathPointRecord> points;
  bool closed = true;

  std::vector<const PathPointRecord*> Addresses() const {
    std::vector<const PathPointRecord*> addresses;
    for (const PathPointRecord& p : points) addresses.push_back(&p);
    return addresses;
  }
};

inline constexpr int kFlatteningSteps = 24;

// The cubic a, b, c, d as kFlatteningSteps straight pieces.
inline std::vector<ref::OutlineEdge> FlattenCubic(const PathPoint& a, const PathPoint& b, const PathPoint& c,
                                                  const PathPoint& d) {
  auto at = [&](int step) {
    const double t = double(step) / kFlatteningSteps, s = 1 - t;
    const double wa = s * s * s, wb = 3 * s * s * t, wc = 3 * s * t * t, wd = t * t * t;
    return PathPoint{wa * a.v + wb * b.v + wc * c.v + wd * d.v, wa * a.h + wb * b.h + wc * c.h + wd * d.h};
  };
  std::vector<ref::OutlineEdge> edges;
  PathPoint from = a;
  for (int step = 1; step <= kFlatteningSteps; ++step) {
    const PathPoint to = step == kFlatteningSteps ? d : at(step);
    edges.push_back({from.v, from.h, to.v, to.h});
    from = to;
  }
  return edges;
}

// The whole subpath's outline: every segment, and for an open subpath the
// straight edge from its last point back to its first.
inline std::vector<ref::OutlineEdge> FlattenSubpath(const Subpath& path) {
  std::vector<ref::OutlineEdge> outline;
  const size_t n = path.points.size();
  for (size_t i = 0; i + (path.closed ? 0 : 1) < n; ++i) {
    const PathPointRecord& p = path.points[i];
    const PathPointRecord& q = path.points[(i + 1) % n];
    const auto edges = FlattenCubic(p.anchor, p.out, q.in, q.anchor);
    outline.insert(outline.end(), edges.begin(), edges.end());
  }
  if (!path.closed && n > 1) {
    const PathPoint& l = path.points[n - 1].anchor;
    const PathPoint& f = path.points[0].anchor;
    const auto edges = FlattenCubic(l, l, f, f);
    outline.insert(outline.end(), edges.begin(), edges.end());
  }
  return outline;
}

}  // namespace fennick::test
