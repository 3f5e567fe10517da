// Row reprojection against its oracle (single-precision groups of four,
// double-precision last columns) over random views, the stated edge cases,
// and guard pages: never a read past a source row nor a write outside a
// destination row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "filter/filter_routines.h"
#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "reference/filter_matching_reference.h"
#include "support/guarded_buffer.h"
#include "support/started_host.h"
#include "support/sweep.h"

namespace fennick {
namespace {

#define FENNICK_REQUIRE_SSE41() \
  if (!GateOpen(Gate::SSE41, ProcessorFeatures())) GTEST_SKIP() << "no SSE4.1 routines on this processor"

// The view of one call: everything but buffers and sizes.
struct ViewParameters {
  uint32_t background;
  float theta, cxSource, fSource, cy, cxOutput, sy, fOutput;
};

template <class T>
using Routine = void(const T*, T*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, float, float, float,
                     float, float, float, float, float, float, float);
template <class T>
using Oracle = void(const T*, T*, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, float, float, float, float,
                    float, float, float);

template <class T>
struct Member;
template <>
struct Member<uint8_t> {
  static constexpr Routine<uint8_t>* routine = sse41::ReprojectRows8;
  static constexpr Oracle<uint8_t>* oracle = ref::ReprojectRows8;
};
template <>
struct Member<uint16_t> {
  static constexpr Routine<uint16_t>* routine = sse41::ReprojectRows16;
  static constexpr Oracle<uint16_t>* oracle = ref::ReprojectRows16;
};
template <>
struct Member<float> {
  static constexpr Routine<float>* routine = sse41::ReprojectRowsFloat;
  static constexpr Oracle<float>* oracle = ref::ReprojectRowsFloat;
};

// The routine with distinct values in the arguments it does not read.
template <class T>
void Reproject(const T* source, T* destination, int32_t rows, int32_t sourceWidth, int32_t outputWidth,
               int32_t sourceStride, int32_t destinationStride, const ViewParameters& v) {
  Member<T>::routine(source, destination, rows, sourceWidth, outputWidth, sourceStride, destinationStride, 0x7777,
                     v.background, 1e30f, v.theta, -5.0f, v.cxSource, 123.0f, v.fSource, v.cy, v.cxOutput, v.sy,
                     v.fOutput);
}

template <class T>
void ReprojectOracle(const T* source, T* destination, int32_t rows, int32_t sourceWidth, int32_t outputWidth,
                     int32_t sourceStride, int32_t destinationStride, const ViewParameters& v) {
  Member<T>::oracle(source, destination, rows, sourceWidth, outputWidth, sourceStride, destinationStride,
                    v.background, v.theta, v.cxSource, v.fSource, v.cy, v.cxOutput, v.sy, v.fOutput);
}

ViewParameters RandomView(std::mt19937& random, int32_t sourceWidth, int32_t outputWidth, int32_t rows) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  ViewParameters v;
  v.background = uint32_t(random());
  v.theta = (unit(random) - 0.5f) * 1.2f;
  v.cxSource = float(sourceWidth) * (0.2f + 0.6f * unit(random));
  v.fSource = float(sourceWidth) * (0.3f + unit(random)) + 1.0f;
  v.cy = float(rows) * unit(random);
  v.cxOutput = float(outputWidth) * (0.2f + 0.6f * unit(random));
  v.sy = 2.0f + float(rows) * unit(random);
  v.fOutput = float(outputWidth) * (0.3f + unit(random)) + 1.0f;
  if (random() % 4 == 0) v.theta = 0, v.fOutput = v.fSource, v.cxOutput = v.cxSource;
  return v;
}

template <class T>
void FillSamples(test::TestPlane& plane, std::mt19937& random) {
  if constexpr (std::is_same_v<T, float>) {
    plane.FillRandom(random);
    std::uniform_real_distribution<float> value(-2.0f, 3.0f);
    for (int32_t r = 0; r < plane.Rows(); ++r)
      for (int32_t c = 0; c < plane.Columns(); ++c) plane.At<float>(r, c) = value(random);
  } else {
    plane.FillRandom(random);
  }
}

template <class T>
class Reprojection : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GateOpen(Gate::SSE41, ProcessorFeatures())) GTEST_SKIP() << "no SSE4.1 routines on this processor";
    test::StartedHost();
  }
};
using SampleTypes = ::testing::Types<uint8_t, uint16_t, float>;
TYPED_TEST_SUITE(Reprojection, SampleTypes);

TYPED_TEST(Reprojection, MatchesOracleOverRandomViews) {
  using T = TypeParam;
  test::SweepOptions options;
  options.elementSize = sizeof(T);
  options.blockLengths = {4, 16};
  options.extraWidths = {2, 3, 6, 7};
  options.rows = {0, 1, 3, 9};
  options.contiguous = false;
  const int views = test::ReducedSweep() ? 2 : 4;
  test::ForEachSweepCase(options, [&](const test::SweepCase& c, std::mt19937& random) {
    // Source widths around the output width.
    for (int32_t sourceWidth : {c.columns, c.columns / 2 + 1, c.columns * 2 + 3})
      for (int view = 0; view < views; ++view) {
        test::TestPlane source(sizeof(T), c.rows, sourceWidth, c.gapBytes, c.Alignment(1), c.negativeStride);
        test::TestPlane actual(c, 0);
        FillSamples<T>(source, random);
        actual.FillRandom(random);
        test::TestPlane expected = actual;
        const ViewParameters v = RandomView(random, sourceWidth, c.columns, c.rows);
        Reproject<T>(source.Row<T>(0), actual.Row<T>(0), c.rows, sourceWidth, c.columns, source.Stride(),
                     actual.Stride(), v);
        ReprojectOracle<T>(source.Row<T>(0), expected.Row<T>(0), c.rows, sourceWidth, c.columns, source.Stride(),
                           expected.Stride(), v);
        if (!test::SamePlanes(actual, expected, c)) return false;
      }
    return true;
  });
}

// theta = 0, f_out = f_src and cx_out = cx_src: the row at y = cy is its source row.
TYPED_TEST(Reprojection, UnturnedViewReproducesTheCentreRow) {
  using T = TypeParam;
  const int32_t width = 129, rows = 5;
  std::vector<T> source(size_t(width) * rows), destination(source.size());
  for (size_t n = 0; n < source.size(); ++n) source[n] = T(n * 37 % 251);
  const ViewParameters v{9, 0.0f, 64.0f, 128.0f, 2.0f, 64.0f, 40.0f, 128.0f};
  Reproject<T>(source.data(), destination.data(), rows, width, width, width * sizeof(T), width * sizeof(T), v);
  for (int32_t x = 0; x < width; ++x) EXPECT_EQ(destination[size_t(2 * width + x)], source[size_t(2 * width + x)]) << x;
}

// Views whose source lies wholly right or wholly left of the output: every
// column gets the background, and nothing is written outside the row (the
// last background run of a source left of the output starts at column 0).
TYPED_TEST(Reprojection, SourceBesideTheOutputGivesOnlyBackground) {
  using T = TypeParam;
  const int32_t width = 40, rows = 3;
  const T background = std::is_same_v<T, float> ? T(-7.0f) : T(0x1234567 & (sizeof(T) == 1 ? 0xFF : 0xFFFF));
  for (float cxOutput : {-500.0f, 900.0f}) {
    test::GuardedBuffer buffer(2 * 4096);
    const size_t bytes = sizeof(T) * width;
    std::vector<T> source(size_t(width) * rows, T(5));
    for (bool atEnd : {false, true}) {
      T* row = reinterpret_cast<T*>(atEnd ? buffer.FlushEnd(bytes) : buffer.Begin());
      const ViewParameters v{std::is_same_v<T, float> ? uint32_t(-7) : 0x1234567u, 0.0f, 20.0f, 30.0f, 1.0f,
                             cxOutput, 10.0f, 30.0f};
      for (int32_t y = 0; y < rows; ++y) {
        Reproject<T>(source.data() + y * width, row, 1, width, width, 0, 0, v);
        for (int32_t x = 0; x < width; ++x) ASSERT_EQ(row[x], background) << "column " << x;
      }
    }
  }
}

// Source rows flush against an inaccessible page, under views that map the
// last output columns on or just past the last source column.
TYPED_TEST(Reprojection, NeverReadsPastTheLastSourceSample) {
  using T = TypeParam;
  std::mt19937 random(31);
  for (int32_t width : {1, 2, 5, 16, 33, 200}) {
    test::GuardedBuffer buffer(4096 + sizeof(T) * 256);
    T* source = reinterpret_cast<T*>(buffer.FlushEnd(sizeof(T) * size_t(width)));
    for (int32_t x = 0; x < width; ++x) source[x] = T(random() % 200);
    buffer.MakeReadOnly();
    const int views = test::ReducedSweep() ? 50 : 400;
    for (int view = 0; view < views; ++view) {
      ViewParameters v = RandomView(random, width, width, 1);
      v.cy = 0;  // s = 1: the right edge lands near the output's last column
      if (view == 0) {  // an unturned view that maps the last column exactly onto the last sample
        const float centre = float(width - 1) / 2;
        v = ViewParameters{0, 0.0f, centre, 1024.0f, 0.0f, centre, 1.0f, 1024.0f};
      }
      std::vector<T> actual(size_t(width) + 8), expected(actual.size());
      Reproject<T>(source, actual.data(), 1, width, width + 8, 0, 0, v);
      ReprojectOracle<T>(source, expected.data(), 1, width, width + 8, 0, 0, v);
      ASSERT_EQ(std::memcmp(actual.data(), expected.data(), actual.size() * sizeof(T)), 0) << "width " << width;
    }
    buffer.MakeWritable();
  }
}

TYPED_TEST(Reprojection, NoRowsWritesNothing) {
  using T = TypeParam;
  std::vector<T> source(16, T(1)), destination(16, T(2));
  Reproject<T>(source.data(), destination.data(), 0, 16, 16, 0, 0, ViewParameters{0, 0, 8, 8, 0, 8, 1, 8});
  EXPECT_EQ(destination, std::vector<T>(16, T(2)));
}

TEST(ReprojectionBackground, EachDepthTakesItsPartOfTheValue) {
  FENNICK_REQUIRE_SSE41();
  const ViewParameters v{0, 0.0f, 4.0f, 8.0f, 0.0f, 500.0f, 1.0f, 8.0f};  // source far left: all background
  uint8_t source8[8] = {}, out8[8];
  uint16_t source16[8] = {}, out16[8];
  float sourceFloat[8] = {}, outFloat[8];
  ViewParameters w = v;
  w.background = 0x12345678;
  Reproject<uint8_t>(source8, out8, 1, 8, 8, 8, 8, w);
  Reproject<uint16_t>(source16, out16, 1, 8, 8, 16, 16, w);
  w.background = 3;
  Reproject<float>(sourceFloat, outFloat, 1, 8, 8, 32, 32, w);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(out8[x], 0x78);
    EXPECT_EQ(out16[x], 0x5678);
    EXPECT_EQ(outFloat[x], 3.0f);
  }
  w.background = uint32_t(-2);
  Reproject<float>(sourceFloat, outFloat, 1, 8, 8, 32, 32, w);
  EXPECT_EQ(outFloat[0], -2.0f);
}

}  // namespace
}  // namespace fennick
