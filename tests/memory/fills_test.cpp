// Fills: every form against its oracle over the sweep, and flush against
// guard pages.
#include <gtest/gtest.h>

#include <emmintrin.h>

#include <cstring>

#include "frame/registration.h"
#include "memory/memory_routines.h"
#include "memory_test_support.h"
#include "reference/memory_reference.h"
#include "support/guarded_buffer.h"
#include "support/sweep.h"
#include "support/upper_state.h"

namespace fennick {
namespace {

using test::SweepOptions;
using test::TestPlane;

// A fill by its shape: a run of `count` elements or a rectangle.
using RunFill = void (*)(void*, int32_t, uint32_t);
using RectFill = void (*)(void*, int32_t, int32_t, int32_t, uint32_t);

template <auto Fill, class Element, class Value>
void AsRun(void* destination, int32_t count, uint32_t value) {
  Fill(static_cast<Element*>(destination), count, Value(value));
}
template <auto Fill, class Element, class Value>
void AsRect(void* destination, int32_t rows, int32_t columns, int32_t stride, uint32_t value) {
  Fill(static_cast<Element*>(destination), rows, columns, stride, Value(value));
}

struct FillCase {
  const char* name;
  int elementSize;
  Gate gate;                     // the form runs only where start-up would install it
  RunFill run, runOracle;        // set for runs
  RectFill rect, rectOracle;     // set for rectangles
  std::vector<int32_t> blocks;   // element counts at which the code changes path
  int alignmentStep;             // 1: any byte address is allowed
};
void PrintTo(const FillCase& f, std::ostream* out) { *out << f.name; }

const FillCase kFills[] = {
    {"FillBytes", 1, Gate::SSE2, AsRun<sse2::FillBytes, void, uint8_t>, AsRun<ref::FillBytes, void, uint8_t>, nullptr,
     nullptr, {16, 32, 128}, 1},
    {"FillBytesAVX", 1, Gate::FastAVX, AsRun<avx::FillBytes, void, uint8_t>, AsRun<ref::FillBytes, void, uint8_t>,
     nullptr, nullptr, {16, 32, 128}, 1},
    {"FillBytesAVX2", 1, Gate::FastAVX2, AsRun<avx2::FillBytes, void, uint8_t>, AsRun<ref::FillBytes, void, uint8_t>,
     nullptr, nullptr, {16, 32, 64, 128}, 1},
    {"FillWords", 2, Gate::SSE2, AsRun<sse2::FillWords, uint16_t, uint16_t>, AsRun<ref::FillWords, uint16_t, uint16_t>,
     nullptr, nullptr, {8, 16, 64}, 2},
    {"FillWordsAVX2", 2, Gate::FastAVX2, AsRun<avx2::FillWords, uint16_t, uint16_t>,
     AsRun<ref::FillWords, uint16_t, uint16_t>, nullptr, nullptr, {8, 16, 32, 64}, 2},
    {"FillDwords", 4, Gate::SSE2, AsRun<sse2::FillDwords, void, uint32_t>, AsRun<ref::FillDwords, void, uint32_t>,
     nullptr, nullptr, {4, 16, 32}, 1},
    {"FillDwordsAVX", 4, Gate::FastAVX, AsRun<avx::FillDwords, void, uint32_t>, AsRun<ref::FillDwords, void, uint32_t>,
     nullptr, nullptr, {4, 8, 32}, 1},
    {"FillDwordsAVX2", 4, Gate::FastAVX2, AsRun<avx2::FillDwords, void, uint32_t>,
     AsRun<ref::FillDwords, void, uint32_t>, nullptr, nullptr, {4, 8, 16, 32}, 1},
    {"FillByteRect", 1, Gate::SSE2, nullptr, nullptr, AsRect<sse2::FillByteRect, void, uint8_t>,
     AsRect<ref::FillByteRect, void, uint8_t>, {16, 32}, 1},
    {"FillByteRectAVX", 1, Gate::FastAVX, nullptr, nullptr, AsRect<avx::FillByteRect, void, uint8_t>,
     AsRect<ref::FillByteRect, void, uint8_t>, {16, 32, 128}, 1},
    {"FillByteRectAVX2", 1, Gate::FastAVX2, nullptr, nullptr, AsRect<avx2::FillByteRect, void, uint8_t>,
     AsRect<ref::FillByteRect, void, uint8_t>, {16, 32, 64, 128}, 1},
    {"FillWordRect", 2, Gate::SSE2, nullptr, nullptr, AsRect<sse2::FillWordRect, uint16_t, uint16_t>,
     AsRect<ref::FillWordRect, uint16_t, uint16_t>, {8, 16}, 2},
    {"FillWordRectAVX2", 2, Gate::FastAVX2, nullptr, nullptr, AsRect<avx2::FillWordRect, uint16_t, uint16_t>,
     AsRect<ref::FillWordRect, uint16_t, uint16_t>, {8, 16, 32, 64}, 2},
    {"FillDwordRect", 4, Gate::FastAVX, nullptr, nullptr, AsRect<avx::FillDwordRect, void, uint32_t>,
     AsRect<ref::FillDwordRect, void, uint32_t>, {4, 8, 32}, 1},
    {"FillDwordRectAVX2", 4, Gate::FastAVX2, nullptr, nullptr, AsRect<avx2::FillDwordRect, void, uint32_t>,
     AsRect<ref::FillDwordRect, void, uint32_t>, {4, 8, 16, 32}, 1},
};

class Fill : public ::testing::TestWithParam<FillCase> {
 protected:
  void SetUp() override {
    test::StartedHost();
    if (!GateOpen(GetParam().gate, StartUpFeatures())) GTEST_SKIP() << "no " << GetParam().name << " on this processor";
  }
  // Runs the routine (or its oracle) on the plane: a run covers its first row.
  void Apply(TestPlane& plane, uint32_t value, bool oracle) const {
    const FillCase& f = GetParam();
    if (f.run != nullptr)
      (oracle ? f.runOracle : f.run)(plane.First(), plane.Columns(), value);
    else
      (oracle ? f.rectOracle : f.rect)(plane.First(), plane.Rows(), plane.Columns(), plane.Stride(), value);
  }
};

TEST_P(Fill, MatchesOracleAtEveryAlignmentAndShape) {
  const FillCase& f = GetParam();
  SweepOptions options;
  options.blockLengths = f.blocks;
  options.elementSize = f.elementSize;
  options.alignmentStep = f.alignmentStep;
  options.maxAlignment = 32;
  if (f.run != nullptr) {
    options.rows = {1};
    options.negativeStrides = false;
    options.contiguous = false;
    options.extraWidths = {2, 3, 5, 7, 9, 63, 64, 65, 129};
  }
  test::SweepInPlace(
      options, [&](TestPlane& plane, uint32_t value) { Apply(plane, value, false); },
      [&](TestPlane& plane, uint32_t value) { Apply(plane, value, true); });
}

// Runs and rectangles placed flush against the front and the back guard page.
TEST_P(Fill, StaysInsideGuardPages) {
  const FillCase& f = GetParam();
  test::GuardedBuffer buffer(8192);
  std::mt19937 random(7);
  for (int32_t columns = 0; columns <= 70; ++columns)
    for (int32_t rows : {1, 2, 5}) {
      if (f.run != nullptr && rows != 1) continue;
      const int32_t stride = columns * f.elementSize + (rows == 5 ? 2 * f.elementSize : 0);
      const int64_t span = int64_t(rows - 1) * stride + int64_t(columns) * f.elementSize;
      for (uint8_t* first : {buffer.Begin(), buffer.FlushEnd(size_t(span))}) {
        std::memset(buffer.Begin(), 0xA5, buffer.Usable());
        const uint32_t value = uint32_t(random()) | 0x01010101;  // never 0xA5A5A5A5
        if (f.run != nullptr)
          f.run(first, columns, value);
        else
          f.rect(first, rows, columns, stride, value);
        _mm_sfence();
        for (int32_t r = 0; r < rows; ++r)
          for (int32_t byte = 0; byte < columns * f.elementSize; ++byte)
            ASSERT_EQ(first[int64_t(r) * stride + byte], uint8_t(value >> (8 * (byte % f.elementSize))))
                << "row " << r << " byte " << byte << " of " << columns << " columns";
      }
    }
}

// Calls large enough for the streaming stores of the 256-bit forms (which
// change their store kind with the size): whole runs and rectangles against
// the oracle, canaries around them.
TEST_P(Fill, LargeCallsMatchOracle) {
  const FillCase& f = GetParam();
  constexpr int32_t kSide = 2053;  // 2053 rows of 2053 elements: more than 16 MiB of words and 32-bit elements
  for (int32_t offset : {0, 2, 5}) {
    if (offset % f.alignmentStep != 0) continue;
    const int32_t columns = f.run != nullptr ? kSide * kSide * (f.elementSize == 1 ? 4 : 1) : kSide;
    const int32_t rows = f.run != nullptr ? 1 : kSide * (f.elementSize == 1 ? 4 : 1);
    const int32_t stride = columns * f.elementSize + (offset == 2 ? 2 * f.elementSize : 0);
    const size_t span = size_t(rows - 1) * size_t(stride) + size_t(columns) * size_t(f.elementSize);
    std::vector<uint8_t> got(span + 64, 0xA5), expected(span + 64, 0xA5);
    const uint32_t value = 0x5C3A91E7;
    if (f.run != nullptr)
      f.run(got.data() + offset, columns, value);
    else
      f.rect(got.data() + offset, rows, columns, stride, value);
    if (f.gate == Gate::FastAVX2) test::ExpectUpperStateClean(f.name);
    if (f.run != nullptr)
      f.runOracle(expected.data() + offset, columns, value);
    else
      f.rectOracle(expected.data() + offset, rows, columns, stride, value);
    ASSERT_TRUE(got == expected) << "offset " << offset << ", " << rows << " x " << columns;
  }
}

// Rectangles of short rows that together reach the streaming size: rows of
// one to seven vectors, whose cache lines the ends of the row share.
TEST_P(Fill, LargeCallsOfShortRowsMatchOracle) {
  const FillCase& f = GetParam();
  if (f.rect == nullptr) return;
  for (int32_t rowBytes : {66, 100, 130, 200, 230}) {
    const int32_t columns = rowBytes / f.elementSize, stride = columns * f.elementSize + 3 * f.elementSize;
    const int32_t rows = int32_t((int64_t(17) << 20) / (int64_t(columns) * f.elementSize)) + 1;
    const size_t span = size_t(rows - 1) * size_t(stride) + size_t(columns) * size_t(f.elementSize);
    for (int32_t offset : {0, 1, 32}) {
      if (offset % f.alignmentStep != 0) continue;
      std::vector<uint8_t> got(span + 64, 0xA5), expected(span + 64, 0xA5);
      f.rect(got.data() + offset, rows, columns, stride, 0x5C3A91E7);
      f.rectOracle(expected.data() + offset, rows, columns, stride, 0x5C3A91E7);
      ASSERT_TRUE(got == expected) << "offset " << offset << ", " << rows << " x " << columns;
    }
  }
}

TEST_P(Fill, NonPositiveCountsWriteNothing) {
  const FillCase& f = GetParam();
  alignas(16) uint8_t bytes[64];
  std::memset(bytes, 0x5A, sizeof bytes);
  for (int32_t count : {0, -1, -1000}) {
    if (f.run != nullptr) {
      f.run(bytes, count, 1);
    } else {
      f.rect(bytes, count, 4, 16, 1);
      f.rect(bytes, 4, count, 16, 1);
    }
  }
  for (uint8_t b : bytes) ASSERT_EQ(b, 0x5A);
}

INSTANTIATE_TEST_SUITE_P(Memory, Fill, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fennick
