// Filter passes: every form against its oracle over the sweep with tap counts
// 0..20 and all 256 phases, reads bounded by guard pages, the row copies
// through the live block copy, and the stated edge values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "reference/resample_reference.h"
#include "resample/resample_routines.h"
#include "resample_test_support.h"
#include "resize_plan.h"
#include "support/sweep.h"

namespace fennick {
namespace {

using test::SweepCase;
using test::TestPlane;

// Every pass with its sample type and map erased.
using Pass = void (*)(const void*, void*, int32_t, int32_t, const void*, const uint8_t*, int32_t, int32_t, int16_t,
                      const int16_t*);
template <auto F, class Sample, class Map>
void Erased(const void* source, void* destination, int32_t rows, int32_t width, const void* map,
            const uint8_t* phases, int32_t sourceStride, int32_t destinationStride, int16_t taps,
            const int16_t* weights) {
  F(static_cast<const Sample*>(source), static_cast<Sample*>(destination), rows, width, static_cast<const Map*>(map),
    phases, sourceStride, destinationStride, taps, weights);
}

enum class Samples { Bytes, Words, Floats };

struct PassCase {
  const char* name;
  bool horizontal;
  Samples samples;
  Pass pass, oracle;
  Gate gate;  // of the tier the form belongs to
  int32_t weightBound;  // absolute weight sum per phase the form is exact for
  bool anyOrder;        // float sums whose order of additions is free
};
void PrintTo(const PassCase& p, std::ostream* out) { *out << p.name; }

constexpr int32_t kAnyWeights = 32768 * 20;
constexpr int32_t kSinglePrecisionBound = 65760;

const PassCase kPasses[] = {
    {"sse2_FilterHorizontal8", true, Samples::Bytes, Erased<sse2::FilterHorizontal8, uint8_t, int32_t>,
     Erased<ref::FilterHorizontal8, uint8_t, int32_t>, Gate::Always, kAnyWeights, false},
    {"avx2_FilterHorizontal8", true, Samples::Bytes, Erased<avx2::FilterHorizontal8, uint8_t, int32_t>,
     Erased<ref::FilterHorizontal8, uint8_t, int32_t>, Gate::FastAVX2, kAnyWeights, false},
    {"sse_FilterHorizontal8", true, Samples::Bytes, Erased<sse::FilterHorizontal8, uint8_t, int32_t>,
     Erased<ref::FilterHorizontal8, uint8_t, int32_t>, Gate::Always, kAnyWeights, false},
    {"sse2_FilterVertical8", false, Samples::Bytes, Erased<sse2::FilterVertical8, uint8_t, uint32_t>,
     Erased<ref::FilterVertical8, uint8_t, uint32_t>, Gate::Always, kSinglePrecisionBound, false},
    {"avx2_FilterVertical8", false, Samples::Bytes, Erased<avx2::FilterVertical8, uint8_t, uint32_t>,
     Erased<ref::FilterVertical8, uint8_t, uint32_t>, Gate::FastAVX2, kSinglePrecisionBound, false},
    {"sse_FilterVertical8", false, Samples::Bytes, Erased<sse::FilterVertical8, uint8_t, uint32_t>,
     Erased<ref::FilterVertical8, uint8_t, uint32_t>, Gate::Always, kAnyWeights, false},
    {"FilterHorizontal16", true, Samples::Words, Erased<sse::FilterHorizontal16, uint16_t, int32_t>,
     Erased<ref::FilterHorizontal16, uint16_t, int32_t>, Gate::Always, kAnyWeights, false},
    {"avx2_FilterHorizontal16", true, Samples::Words, Erased<avx2::FilterHorizontal16, uint16_t, int32_t>,
     Erased<ref::FilterHorizontal16, uint16_t, int32_t>, Gate::FastAVX2, kAnyWeights, false},
    {"FilterHorizontalFloat", true, Samples::Floats, Erased<sse41::FilterHorizontalFloat, float, int32_t>,
     Erased<ref::FilterHorizontalFloat, float, int32_t>, Gate::SSE41, kAnyWeights, true},
    // Bit for bit against the SSE4.1 form, whose dot products it repeats.
    {"avx2_FilterHorizontalFloat", true, Samples::Floats, Erased<avx2::FilterHorizontalFloat, float, int32_t>,
     Erased<sse41::FilterHorizontalFloat, float, int32_t>, Gate::FastAVX2, kAnyWeights, false},
    {"FilterVerticalFloatByTap", false, Samples::Floats, Erased<sse2::FilterVerticalFloatByTap, float, uint32_t>,
     Erased<ref::FilterVerticalFloat, float, uint32_t>, Gate::Always, kAnyWeights, false},
    {"FilterVerticalFloat", false, Samples::Floats, Erased<sse2::FilterVerticalFloat, float, uint32_t>,
     Erased<ref::FilterVerticalFloat, float, uint32_t>, Gate::Always, kAnyWeights, false},
    {"avx2_FilterVerticalFloat", false, Samples::Floats, Erased<avx2::FilterVerticalFloat, float, uint32_t>,
     Erased<ref::FilterVerticalFloat, float, uint32_t>, Gate::FastAVX2, kAnyWeights, false},
};

int ElementSize(Samples s) { return s == Samples::Bytes ? 1 : s == Samples::Words ? 2 : 4; }

// Tap positions relative to the mapped one: first and count of the samples read.
int32_t FirstTap(int32_t taps) { return 1 - taps / 2; }
int32_t TapsRead(int32_t taps) { return taps == 0 || taps == 1 ? 1 : std::max(taps, 0); }

void FillSamples(TestPlane& plane, Samples samples, std::mt19937& random) {
  switch (samples) {
    case Samples::Bytes: plane.FillSamples<uint8_t>(random, 0, 255); break;
    case Samples::Words: plane.FillSamples<uint16_t>(random, 0, 65535); break;
    case Samples::Floats:
      plane.FillRandom(random);
      for (int32_t r = 0; r < plane.Rows(); ++r)
        for (int32_t c = 0; c < plane.Columns(); ++c) plane.At<float>(r, c) = float(random() % 65536) / 65536.0f;
      break;
  }
}

// A pass's map: offsets (horizontal) or row indices (vertical) placing every
// window inside `extent` samples (rows), the first at the lowest place and the
// last at the highest, and phases covering all 256 where there are enough entries.
struct SampleMap {
  std::vector<int32_t> positions;
  std::vector<uint8_t> phases;
};

// Row indices are unsigned, so vertical maps start at index 0.
SampleMap RandomMap(std::mt19937& random, int32_t entries, int32_t extent, int32_t taps, int32_t phaseCount,
                    bool horizontal) {
  const int32_t low = horizontal ? -FirstTap(taps) : std::max(-FirstTap(taps), 0), high = extent - TapsRead(taps) - FirstTap(taps);
  std::uniform_int_distribution<int32_t> place{low, high};
  SampleMap map{std::vector<int32_t>(size_t(entries)), std::vector<uint8_t>(size_t(entries))};
  for (int32_t i = 0; i < entries; ++i) {
    map.positions[size_t(i)] = i == 0 ? low : i == entries - 1 ? high : place(random);
    map.phases[size_t(i)] = uint8_t(i < phaseCount && entries >= phaseCount ? i : int32_t(random() % uint32_t(phaseCount)));
  }
  if (entries > 1) map.phases[size_t(entries - 1)] = uint8_t(phaseCount - 1);
  return map;
}

// Float results summed in another order: accepts each within the rounding of
// its terms (the oracle run on absolute weights bounds them).
void AcceptReordering(TestPlane& expected, const TestPlane& actual, const TestPlane& magnitude, int32_t taps) {
  const double tolerance = std::max(taps, 1) * std::ldexp(1.0, -22);
  for (int32_t r = 0; r < expected.Rows(); ++r)
    for (int32_t c = 0; c < expected.Columns(); ++c) {
      TestPlane& a = const_cast<TestPlane&>(actual);
      const float got = a.At<float>(r, c), want = expected.At<float>(r, c);
      if (std::abs(double(got) - want) <= tolerance * const_cast<TestPlane&>(magnitude).At<float>(r, c))
        expected.At<float>(r, c) = got;
    }
}

// One case of one pass: source extent around the map, random everything.
bool RunPassCase(const PassCase& p, const SweepCase& c, std::mt19937& random, int32_t taps) {
  const int es = ElementSize(p.samples);
  const int32_t mapEntries = p.horizontal ? c.columns : c.rows;
  const int32_t extent = TapsRead(taps) + 4 + int32_t(random() % 24);  // room for negative counts too
  const int32_t sourceRows = p.horizontal ? c.rows : extent;
  const int32_t sourceColumns = p.horizontal ? extent + c.columns / 4 : c.columns;
  TestPlane source(es, sourceRows, sourceColumns, c.gapBytes, c.Alignment(0), c.negativeStride);
  FillSamples(source, p.samples, random);
  TestPlane actual(c, 1, es);
  FillSamples(actual, p.samples, random);
  TestPlane expected = actual;
  const std::vector<int16_t> weights = test::RandomWeights(random, taps, 256, p.weightBound);
  const SampleMap map = RandomMap(random, mapEntries, p.horizontal ? sourceColumns : sourceRows, taps, 256, p.horizontal);
  const int16_t* w = weights.empty() ? nullptr : weights.data();
  p.pass(source.First(), actual.First(), c.rows, c.columns, map.positions.data(), map.phases.data(), source.Stride(),
         actual.Stride(), int16_t(taps), w);
  p.oracle(source.First(), expected.First(), c.rows, c.columns, map.positions.data(), map.phases.data(),
           source.Stride(), expected.Stride(), int16_t(taps), w);
  if (p.anyOrder) {
    std::vector<int16_t> absolute(weights);
    for (int16_t& v : absolute) v = int16_t(v == -32768 ? 32767 : std::abs(v));
    TestPlane magnitude = actual;
    p.oracle(source.First(), magnitude.First(), c.rows, c.columns, map.positions.data(), map.phases.data(),
             source.Stride(), magnitude.Stride(), int16_t(taps), absolute.empty() ? nullptr : absolute.data());
    AcceptReordering(expected, actual, magnitude, taps);
  }
  const std::string what = std::string(p.name) + " with " + std::to_string(taps) + " taps";
  return test::SamePlanes(actual, expected, c, what.c_str());
}

class FilterPassTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(FilterPassTest, MatchesOracleOverTheSweep) {
  const PassCase& p = GetParam();
  FENNICK_REQUIRE_GATE(p.gate);
  test::StartedHost();
  test::SweepOptions options;
  options.blockLengths = {4, 8};
  options.elementSize = ElementSize(p.samples);
  if (p.gate == Gate::FastAVX2) {  // 256-bit steps of 16, 32 and 64 outputs (columns)
    options.maxAlignment = 32;
    options.blockLengths = {4, 8, 16, 32, 64};
  }
  uint32_t serial = 0;
  // Every case runs one tap count of 0..20 in turn and one dedicated count.
  constexpr int32_t kDedicated[] = {2, 4, 6, 8, 10, 16, 12, 20};
  test::ForEachSweepCase(options, [&](const SweepCase& c, std::mt19937& random) {
    const int32_t turn = int32_t(serial++);
    return RunPassCase(p, c, random, turn % 21) && RunPassCase(p, c, random, kDedicated[turn % 8]);
  });
}

TEST_P(FilterPassTest, NegativeAndLargeTapCounts) {
  const PassCase& p = GetParam();
  FENNICK_REQUIRE_GATE(p.gate);
  test::StartedHost();
  test::SweepOptions options;
  options.blockLengths = {8};
  options.elementSize = ElementSize(p.samples);
  options.rows = {1, 3};
  for (int32_t taps : {-1, -4, 24, 33}) {
    if (test::ReducedSweep() && taps == 33) continue;
    test::ForEachSweepCase(options, [&](const SweepCase& c, std::mt19937& random) {
      return c.alignment % 4 != 0 || RunPassCase(p, c, random, taps);
    });
  }
}

// Windows at the very first and very last sample before a guard page, maps
// and weights ending at guard pages too, and destinations ending at one.
TEST_P(FilterPassTest, ReadsOnlyTheTaps) {
  const PassCase& p = GetParam();
  FENNICK_REQUIRE_GATE(p.gate);
  test::StartedHost();
  const int es = ElementSize(p.samples);
  std::mt19937 random(11);
  for (int32_t taps : {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 17, 20})
    for (int32_t width : {1, 4, 7, 8, 13, 16, 21})
      for (bool atEnd : {true, false}) {
        const int32_t rows = 3, phases = 5;
        const int32_t entries = p.horizontal ? width : rows;
        const int32_t extent = TapsRead(taps) + (p.horizontal ? width / 2 : 2);
        const int32_t sourceRows = p.horizontal ? rows : extent;
        const int32_t sourceColumns = p.horizontal ? extent : width;
        std::vector<uint8_t> sourceBytes(size_t(sourceRows) * sourceColumns * es);
        for (uint8_t& b : sourceBytes) b = uint8_t(random() & (p.samples == Samples::Floats ? 0x3F : 0xFF));
        const std::vector<int16_t> weights = test::RandomWeights(random, taps, phases, p.weightBound);
        const SampleMap map = RandomMap(random, entries, p.horizontal ? sourceColumns : sourceRows, taps, phases, p.horizontal);
        test::GuardedArray source(sourceBytes, atEnd), w(weights, atEnd), positions(map.positions, atEnd),
            phaseBytes(map.phases, atEnd);
        std::vector<uint8_t> expected(size_t(rows) * width * es);
        test::GuardedArray actual(expected, atEnd);
        const int32_t sourceStride = sourceColumns * es, stride = width * es;
        p.pass(source.As<uint8_t>(), actual.As<uint8_t>(), rows, width, positions.As<int32_t>(),
               phaseBytes.As<uint8_t>(), sourceStride, stride, int16_t(taps), w.As<int16_t>());
        p.oracle(sourceBytes.data(), expected.data(), rows, width, map.positions.data(), map.phases.data(),
                 sourceStride, stride, int16_t(taps), weights.data());
        if (!p.anyOrder) {
          EXPECT_EQ(std::memcmp(actual.As<uint8_t>(), expected.data(), expected.size()), 0)
              << p.name << " taps " << taps << " width " << width;
        }
      }
}

// Counts of zero or less store nothing and read nothing.
TEST_P(FilterPassTest, EmptyCountsTouchNothing) {
  const PassCase& p = GetParam();
  FENNICK_REQUIRE_GATE(p.gate);
  test::StartedHost();
  test::GuardedBuffer destination(4096);
  destination.MakeReadOnly();
  host::ClearRecords();
  for (int16_t taps : {0, 1, 4})
    for (auto [rows, width] : {std::pair{0, 8}, {-1, 8}, {3, 0}, {3, -7}})
      p.pass(nullptr, destination.Begin(), rows, width, nullptr, nullptr, 64, 64, taps, nullptr);
  EXPECT_EQ(host::CallCount(test::kMemo, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Passes, FilterPassTest, ::testing::ValuesIn(kPasses),
                         [](const auto& info) { return std::string(info.param.name); });

// Resize maps (windows close together, as shuffles from 16 loaded bytes or
// lane picks from 8 loaded floats can serve them) for the horizontal forms,
// down and up by many ratios, with the first and last sample any window reads
// next to a guard page; the map shifted by 0..7 outputs so that planned
// blocks start everywhere.
template <class Sample, class Horizontal>
void CheckResizeMapsAtGuardPages(Horizontal* oracle, const std::vector<std::pair<const char*, Horizontal*>>& forms) {
  std::mt19937 random(5);
  for (int32_t taps : {2, 3, 4, 6, 8})
    for (auto [from, to] : {std::pair{64, 8}, {100, 13}, {96, 24}, {90, 31}, {64, 32}, {50, 50}, {33, 66}, {16, 64},
                            {7, 57}, {24, 96}, {50, 112}, {600, 1100}, {1100, 600}})
      for (int32_t shift = 0; shift < 8; ++shift)
        for (bool atEnd : {true, false}) {
          test::ResizePlan plan = test::PlanResize(from, to, taps);
          plan.offsets.erase(plan.offsets.begin(), plan.offsets.begin() + std::min(shift, to - 1));
          plan.phases.erase(plan.phases.begin(), plan.phases.begin() + std::min(shift, to - 1));
          const int32_t width = int32_t(plan.offsets.size());
          const int32_t low = *std::min_element(plan.offsets.begin(), plan.offsets.end());
          for (int32_t& o : plan.offsets) o -= low;  // the first sample read starts the row
          const int32_t rowLength = *std::max_element(plan.offsets.begin(), plan.offsets.end()) + taps;
          const int32_t rows = 3, stride = rowLength * int32_t(sizeof(Sample));
          std::vector<Sample> source(size_t(rows) * rowLength);
          for (Sample& v : source) v = std::is_same_v<Sample, float> ? Sample(random() % 65536) / 256 : Sample(random());
          const std::vector<int16_t> weights = test::RandomWeights(random, taps, 256);
          std::vector<Sample> expected(size_t(rows) * width);
          const int32_t origin = 1 - taps / 2;  // rows passed so that window 0 starts at the row's first sample
          oracle(source.data() - origin, expected.data(), rows, width, plan.offsets.data(), plan.phases.data(), stride,
                 width * int32_t(sizeof(Sample)), int16_t(taps), weights.data());
          test::GuardedArray guarded(source, atEnd);
          for (const auto& [name, form] : forms) {
            std::vector<Sample> actual(expected.size());
            form(guarded.As<Sample>() - origin, actual.data(), rows, width, plan.offsets.data(), plan.phases.data(),
                 stride, width * int32_t(sizeof(Sample)), int16_t(taps), weights.data());
            ASSERT_EQ(actual, expected) << name << " taps " << taps << " " << from << " to " << to << " shift "
                                        << shift << (atEnd ? " at end" : " at start");
          }
        }
}

TEST(FilterHorizontalPasses, ResizeMapsAtGuardPages) {
  test::StartedHost();
  const bool avx2 = GateOpen(Gate::FastAVX2, ProcessorFeatures());
  using Horizontal8 = SignatureOf<kFilterHorizontal8>;
  std::vector<std::pair<const char*, Horizontal8*>> bytes = {{"sse2", sse2::FilterHorizontal8}};
  if (avx2) bytes.emplace_back("avx2", avx2::FilterHorizontal8);
  CheckResizeMapsAtGuardPages<uint8_t>(ref::FilterHorizontal8, bytes);
  using Horizontal16 = SignatureOf<kFilterHorizontal16>;
  std::vector<std::pair<const char*, Horizontal16*>> words = {{"sse", sse::FilterHorizontal16}};
  if (avx2) words.emplace_back("avx2", avx2::FilterHorizontal16);
  CheckResizeMapsAtGuardPages<uint16_t>(ref::FilterHorizontal16, words);
  // The 256-bit float form repeats the SSE4.1 form's dot products bit for bit.
  if (avx2)
    CheckResizeMapsAtGuardPages<float, SignatureOf<kFilterHorizontalFloat>>(sse41::FilterHorizontalFloat,
                                                                           {{"avx2", avx2::FilterHorizontalFloat}});
}

// Vertical copies go row by row through the live block copy, with the row one
// past the mapped index and the width as the byte count.
TEST(FilterVertical8, CopiesRowsThroughTheLiveBlockCopy) {
  test::StartedHost();
  const uint8_t source[4][8] = {{1}, {2}, {3}, {4}};
  uint8_t out[3][8] = {};
  const uint32_t indices[3] = {2, 0, 0};
  const uint8_t phases[3] = {};
  for (auto pass : {sse2::FilterVertical8, sse::FilterVertical8})
    for (int16_t taps : {0, 1}) {
      host::ClearRecords();
      pass(&source[0][0], &out[0][0], 3, 7, indices, phases, 8, 8, taps, nullptr);
      const auto calls = host::Calls();
      ASSERT_EQ(calls.size(), 3u);
      for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(calls[r].code, test::kMemo);
        EXPECT_EQ(calls[r].slot, 0);
        EXPECT_EQ(calls[r].args[0], uint64_t(reinterpret_cast<uintptr_t>(source[indices[r] + 1])));
        EXPECT_EQ(calls[r].args[1], uint64_t(reinterpret_cast<uintptr_t>(out[r])));
        EXPECT_EQ(calls[r].args[2], 7u);
      }
    }
}

// Phases whose absolute weights exceed 65,760 keep the single-precision sums
// of the dedicated tap counts (taps added in order from 0, then 8192, rounded
// to nearest before the shift); leftover columns take the integer formula.
TEST(FilterVertical8, OversizedPhasesSumInSinglePrecision) {
  test::StartedHost();
  std::mt19937 random(21);
  for (int32_t taps : {4, 6, 8, 10, 16})
    for (int32_t width : {7, 8, 16, 17, 40}) {
      std::vector<int16_t> weights(static_cast<size_t>(taps));
      for (int32_t k = 0; k < taps; ++k)  // large partial sums that may come back into range
        weights[size_t(k)] = int16_t((k < taps / 2 ? 30000 : -30000) + int32_t(random() % 2000));
      std::vector<uint8_t> source(size_t(taps) * width), actual(static_cast<size_t>(width)), expected(actual.size());
      const auto integer = [&](int32_t x) {
        int32_t sum = 8192;
        for (int32_t k = 0; k < taps; ++k) sum += weights[size_t(k)] * source[size_t(k) * width + x];
        return uint8_t(std::clamp(sum >> 14, 0, 255));
      };
      const auto single = [&](int32_t x) {
        float sum = 0.0f;
        for (int32_t k = 0; k < taps; ++k) sum += float(weights[size_t(k)]) * float(source[size_t(k) * width + x]);
        return uint8_t(std::clamp(int32_t(std::nearbyint(sum + 8192.0f)) >> 14, 0, 255));
      };
      for (uint8_t& b : source) b = uint8_t(random());
      for (int32_t x = 0; x < width; ++x) expected[size_t(x)] = x < width / 8 * 8 ? single(x) : integer(x);
      const uint32_t index = uint32_t(taps / 2 - 1);
      const uint8_t phase = 0;
      sse2::FilterVertical8(source.data(), actual.data(), 1, width, &index, &phase, width, width, int16_t(taps),
                      weights.data());
      ASSERT_EQ(actual, expected) << "taps " << taps << " width " << width;
    }
}

// The stated edge values: unit weights select either tap, sums just below 0
// and from 256 × 16384 - 8192 clamp, and 16-bit outputs never exceed 32768.
TEST(FilterPasses, EdgeValues) {
  test::StartedHost();
  const uint8_t bytes[4] = {10, 20, 30, 40};
  const int32_t offsets[2] = {1, 1};
  const uint8_t phases[2] = {0, 1};
  const int16_t unit[4] = {0, 16384, 16384, 0};
  uint8_t out[2] = {};
  sse2::FilterHorizontal8(bytes, out, 1, 2, offsets, phases, 4, 2, 2, unit);
  EXPECT_EQ(out[0], 30);
  EXPECT_EQ(out[1], 20);
  // One sample of 1 under weight -8193 sums to -1 before the shift.
  const uint8_t one[2] = {1, 0};
  const int16_t negative[2] = {-8193, 0};
  const int16_t saturating[2] = {32767, 32767};  // 255 x 65534 + 8192 >= 256 x 16384
  const uint8_t white[2] = {255, 255};
  const int32_t zero[1] = {0};
  sse2::FilterHorizontal8(one, out, 1, 1, zero, phases, 2, 1, 2, negative);
  EXPECT_EQ(out[0], 0);
  sse2::FilterHorizontal8(white, out, 1, 1, zero, phases, 2, 1, 2, saturating);
  EXPECT_EQ(out[0], 255);
  const uint16_t full[2] = {65535, 65535};
  const int16_t single[1] = {16384};
  uint16_t word = 0;
  const int32_t before[1] = {-1};
  sse::FilterHorizontal16(full, &word, 1, 1, before, phases, 4, 2, 1, single);
  EXPECT_EQ(word, 32768);
}

}  // namespace
}  // namespace fennick
