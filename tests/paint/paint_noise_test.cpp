// The dithered rounding and the noise window: D(p, n) over every pair in the
// vector body and in scalar heads and tails, the head/block split that decides
// which noise bytes the two-byte-per-pixel routines use, windows that end
// exactly at the readable end of the table, and the hand-back to the host's
// own routine when no table (or too short a table) is registered.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/registration.h"
#include "paint/paint_routines.h"
#include "paint_cases.h"
#include "reference/paint_reference.h"
#include "support/guarded_buffer.h"
#include "support/started_host.h"
#include "frame/host_state.h"

namespace fennick::test {
namespace {

uint32_t Lcg(uint32_t h) { return (h * 1103515245u + 12345u) >> 3; }
// The first window's offset into the table for a call.
uint32_t FirstWindowOffset(int32_t col, int32_t row, const void* written) {
  return Lcg(Lcg(Lcg(uint32_t(col)) ^ uint32_t(row)) ^ uint32_t(reinterpret_cast<uintptr_t>(written))) % 12281;
}

// A plane set record for planes at `base`.
std::vector<uint8_t> Record(uint8_t* base, int32_t rowStride, uint32_t planeStride) {
  std::vector<uint8_t> record(kPlaneSetBytesRead, 0xEE);
  std::memcpy(record.data() + kPlaneSetBaseOffset, &base, 8);
  std::memcpy(record.data() + kPlaneSetRowStrideOffset, &rowStride, 4);
  std::memcpy(record.data() + kPlaneSetPlaneStrideOffset, &planeStride, 4);
  return record;
}
const PlaneSetRecord* AsRecord(const std::vector<uint8_t>& bytes) {
  return reinterpret_cast<const PlaneSetRecord*>(bytes.data());
}

TEST(PaintDither, RoundingOfEveryProductIsExactAndNeverExceedsAFactor) {
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t b = 0; b < 256; ++b) {
      const uint32_t p = a * b;
      const uint32_t rounded = (2 * 256 * p + 255) / (2 * 255);  // 256 p / 255 to nearest (no ties)
      for (uint32_t n = 0; n < 256; ++n) {
        const uint32_t d = ref::DitherScale255(p, n);
        ASSERT_EQ(d, (rounded + n) >> 8) << p << " " << n;
        ASSERT_TRUE(d == p / 255 || d == (p + 254) / 255) << p << " " << n;  // p / 255 down or up
        ASSERT_LE(d, std::min(a, b)) << a << " " << b << " " << n;
      }
    }
  EXPECT_EQ(ref::DitherScale255(1, 254), 0u);
  EXPECT_EQ(ref::DitherScale255(1, 255), 1u);
}

// PaintColor8 from destination 0 toward value a under mask m with noise n:
// D(a * m, n) for every (a, m, n), each once in the vector body (aligned wide
// rows) and once in scalar heads and tails (rows of 8 at pitch 24). A table of
// bytes i mod 256 makes pixel i of a call read noise (start + i) mod 256.
TEST(PaintDither, EveryProductAndNoiseByteInBodyHeadAndTail) {
  StartedHost();
  constexpr uint32_t kPeriod = 12288, kSlack = 1024;
  std::vector<uint8_t> table(kPeriod + kSlack);
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i);
  const ScopedNoiseTable noise(table.data(), kPeriod, kSlack);
  constexpr int32_t kPixels = 65536;
  struct Layout {
    int32_t rows, width, pitch;
  };
  const int32_t step = ReducedSweep() ? 17 : 1;
  for (const Layout layout : {Layout{64, 1024, 1024}, Layout{kPixels / 8, 8, 24}}) {
    std::vector<uint8_t> mask(size_t(layout.rows) * layout.pitch), actual(mask.size() + 16), got;
    uint8_t* destination = actual.data() + (16 - reinterpret_cast<uintptr_t>(actual.data()) % 16) % 16;
    for (int32_t i = 0; i < kPixels; ++i) mask[size_t(i / layout.width * layout.pitch + i % layout.width)] = uint8_t(i >> 8);
    const std::vector<uint8_t> record = Record(mask.data(), layout.pitch, 0);
    for (int32_t a = 0; a < 256; a += step) {
      std::fill(actual.begin(), actual.end(), uint8_t(0));
      sse2::PaintColor8(0, 0, 0, layout.rows, layout.width, destination, layout.pitch, a, AsRecord(record));
      got = actual;
      std::fill(actual.begin(), actual.end(), uint8_t(0));
      ref::PaintColor8(0, 0, 0, layout.rows, layout.width, destination, layout.pitch, a, AsRecord(record));
      ASSERT_EQ(got, actual) << "value " << a << ", rows of " << layout.width;
    }
  }
}

// PaintColorOpacity8 reads window bytes 2x and 2x + 1 for pixel x in the head
// (before the first 16-byte-aligned destination) and after the last whole
// block, and 2k + i and 2k + 16 + i for pixel k + i of the block from k: the
// destination's alignment moves which bytes a pixel uses.
TEST(PaintDither, DestinationAlignmentMovesTheNoiseBytesOfTwoBytePixels) {
  StartedHost();
  const ScopedNoiseTable noise;
  constexpr int32_t kWidth = 45;
  std::vector<uint8_t> maskPlane(kWidth, 200);
  const std::vector<uint8_t> record = Record(maskPlane.data(), kWidth, 0);
  alignas(16) uint8_t storage[kWidth + 32];
  int32_t movedByTheSplit = 0;  // pixels whose result the split changes
  for (int misalignment = 0; misalignment < 16; ++misalignment) {
    uint8_t* destination = storage + misalignment;
    for (int32_t x = 0; x < kWidth; ++x) destination[x] = uint8_t(x * 3);
    constexpr int32_t kValue = 250;
    constexpr uint32_t kOpacity = 170;
    sse2::PaintColorOpacity8(0, 0, 0, 1, kWidth, destination, kWidth, kValue, kOpacity, AsRecord(record));
    const uint8_t* window = noise.Start() + FirstWindowOffset(0, 0, destination);
    const int32_t head = misalignment == 0 ? 0 : 16 - misalignment;
    const int32_t blocksEnd = head + (kWidth - head) / 16 * 16;
    for (int32_t x = 0; x < kWidth; ++x) {
      const bool inBlock = x >= head && x < blocksEnd;
      const int32_t k = inBlock ? head + (x - head) / 16 * 16 : x;
      const int32_t first = inBlock ? 2 * k + (x - k) : 2 * x, second = inBlock ? 2 * k + 16 + (x - k) : 2 * x + 1;
      const auto paint = [&](int32_t n0, int32_t n1) {
        const uint32_t r1 = ref::DitherScale255(uint32_t(kValue - x * 3) * 200, window[n0]);
        return uint32_t(x * 3) + ref::DitherScale255(r1 * kOpacity, window[n1]);
      };
      EXPECT_EQ(destination[x], paint(first, second)) << "pixel " << x << ", misalignment " << misalignment;
      if (paint(first, second) != paint(2 * x, 2 * x + 1)) ++movedByTheSplit;
    }
  }
  EXPECT_GT(movedByTheSplit, 16);
}

class PaintNoiseWindow : public ::testing::TestWithParam<PaintCase> {
 protected:
  void SetUp() override { StartedHost(); }
};

// Three rows of `columns` samples.
SweepCase ThreeRows(const PaintCase& paint, int32_t columns) {
  return SweepCase{3, columns, 3, 16, false, 0x7AB1E, 16, paint.elementSize};
}

// Fading calls that fade every plane.
void FadeAll(const PaintCase& paint, PaintScene& scene) {
  if (paint.kind != Kind::Fade) return;
  scene.Args().opacity = 77;
  scene.Args().planeCount = paint.destinations;
}

// The table ends at a guard page; the first window of one destination is the
// last one that fits, so the call reads the table's last readable byte.
TEST_P(PaintNoiseWindow, WindowsEndingAtTheTablesReadableEnd) {
  const PaintCase& paint = GetParam();
  std::mt19937 random(0xE2D);
  PaintScene scene(paint, ThreeRows(paint, 37), random);
  FadeAll(paint, scene);
  const uint32_t length = uint32_t(37 * paint.noiseBytes);
  uint32_t offset = 0;
  const int windows = paint.kind == Kind::Fade ? 1 : paint.destinations;
  for (int k = 0; k < windows; ++k)
    offset = std::max(offset, FirstWindowOffset(scene.Args().col, scene.Args().row, scene.WrittenAddress(k)));
  ASSERT_GE(offset + 1, length);
  const uint32_t period = offset + 1, size = period + length - 1;
  GuardedBuffer buffer(size);
  uint8_t* table = buffer.FlushEnd(size);
  ScopedNoiseTable::FillPositions(table, size);
  const ScopedNoiseTable noise(table, period, length - 1);
  EXPECT_TRUE(scene.RoutineMatchesOracle(ThreeRows(paint, 37)));
}

// Hand-backs reach the host's own routine of the slot with the arguments as given.
void ExpectHandedBack(const PaintCase& paint, PaintScene& scene) {
  host::ClearRecords();
  const std::vector<uint8_t> before(scene.Set().Bytes(), scene.Set().Bytes() + scene.Set().Size());
  paint.routine(scene.Args());
  ASSERT_EQ(host::CallCount(FourCharCode("pntg"), paint.slot), 1u) << paint.name;
  const host::RecordedCall call = host::Calls().back();
  const PaintArgs& a = scene.Args();
  const uint64_t leading[] = {uint64_t(paint.kind == Kind::Fade ? a.sourcePlane : a.maskPlane),
                              uint64_t(paint.kind == Kind::Fade   ? a.destinationPlane
                                       : paint.kind == Kind::Color ? a.row
                                                                   : a.sourcePlane)};
  for (int k = 0; k < 2; ++k) EXPECT_EQ(uint32_t(call.args[k]), uint32_t(leading[k])) << paint.name << " argument " << k;
  EXPECT_TRUE(std::equal(before.begin(), before.end(), scene.Set().Bytes())) << paint.name << " changed the planes";
}

TEST_P(PaintNoiseWindow, WithoutARegisteredTableTheHostPaints) {
  const PaintCase& paint = GetParam();
  std::mt19937 random(0x0AB1E);
  PaintScene scene(paint, ThreeRows(paint, 37), random);
  FadeAll(paint, scene);
  const NoiseTableRecord saved = SharedHostState().noiseTable;
  SharedHostState().noiseTable = NoiseTableRecord{};
  ExpectHandedBack(paint, scene);
  // a call that paints nothing needs no table and is not handed back
  scene.Args().rows = 0;
  host::ClearRecords();
  paint.routine(scene.Args());
  EXPECT_EQ(host::CallCount(FourCharCode("pntg"), paint.slot), 0u) << paint.name;
  SharedHostState().noiseTable = saved;
}

// A window of w bytes may reach up to w - 1 bytes past the period: one byte
// less slack hands the call back.
TEST_P(PaintNoiseWindow, WithTooLittleSlackTheHostPaints) {
  const PaintCase& paint = GetParam();
  std::mt19937 random(0x51AC);
  for (int32_t columns : {37, 600}) {
    PaintScene scene(paint, ThreeRows(paint, columns), random);
    FadeAll(paint, scene);
    const uint32_t length = uint32_t(columns * paint.noiseBytes);
    {
      const ScopedNoiseTable noise(12288, length - 2);
      ExpectHandedBack(paint, scene);
    }
    const ScopedNoiseTable noise(12288, length - 1);
    host::ClearRecords();
    EXPECT_TRUE(scene.RoutineMatchesOracle(ThreeRows(paint, columns)));
    EXPECT_EQ(host::CallCount(FourCharCode("pntg"), paint.slot), 0u) << paint.name;
  }
}

std::vector<PaintCase> DitheredCases() {
  std::vector<PaintCase> cases;
  for (const PaintCase& c : PaintCases())
    if (c.noiseBytes > 0) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Paint, PaintNoiseWindow, ::testing::ValuesIn(DitheredCases()),
                         [](const ::testing::TestParamInfo<PaintCase>& info) { return info.param.name; });

}  // namespace
}  // namespace fennick::test
