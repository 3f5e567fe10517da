// The float compositing entries against their oracle on records built to
// reach every worker (plain, opacity, mask, general through a missing source,
// a mask with opacity, steps other than 4 or negative strides), over the
// sweep; the shortcuts' calls into the host's tables with their arguments;
// records that describe nothing to do; and the values their formulas fix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "blend/blend_routines.h"
#include "caller_mxcsr.h"
#include "frame/registration.h"
#include "reference/blend_ii_reference.h"
#include "support/started_host.h"
#include "support/sweep.h"
#include "support/upper_state.h"

namespace fennick::test {
namespace {

using Entry = void (*)(const FloatBlendRecord*);
using OracleEntry = void (*)(const ref::FloatBlendRecord*);

struct FloatEntry {
  const char* name;
  Entry routine;
  OracleEntry oracle;
  bool avx2 = false;  // the 256-bit form
};
void PrintTo(const FloatEntry& e, std::ostream* out) { *out << e.name; }

const FloatEntry kEntries[] = {
    {kDifferenceFloat.name, sse2::DifferenceFloat, ref::DifferenceFloat},
    {kLightenFloat.name, sse2::LightenFloat, ref::LightenFloat},
    {kDarkenFloat.name, sse2::DarkenFloat, ref::DarkenFloat},
    {kAddFloat.name, sse2::AddFloat, ref::AddFloat},
    {kOverlayFloat.name, sse2::OverlayFloat, ref::OverlayFloat},
};
const FloatEntry kWideEntries[] = {
    {"DifferenceFloat_avx2", avx2::DifferenceFloat, ref::DifferenceFloat, true},
    {"LightenFloat_avx2", avx2::LightenFloat, ref::LightenFloat, true},
    {"DarkenFloat_avx2", avx2::DarkenFloat, ref::DarkenFloat, true},
    {"AddFloat_avx2", avx2::AddFloat, ref::AddFloat, true},
    {"OverlayFloat_avx2", avx2::OverlayFloat, ref::OverlayFloat, true},
};
bool WideFormsRun() { return GateOpen(Gate::FastAVX2, ProcessorFeatures()); }
// The 128-bit entries, and the 256-bit ones where they run.
std::vector<FloatEntry> Entries() {
  std::vector<FloatEntry> entries(std::begin(kEntries), std::end(kEntries));
  if (WideFormsRun()) entries.insert(entries.end(), std::begin(kWideEntries), std::end(kWideEntries));
  return entries;
}

// The shape of a record apart from its planes.
struct RecordShape {
  const char* name;
  bool source, mask;
  uint8_t opacity;
  uint32_t step;  // of every plane
  float constant;
};
const RecordShape kShapes[] = {
    {"plain", true, false, 255, 4, 0.0f},
    {"opacity", true, false, 200, 4, 0.0f},
    {"mask", true, true, 255, 4, 0.0f},
    {"mask and opacity", true, true, 77, 4, 0.0f},
    {"constant", false, false, 255, 4, 0.375f},
    {"constant one", false, false, 255, 4, 1.0f},
    {"constant zero at opacity 254", false, false, 254, 4, 0.0f},
    {"constant through a mask", false, true, 255, 4, 0.75f},
    {"step 8", true, false, 255, 8, 0.0f},
    {"step 8 with mask", true, true, 128, 8, 0.0f},
};

constexpr float kSpecialFloats[] = {0.0f, -0.0f, 0.5f, 1.0f, 0.49999997f, 0.50000006f, 1e-40f, -1e-40f, 2.5f, -0.75f,
                                    std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};

void FillFloats(TestPlane& plane, std::mt19937& random) {
  plane.FillRandom(random);
  std::uniform_real_distribution<float> pick(-0.25f, 1.25f);
  for (int32_t r = 0; r < plane.Rows(); ++r)
    for (int32_t c = 0; c < plane.Columns(); ++c)
      plane.At<float>(r, c) = random() % 5 == 0 ? kSpecialFloats[random() % std::size(kSpecialFloats)] : pick(random);
}

FloatBlendRecord MakeRecord(const RecordShape& shape, TestPlane* source, TestPlane& destination, TestPlane* mask,
                            int32_t rows, int32_t columns) {
  FloatBlendRecord r{};
  r.format = 3;
  r.rows = uint32_t(rows);
  r.columns = uint32_t(columns);
  r.destination = destination.Row<float>(0);
  r.destinationStride = destination.Stride();
  r.destinationStep = shape.step;
  if (shape.source) {
    r.source = source->Row<float>(0);
    r.sourceStride = source->Stride();
    r.sourceStep = shape.step;
  }
  r.constant = shape.constant;
  if (shape.mask) {
    r.mask = mask->Row<float>(0);
    r.maskStride = mask->Stride();
    r.maskStep = shape.step;
  }
  r.opacity = shape.opacity;
  return r;
}

const ref::FloatBlendRecord* AsOracleRecord(const FloatBlendRecord& r) {
  return reinterpret_cast<const ref::FloatBlendRecord*>(&r);
}

// The sweep (rows 0 make records that do nothing) for one entry and shape.
bool SweepCaseMatches(const FloatEntry& entry, const RecordShape& shape, const SweepCase& c, std::mt19937& random) {
  std::vector<TestPlane> actual;
  for (int k = 0; k < 3; ++k) {
    actual.emplace_back(c, k);
    FillFloats(actual.back(), random);
    if (k == 2)  // mask samples 0..1
      for (int32_t r = 0; r < c.rows; ++r)
        for (int32_t col = 0; col < c.columns; ++col) actual[2].At<float>(r, col) = float(random() % 1001) / 1000.0f;
  }
  std::vector<TestPlane> expected = actual;
  const FloatBlendRecord mine = MakeRecord(shape, &actual[0], actual[1], &actual[2], c.rows, c.columns);
  const FloatBlendRecord theirs = MakeRecord(shape, &expected[0], expected[1], &expected[2], c.rows, c.columns);
  entry.routine(&mine);
  if (entry.avx2) ExpectUpperStateClean(entry.name);
  entry.oracle(AsOracleRecord(theirs));
  if (!SamePlanes(actual[1], expected[1], c, "destination") || !SamePlanes(actual[0], expected[0], c, "source") ||
      !SamePlanes(actual[2], expected[2], c, "mask")) {
    ADD_FAILURE() << entry.name << " with the " << shape.name << " record";
    return false;
  }
  return true;
}

SweepOptions FloatSweep(bool avx2) {
  SweepOptions options;
  options.elementSize = 4;
  options.blockLengths = avx2 ? std::vector<int32_t>{4, 8, 16} : std::vector<int32_t>{4, 8};
  options.maxAlignment = avx2 ? 32 : 16;
  options.rows = {0, 1, 3};
  return options;
}

class FloatCompositing : public ::testing::TestWithParam<FloatEntry> {
 protected:
  void SetUp() override { StartedHost(); }
};

TEST_P(FloatCompositing, EveryWorkerMatchesTheOracleBitForBit) {
  for (const RecordShape& shape : kShapes)
    ForEachSweepCase(FloatSweep(GetParam().avx2), [&](const SweepCase& c, std::mt19937& random) {
      return SweepCaseMatches(GetParam(), shape, c, random);
    });
}

// Records that change nothing and call nothing.
TEST_P(FloatCompositing, RecordsWithNothingToDoChangeNothing) {
  alignas(16) float source[8] = {0.9f, 0.1f, 0.9f, 0.1f, 0.9f, 0.1f, 0.9f, 0.1f}, destination[8] = {};
  std::memset(destination, 0x55, sizeof destination);
  std::vector<uint8_t> before(sizeof destination);
  std::memcpy(before.data(), destination, sizeof destination);
  FloatBlendRecord base{};
  base.format = 3;
  base.rows = 1;
  base.columns = 8;
  base.source = source;
  base.sourceStep = base.destinationStep = 4;
  base.destination = destination;
  base.opacity = 255;
  std::vector<FloatBlendRecord> records(5, base);
  records[0].format = 2;
  records[1].destination = nullptr;
  records[2].rows = 0;
  records[3].columns = 0;
  records[4].opacity = 0;
  host::ClearRecords();
  for (const FloatBlendRecord& r : records) GetParam().routine(&r);
  EXPECT_EQ(std::memcmp(destination, before.data(), sizeof destination), 0);
  EXPECT_TRUE(host::Calls().empty());
}

// Every caller gets its MXCSR back unchanged and the results of rounding
// toward zero, from every worker and from records that do nothing.
TEST_P(FloatCompositing, CallersMxcsrComesBackAndResultsMatch) {
  const SweepCase nothing{4, 0, 2, 0, false, 1, 16, 4};
  for (const CallerMxcsr& caller : kCallerMxcsr)
    for (const RecordShape& shape : kShapes)
      for (const SweepCase& c : {SweepCase{4, 37, 3, 8, false, 7, 16, 4}, SweepCase{8, 9, 2, 0, true, 8, 16, 4}, nothing}) {
        std::mt19937 random(c.seed);
        std::vector<TestPlane> actual;
        for (int k = 0; k < 3; ++k) {
          actual.emplace_back(c, k);
          FillFloats(actual.back(), random);
        }
        std::vector<TestPlane> expected = actual;
        const FloatBlendRecord mine = MakeRecord(shape, &actual[0], actual[1], &actual[2], c.rows, c.columns);
        const FloatBlendRecord theirs = MakeRecord(shape, &expected[0], expected[1], &expected[2], c.rows, c.columns);
        uint32_t after;
        {
          const ScopedMxcsr mxcsr(caller.value);
          GetParam().routine(&mine);
          after = _mm_getcsr();
          GetParam().oracle(AsOracleRecord(theirs));
        }
        EXPECT_EQ(after, caller.value) << GetParam().name << " " << shape.name << " called " << caller.name;
        // the plain lighten is the host's own routine, whose handling of
        // denormals under denormals-are-zero is the host's affair
        if (std::strncmp(GetParam().name, "LightenFloat", 12) == 0 && std::strcmp(shape.name, "plain") == 0) continue;
        ASSERT_TRUE(SamePlanes(actual[1], expected[1], c, "destination"))
            << GetParam().name << " " << shape.name << " called " << caller.name;
      }
}

INSTANTIATE_TEST_SUITE_P(Blend, FloatCompositing, ::testing::ValuesIn(Entries()),
                         [](const ::testing::TestParamInfo<FloatEntry>& info) { return info.param.name; });

// --- the shortcuts through the host's tables ---------------------------------

struct PlanesCall {
  const float *source;
  float* destination;
  int32_t rows, columns, sourceStride, destinationStride;
  int count = 0;
};
PlanesCall gWatched;

void WatchMinimum(const float* s, float* d, int32_t rows, int32_t columns, int32_t sourceStride,
                  int32_t destinationStride) {
  gWatched = {s, d, rows, columns, sourceStride, destinationStride, gWatched.count + 1};
  sse2::MinPlanesFloat(s, d, rows, columns, sourceStride, destinationStride);
}

struct TwoPlanes {
  alignas(16) float source[2][12];
  alignas(16) float destination[2][12];
  FloatBlendRecord record{};

  TwoPlanes() {
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 12; ++c) {
        source[r][c] = float(c % 4) / 4.0f;
        destination[r][c] = float(3 - c % 4) / 4.0f + 0.1f;
      }
    record.format = 3;
    record.rows = 2;
    record.columns = 10;
    record.source = source[0];
    record.sourceStride = sizeof source[0];
    record.sourceStep = 4;
    record.destination = destination[0];
    record.destinationStride = sizeof destination[0];
    record.destinationStep = 4;
    record.opacity = 255;
  }
};

TEST(FloatShortcuts, DarkenWithASourceAtFullOpacityCallsTheLiveMinimum) {
  TwoPlanes p;
  gWatched = {};
  const ScopedLiveSlot watch(kMinPlanesFloat.suite, kMinPlanesFloat.slot, &WatchMinimum);
  sse2::DarkenFloat(&p.record);
  ASSERT_EQ(gWatched.count, 1);
  EXPECT_EQ(gWatched.source, p.source[0]);
  EXPECT_EQ(gWatched.destination, p.destination[0]);
  EXPECT_EQ(gWatched.rows, 2);
  EXPECT_EQ(gWatched.columns, 10);
  EXPECT_EQ(gWatched.sourceStride, 48);
  EXPECT_EQ(gWatched.destinationStride, 48);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 12; ++c) {
      const float d = float(3 - c % 4) / 4.0f + 0.1f, s = float(c % 4) / 4.0f;
      EXPECT_EQ(p.destination[r][c], c < 10 ? std::fmin(d, s) : d) << r << " " << c;
    }
}

TEST(FloatShortcuts, LightenWithASourceAtFullOpacityCallsTheHostsMaximum) {
  StartedHost();
  TwoPlanes p;
  host::ClearRecords();
  sse2::LightenFloat(&p.record);
  const auto calls = host::Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].code, FourCharCode("blnd"));
  EXPECT_EQ(calls[0].slot, kMaxPlanesFloat.slot);
  const uint64_t expected[6] = {uint64_t(uintptr_t(p.source[0])), uint64_t(uintptr_t(p.destination[0])), 2, 10, 48,
                                48};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(calls[0].args[k], expected[k]) << "argument " << k;
  EXPECT_EQ(p.destination[0][1], std::fmax(float(3 - 1) / 4.0f + 0.1f, 0.25f));
}

TEST(FloatShortcuts, DarkenOfAZeroConstantFillsThroughTheHostsFloatFill) {
  StartedHost();
  TwoPlanes p;
  p.record.source = nullptr;
  p.record.constant = 0.0f;
  host::ClearRecords();
  sse2::DarkenFloat(&p.record);
  const auto calls = host::Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].code, FourCharCode("memo"));
  EXPECT_EQ(calls[0].slot, kFillFloatRect.slot);
  // destination, rows, columns, stride in bytes, step in samples, the value 0.0
  const uint64_t expected[6] = {uint64_t(uintptr_t(p.destination[0])), 2, 10, 48, 1, 0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(calls[0].args[k], expected[k]) << "argument " << k;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 12; ++c) EXPECT_EQ(p.destination[r][c], c < 10 ? 0.0f : float(3 - c % 4) / 4.0f + 0.1f);
}

TEST(FloatShortcuts, DarkenOfAZeroConstantBelowFullOpacityMovesSamplesTowardZero) {
  StartedHost();
  TwoPlanes p;
  p.record.source = nullptr;
  p.record.opacity = 254;
  host::ClearRecords();
  sse2::DarkenFloat(&p.record);
  EXPECT_TRUE(host::Calls().empty());
  for (int c = 0; c < 10; ++c) {
    const float d = float(3 - c % 4) / 4.0f + 0.1f;
    EXPECT_GT(p.destination[0][c], 0.0f);
    EXPECT_LT(p.destination[0][c], d * 0.01f);
  }
}

TEST(FloatShortcuts, AddOfAZeroConstantChangesNothingAndOtherConstantsAdd) {
  StartedHost();
  TwoPlanes p;
  p.record.source = nullptr;
  p.destination[1][2] = 0.875f;
  const float before = p.destination[1][3];
  sse2::AddFloat(&p.record);
  EXPECT_EQ(p.destination[1][2], 0.875f);
  EXPECT_EQ(p.destination[1][3], before);
  p.record.constant = 0.25f;
  sse2::AddFloat(&p.record);
  EXPECT_EQ(p.destination[1][2], 1.125f);  // no clamping
}

// One sample through every part of a row, at full opacity.
float CompositeOne(Entry entry, float d, float s) {
  alignas(16) float source[9], destination[9];
  for (int c = 0; c < 9; ++c) source[c] = s, destination[c] = d;
  FloatBlendRecord r{};
  r.format = 3;
  r.rows = 1;
  r.columns = 8;
  r.source = source + 1;
  r.destination = destination + 1;
  r.sourceStep = r.destinationStep = 4;
  r.opacity = 255;
  entry(&r);
  for (int c = 2; c < 9; ++c) EXPECT_EQ(destination[c], destination[1]);
  EXPECT_EQ(destination[0], d);
  return destination[1];
}

TEST(FloatShortcuts, NamedValues) {
  StartedHost();
  EXPECT_EQ(CompositeOne(sse2::LightenFloat, 0.5f, 0.3f), 0.5f);
  EXPECT_EQ(CompositeOne(sse2::LightenFloat, 0.5f, 0.7f), 0.7f);
  EXPECT_EQ(CompositeOne(sse2::OverlayFloat, 0.25f, 0.5f), 0.25f);
  EXPECT_EQ(CompositeOne(sse2::OverlayFloat, 0.75f, 0.5f), 0.75f);
  EXPECT_EQ(CompositeOne(sse2::DarkenFloat, 0.5f, 0.3f), 0.3f);
  EXPECT_EQ(CompositeOne(sse2::AddFloat, 0.5f, 0.25f), 0.75f);
}

// A constant source of 1.0 composites by the formula: samples from 0.5 up
// become 1.0, samples below are doubled.
TEST(FloatShortcuts, OverlayOfAConstantOneFollowsTheFormula) {
  StartedHost();
  alignas(16) float destination[6] = {0.75f, 0.5f, 0.25f, 0.0f, 0.125f, 0.9f};
  FloatBlendRecord r{};
  r.format = 3;
  r.rows = 1;
  r.columns = 6;
  r.constant = 1.0f;
  r.destination = destination;
  r.destinationStep = 4;
  r.opacity = 255;
  sse2::OverlayFloat(&r);
  const float expected[6] = {1.0f, 1.0f, 0.5f, 0.0f, 0.25f, 1.0f};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(destination[c], expected[c]) << c;
}

// The float minimum's forms: the 128-bit one, and the 256-bit one where it runs.
using MinimumForm = SignatureOf<kMinPlanesFloat>*;
std::vector<std::pair<MinimumForm, bool>> MinimumForms() {
  std::vector<std::pair<MinimumForm, bool>> forms = {{sse2::MinPlanesFloat, false}};
  if (WideFormsRun()) forms.push_back({avx2::MinPlanesFloat, true});
  return forms;
}

TEST(FloatShortcuts, MinPlanesFloatGivesTheCallersMxcsrBack) {
  alignas(16) float source[17] = {0.5f, 1e-40f, 3.0f, 0.25f, 0.0f, 1.0f, 2.0f}, destination[17] = {1.0f};
  for (const auto& [minimum, avx2] : MinimumForms())
    for (const CallerMxcsr& caller : kCallerMxcsr)
      for (int32_t rows : {0, 1}) {
        const ScopedMxcsr mxcsr(caller.value);
        minimum(source, destination, rows, 17, 68, 68);
        EXPECT_EQ(_mm_getcsr(), caller.value) << caller.name << ", rows " << rows << (avx2 ? ", 256 bits" : "");
        if (avx2) ExpectUpperStateClean("MinPlanesFloat_avx2");
      }
}

// MinPlanesFloat itself over the sweep.
TEST(FloatShortcuts, MinPlanesFloatMatchesTheOracle) {
  StartedHost();
  for (const auto& [minimum, avx2] : MinimumForms())
  ForEachSweepCase(FloatSweep(avx2), [minimum](const SweepCase& c, std::mt19937& random) {
    std::vector<TestPlane> actual;
    for (int k = 0; k < 2; ++k) {
      actual.emplace_back(c, k);
      FillFloats(actual.back(), random);
    }
    std::vector<TestPlane> expected = actual;
    minimum(actual[0].Row<float>(0), actual[1].Row<float>(0), c.rows, c.columns, actual[0].Stride(),
            actual[1].Stride());
    ref::MinPlanesFloat(expected[0].Row<float>(0), expected[1].Row<float>(0), c.rows, c.columns,
                        expected[0].Stride(), expected[1].Stride());
    return SamePlanes(actual[1], expected[1], c, "destination") && SamePlanes(actual[0], expected[0], c, "source");
  });
}

}  // namespace
}  // namespace fennick::test
