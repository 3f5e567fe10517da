#include <gtest/gtest.h>

#include <cstring>

#include "frame/arithmetic_tables.h"
#include "frame/cpu_features.h"
#include "reference/frame_reference.h"
#include "support/started_host.h"

namespace fennick {
namespace {

class ArithmeticTables : public ::testing::Test {
 protected:
  void SetUp() override { test::StartedHost(); }
};

TEST_F(ArithmeticTables, MultiplyAndScreenEqualTheirFormulasForEveryPair) {
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t b = 0; b < 256; ++b) {
      const uint8_t product = ref::Mul8(a, b);
      ASSERT_EQ(gMultiplyTable[a * 256 + b], product) << a << " x " << b;
      ASSERT_EQ(gScreenTable[a * 256 + b], 255 - ref::Mul8(255 - a, 255 - b)) << a << " screen " << b;
    }
}

TEST_F(ArithmeticTables, SignedProductIsSymmetricAboutZero) {
  for (int32_t a = 0; a < 256; ++a) {
    for (int32_t d = -255; d <= 255; ++d) {
      const int32_t magnitude = ref::Mul8(uint32_t(a), uint32_t(d < 0 ? -d : d));
      ASSERT_EQ(gSignedProductTable[a * 512 + d + 255], d < 0 ? -magnitude : magnitude) << a << " x " << d;
    }
    ASSERT_EQ(gSignedProductTable[a * 512 + 511], 0) << "the unused last element of row " << a;
  }
}

TEST_F(ArithmeticTables, DivideRoundsHalvesUpAndSaturates) {
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t b = 0; b < 256; ++b) {
      // 255a/b rounded half up is floor((510a + b) / 2b).
      const uint32_t expected = b > a ? (510 * a + b) / (2 * b) : 255;
      ASSERT_EQ(gDivideTable[a * 256 + b], expected) << a << " / " << b;
    }
}

struct TableEntry {
  const char* table;
  int32_t a, b, value;
};

TEST_F(ArithmeticTables, NamedEntries) {
  const TableEntry entries[] = {
      {"multiply", 255, 255, 255}, {"multiply", 128, 128, 64}, {"multiply", 1, 127, 0}, {"multiply", 1, 128, 1},
      {"screen", 255, 0, 255},     {"screen", 128, 128, 192},  {"signed", 255, -255, -255}, {"signed", 128, -1, -1},
      {"signed", 1, -127, 0},      {"signed", 1, -128, -1},    {"signed", 77, 0, 0},        {"divide", 1, 2, 128},
      {"divide", 0, 1, 0},         {"divide", 127, 128, 253},  {"divide", 5, 5, 255},       {"divide", 0, 0, 255},
      {"divide", 200, 100, 255},
  };
  for (const TableEntry& e : entries) {
    const std::string table = e.table;
    const int32_t value = table == "multiply" ? gMultiplyTable[e.a * 256 + e.b]
                          : table == "screen" ? gScreenTable[e.a * 256 + e.b]
                          : table == "signed" ? gSignedProductTable[e.a * 512 + e.b + 255]
                                              : gDivideTable[e.a * 256 + e.b];
    EXPECT_EQ(value, e.value) << table << " (" << e.a << ", " << e.b << ")";
  }
}

TEST_F(ArithmeticTables, ConstantBlockHoldsItsVectors) {
  struct Expected {
    const __m128i* vector;
    int laneBytes;
    uint32_t lane;
  } expected[] = {
      {&gConstants.kZero, 1, 0},          {&gConstants.kBytes80, 1, 0x80},     {&gConstants.kWords0080, 2, 0x0080},
      {&gConstants.kAllOnes, 4, ~0u},     {&gConstants.kWords00FF, 2, 0x00FF}, {&gConstants.kWords4000, 2, 0x4000},
      {&gConstants.kDwords4000, 4, 0x4000}, {&gConstants.kWords8000, 2, 0x8000}, {&gConstants.kDwords8000, 4, 0x8000},
  };
  ASSERT_EQ(reinterpret_cast<uintptr_t>(&gConstants) % 16, 0u);
  for (const Expected& e : expected) {
    uint8_t bytes[16];
    std::memcpy(bytes, e.vector, 16);
    for (int i = 0; i < 16; i += e.laneBytes) {
      uint32_t lane = 0;
      std::memcpy(&lane, bytes + i, size_t(e.laneBytes));
      EXPECT_EQ(lane, e.lane) << "vector " << (e.vector - &gConstants.kZero) << " lane " << i / e.laneBytes;
    }
  }
}

}  // namespace
}  // namespace fennick
