// The rows of the 'blnd' registrar, the routines start-up installed, and the
// named values that the routines' definitions fix.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "blend_cases.h"
#include "frame/registration.h"
#include "support/started_host.h"

namespace fennick::test {
namespace {

TEST(BlendRegistration, RowsInStoreOrderAllUnderSSE2) {
  const int32_t slots[] = {1,  3,  2,  30,  31,  24,  28,  29,  54,  7,   8,   10,  11,  22,  261,
                           74, 75, 97, 106, 115, 193, 235, 194, 192, 219, 221, 195, 222, 223, 56};
  ASSERT_EQ(kBlendRoutines.size(), std::size(slots));
  for (size_t i = 0; i < std::size(slots); ++i) {
    const RoutineRow& row = kBlendRoutines[i];
    EXPECT_EQ(row.slot, slots[i]) << "row " << i << " " << row.name;
    EXPECT_EQ(row.gate, Gate::SSE2) << row.name;
    EXPECT_EQ(row.routine, FindBlendCase(row.name).address) << row.name;
    EXPECT_EQ(FindBlendCase(row.name).slot, row.slot) << row.name;
  }
}

TEST(BlendRegistration, EveryRoutineIsInstalledInItsLiveSlot) {
  StartedHost();
  ASSERT_TRUE(gFeatures.HasSSE2);
  for (const BlendCase& c : BlendCases())
    EXPECT_EQ(LiveTable(Suite::Blend)[c.slot], c.address) << c.name << " in slot " << c.slot;
}

// One sample per plane before and after the call.
struct NamedValue {
  const char* routine;
  uint32_t before[kMaxPlanes];
  uint32_t parameter;
  uint32_t after[kMaxPlanes];
};

void PrintTo(const NamedValue& v, std::ostream* out) { *out << v.routine; }

const NamedValue kNamedValues[] = {
    {"ScalePlane8", {128}, 128, {64}},
    {"ScalePlane8", {1}, 128, {1}},
    {"ScalePlane8", {1}, 127, {0}},
    {"ScalePlane8", {77}, 255, {77}},
    {"ScalePlane8", {77}, 0, {0}},
    {"ScalePlane16", {1}, 16384, {1}},
    {"ScalePlane16", {2}, 16384, {1}},
    {"ScalePlane16", {3}, 16384, {2}},
    {"ScalePlane16", {32768}, 16384, {16384}},
    {"ScalePlane16", {12345}, 32768, {12345}},
    {"MultiplyPlanes8", {128, 0, 128}, 0, {128, 64, 128}},
    {"MultiplyPlanes8", {1, 0, 127}, 0, {1, 0, 127}},
    {"MultiplyPlanes8", {1, 0, 128}, 0, {1, 1, 128}},
    {"MultiplyPlanes8", {255, 0, 93}, 0, {255, 93, 93}},
    {"MultiplyPlanes16", {16384, 0, 16384}, 0, {16384, 8192, 16384}},
    {"MultiplyPlanes16", {1, 9, 16383}, 0, {1, 0, 16383}},
    {"MultiplyPlanes16", {1, 9, 16384}, 0, {1, 1, 16384}},
    {"MultiplyPlanes16", {32768, 9, 777}, 0, {32768, 777, 777}},
    {"ComplementMultiply8", {40, 0, 255}, 0, {40, 40, 255}},
    {"ComplementMultiply8", {40, 0, 0}, 0, {40, 255, 0}},
    {"ComplementMultiply16", {400, 0, 32768}, 0, {400, 400, 32768}},
    {"ComplementMultiply16", {400, 0, 0}, 0, {400, 32768, 0}},
    // flags (1, 1, 1) as 0x01, 0x80, 0xFF: the screen 255 - Mul8(191, 63) = 208
    {"MultiplyWithInversions8", {64, 192, 0}, 0xFF8001, {64, 192, 208}},
    {"MultiplyWithInversions16", {16384, 16384, 0}, 0xFF8001, {16384, 16384, 24576}},
    {"BlendThroughMask8", {255, 0, 128}, 0, {255, 128, 128}},
    {"BlendThroughMask8", {0, 255, 128}, 0, {0, 127, 128}},
    {"BlendThroughMask8", {200, 10, 0}, 0, {200, 10, 0}},
    {"BlendThroughMask16", {32768, 5, 32768}, 0, {32768, 32768, 32768}},
    {"BlendValueThroughMask8", {0, 128}, 255, {128, 128}},
    {"MultiplyThroughMask8", {128, 200, 255}, 0, {128, 100, 255}},
    {"MultiplyThroughMask16", {16384, 20000, 32768}, 0, {16384, 10000, 32768}},
    {"MultiplyWithOpacity8", {128, 200}, 0, {128, 200}},
    {"DarkenThroughMask8", {90, 90, 255}, 0, {90, 90, 255}},
    {"DarkenThroughMask8", {100, 90, 255}, 0, {100, 90, 255}},
    {"DarkenThroughMask8", {80, 90, 255}, 0, {80, 80, 255}},
    {"LightenThroughMask8", {80, 90, 255}, 0, {80, 90, 255}},
    {"LightenThroughMask8", {100, 90, 255}, 0, {100, 100, 255}},
    {"SoftMinimum8", {64, 192, 0}, 0, {64, 192, 56}},
    {"SoftMinimum8", {0, 192, 9}, 0, {0, 192, 0}},
    {"SoftMinimum8", {77, 255, 9}, 0, {77, 255, 77}},
    {"EraseThroughMask8", {128, 1}, 0, {255, 0}},
    {"EraseThroughMask8", {128, 200}, 0, {0, 100}},
    {"EraseThroughMask8", {128, 0}, 0, {0, 0}},
    {"EraseThroughMask8", {255, 77}, 0, {255, 0}},
    {"EraseThroughMask8", {0, 77}, 0, {0, 77}},
    {"EraseThroughMask16", {16385, 1}, 0, {32768, 0}},
    {"EraseThroughMask16", {16384, 1}, 0, {0, 1}},
    {"EraseThroughMask16", {16384, 20000}, 0, {0, 10000}},
    {"CopyWhereMaskHigh8", {9, 1, 127}, 0, {9, 1, 127}},
    {"CopyWhereMaskHigh8", {9, 1, 128}, 0, {9, 9, 128}},
    {"FillWhereMaskHigh8", {1, 128}, 0x1234, {0x34, 128}},
    {"FillWhereMaskZero16", {1, 5}, 999, {1, 5}},
    {"FillWhereMaskZero16", {0, 5}, 999, {0, 999}},
};

class BlendNamedValues : public ::testing::TestWithParam<NamedValue> {
 protected:
  void SetUp() override { StartedHost(); }
};

// Wide rows put the sample in head, body and tail in turn.
TEST_P(BlendNamedValues, InEveryPartOfTheRow) {
  const NamedValue& v = GetParam();
  const BlendCase& blend = FindBlendCase(v.routine);
  constexpr int32_t kColumns = 67;
  alignas(16) uint8_t planes[kMaxPlanes][kColumns * 2 + 16];
  for (int32_t offset : {0, 1, 3}) {
    uint8_t* pointers[kMaxPlanes];
    const int32_t strides[kMaxPlanes] = {0, 0, 0};
    for (int p = 0; p < blend.planeCount; ++p) {
      pointers[p] = planes[p] + offset * blend.elementSize;
      for (int32_t c = 0; c < kColumns; ++c)
        std::memcpy(pointers[p] + c * blend.elementSize, &v.before[p], blend.elementSize);
    }
    blend.routine(pointers, strides, 1, kColumns, v.parameter);
    for (int p = 0; p < blend.planeCount; ++p)
      for (int32_t c = 0; c < kColumns; ++c) {
        uint32_t got = 0;
        std::memcpy(&got, pointers[p] + c * blend.elementSize, blend.elementSize);
        ASSERT_EQ(got, v.after[p]) << v.routine << " plane " << p << " column " << c << " offset " << offset;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Blend, BlendNamedValues, ::testing::ValuesIn(kNamedValues),
                         [](const ::testing::TestParamInfo<NamedValue>& info) {
                           return std::string(info.param.routine) + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace fennick::test
