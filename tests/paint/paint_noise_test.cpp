// The dithered rounding and the noise window: D(p, n) over every pair in the
// vector body and in scalar heads and tails, the head/block split that decides
// which noise bytes the two-byte-per-pixel routines use, the literal windows
// wherever they stay readable (tables ending at a guard page, windows that
// wrap exactly at the period's end or are longer than the period), and the
// hand-back to the host's own routine when no table is registered or the
// windows would read past what the table keeps readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/registration.h"
#include "paint/paint_routines.h"
#include "paint/paint_walk.h"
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

// The windows of a call walked row by row: each `length` bytes, the next one
// `length` further on, less the period once when it reaches the period's end;
// `end` is how far into the table those walked so far reach.
struct WalkedWindows {
  uint64_t at, length, period, end = 0;

  void NextRow() {
    end = std::max(end, at + length);
    at += length;
    if (at >= period) at -= period;
  }
};

// How far `rows` windows from `offset` reach.
uint64_t WindowsEnd(uint64_t offset, uint64_t length, uint64_t period, uint64_t rows) {
  WalkedWindows windows{offset, length, period};
  for (uint64_t r = 0; r < rows; ++r) windows.NextRow();
  return windows.end;
}

// What a table keeps readable for windows of `length` bytes: the size the
// host declares, and one window past the period's end.
uint64_t ReadableBytes(uint64_t length, uint64_t period, uint64_t size) {
  return std::max(size, period + length);
}

// The painting routines' decision against the windows walked row by row: every
// small table and call exhaustively, then tables of real sizes with windows
// around the period, each for every row count up to a few hundred.
TEST(PaintNoiseReach, DecisionAgreesWithTheWindowsRowByRow) {
  // false after a reported difference
  const auto check = [](uint64_t offset, uint64_t length, uint32_t period, uint32_t size, uint64_t maxRows) {
    const uint64_t readable = ReadableBytes(length, period, size);
    WalkedWindows windows{offset, length, period};
    for (uint64_t rows = 1; rows <= maxRows; ++rows) {
      windows.NextRow();
      if (paint::NoiseWindow::StayReadable(offset, length, period, size, rows) != (windows.end <= readable)) {
        ADD_FAILURE() << "offset " << offset << ", length " << length << ", period " << period << ", size " << size
                      << ", rows " << rows << ": windows end at " << windows.end << " of " << readable;
        return false;
      }
    }
    return true;
  };
  for (uint64_t offset = 0; offset <= 20; ++offset)
    for (uint64_t length = 1; length <= 20; ++length)
      for (uint32_t period = 0; period <= 20; ++period)
        for (uint32_t size = 0; size <= 45; ++size)
          if (!check(offset, length, period, size, 40)) return;
  std::mt19937_64 random(0x5EA7);
  const auto below = [&](uint64_t n) { return random() % n; };
  const int samples = ReducedSweep() ? 3000 : 30000;
  for (int i = 0; i < samples; ++i) {
    const uint64_t offset = below(12281);
    const uint32_t period = uint32_t(below(4) == 0 ? below(12281) : 12281 + below(40000));
    // windows a few bytes either side of the period, or anywhere up to twice a row of 2^31 - 1 samples
    const uint64_t length = below(8) == 0 ? 1 + below(uint64_t(2) * INT32_MAX)
                                          : std::max<int64_t>(1, int64_t(period) + int64_t(below(41)) - 20);
    const uint32_t size = uint32_t(std::min<uint64_t>(UINT32_MAX, period + below(3 * (length + 64))));
    if (!check(offset, length, period, size, 300)) return;
  }
}

class PaintNoiseWindow : public ::testing::TestWithParam<PaintCase> {
 protected:
  void SetUp() override {
    FENNICK_SKIP_CLOSED_GATE(GetParam());
    StartedHost();
  }
};

// Fading calls that fade every plane.
void FadeAll(const PaintCase& paint, PaintScene& scene) {
  if (paint.kind != Kind::Fade) return;
  scene.Args().opacity = 77;
  scene.Args().planeCount = paint.destinations;
}

// The first offsets of a call's windows: one per destination, or one for all
// the planes that a fading call walks through in turn.
std::vector<uint32_t> FirstOffsets(const PaintCase& paint, PaintScene& scene) {
  std::vector<uint32_t> offsets;
  const int windows = paint.kind == Kind::Fade ? 1 : paint.destinations;
  for (int k = 0; k < windows; ++k)
    offsets.push_back(FirstWindowOffset(scene.Args().col, scene.Args().row, scene.WrittenAddress(k)));
  return offsets;
}

// Rows each window runs through: a fading call's window goes on across planes.
uint32_t WindowRows(const PaintCase& paint, const PaintArgs& a) {
  return uint32_t(a.rows) * uint32_t(paint.kind == Kind::Fade ? a.planeCount : 1);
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

// Runs the call and its oracle and expects the literal result, painted by the
// plug-in without calling the host.
void ExpectPainted(const PaintCase& paint, PaintScene& scene, const SweepCase& c) {
  host::ClearRecords();
  EXPECT_TRUE(scene.RoutineMatchesOracle(c));
  EXPECT_EQ(host::CallCount(FourCharCode("pntg"), paint.slot), 0u) << paint.name;
}

// A table's period and the readable size the host declares for it.
struct TableShape {
  uint32_t period, size;
};

// A table laid out around a call of `rows` x `columns` (for routines with one
// and with two noise bytes a pixel), from the largest first offset o of its
// windows, their length and the rows each runs through; and whether its
// literal windows stay readable (painted) or not (handed back).
struct WindowCase {
  const char* what;
  int32_t rows, columns[2];
  TableShape (*table)(uint32_t o, uint32_t length, uint32_t rows);
  bool painted;
};

const WindowCase kWindowCases[] = {
    {"no slack, the last row's window starts at the period's end and wraps to the start", 3, {37, 37},
     [](uint32_t o, uint32_t length, uint32_t rows) {
       const uint32_t period = o + (rows - 1) * length;
       return TableShape{period, period};
     },
     true},
    {"slack one byte short of the window", 3, {37, 37},
     [](uint32_t, uint32_t length, uint32_t) { return TableShape{12288, 12288 + length - 2}; }, true},
    {"slack one byte short of a long window", 3, {600, 600},
     [](uint32_t, uint32_t length, uint32_t) { return TableShape{12288, 12288 + length - 2}; }, true},
    {"the first window ends at the last readable byte", 3, {37, 37},
     [](uint32_t o, uint32_t length, uint32_t) { return TableShape{std::max(o + 1, length), o + length}; }, true},
    {"windows longer than the period, the last ending at the last readable byte", 3, {37, 37},
     [](uint32_t o, uint32_t length, uint32_t rows) {
       const uint32_t period = length / 2;
       return TableShape{period, o + length + (rows - 1) * (length - period)};
     },
     true},
    {"the same with longer windows", 3, {600, 600},
     [](uint32_t o, uint32_t length, uint32_t rows) {
       const uint32_t period = length / 2;
       return TableShape{period, o + length + (rows - 1) * (length - period)};
     },
     true},
    {"windows longer than the period, the table holding those of three of four rows", 4, {37, 37},
     [](uint32_t o, uint32_t length, uint32_t rows) {
       const uint32_t period = length / 2;
       return TableShape{period, o + length + (rows - rows / 4 - 1) * (length - period)};
     },
     false},
    {"period 12288 with two 12400-byte windows of slack, 12400-byte windows", 3, {12400, 6200},
     [](uint32_t, uint32_t, uint32_t) { return TableShape{12288, 12288 + 2 * 12400}; }, true},
};

// Each table of kWindowCases ends at a guard page: right after the bytes the
// literal windows read when they stay readable, right after what the table
// keeps readable when they do not (there reading them would fault).
TEST_P(PaintNoiseWindow, LiteralWindowsWhereverTheyStayReadable) {
  const PaintCase& paint = GetParam();
  std::mt19937 random(0xE2D);
  for (const WindowCase& w : kWindowCases) {
    SCOPED_TRACE(w.what);
    const int32_t columns = w.columns[paint.noiseBytes - 1];
    const SweepCase c{3, columns, w.rows, 16, false, 0x7AB1E, 16, paint.elementSize};
    PaintScene scene(paint, c, random);
    FadeAll(paint, scene);
    const std::vector<uint32_t> offsets = FirstOffsets(paint, scene);
    const uint32_t length = uint32_t(columns * paint.noiseBytes), rows = WindowRows(paint, scene.Args());
    const TableShape shape = w.table(*std::max_element(offsets.begin(), offsets.end()), length, rows);
    uint64_t end = 0;
    for (uint32_t o : offsets) end = std::max(end, WindowsEnd(o, length, shape.period, rows));
    const uint64_t readable = ReadableBytes(length, shape.period, shape.size);
    ASSERT_EQ(end <= readable, w.painted) << "windows end at " << end << " of " << readable;
    const size_t bytes = w.painted ? std::max<size_t>(shape.size, end) : readable;
    GuardedBuffer buffer(bytes);
    uint8_t* table = buffer.FlushEnd(bytes);
    ScopedNoiseTable::FillPositions(table, uint32_t(bytes));
    const ScopedNoiseTable noise(table, shape.period, shape.size - shape.period);
    if (w.painted)
      ExpectPainted(paint, scene, c);
    else
      ExpectHandedBack(paint, scene);
  }
}

// The host's own table with one row longer than its slack, ending at most at
// its last byte.
TEST_P(PaintNoiseWindow, OneLongRowWithTheHostsOwnTable) {
  const PaintCase& paint = GetParam();
  using host::SubstituteHost;
  host::SubstituteHost& host = StartedHost();
  host.RegisterNoiseTable();
  ref::UseNoiseTable(host.NoiseTable(), SubstituteHost::kNoisePeriod);
  std::mt19937 random(0x1096);
  const SweepCase c{3, int32_t(SubstituteHost::kNoiseSize), 1, 16, false, 0x7AB1E, 16, paint.elementSize};
  PaintScene scene(paint, c, random);
  FadeAll(paint, scene);
  if (paint.kind == Kind::Fade) scene.Args().planeCount = 1;
  const std::vector<uint32_t> offsets = FirstOffsets(paint, scene);
  scene.Args().width =
      int32_t((SubstituteHost::kNoiseSize - *std::max_element(offsets.begin(), offsets.end())) / paint.noiseBytes);
  ASSERT_GT(uint32_t(scene.Args().width * paint.noiseBytes),
            SubstituteHost::kNoiseSize - SubstituteHost::kNoisePeriod + 1);
  ExpectPainted(paint, scene, c);
}

TEST_P(PaintNoiseWindow, WithoutARegisteredTableTheHostPaints) {
  const PaintCase& paint = GetParam();
  std::mt19937 random(0x0AB1E);
  PaintScene scene(paint, SweepCase{3, 37, 3, 16, false, 0x7AB1E, 16, paint.elementSize}, random);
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

std::vector<PaintCase> DitheredCases() {
  std::vector<PaintCase> cases;
  for (auto all : {PaintCases(), Avx2PaintCases()})
    for (const PaintCase& c : all)
      if (c.noiseBytes > 0) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Paint, PaintNoiseWindow, ::testing::ValuesIn(DitheredCases()),
                         [](const ::testing::TestParamInfo<PaintCase>& info) {
                           return std::string(info.param.name) + (info.param.gate == Gate::FastAVX2 ? "AVX2" : "");
                         });

}  // namespace
}  // namespace fennick::test
