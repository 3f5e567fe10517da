// Where a destination shares bytes with a plane the call reads (the mask, a
// source, or for fading the source plane of the set), a wider form must still
// read each block after the store of the block before it, as the SSE2 form
// does: the AVX2 forms leave memory exactly as the SSE2 forms do.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "paint_cases.h"
#include "support/started_host.h"

namespace fennick::test {
namespace {

constexpr int32_t kRows = 4, kWidth = 150;

// The planes of the set lie `planeStep` bytes apart within rows of
// `rowStride` bytes, so each shares bytes with its neighbours; destination k
// starts `offset` + 16k bytes after the mask's first sample.
struct OverlappingCall {
  std::vector<uint8_t> bytes;
  uint8_t record[kPlaneSetBytesRead] = {};
  PaintArgs args;

  OverlappingCall(const PaintCase& paint, int32_t offset, uint32_t planeStep, std::mt19937& random)
      : bytes(8192) {
    const int size = paint.elementSize;
    for (size_t i = 0; i < bytes.size(); i += size_t(size)) {
      const uint32_t v = size == 1 ? random() % 256 : random() % 32769;
      std::memcpy(&bytes[i], &v, size_t(size));
    }
    uint8_t* base = bytes.data() + 1024;
    const int32_t rowStride = 1024;
    std::memcpy(record + kPlaneSetBaseOffset, &base, 8);
    std::memcpy(record + kPlaneSetRowStrideOffset, &rowStride, 4);
    std::memcpy(record + kPlaneSetPlaneStrideOffset, &planeStep, 4);
    args.maskPlane = 4;
    args.sourcePlane = 0;
    args.destinationPlane = 1;
    args.planeCount = paint.destinations;
    args.rows = kRows;
    args.width = kWidth;
    for (int k = 0; k < paint.destinations; ++k) {
      args.destinations[k] = base + 4 * planeStep + offset + 16 * k;
      args.values[k] = size == 1 ? 200 - 50 * k : 30000 - 7000 * k;
    }
    args.stride = rowStride;
    args.opacity = 160;
    args.threshold = size == 1 ? 100 : 12000;
    args.planeSet = reinterpret_cast<const PlaneSetRecord*>(record);
  }
};

class PaintOverlap : public ::testing::TestWithParam<PaintCase> {
 protected:
  void SetUp() override {
    FENNICK_SKIP_CLOSED_GATE(GetParam());
    StartedHost();
  }
};

TEST_P(PaintOverlap, WritesTheSse2FormsBytesWhereTheDestinationSharesBytesWithTheSet) {
  const PaintCase& wide = GetParam();
  const PaintCase& narrow = FindPaintCase(wide.name);
  const ScopedNoiseTable noise;
  std::mt19937 random(0x0E1A);
  for (const int32_t offset : {16, 48, -16, -40})
    for (const uint32_t planeStep : {24u, 40u, 64u}) {
      // both forms on the same addresses, so that their noise windows agree
      OverlappingCall call(wide, offset, planeStep, random);
      const std::vector<uint8_t> original = call.bytes;
      narrow.routine(call.args);
      const std::vector<uint8_t> expected = call.bytes;
      call.bytes = original;
      wide.routine(call.args);
      EXPECT_EQ(call.bytes, expected) << wide.name << " offset " << offset << ", planes " << planeStep << " bytes apart";
      EXPECT_NE(expected, original) << wide.name << " painted nothing";
    }
}

std::vector<PaintCase> OverlapCases() {
  std::vector<PaintCase> cases;
  for (const PaintCase& wide : Avx2PaintCases())
    if (wide.kind != Kind::Coverage) cases.push_back(wide);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(PaintAVX2, PaintOverlap, ::testing::ValuesIn(OverlapCases()),
                         [](const ::testing::TestParamInfo<PaintCase>& info) { return info.param.name; });

}  // namespace
}  // namespace fennick::test
