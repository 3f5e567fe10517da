// Bounds of differing bytes against the oracle, read-only guard pages and the
// named edge cases.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "frame/registration.h"
#include "memory/memory_routines.h"
#include "memory_test_support.h"
#include "reference/memory_reference.h"
#include "support/guarded_buffer.h"
#include "support/sweep.h"

namespace fennick {
namespace {

using Bounds = std::array<uint16_t, 4>;

Bounds Found(const uint8_t* source, int32_t rows, int32_t columns, int32_t stride, uint8_t value) {
  DifferingBounds bounds{0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
  EXPECT_EQ(sse41::FindDifferingBounds8(source, rows, columns, stride, value, &bounds), &bounds);
  return {bounds.top, bounds.left, bounds.bottom, bounds.right};
}

Bounds Expected(const uint8_t* source, int32_t rows, int32_t columns, int32_t stride, uint8_t value) {
  Bounds bounds;
  ref::FindDifferingBounds8(source, rows, columns, stride, value, bounds.data());
  return bounds;
}

class DifferingBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GateOpen(Gate::SSE41, ProcessorFeatures())) GTEST_SKIP() << "no SSE4.1 routines on this processor";
  }
};

// Planes of one value with 0 to 3 bytes changed at random places, at the
// corners or along the edges; canaries around the rows differ freely.
TEST_F(DifferingBoundsTest, MatchesOracle) {
  test::SweepOptions options;
  options.blockLengths = {16, 32};
  options.rows = {0, 1, 2, 3, 7};
  options.extraWidths = {48, 64};
  test::ForEachSweepCase(options, [](const test::SweepCase& c, std::mt19937& random) {
    test::TestPlane plane(c, 0);
    plane.FillRandom(random);
    const uint8_t value = uint8_t(random());
    for (int32_t r = 0; r < c.rows; ++r) std::memset(plane.Row<uint8_t>(r), value, size_t(c.columns));
    for (int trial = 0; trial < 12; ++trial) {
      test::TestPlane changed = plane;
      const int changes = trial % 4;
      for (int i = 0; i < changes && c.rows > 0 && c.columns > 0; ++i) {
        int32_t r = int32_t(random() % uint32_t(c.rows)), col = int32_t(random() % uint32_t(c.columns));
        if (trial >= 8) col = (i % 2 == 0) ? 0 : c.columns - 1;  // edges
        changed.At<uint8_t>(r, col) = uint8_t(value ^ (1 + random() % 255));
      }
      const Bounds got = Found(changed.First(), c.rows, c.columns, changed.Stride(), value);
      const Bounds expected = Expected(changed.First(), c.rows, c.columns, changed.Stride(), value);
      if (got != expected) {
        ADD_FAILURE() << "got (" << got[0] << ", " << got[1] << ", " << got[2] << ", " << got[3] << "), expected ("
                      << expected[0] << ", " << expected[1] << ", " << expected[2] << ", " << expected[3] << ") with "
                      << changes << " changes; " << c.Describe();
        return false;
      }
    }
    return true;
  });
}

TEST_F(DifferingBoundsTest, ReadsNothingOutsideItsPages) {
  test::GuardedBuffer buffer(8192);
  std::memset(buffer.Begin(), 0, buffer.Usable());
  buffer.Begin()[0] = 1;
  buffer.End()[-1] = 1;
  buffer.MakeReadOnly();
  for (int32_t columns = 1; columns <= 70; ++columns)
    for (int32_t rows : {1, 3}) {
      const int32_t stride = columns + 5;
      const int64_t span = int64_t(rows - 1) * stride + columns;
      for (uint8_t* first : {buffer.Begin(), buffer.FlushEnd(size_t(span))})
        ASSERT_EQ(Found(first, rows, columns, stride, 0), Expected(first, rows, columns, stride, 0))
            << rows << " x " << columns;
    }
  buffer.MakeWritable();
}

TEST_F(DifferingBoundsTest, NamedCases) {
  // Whole 16-byte blocks: the routine may read the rest of a row's last block.
  alignas(16) uint8_t bytes[128];
  std::memset(bytes, 5, sizeof bytes);
  EXPECT_EQ(Found(bytes, 3, 40, 40, 5), (Bounds{3, 40, 0, 0}));
  EXPECT_EQ(Found(bytes, 0, 40, 40, 5), (Bounds{0, 40, 0, 0}));
  bytes[40 + 17] = 6;
  EXPECT_EQ(Found(bytes, 3, 40, 40, 5), (Bounds{1, 17, 2, 18}));
  bytes[40 + 17] = 5;
  bytes[40] = bytes[40 + 39] = 0;
  EXPECT_EQ(Found(bytes, 3, 40, 40, 5), (Bounds{1, 0, 2, 40}));
  alignas(16) uint8_t shifted[sizeof bytes + 16];
  std::memcpy(shifted + 3, bytes, sizeof bytes);
  EXPECT_EQ(Found(shifted + 3, 3, 40, 40, 5), (Bounds{1, 0, 2, 40})) << "rows not 16-byte aligned";
  EXPECT_EQ(sse41::FindDifferingBounds8(bytes, 3, 40, 40, 5, nullptr), nullptr);
}

}  // namespace
}  // namespace fennick
