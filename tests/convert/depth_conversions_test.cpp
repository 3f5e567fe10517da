// Range and depth conversions without dithering: every input of one sample,
// the sweep against the oracles, the precision split of the float conversion
// and the calls handed to the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "convert/convert_routines.h"
#include "convert_test_support.h"
#include "reference/convert_reference.h"
#include "support/tier_forms.h"

namespace fennick {
namespace {

using test::SweepCase;
using test::TestPlane;

class DepthConversions : public ::testing::Test {
 protected:
  void SetUp() override {
    test::StartedHost();
    host::ClearRecords();
  }
  void TearDown() override {
    EXPECT_EQ(host::CallCount(test::kConv, kRescaleRange16.slot) + host::CallCount(test::kConv, kConvertFloatTo8.slot),
              0u);
  }
};

// The forms each test runs: the SSE2 (or scalar) form, and the AVX2 form where
// the processor has it.
const test::TierForm<SignatureOf<kRescaleRange16>> kRescaleForms[] = {
    {"scalar", Gate::Always, scalar::RescaleRange16}, {"avx2", Gate::FastAVX2, avx2::RescaleRange16}};
const test::TierForm<SignatureOf<kConvert8To16>> kWidenForms[] = {{"sse2", Gate::SSE2, sse2::Convert8To16},
                                                                   {"avx2", Gate::FastAVX2, avx2::Convert8To16}};
const test::TierForm<SignatureOf<kConvertFloatTo8>> kFloatForms[] = {{"sse2", Gate::SSE2, sse2::ConvertFloatTo8},
                                                                      {"avx2", Gate::FastAVX2, avx2::ConvertFloatTo8}};

// Every 16-bit value, one row starting at an odd element so that vector groups
// and single columns both see all of them.
std::vector<uint16_t> EveryWord() {
  std::vector<uint16_t> words(65536 + 1);
  for (uint32_t v = 0; v < 65536; ++v) words[1 + v] = uint16_t(v);
  return words;
}

TEST_F(DepthConversions, RescaleEveryValueBothWays) {
  for (const auto& form : kRescaleForms)
    for (auto [from, to] : {std::pair{65535, 32768}, std::pair{32768, 65535}}) {
      if (!form.Runs()) continue;
      std::vector<uint16_t> actual = EveryWord(), expected = actual;
      form.routine(actual.data() + 1, from, to, 1, 65536, 2 * 65536);
      ref::RescaleRange16(expected.data() + 1, from, to, 1, 65536, 2 * 65536);
      for (uint32_t v = 0; v < 65536; ++v)
        ASSERT_EQ(actual[1 + v], expected[1 + v]) << form.tier << " " << from << " -> " << to << ", v " << v;
      EXPECT_EQ(actual[0], 0) << "the element before the row";
    }
}

TEST_F(DepthConversions, RescaleEdgeValues) {
  struct Edge {
    int32_t from, to;
    uint16_t in, out;
  };
  for (const Edge& e : {Edge{65535, 32768, 65535, 32768}, Edge{65535, 32768, 32767, 16384}, Edge{65535, 32768, 1, 1},
                        Edge{65535, 32768, 0, 0}, Edge{32768, 65535, 32768, 65535}, Edge{32768, 65535, 16384, 32768},
                        Edge{32768, 65535, 1, 2}, Edge{32768, 65535, 40000, 65535}, Edge{32768, 65535, 32767, 65533}}) {
    for (const auto& form : kRescaleForms) {
      if (!form.Runs()) continue;
      std::vector<uint16_t> row(40, e.in);
      form.routine(row.data(), e.from, e.to, 1, 40, 80);
      for (uint16_t v : row) ASSERT_EQ(v, e.out) << form.tier << " " << e.from << " -> " << e.to << " of " << e.in;
    }
  }
}

TEST_F(DepthConversions, Convert8To16EveryByte) {
  std::vector<uint8_t> bytes(256 + 3);
  for (int x = 0; x < 256; ++x) bytes[3 + x] = uint8_t(x);
  for (const auto& form : kWidenForms) {
    if (!form.Runs()) continue;
    std::vector<uint16_t> actual(256 + 1, 0xEEEE), expected = actual;
    form.routine(bytes.data() + 3, actual.data() + 1, 1, 256, 256, 512);
    ref::Convert8To16(bytes.data() + 3, expected.data() + 1, 1, 256, 256, 512);
    EXPECT_EQ(actual, expected) << form.tier;
    EXPECT_EQ(actual[1 + 0], 0);
    EXPECT_EQ(actual[1 + 1], 129);
    EXPECT_EQ(actual[1 + 128], 16448);
    EXPECT_EQ(actual[1 + 254], 32639);
    EXPECT_EQ(actual[1 + 255], 32768);
  }
}

// Converts one row of `values` as a row of the given width and returns it.
std::vector<uint8_t> FloatRow(SignatureOf<kConvertFloatTo8>* convert, const std::vector<float>& values) {
  std::vector<uint8_t> out(values.size(), 0xEE);
  convert(values.data(), out.data(), 1, int32_t(values.size()), 0, 0, 0);
  return out;
}

TEST_F(DepthConversions, FloatEdgeValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Edge {
    float in;
    uint8_t out;
  };
  for (const Edge& e : {Edge{-0.5f, 0}, Edge{2.0f, 255}, Edge{nan, 0}, Edge{-nan, 0}, Edge{0.5f, 128}, Edge{inf, 255},
                        Edge{-inf, 0}, Edge{1.0f, 255}, Edge{0.0f, 0}, Edge{-0.0f, 0}, Edge{1e-40f, 0}})
    for (const auto& form : kFloatForms)
      for (int32_t columns : {1, 3, 4, 16, 19, 32, 37, 48, 67}) {
        if (!form.Runs()) continue;
        const std::vector<uint8_t> out = FloatRow(form.routine, std::vector<float>(size_t(columns), e.in));
        for (int32_t x = 0; x < columns; ++x)
          ASSERT_EQ(out[x], e.out) << form.tier << " " << e.in << " at column " << x << " of " << columns;
      }
}

// The number nearest to 128.5 / 255 rounds up in single precision (whole
// groups of four from the row start) and down in double precision (the last
// 0..3 columns).
TEST_F(DepthConversions, FloatSingleAndDoublePrecisionColumns) {
  const float nearHalf = float(128.5 / 255.0);
  for (const auto& form : kFloatForms)
    for (int32_t columns = 1; columns <= 72; ++columns) {
      if (!form.Runs()) continue;
      const std::vector<uint8_t> out = FloatRow(form.routine, std::vector<float>(size_t(columns), nearHalf));
      const int32_t singleColumns = 4 * (columns / 4);
      for (int32_t x = 0; x < columns; ++x)
        ASSERT_EQ(out[x], x < singleColumns ? 129 : 128) << form.tier << " column " << x << " of " << columns;
    }
}

// Random floats around [0, 1] with NaNs, infinities, signed zeros, tiny values
// and numbers near the rounding halves of 255 steps.
void FillFloats(TestPlane& plane, std::mt19937& random) {
  plane.FillRandom(random);
  const float special[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           0.0f, -0.0f, 1.0f, 1e-42f, -1e-42f, 0.99999994f};
  std::uniform_real_distribution<float> around(-0.25f, 1.25f);
  for (int32_t r = 0; r < plane.Rows(); ++r)
    for (int32_t c = 0; c < plane.Columns(); ++c) {
      const uint32_t kind = random() % 8;
      float& x = plane.At<float>(r, c);
      if (kind == 0)
        x = special[random() % std::size(special)];
      else if (kind <= 2)
        x = float((double(random() % 255) + 0.5) / 255.0);
      else
        x = around(random);
    }
}

test::SweepOptions ConversionSweep() {
  test::SweepOptions options;
  options.blockLengths = {4, 16, 32, 64};
  options.maxAlignment = 32;
  options.extraWidths = {2, 3, 5, 7, 8, 9, 63, 64, 65};
  return options;
}

TEST_F(DepthConversions, RescaleMatchesOracle) {
  for (const auto& form : kRescaleForms)
    for (auto [from, to] : {std::pair{65535, 32768}, std::pair{32768, 65535}})
      test::ForEachSweepCase(ConversionSweep(), [&](const SweepCase& c, std::mt19937& random) {
      if (!form.Runs()) return true;
      TestPlane actual = test::PlaneOf(c, 0, 2);
      actual.FillRandom(random);
      TestPlane expected = actual;
      form.routine(actual.Row<uint16_t>(0), from, to, c.rows, c.columns, actual.Stride());
      ref::RescaleRange16(expected.Row<uint16_t>(0), from, to, c.rows, c.columns, expected.Stride());
      return test::SamePlanes(actual, expected, c, from == 65535 ? "halved plane" : "doubled plane");
      });
}

TEST_F(DepthConversions, Convert8To16MatchesOracle) {
  for (const auto& form : kWidenForms)
  test::ForEachSweepCase(ConversionSweep(), [&](const SweepCase& c, std::mt19937& random) {
    if (!form.Runs()) return true;
    TestPlane source = test::PlaneOf(c, 0, 1), actual = test::PlaneOf(c, 1, 2);
    source.FillRandom(random);
    actual.FillRandom(random);
    const TestPlane original = source;
    TestPlane expected = actual;
    form.routine(source.First(), actual.Row<uint16_t>(0), c.rows, c.columns, source.Stride(), actual.Stride());
    ref::Convert8To16(source.First(), expected.Row<uint16_t>(0), c.rows, c.columns, source.Stride(), expected.Stride());
    return test::SamePlanes(actual, expected, c, "destination") && test::SamePlanes(source, original, c, "source");
  });
}

TEST_F(DepthConversions, ConvertFloatTo8MatchesOracle) {
  for (const auto& form : kFloatForms)
  test::ForEachSweepCase(ConversionSweep(), [&](const SweepCase& c, std::mt19937& random) {
    if (!form.Runs()) return true;
    TestPlane source = test::PlaneOf(c, 0, 4), actual = test::PlaneOf(c, 1, 1);
    FillFloats(source, random);
    actual.FillRandom(random);
    const TestPlane original = source;
    TestPlane expected = actual;
    form.routine(source.Row<float>(0), actual.First(), c.rows, c.columns, source.Stride(), actual.Stride(), 0);
    ref::ConvertFloatTo8(source.Row<float>(0), expected.First(), c.rows, c.columns, source.Stride(), expected.Stride());
    return test::SamePlanes(actual, expected, c, "destination") && test::SamePlanes(source, original, c, "source");
  });
}

// Planes large enough for the stores past the caches: rows whose destination
// starts off the 32-byte grid, columns beyond the last whole group of four.
TEST_F(DepthConversions, LargeFloatPlanesMatchOracle) {
  constexpr int32_t kRows = 5, kColumns = (1 << 20) + 7, kStride = kColumns + 9;
  std::vector<float> source(size_t(kRows) * kColumns);
  std::mt19937 random(2027);
  std::uniform_real_distribution<float> around(-0.25f, 1.25f);
  for (float& x : source) x = around(random);
  source[12345] = std::numeric_limits<float>::quiet_NaN();
  for (const auto& form : kFloatForms) {
    if (!form.Runs()) continue;
    std::vector<uint8_t> actual(size_t(kRows) * kStride + 3, 0xEE), expected = actual;
    form.routine(source.data(), actual.data() + 3, kRows, kColumns, 4 * kColumns, kStride, 0);
    ref::ConvertFloatTo8(source.data(), expected.data() + 3, kRows, kColumns, 4 * kColumns, kStride);
    ASSERT_TRUE(actual == expected) << form.tier;
  }
}

// A 16-bit plane large enough for the stores past the caches, rounded, its
// rows starting off the 32-byte grid.
TEST_F(DepthConversions, LargeRoundedPlanesMatchOracle) {
  constexpr int32_t kRows = 5, kColumns = (1 << 20) + 7, kStride = kColumns + 9;
  std::vector<uint16_t> source(size_t(kRows) * kColumns);
  std::mt19937 random(2027);
  for (uint16_t& v : source) v = uint16_t(random() % 32769);
  for (auto* convert : {sse2::Convert16To8, avx2::Convert16To8}) {
    if (convert == avx2::Convert16To8 && !GateOpen(Gate::FastAVX2, StartUpFeatures())) continue;
    std::vector<uint8_t> actual(size_t(kRows) * kStride + 3, 0xEE), expected = actual;
    convert(source.data(), actual.data() + 3, kRows, kColumns, 2 * kColumns, kStride, 0);
    ref::Convert16To8(source.data(), expected.data() + 3, kRows, kColumns, 2 * kColumns, kStride, nullptr, 0, 0);
    ASSERT_TRUE(actual == expected) << (convert == avx2::Convert16To8 ? "avx2" : "sse2");
  }
}

// Planes large enough for the stores past the caches, in whole lines: rows
// that start on a line, off it on the 2-byte grid and off that grid, lines
// left partly written at both ends, strides of either sign; the canaries
// around the rows stay.
TEST_F(DepthConversions, LargeWidenedPlanesMatchOracle) {
  struct Case {
    int32_t offset, columns, gap;  // destination bytes past a line, samples per row, bytes between rows
    bool upward;                   // the first row is the highest
  };
  constexpr int32_t kRows = 5;
  std::mt19937 random(2027);
  for (const Case& c : {Case{0, (1 << 19) + 37, 18, false}, Case{34, (1 << 19) + 1, 0, false},
                        Case{3, (1 << 19) + 21, 6, false}, Case{62, 1 << 19, 64, true}}) {
    const int32_t stride = 2 * c.columns + c.gap;
    std::vector<uint8_t> source(size_t(kRows) * c.columns + 1);
    for (uint8_t& b : source) b = uint8_t(random());
    for (const auto& form : kWidenForms) {
      if (!form.Runs()) continue;
      // the rows and 64 canary bytes either side, from a line on
      const size_t span = size_t(kRows) * stride + 192;
      std::vector<uint8_t> actual(span + 64, 0xEE), expected = actual;
      const auto window = [](std::vector<uint8_t>& plane) {
        return plane.data() + (64 - reinterpret_cast<uintptr_t>(plane.data()) % 64) % 64;
      };
      const auto first = [&](uint8_t* line) {
        return reinterpret_cast<uint16_t*>(line + 64 + c.offset + (c.upward ? size_t(kRows - 1) * stride : 0));
      };
      const int32_t step = c.upward ? -stride : stride;
      form.routine(source.data() + 1, first(window(actual)), kRows, c.columns, c.columns, step);
      ref::Convert8To16(source.data() + 1, first(window(expected)), kRows, c.columns, c.columns, step);
      ASSERT_TRUE(std::equal(window(actual), window(actual) + span, window(expected)))
          << form.tier << ", " << c.offset << " bytes past a line";
    }
  }
}

// Destinations that overlap their sources (or each other) give the 256-bit
// forms exactly the bytes of the 128-bit forms, whose order of reads and
// writes decides the result there.
TEST_F(DepthConversions, OverlappingPlanesAsTheSse2Forms) {
  if (!GateOpen(Gate::FastAVX2, StartUpFeatures())) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 random(2027);
  std::vector<uint8_t> original(1 << 14);
  for (uint8_t& b : original) b = uint8_t(random());
  constexpr int32_t kRows = 3, kColumns = 150, kStride = 400;
  struct Forms {
    SignatureOf<kConvertFloatTo8>* toBytes;
    SignatureOf<kConvert8To16>* toWords;
    SignatureOf<kConvert16To8>* reduce;
    SignatureOf<kConvert16To8Planes3>* reduce3;
  };
  const Forms sseForms{sse2::ConvertFloatTo8, sse2::Convert8To16, sse2::Convert16To8, sse2::Convert16To8Planes3};
  const Forms avxForms{avx2::ConvertFloatTo8, avx2::Convert8To16, avx2::Convert16To8, avx2::Convert16To8Planes3};
  // every call on the same addresses (the noise windows follow the destination)
  std::vector<uint8_t> bytes(original.size());
  uint8_t* const base = bytes.data() + 4096;
  auto* words = reinterpret_cast<const uint16_t*>(base);
  for (int32_t shift : {-300, -97, -33, -1, 0, 1, 16, 33, 100, 299}) {
    auto run = [&](const Forms& f) {
      bytes = original;
      f.toBytes(reinterpret_cast<const float*>(base), base + shift, kRows, kColumns / 4, 4 * kStride, kStride, 0);
      f.toWords(base, reinterpret_cast<uint16_t*>(base + 2 * shift), kRows, kColumns, kStride, 2 * kStride);
      for (uint8_t dither : {0, 1}) {
        f.reduce(words, base + shift, kRows, kColumns, 2 * kStride, kStride, dither);
        f.reduce3(words, words + 7, words + 500, base + shift, base + shift + 40, base - 2000, kRows, kColumns,
                  2 * kStride, kStride, dither);
      }
      return bytes;
    };
    ASSERT_EQ(run(sseForms), run(avxForms)) << "shift " << shift;
  }
}

// A float stride that is not a multiple of 4 is divided toward zero.
TEST_F(DepthConversions, FloatStrideDividedTowardZero) {
  std::vector<float> source(64);
  for (size_t i = 0; i < source.size(); ++i) source[i] = float(i) / 63.0f;
  uint8_t actual[3 * 5] = {}, expected[3 * 5] = {};
  for (const auto& form : kFloatForms)
  for (auto [stride, rowStep] : {std::pair{22, 5}, std::pair{-22, -5}}) {  // a shift would step -22 by -6
    if (!form.Runs()) continue;
    const float* first = stride > 0 ? source.data() : source.data() + 40;
    form.routine(first, actual, 3, 5, stride, 5, 0);
    ref::ConvertFloatTo8(first, expected, 3, 5, stride, 5);
    EXPECT_EQ(0, std::memcmp(actual, expected, sizeof actual)) << "stride " << stride;
    EXPECT_EQ(actual[5], uint8_t(int32_t(first[rowStep] * 255.0f + 0.5f))) << "row 1 starts " << rowStep << " floats on";
  }
}

TEST_F(DepthConversions, NonPositiveCountsTouchNothing) {
  std::vector<uint8_t> bytes(256, 0x5A);
  auto* words = reinterpret_cast<uint16_t*>(bytes.data());
  auto* floats = reinterpret_cast<float*>(bytes.data());
  for (auto [rows, columns] : {std::pair{0, 8}, std::pair{-1, 8}, std::pair{3, 0}, std::pair{3, -5}}) {
    for (const auto& form : kRescaleForms)
      if (form.Runs()) {
        form.routine(words, 65535, 32768, rows, columns, 32);
        form.routine(words, 32768, 65535, rows, columns, 32);
      }
    for (const auto& form : kWidenForms)
      if (form.Runs()) form.routine(bytes.data() + 128, words, rows, columns, 16, 32);
    for (const auto& form : kFloatForms)
      if (form.Runs()) form.routine(floats, bytes.data() + 128, rows, columns, 32, 16, 0);
  }
  for (uint8_t b : bytes) ASSERT_EQ(b, 0x5A);
}

// --- hand-backs to the host's own routines ---------------------------------------

struct RescaleCall {
  uint16_t* plane;
  int32_t from, to, rows, columns, stride;
  int calls;
} gRescaleCall;
void WatchRescale(uint16_t* plane, int32_t from, int32_t to, int32_t rows, int32_t columns, int32_t stride) {
  gRescaleCall = {plane, from, to, rows, columns, stride, gRescaleCall.calls + 1};
}

struct FloatCall {
  const float* source;
  uint8_t* destination;
  int32_t rows, columns, sourceStride, destinationStride;
  uint8_t flag;
  int calls;
} gFloatCall;
void WatchFloat(const float* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                int32_t destinationStride, uint8_t flag) {
  gFloatCall = {source, destination, rows, columns, sourceStride, destinationStride, flag, gFloatCall.calls + 1};
}

TEST(DepthConversionHandBacks, OtherMaximaGoToTheHostUnchanged) {
  test::StartedHost();
  std::vector<uint16_t> plane(64);
  for (size_t i = 0; i < plane.size(); ++i) plane[i] = uint16_t(i * 1000);
  const std::vector<uint16_t> original = plane;
  struct Maxima {
    int32_t from, to;
  };
  for (const auto& form : kRescaleForms)
  for (const Maxima& m : {Maxima{255, 65535}, Maxima{65535, 65535}, Maxima{32768, 32768}, Maxima{65535, 255},
                          Maxima{32767, 65535}, Maxima{-1, 32768}}) {
    if (!form.Runs()) continue;
    host::ClearRecords();
    form.routine(plane.data() + 1, m.from, m.to, 3, 17, -40);
    ASSERT_EQ(host::CallCount(test::kConv, kRescaleRange16.slot), 1u) << m.from << " -> " << m.to;
    const host::RecordedCall call = host::Calls().back();
    EXPECT_EQ(call.slot, kRescaleRange16.slot);
    EXPECT_EQ(call.args[0], test::Word(plane.data() + 1));
    EXPECT_EQ(int32_t(call.args[1]), m.from);
    EXPECT_EQ(int32_t(call.args[2]), m.to);
    EXPECT_EQ(int32_t(call.args[3]), 3);
    EXPECT_EQ(int32_t(call.args[4]), 17);
    EXPECT_EQ(int32_t(call.args[5]), -40);
    EXPECT_EQ(plane, original) << "the plug-in touches no sample";
  }
  for (const auto& form : kRescaleForms) {
    if (!form.Runs()) continue;
    gRescaleCall = {};
    {
      test::ScopedPrivateSlot watch(kRescaleRange16, &WatchRescale);
      form.routine(plane.data(), 255, 65535, 0, -2, 7);  // even empty calls are the host's
    }
    EXPECT_EQ(gRescaleCall.calls, 1) << form.tier;
    EXPECT_EQ(gRescaleCall.plane, plane.data());
    EXPECT_EQ(gRescaleCall.rows, 0);
    EXPECT_EQ(gRescaleCall.columns, -2);
    EXPECT_EQ(gRescaleCall.stride, 7);
  }
}

TEST(DepthConversionHandBacks, FloatWithFlagGoesToTheHostUnchanged) {
  test::StartedHost();
  std::vector<float> source(64, 0.5f);
  std::vector<uint8_t> destination(64, 0xEE);
  for (const auto& form : kFloatForms)
  for (uint8_t flag : {1, 2, 255}) {
    if (!form.Runs()) continue;
    host::ClearRecords();
    form.routine(source.data(), destination.data() + 3, 2, 20, 128, 30, flag);
    ASSERT_EQ(host::CallCount(test::kConv, kConvertFloatTo8.slot), 1u);
    const host::RecordedCall call = host::Calls().back();
    EXPECT_EQ(call.args[0], test::Word(source.data()));
    EXPECT_EQ(call.args[1], test::Word(destination.data() + 3));
    EXPECT_EQ(int32_t(call.args[2]), 2);
    EXPECT_EQ(int32_t(call.args[3]), 20);
    EXPECT_EQ(int32_t(call.args[4]), 128);
    EXPECT_EQ(int32_t(call.args[5]), 30);
    for (uint8_t b : destination) ASSERT_EQ(b, 0xEE) << "the plug-in touches no sample";

    gFloatCall = {};
    test::ScopedPrivateSlot watch(kConvertFloatTo8, &WatchFloat);
    form.routine(source.data(), destination.data() + 3, 2, 20, 128, 30, flag);
    EXPECT_EQ(gFloatCall.calls, 1);
    EXPECT_EQ(gFloatCall.flag, flag);
    EXPECT_EQ(gFloatCall.destinationStride, 30);
  }
}

}  // namespace
}  // namespace fennick
