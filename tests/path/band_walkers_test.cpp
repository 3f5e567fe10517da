#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "outline.h"
#include "path/path_routines.h"
#include "support/started_host.h"
#include "support/sweep.h"

namespace fennick {
namespace {

using test::Corner;
using test::Subpath;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Segment {
  PathPoint a, b, c, d;
};
bool Same(const PathPoint& x, const PathPoint& y) {
  return (x.v == y.v || (std::isnan(x.v) && std::isnan(y.v))) && (x.h == y.h || (std::isnan(x.h) && std::isnan(y.h)));
}
bool operator==(const Segment& x, const Segment& y) {
  return Same(x.a, y.a) && Same(x.b, y.b) && Same(x.c, y.c) && Same(x.d, y.d);
}
std::ostream& operator<<(std::ostream& out, const Segment& s) {
  return out << "(" << s.a.v << "," << s.a.h << " " << s.b.v << "," << s.b.h << " " << s.c.v << "," << s.c.h << " "
             << s.d.v << "," << s.d.h << ")";
}

Segment Curve(const PathPointRecord& p, const PathPointRecord& q) { return {p.anchor, p.out, q.in, q.anchor}; }
Segment Edge(const PathPointRecord& p, const PathPointRecord& q) { return {p.anchor, p.anchor, q.anchor, q.anchor}; }

class BandWalkers : public ::testing::Test {
 protected:
  void SetUp() override { test::StartedHost(); }

  // Emits through the live slot 47 into the host's recording segment routine.
  std::vector<Segment> Emit(const Subpath& path, int32_t top, int32_t bottom) {
    host::ClearRecords();
    const auto addresses = path.Addresses();
    test::LiveRoutine(kEmitBandSegments)(
        &context_, top, bottom, kUserData, addresses.data(), uint32_t(addresses.size()), path.closed);
    std::vector<Segment> segments;
    for (const host::SegmentRecord& r : host::Segments()) {
      EXPECT_EQ(r.context, reinterpret_cast<uintptr_t>(&context_));
      EXPECT_EQ(r.userData, kUserData);
      const double* p = r.points;
      segments.push_back({{p[0], p[1]}, {p[2], p[3]}, {p[4], p[5]}, {p[6], p[7]}});
    }
    return segments;
  }
  uint32_t Count(const Subpath& path, int32_t top, int32_t bottom) {
    const auto addresses = path.Addresses();
    return test::LiveRoutine(kCountBandDirectionChanges)(
        top, bottom, addresses.data(), uint32_t(addresses.size()), path.closed);
  }

  static constexpr uint64_t kUserData = 0x1234567890ABCDEFull;
  int context_ = 0;
};

Subpath Rectangle() { return {{Corner(0, 0), Corner(0, 10), Corner(10, 10), Corner(10, 0)}, true}; }

TEST_F(BandWalkers, EmptySubpathEmitsAndCountsNothing) {
  EXPECT_TRUE(Emit({{}, true}, 0, 10).empty());
  EXPECT_EQ(Count({{}, true}, 0, 10), 0u);
}

TEST_F(BandWalkers, RectangleInsideTheBandIsItsFourSegments) {
  const Subpath r = Rectangle();
  const auto& p = r.points;
  EXPECT_EQ(Emit(r, -1, 11), (std::vector<Segment>{Curve(p[0], p[1]), Curve(p[1], p[2]), Curve(p[2], p[3]), Curve(p[3], p[0])}));
  EXPECT_EQ(Count(r, -1, 11), 2u);
}

TEST_F(BandWalkers, EdgesTouchingTheBandLimitsAreSkippedAndTheGapsJoined) {
  const Subpath r = Rectangle();
  const auto& p = r.points;
  // The top edge only touches row 0 from above, the bottom edge row 10 from below.
  EXPECT_EQ(Emit(r, 0, 10), (std::vector<Segment>{Curve(p[1], p[2]), Edge(p[2], p[3]), Curve(p[3], p[0]), Edge(p[0], p[1])}));
  EXPECT_EQ(Count(r, 0, 10), 2u);
}

TEST_F(BandWalkers, SubpathAboveOrBelowTheBandEmitsNothing) {
  for (const auto& [top, bottom] : {std::pair{10, 20}, std::pair{-20, 0}}) {
    EXPECT_TRUE(Emit(Rectangle(), top, bottom).empty());
    EXPECT_EQ(Count(Rectangle(), top, bottom), 0u);
  }
}

TEST_F(BandWalkers, SkippedSegmentsAreReplacedByStraightEdges) {
  // Band rows 10..19: 0 -> 1 and 2 -> 3 cross it, 1 -> 2 lies below, 3 -> 0 above.
  const Subpath path{{Corner(0, 0), Corner(30, 0), Corner(30, 10), Corner(0, 10)}, true};
  const auto& p = path.points;
  EXPECT_EQ(Emit(path, 10, 20), (std::vector<Segment>{Curve(p[0], p[1]), Edge(p[1], p[2]), Curve(p[2], p[3]), Edge(p[3], p[0])}));
  EXPECT_EQ(Count(path, 10, 20), 2u);
}

TEST_F(BandWalkers, OpenSubpathIsClosedByTheEdgeBackToItsStart) {
  const Subpath path{{test::MakePoint({2, 1}, {2, 1}, {3, 8}), test::MakePoint({4, 9}, {1, 5}, {4, 9})}, false};
  const auto& p = path.points;
  EXPECT_EQ(Emit(path, 0, 10), (std::vector<Segment>{Curve(p[0], p[1]), Edge(p[1], p[0])}));
  EXPECT_EQ(Count(path, 0, 10), 4u);  // 2 -> 3 -> 1 -> 4, then back to 2
}

TEST_F(BandWalkers, OpenSubpathWithASkippedFirstSegmentIsClosedToWhereTheWalkBegan) {
  // 0 -> 1 lies above row 10; 1 -> 2 and the edge from 2 back to 0 cross the band.
  const Subpath path{{Corner(0, 0), Corner(5, 3), Corner(30, 3)}, false};
  const auto& p = path.points;
  EXPECT_EQ(Emit(path, 10, 20), (std::vector<Segment>{Curve(p[1], p[2]), Edge(p[2], p[0]), Edge(p[0], p[1])}));
  EXPECT_EQ(Count(path, 10, 20), 3u);  // 5 -> 30 -> 0 -> 5
}

TEST_F(BandWalkers, SinglePointSubpathIsOneCurveToItself) {
  const Subpath path{{test::MakePoint({5, 5}, {1, 9}, {8, 2})}, true};
  EXPECT_EQ(Emit(path, 0, 10), (std::vector<Segment>{Curve(path.points[0], path.points[0])}));
  EXPECT_EQ(Count(path, 0, 10), 3u);  // 5 -> 8 -> 1 -> 5
}

TEST_F(BandWalkers, BoundsThatAreNotNumbersNeverSkip) {
  Subpath path = Rectangle();
  for (PathPointRecord& p : path.points) p.inTop = p.inBottom = p.outTop = p.outBottom = kNaN;
  EXPECT_EQ(Emit(path, 100, 200).size(), 4u);
  EXPECT_EQ(Count(path, 100, 200), 2u);
}

TEST_F(BandWalkers, CoordinatesThatAreNotNumbersNeverJoin) {
  // The last end point and the next anchor are the same record, but unequal to themselves.
  const Subpath path{{Corner(0, 0), Corner(5, kNaN)}, false};
  const auto& p = path.points;
  EXPECT_EQ(Emit(path, 0, 10), (std::vector<Segment>{Curve(p[0], p[1]), Edge(p[1], p[1]), Edge(p[1], p[0])}));
}

// The count equals the monotone runs of v along the control polygon that is emitted.
TEST_F(BandWalkers, CountIsTheMonotoneRunsOfTheEmittedControlPolygon) {
  std::mt19937 random(5);
  const int rounds = test::ReducedSweep() ? 100 : 1000;
  for (int round = 0; round < rounds; ++round) {
    Subpath path;
    path.closed = random() % 2;
    const int n = 1 + int(random() % 7);
    auto coordinate = [&] { return double(int(random() % 41) - 10); };
    for (int i = 0; i < n; ++i)
      path.points.push_back(test::MakePoint({coordinate(), coordinate()}, {coordinate(), coordinate()},
                                            {coordinate(), coordinate()}));
    const int32_t top = int32_t(random() % 30) - 10, bottom = top + 1 + int32_t(random() % 15);
    int direction = 0;
    uint32_t runs = 0;
    for (const Segment& s : Emit(path, top, bottom)) {
      const double v[] = {s.a.v, s.b.v, s.c.v, s.d.v};
      for (int k = 0; k < 3; ++k) {
        const int step = v[k + 1] > v[k] ? 1 : v[k + 1] < v[k] ? -1 : 0;
        if (step != 0 && step != direction) direction = step, ++runs;
      }
    }
    ASSERT_EQ(Count(path, top, bottom), runs) << "round " << round;
  }
}

}  // namespace
}  // namespace fennick
