// Whole path fills as the host runs them, band by band: slot 46 sizes the
// rows, slot 47 hands the segments to a segment routine that flattens each
// cubic and appends one crossing per pixel-row centre, slot 24 folds them in.
// Every row's spans must equal the pixel centres inside the flattened outline.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fill_array_builder.h"
#include "outline.h"
#include "support/started_host.h"

namespace fennick {
namespace {

using test::Corner;
using test::FillArray;
using test::Subpath;

constexpr int32_t kImageRows = 120;
constexpr int32_t kImageColumns = 130;
constexpr int32_t kBandRows = 13;  // bands end inside the shapes' segments
constexpr int32_t kStride = 2 + 96;

// The host's segment routine: context is the fill array.
uint64_t AppendCrossings(void* context, const PathPoint* a, const PathPoint* b, const PathPoint* c, const PathPoint* d,
                         uint64_t) {
  auto* bytes = static_cast<uint8_t*>(context);
  int32_t top, bottom, stride;
  std::memcpy(&top, bytes + kFillArrayTopOffset, 4);
  std::memcpy(&bottom, bytes + kFillArrayBottomOffset, 4);
  std::memcpy(&stride, bytes + kFillArrayStrideOffset, 4);
  auto* rows = reinterpret_cast<uint32_t*>(bytes + kFillArrayHeaderBytes);
  for (const ref::OutlineEdge& e : test::FlattenCubic(*a, *b, *c, *d)) {
    const bool down = e.v1 > e.v0;
    const double low = down ? e.v0 : e.v1, high = down ? e.v1 : e.v0;
    for (int32_t r = std::max(top, int32_t(std::floor(low - 0.5))); r < bottom; ++r) {
      const double centre = r + 0.5;
      if (centre >= high) break;
      if (centre < low) continue;
      uint32_t* row = rows + int64_t(r - top) * stride;
      row[stride - 1 - row[1]] = test::Crossing(uint32_t(ref::CrossingColumn(e, centre)), down);
      ++row[1];
    }
  }
  return 0;
}

struct Shape {
  std::vector<Subpath> subpaths;
  bool nonzero;
};

Subpath Star(double v, double h, double radius) {
  Subpath star;
  for (int k = 0; k < 5; ++k) {
    const double angle = k * 4 * std::numbers::pi / 5 + 0.1;
    star.points.push_back(Corner(v - radius * std::cos(angle), h + radius * std::sin(angle)));
  }
  return star;
}

Subpath Circle(double v, double h, double radius) {
  const double k = 0.5522847498 * radius;
  Subpath circle;
  const double dv[] = {-1, 0, 1, 0}, dh[] = {0, 1, 0, -1};
  for (int i = 0; i < 4; ++i) {
    const PathPoint anchor{v + radius * dv[i], h + radius * dh[i]};
    // The tangent runs clockwise: from top toward the right, and so on.
    const PathPoint tangent{dh[i] * k, -dv[i] * k};
    circle.points.push_back(test::MakePoint(anchor, {anchor.v - tangent.v, anchor.h - tangent.h},
                                            {anchor.v + tangent.v, anchor.h + tangent.h}));
  }
  return circle;
}

bool InsideShape(const Shape& shape, const std::vector<ref::OutlineEdge>& outline, double v, int64_t column) {
  const int32_t winding = ref::WindingNumber(outline, v, column);
  return shape.nonzero ? winding != 0 : (winding & 1) != 0;
}

bool Combine(uint32_t operation, bool a, bool b) {
  switch (operation) {
    case kFillUnion: return a || b;
    case kFillSubtract: return a && !b;
    case kFillIntersect: return a && b;
    default: return a != b;
  }
}

class PathFill : public ::testing::Test {
 protected:
  void SetUp() override {
    test::StartedHost();
    slot30_ = &LiveTable(Suite::Path)[30];
    hostSegment_ = std::exchange(*slot30_, reinterpret_cast<Routine>(&AppendCrossings));
  }
  void TearDown() override { *slot30_ = hostSegment_; }

  // Fills `first` by union onto empty rows, then `second` (if any) with `operation`,
  // and compares every row with the oracle.
  void FillAndCompare(const Shape& first, const Shape* second, uint32_t operation) {
    auto count = test::LiveRoutine(kCountBandDirectionChanges);
    auto emit = test::LiveRoutine(kEmitBandSegments);
    auto apply = test::LiveRoutine(kApplyFillArrayOperation);
    std::vector<std::vector<ref::OutlineEdge>> outlines;
    std::vector<const Shape*> shapes{&first};
    if (second != nullptr) shapes.push_back(second);
    for (const Shape* shape : shapes) {
      outlines.emplace_back();
      for (const Subpath& path : shape->subpaths) {
        const auto edges = test::FlattenSubpath(path);
        outlines.back().insert(outlines.back().end(), edges.begin(), edges.end());
      }
    }
    for (int32_t top = 0; top < kImageRows; top += kBandRows) {
      const int32_t rows = std::min(kBandRows, kImageRows - top);
      FillArray array(rows, kStride, 0, top);
      for (size_t s = 0; s < shapes.size(); ++s) {
        uint32_t expectedMost = 0;
        for (const Subpath& path : shapes[s]->subpaths) {
          const auto points = path.Addresses();
          expectedMost += count(top, top + rows, points.data(), uint32_t(points.size()), path.closed);
          emit(array.Address(), top, top + rows, 0, points.data(), uint32_t(points.size()), path.closed);
        }
        for (int32_t r = 0; r < rows; ++r) {
          ASSERT_LE(array.Row(r)[1], expectedMost) << "row " << top + r << " crosses more often than counted";
          ASSERT_LE(array.Row(r)[0] + array.Row(r)[1], uint32_t(kStride - 2));
        }
        apply(array.Address(), s == 0 ? kFillUnion : operation, shapes[s]->nonzero);
      }
      for (int32_t r = 0; r < rows; ++r) {
        const double centre = top + r + 0.5;
        std::vector<uint32_t> expected;
        bool inside = false;
        for (int64_t column = 0; column <= kImageColumns; ++column) {
          bool now = InsideShape(first, outlines[0], centre, column);
          if (second != nullptr) now = Combine(operation, now, InsideShape(*second, outlines[1], centre, column));
          if (now != inside) expected.push_back(uint32_t(column)), inside = now;
        }
        ASSERT_EQ(array.Spans(r), expected) << "row " << top + r;
      }
    }
  }

 private:
  Routine* slot30_ = nullptr;
  Routine hostSegment_ = nullptr;
};

const Subpath kStar = Star(60, 60, 50);
const Subpath kCircle = Circle(55, 70, 40);

TEST_F(PathFill, SelfIntersectingStarUnderBothRules) {
  FillAndCompare({{kStar}, true}, nullptr, kFillUnion);
  FillAndCompare({{kStar}, false}, nullptr, kFillUnion);
}

TEST_F(PathFill, CircleOfFourCurves) { FillAndCompare({{kCircle}, true}, nullptr, kFillUnion); }

TEST_F(PathFill, OpenSubpathsAreFilledAsIfClosed) {
  Subpath open = kStar;
  open.closed = false;
  FillAndCompare({{open}, false}, nullptr, kFillUnion);
}

TEST_F(PathFill, OverlappingShapesCombineByEveryOperation) {
  for (const uint32_t operation : {kFillUnion, kFillSubtract, kFillIntersect, kFillExclusiveOr})
    for (const bool nonzero : {true, false}) {
      SCOPED_TRACE("operation " + std::to_string(operation) + (nonzero ? " nonzero" : " even-odd"));
      const Shape star{{kStar}, nonzero};
      FillAndCompare({{kCircle}, nonzero}, &star, operation);
    }
}

TEST_F(PathFill, ShapeOfTwoSubpathsWithAHole) {
  Subpath hole = Circle(55, 70, 20);
  std::reverse(hole.points.begin(), hole.points.end());  // wound the other way
  for (PathPointRecord& p : hole.points) std::swap(p.in, p.out), std::swap(p.inTop, p.outTop), std::swap(p.inBottom, p.outBottom);
  FillAndCompare({{kCircle, hole}, true}, nullptr, kFillUnion);
  FillAndCompare({{kCircle, Circle(55, 70, 20)}, true}, nullptr, kFillUnion);
  FillAndCompare({{kCircle, Circle(55, 70, 20)}, false}, nullptr, kFillUnion);
}

}  // namespace
}  // namespace fennick
