// The range-weighted mean against its oracle over the sweep (with small-integer
// weight tables every sum is exact, so any order of accumulation agrees), the
// copy for radius 0, the choice between the direct and histogram methods, and
// guard pages around the source window, weight table and parameter record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <tuple>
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

// Wt[-255 .. 255] with the address of Wt[0].
struct WeightTable {
  std::vector<float> w = std::vector<float>(511);
  float& operator[](int d) { return w[size_t(d + 255)]; }
  const float* Centre() const { return w.data() + 255; }
};

// Signed tables give zero and negative sums and quotients beyond 0..255; huge
// ones (for the direct method only, whose double sums the oracle repeats in
// the same order) give quotients far beyond 255, infinities and NaNs; awkward
// ones are whole numbers from 1 but for a subnormal weight near 0, lost in
// every sum (which always holds the centre's weight) whether flushed to zero
// or not.
enum class Weights { kPlain, kSigned, kHuge, kAwkward };

WeightTable SmallIntegerWeights(std::mt19937& random, int reach, Weights kind) {
  WeightTable t;
  for (int d = -255; d <= 255; ++d) {
    const float w = std::abs(d) <= reach ? float(random() % 16) : float(random() % 2);
    const float huge[4] = {1.0f, 3e38f, -3e38f, INFINITY};
    t[d] = kind == Weights::kSigned  ? w - 7
           : kind == Weights::kHuge  ? huge[random() % 4]
           : kind == Weights::kPlain ? w
                                     : float(1 + random() % 15);
  }
  if (kind == Weights::kAwkward) t[1] = 1e-45f;
  return t;
}

// The forms of the routine on this processor: the SSE4.1 one, and the AVX2 one
// where the processor has it.
struct Form {
  const char* name;
  SignatureOf<kRangeWeightedMean8>* routine;
};
std::vector<Form> Forms() {
  std::vector<Form> forms = {{"sse41", sse41::RangeWeightedMean8}};
  if (GateOpen(Gate::FastAVX2, ProcessorFeatures())) forms.push_back({"avx2", avx2::RangeWeightedMean8});
  return forms;
}

RangeWeightParameters Parameters(int32_t radius, int32_t range, const WeightTable& table) {
  RangeWeightParameters p;
  std::memset(&p, 0xEE, sizeof(p));
  p.radius = radius, p.range = range, p.weights = table.Centre();
  return p;
}

// A source plane with R rows and columns of margin around the block.
struct Window {
  test::TestPlane plane;
  int32_t radius;
  Window(const test::SweepCase& c, int32_t r)
      : plane(1, c.rows > 0 ? c.rows + 2 * r : 0, c.columns + 2 * r, c.gapBytes, c.Alignment(0), c.negativeStride),
        radius(r) {}
  const uint8_t* Centre() { return plane.Rows() > 0 ? &plane.At<uint8_t>(radius, radius) : plane.First(); }
};

// Runs routine and oracle on the same window and compares the destinations.
bool SameAsOracle(const Form& form, const test::SweepCase& c, std::mt19937& random, int32_t radius, int32_t range,
                  const WeightTable& table, bool narrowValues) {
  Window source(c, radius);
  if (narrowValues)
    source.plane.FillSamples<uint8_t>(random, 100, 130);
  else
    source.plane.FillRandom(random);
  test::TestPlane actual(c, 1);
  actual.FillRandom(random);
  test::TestPlane expected = actual;
  const RangeWeightParameters p = Parameters(radius, range, table);
  form.routine(source.Centre(), actual.First(), c.rows, c.columns, source.plane.Stride(), actual.Stride(), &p);
  ref::RangeWeightedMean8(source.Centre(), expected.First(), c.rows, c.columns, source.plane.Stride(),
                          expected.Stride(), radius, range, table.Centre());
  std::ostringstream what;
  what << form.name << ", radius " << radius << ", range " << range;
  return test::SamePlanes(actual, expected, c, what.str().c_str());
}

TEST(RangeWeightedMean, MatchesOracleOverTheSweep) {
  FENNICK_REQUIRE_SSE41();
  test::StartedHost();
  struct Setting {
    int32_t radius, range;
    bool narrowValues;
    Weights weights;
  };
  constexpr Weights kPlain = Weights::kPlain;
  std::vector<Setting> settings = {
      {1, 25, false, kPlain},       {1, 24, false, kPlain},           {1, 2, true, kPlain},
      {2, 6, true, kPlain},         {3, 120, false, kPlain},          {1, -3, false, kPlain},
      {2, 0, true, kPlain},         {1, 30, false, Weights::kSigned}, {2, 110, false, Weights::kSigned},
      {1, 40, true, Weights::kHuge},  {2, 1, false, kPlain},            {2, 7, false, Weights::kSigned}};
  if (!test::ReducedSweep())
    settings.insert(settings.end(), {{5, 30, false, kPlain},
                                     {8, 4, true, kPlain},
                                     {9, 0, true, kPlain}});
  test::SweepOptions options;
  options.rows = {0, 1, 7};  // the histogram method takes four rows at a time, then the last singly
  options.blockLengths = {4, 8};
  options.extraWidths = {2, 17};
  options.maxAlignment = 32;
  for (const Form& form : Forms()) {
    std::mt19937 tables(17);
    for (const Setting& s : settings) {
      const WeightTable table = SmallIntegerWeights(tables, 2 * s.range + 3, s.weights);
      test::ForEachSweepCase(options, [&](const test::SweepCase& c, std::mt19937& random) {
        return SameAsOracle(form, c, random, s.radius, s.range, table, s.narrowValues);
      });
    }
  }
}

// Wide windows come from column histograms over stripes of 96 - 2R output
// columns (from R = 9 or 13 to R = 40): widths around one and two stripes,
// random, uniform and narrow planes, ranges whose limit is 0, 20 and 255
// (signed weights at 255).
TEST(RangeWeightedMean, WideWindowsOverStripesMatchTheOracle) {
  FENNICK_REQUIRE_SSE41();
  std::mt19937 random(23);
  enum class Plane { kRandom, kUniform, kNarrow };
  for (const Form& form : Forms())
    for (int32_t radius : {8, 9, 12, 13, 40, 41}) {
      const int32_t stripe = std::max(96 - 2 * radius, 16);
      for (int32_t columns : {stripe - 1, stripe, stripe + 1, 2 * stripe + 3})
        for (int32_t range : {0, 8, 102})
          for (Plane plane : {Plane::kRandom, Plane::kUniform, Plane::kNarrow}) {
            const Weights kind = range == 102 ? Weights::kSigned : Weights::kPlain;
            const WeightTable table = SmallIntegerWeights(random, 2 * range + 3, kind);
            const int32_t rows = 5, stride = columns + 2 * radius + 3;
            std::vector<uint8_t> source(size_t(stride) * (rows + 2 * radius));
            const uint8_t level = uint8_t(random());
            for (uint8_t& v : source)
              v = plane == Plane::kRandom ? uint8_t(random())
                  : plane == Plane::kUniform ? level
                                             : uint8_t(120 + random() % 9);
            std::vector<uint8_t> actual(size_t(rows) * columns), expected(actual.size());
            const uint8_t* centre = source.data() + radius * stride + radius;
            const RangeWeightParameters p = Parameters(radius, range, table);
            form.routine(centre, actual.data(), rows, columns, stride, columns, &p);
            ref::RangeWeightedMean8(centre, expected.data(), rows, columns, stride, columns, radius, range,
                                    table.Centre());
            ASSERT_EQ(actual, expected) << form.name << ", radius " << radius << ", " << columns << " columns, range "
                                        << range << ", plane " << int(plane);
          }
    }
}

// The direct method works over stripes of 256 columns: widths around one and
// two stripes, with plain, signed and huge weights.
TEST(RangeWeightedMean, DirectMethodOverStripesMatchesTheOracle) {
  FENNICK_REQUIRE_SSE41();
  std::mt19937 random(29);
  for (const Form& form : Forms())
    for (int32_t columns : {255, 256, 257, 262, 515})
      for (Weights kind : {Weights::kPlain, Weights::kSigned, Weights::kHuge}) {
        const WeightTable table = SmallIntegerWeights(random, 80, kind);
        const int32_t rows = 6, stride = columns + 5;
        std::vector<uint8_t> source(size_t(stride) * (rows + 2));
        for (uint8_t& v : source) v = uint8_t(random());
        std::vector<uint8_t> actual(size_t(rows) * columns), expected(actual.size());
        const uint8_t* centre = source.data() + stride + 1;
        const RangeWeightParameters p = Parameters(1, 40, table);
        form.routine(centre, actual.data(), rows, columns, stride, columns, &p);
        ref::RangeWeightedMean8(centre, expected.data(), rows, columns, stride, columns, 1, 40, table.Centre());
        ASSERT_EQ(actual, expected) << form.name << ", " << columns << " columns, weights " << int(kind);
      }
}

// Narrow ranges at R = 1 and 2 are taken 16 or 32 outputs at a time, the
// last ones over outputs already stored, for centres T .. 255 - T; the other
// centres, and tables with a subnormal weight within the range, keep the
// histogram scan. Widths around one and two steps, values over the
// whole range, near 0, near 255 and a few repeated ones, ranges whose limit T
// lies at and around where the histogram takes over (26 and 33 at R = 1, 13
// and 24 at R = 2).
TEST(RangeWeightedMean, NarrowRangesMatchTheOracle) {
  FENNICK_REQUIRE_SSE41();
  std::mt19937 random(31);
  struct Setting {
    int32_t radius, range;
    uint8_t low, high;  // the samples' values
    Weights weights;
  };
  constexpr Weights kPlain = Weights::kPlain, kSigned = Weights::kSigned;
  const Setting settings[] = {
      {2, 1, 0, 255, kPlain},    {2, 1, 0, 12, kPlain},    {2, 2, 246, 255, kSigned}, {2, 0, 0, 255, kPlain},
      {1, 3, 120, 123, kPlain},  {2, 5, 0, 255, kSigned},  {2, 6, 0, 40, kPlain},     {2, 9, 220, 255, kPlain},
      {2, 10, 0, 255, kPlain},   {1, 10, 0, 255, kSigned}, {1, 11, 0, 30, kPlain},    {1, 13, 0, 255, kPlain},
      {1, 14, 225, 255, kPlain}, {2, 4, 0, 255, Weights::kAwkward}, {1, 1, 0, 3, Weights::kAwkward}};
  for (const Form& form : Forms())
    for (const Setting& s : settings)
      for (int32_t columns : {15, 16, 17, 31, 32, 33, 70}) {
        const WeightTable table = SmallIntegerWeights(random, 2 * s.range + 3, s.weights);
        const int32_t rows = 3, stride = columns + 2 * s.radius + 1;
        std::vector<uint8_t> source(size_t(stride) * (rows + 2 * s.radius));
        for (uint8_t& v : source) v = uint8_t(s.low + random() % (s.high - s.low + 1));
        std::vector<uint8_t> actual(size_t(rows) * columns), expected(actual.size());
        const uint8_t* centre = source.data() + s.radius * stride + s.radius;
        const RangeWeightParameters p = Parameters(s.radius, s.range, table);
        form.routine(centre, actual.data(), rows, columns, stride, columns, &p);
        ref::RangeWeightedMean8(centre, expected.data(), rows, columns, stride, columns, s.radius, s.range,
                                table.Centre());
        ASSERT_EQ(actual, expected) << form.name << ", radius " << s.radius << ", range " << s.range << ", values "
                                    << int(s.low) << ".." << int(s.high) << ", " << columns << " columns";
      }
}

// A smooth float table: exact wherever the quotient is not within rounding
// distance of a half.
TEST(RangeWeightedMean, FloatTablesAgreeAwayFromHalves) {
  FENNICK_REQUIRE_SSE41();
  WeightTable table;
  for (int d = -255; d <= 255; ++d) table[d] = std::exp(-float(d * d) / 800.0f);
  std::mt19937 random(4);
  for (const Form& form : Forms())
    for (auto [radius, range] : {std::pair{1, 25}, std::pair{1, 20}, std::pair{4, 40}}) {
      const int32_t rows = 20, columns = 70, stride = columns + 2 * radius;
      std::vector<uint8_t> source(size_t(stride) * (rows + 2 * radius)), actual(size_t(rows) * columns);
      for (size_t n = 0; n < source.size(); ++n) source[n] = uint8_t(100 + (n * 7 + random() % 60) % 80);
      const uint8_t* centre = source.data() + radius * stride + radius;
      const RangeWeightParameters p = Parameters(radius, range, table);
      form.routine(centre, actual.data(), rows, columns, stride, columns, &p);
      const double limit = std::floor(2.5 * range + 0.99999);
      for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x) {
          long double num = 0, den = 0;
          const int c = centre[y * stride + x];
          for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
              const int v = centre[(y + dy) * stride + x + dx];
              if (!(radius == 1 && range >= 25) && std::abs(c - v) > limit) continue;
              num += (long double)v * table[c - v], den += table[c - v];
            }
          const long double q = num / den + 0.5L;
          if (std::fabs(q - std::round(q)) < 1e-4L) continue;  // within rounding distance of a half
          EXPECT_EQ(int(actual[size_t(y * columns + x)]), int(std::floor(q))) << form.name << " y " << y << ", x " << x;
        }
    }
}

// R = 0 hands the block to live 'memo' slot 1 with rows and columns reduced to 16 bits.
struct RectCopyArguments {
  const void* source;
  void* destination;
  int32_t rows, rowBytes, sourceStride, destinationStride;
  int calls;
};
RectCopyArguments gRectCopy;
void WatchRectCopy(const void* s, void* d, int32_t rows, int32_t rowBytes, int32_t sourceStride,
                   int32_t destinationStride) {
  gRectCopy = {s, d, rows, rowBytes, sourceStride, destinationStride, gRectCopy.calls + 1};
}

TEST(RangeWeightedMean, RadiusZeroCopiesThroughTheLiveRectangleCopy) {
  FENNICK_REQUIRE_SSE41();
  test::ScopedLiveSlot watch(Suite::Memory, 1, &WatchRectCopy);
  for (const Form& form : Forms()) {
    SCOPED_TRACE(form.name);
    gRectCopy = {};
    WeightTable table;
    const RangeWeightParameters p = Parameters(0, 10, table);
    uint8_t source[4], destination[4];
    form.routine(source, destination, 0x10003, 0x2FFFF, -77, 91, &p);
    EXPECT_EQ(gRectCopy.calls, 1);
    EXPECT_EQ(gRectCopy.source, source);
    EXPECT_EQ(gRectCopy.destination, destination);
    EXPECT_EQ(gRectCopy.rows, 3);
    EXPECT_EQ(gRectCopy.rowBytes, -1);
    EXPECT_EQ(gRectCopy.sourceStride, -77);
    EXPECT_EQ(gRectCopy.destinationStride, 91);
  }
}

// One output of a 3 x 3 window under both methods.
// Every form must give the same output.
uint8_t CentreOutput(const uint8_t (&window)[9], int32_t range, const WeightTable& table) {
  const RangeWeightParameters p = Parameters(1, range, table);
  uint8_t first = 0xEE;
  for (const Form& form : Forms()) {
    uint8_t out = 0xEE;
    form.routine(window + 4, &out, 1, 1, 3, 1, &p);
    if (form.routine == sse41::RangeWeightedMean8) first = out;
    EXPECT_EQ(out, first) << form.name;
  }
  return first;
}

TEST(RangeWeightedMean, MethodsAndTheirRules) {
  FENNICK_REQUIRE_SSE41();
  WeightTable ones;
  for (float& w : ones.w) w = 1.0f;
  const uint8_t constant[9] = {77, 77, 77, 77, 77, 77, 77, 77, 77};
  EXPECT_EQ(CentreOutput(constant, 25, ones), 77);
  EXPECT_EQ(CentreOutput(constant, 3, ones), 77);
  // Plain rounded mean when every difference counts: (0 + 255 + ... ) / 9.
  const uint8_t spread[9] = {0, 255, 10, 20, 100, 30, 200, 50, 1};
  const int sum = 0 + 255 + 10 + 20 + 100 + 30 + 200 + 50 + 1;
  EXPECT_EQ(CentreOutput(spread, 200, ones), uint8_t((sum * 2 + 9) / 18));
  EXPECT_EQ(CentreOutput(spread, 110, ones), uint8_t((sum * 2 + 9) / 18));  // histogram with T = 275
  // t = 25 is direct (every sample), t = 24 the histogram with T = 60:
  // the samples 0, 1, 10, 20, 30, 200 and 255 lie beyond 60 from 100.
  EXPECT_EQ(CentreOutput(spread, 24, ones), 75);  // (100 + 50) / 2
  // With a table that is zero beyond |d| > 60 both methods agree.
  WeightTable near = ones;
  for (int d = -255; d <= 255; ++d)
    if (std::abs(d) > 60) near[d] = 0;
  EXPECT_EQ(CentreOutput(spread, 25, near), CentreOutput(spread, 24, near));
  EXPECT_EQ(CentreOutput(spread, 25, near), 75);
  // A table that is zero at every difference in the window gives 0.
  WeightTable none = ones;
  for (uint8_t v : spread) none[100 - v] = 0;
  EXPECT_EQ(CentreOutput(spread, 25, none), 0);
  EXPECT_EQ(CentreOutput(spread, 24, none), 0);
  // Quotients beyond 255 clamp to 255, negative ones to 0.
  WeightTable skewed;
  for (int d = -255; d <= 255; ++d) skewed[d] = d == 0 ? -1.0f : 1.0f;  // den 7, num about 2.2 x sum
  const uint8_t bright[9] = {255, 255, 255, 255, 10, 255, 255, 255, 255};
  EXPECT_EQ(CentreOutput(bright, 25, skewed), 255);
  const uint8_t dark[9] = {0, 0, 0, 0, 250, 0, 0, 0, 0};
  for (float& w : skewed.w) w = -w;
  EXPECT_EQ(CentreOutput(dark, 25, skewed), 0);
}

// Window, table and record flush against inaccessible pages (the direct
// method also over two stripes of columns; narrow ranges over a step and a
// last step that overlaps it).
TEST(RangeWeightedMean, StaysInsideWindowTableAndRecord) {
  FENNICK_REQUIRE_SSE41();
  std::mt19937 random(9);
  for (const Form& form : Forms())
    for (auto [radius, range, columns] : {std::tuple{1, 30, 23}, std::tuple{1, 30, 258}, std::tuple{3, 200, 23},
                                          std::tuple{2, 1, 33}, std::tuple{1, 6, 17}}) {
      const int32_t rows = 5, stride = columns + 2 * radius;
      const size_t bytes = size_t(stride) * (rows + 2 * radius);
      test::GuardedBuffer sources(bytes + 4096), tables(4096), records(4096);
      for (bool atEnd : {false, true}) {
        uint8_t* window = atEnd ? sources.FlushEnd(bytes) : sources.Begin();
        for (size_t n = 0; n < bytes; ++n) window[n] = uint8_t(random());
        auto* weights = reinterpret_cast<float*>(atEnd ? tables.FlushEnd(511 * 4) : tables.Begin());
        for (int n = 0; n < 511; ++n) weights[n] = float(random() % 9);
        auto* p = reinterpret_cast<RangeWeightParameters*>(records.FlushEnd(sizeof(RangeWeightParameters)));
        p->radius = radius, p->range = range, p->weights = weights + 255;
        sources.MakeReadOnly(), tables.MakeReadOnly(), records.MakeReadOnly();
        std::vector<uint8_t> actual(size_t(rows) * columns), expected(actual.size());
        const uint8_t* centre = window + radius * stride + radius;
        form.routine(centre, actual.data(), rows, columns, stride, columns, p);
        ref::RangeWeightedMean8(centre, expected.data(), rows, columns, stride, columns, radius, range, weights + 255);
        EXPECT_EQ(actual, expected) << form.name << " radius " << radius;
        sources.MakeWritable(), tables.MakeWritable(), records.MakeWritable();
      }
    }
}

}  // namespace
}  // namespace fennick
