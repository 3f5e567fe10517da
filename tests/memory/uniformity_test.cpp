// Equality tests and uniform values: every routine against its oracle on
// uniform planes with single elements changed, flush against read-only guard
// pages, and the named edge cases.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstring>

#include "frame/registration.h"
#include "memory/memory_routines.h"
#include "memory_test_support.h"
#include "reference/memory_reference.h"
#include "support/guarded_buffer.h"
#include "support/sweep.h"

namespace fennick {
namespace {

using test::TestPlane;

// A reader over a rectangle (runs use the first row), its result widened so
// that the flag of UniformValue32 is part of it; `value` is the element that
// fills the plane.
using Reader = int64_t (*)(const void* first, int32_t rows, int32_t columns, int32_t stride, uint32_t value);

template <auto Routine>
int64_t AllBytesEqualRun(const void* p, int32_t, int32_t columns, int32_t, uint32_t value) {
  return Routine(p, columns, uint8_t(value));
}
template <auto Routine>
int64_t AllBytesEqualRect_(const void* p, int32_t rows, int32_t columns, int32_t stride, uint32_t value) {
  return Routine(p, rows, columns, stride, uint8_t(value));
}
template <auto Routine>
int64_t AllWordsEqualRect_(const void* p, int32_t rows, int32_t columns, int32_t stride, uint32_t value) {
  return Routine(static_cast<const uint16_t*>(p), rows, columns, stride, uint16_t(value));
}
template <auto Routine>
int64_t UniformValue16_(const void* p, int32_t rows, int32_t columns, int32_t stride, uint32_t) {
  return Routine(static_cast<const uint16_t*>(p), rows, columns, stride);
}
// The result, the flag, and the result once more with a null flag address.
template <auto Uniform>
int64_t WithFlag(const void* p, int32_t rows, int32_t columns, int32_t stride, uint32_t) {
  uint8_t flag = 0x77;
  const uint32_t value = Uniform(static_cast<const uint32_t*>(p), rows, columns, stride, &flag);
  const uint32_t again = Uniform(static_cast<const uint32_t*>(p), rows, columns, stride, nullptr);
  return value == again ? int64_t(value) | int64_t(flag) << 32 : -1;
}

struct ReaderCase {
  const char* name;
  int elementSize;
  Gate gate;  // the form runs only where start-up would install it
  bool run;   // reads the first row as a run
  Reader routine, oracle;
  std::vector<int32_t> blocks;
};
void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

const ReaderCase kReaders[] = {
    {"AllBytesEqual", 1, Gate::SSE2, true, AllBytesEqualRun<sse2::AllBytesEqual>, AllBytesEqualRun<ref::AllBytesEqual>,
     {16, 64}},
    {"AllBytesEqualAVX2", 1, Gate::FastAVX2, true, AllBytesEqualRun<avx2::AllBytesEqual>,
     AllBytesEqualRun<ref::AllBytesEqual>, {16, 32, 64, 128}},
    {"AllBytesEqualRect", 1, Gate::SSE2, false, AllBytesEqualRect_<sse2::AllBytesEqualRect>,
     AllBytesEqualRect_<ref::AllBytesEqualRect>, {16, 64}},
    {"AllBytesEqualRectAVX2", 1, Gate::FastAVX2, false, AllBytesEqualRect_<avx2::AllBytesEqualRect>,
     AllBytesEqualRect_<ref::AllBytesEqualRect>, {16, 32, 64, 128}},
    {"AllWordsEqualRect", 2, Gate::SSE2, false, AllWordsEqualRect_<sse2::AllWordsEqualRect>,
     AllWordsEqualRect_<ref::AllWordsEqualRect>, {8, 32}},
    {"AllWordsEqualRectAVX2", 2, Gate::FastAVX2, false, AllWordsEqualRect_<avx2::AllWordsEqualRect>,
     AllWordsEqualRect_<ref::AllWordsEqualRect>, {8, 16, 32, 64}},
    {"UniformValue16", 2, Gate::SSE2, false, UniformValue16_<sse2::UniformValue16>,
     UniformValue16_<ref::UniformValue16>, {8, 32}},
    {"UniformValue16AVX2", 2, Gate::FastAVX2, false, UniformValue16_<avx2::UniformValue16>,
     UniformValue16_<ref::UniformValue16>, {8, 16, 32, 64}},
    {"UniformValue32", 4, Gate::FastAVX, false, WithFlag<avx::UniformValue32>, WithFlag<ref::UniformValue32>,
     {8, 16, 32}},
};

void SetElement(TestPlane& plane, int32_t r, int32_t c, uint32_t value) {
  std::memcpy(plane.Row<uint8_t>(r) + int64_t(c) * plane.ElementSize(), &value, size_t(plane.ElementSize()));
}

class Reading : public ::testing::TestWithParam<ReaderCase> {
 protected:
  void SetUp() override {
    test::StartedHost();
    if (!GateOpen(GetParam().gate, StartUpFeatures())) GTEST_SKIP() << "no " << GetParam().name << " on this processor";
  }
  int32_t Rows(const TestPlane& p) const { return GetParam().run ? 1 : p.Rows(); }
  ::testing::AssertionResult Agree(const TestPlane& plane, uint32_t value, const std::string& what) const {
    const ReaderCase& r = GetParam();
    const int64_t got = r.routine(plane.First(), Rows(plane), plane.Columns(), plane.Stride(), value);
    const int64_t expected = r.oracle(plane.First(), Rows(plane), plane.Columns(), plane.Stride(), value);
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": got " << got << ", expected " << expected;
  }
};

// Uniform planes (random canaries around them), then one element changed at a
// corner, at a random place, or in its sign bit, then a tested value that
// differs from every element.
TEST_P(Reading, MatchesOracleOnUniformAndAlmostUniformPlanes) {
  const ReaderCase& r = GetParam();
  test::SweepOptions options;
  options.blockLengths = r.blocks;
  options.elementSize = r.elementSize;
  options.maxAlignment = r.gate == Gate::SSE2 ? 16 : 32;
  if (r.run) {
    options.rows = {1};
    options.negativeStrides = false;
    options.contiguous = false;
  }
  const uint32_t elementMask = r.elementSize == 4 ? ~0u : (1u << (8 * r.elementSize)) - 1;
  test::ForEachSweepCase(options, [&](const test::SweepCase& c, std::mt19937& random) {
    TestPlane plane(c, 0);
    const uint32_t value = uint32_t(random()) & elementMask;
    plane.FillRandom(random);
    for (int32_t row = 0; row < plane.Rows(); ++row)
      for (int32_t column = 0; column < plane.Columns(); ++column) SetElement(plane, row, column, value);
    if (!Agree(plane, value, "uniform " + c.Describe())) return ADD_FAILURE() << "uniform", false;
    const int32_t rows = Rows(plane), columns = plane.Columns();
    if (rows < 1 || columns < 1) return true;
    std::uniform_int_distribution<int32_t> anyRow(0, rows - 1), anyColumn(0, columns - 1);
    const std::pair<int32_t, int32_t> places[] = {{0, 0},
                                                  {0, columns - 1},
                                                  {rows - 1, 0},
                                                  {rows - 1, columns - 1},
                                                  {anyRow(random), anyColumn(random)},
                                                  {anyRow(random), anyColumn(random)}};
    for (auto [row, column] : places) {
      const uint32_t bit = (random() % 2 == 0 ? 8u * r.elementSize - 1 : random() % (8u * r.elementSize));
      SetElement(plane, row, column, value ^ (1u << bit));
      const bool same = Agree(plane, value, "element (" + std::to_string(row) + ", " + std::to_string(column) +
                                                ") changed in bit " + std::to_string(bit) + "; " + c.Describe());
      SetElement(plane, row, column, value);
      EXPECT_TRUE(same);
      if (!same) return false;
    }
    const bool other = Agree(plane, value ^ 1, "tested value differs; " + c.Describe());
    EXPECT_TRUE(other);
    return other;
  });
}

// Uniform rows flush against the front and the back guard page, read-only.
TEST_P(Reading, ReadsOnlyItsElements) {
  const ReaderCase& r = GetParam();
  test::GuardedBuffer buffer(8192);
  for (int32_t columns = 1; columns <= 80; ++columns)
    for (int32_t rows : {1, 3}) {
      if (r.run && rows != 1) continue;
      const int32_t stride = (columns + (rows == 3 ? 3 : 0)) * r.elementSize;
      const int64_t span = int64_t(rows - 1) * stride + int64_t(columns) * r.elementSize;
      for (uint8_t* first : {buffer.Begin(), buffer.FlushEnd(size_t(span))}) {
        buffer.MakeWritable();
        std::memset(buffer.Begin(), 0x3C, buffer.Usable());
        buffer.MakeReadOnly();
        const uint32_t value = 0x3C3C3C3C;
        const int64_t got = r.routine(first, rows, columns, stride, value);
        ASSERT_EQ(got, r.oracle(first, rows, columns, stride, value)) << columns << " columns, " << rows << " rows";
      }
    }
  buffer.MakeWritable();
}

INSTANTIATE_TEST_SUITE_P(Memory, Reading, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

// The 8-bit and 16-bit tests of one tier.
struct TestForms {
  const char* tier;
  Gate gate;
  SignatureOf<kAllBytesEqual>* allBytesEqual;
  SignatureOf<kAllBytesEqualRect>* allBytesEqualRect;
  SignatureOf<kAllWordsEqualRect>* allWordsEqualRect;
  SignatureOf<kUniformValue16>* uniformValue16;
  bool Runs() const { return GateOpen(gate, StartUpFeatures()); }
};
const TestForms kTestForms[] = {
    {"sse2", Gate::SSE2, sse2::AllBytesEqual, sse2::AllBytesEqualRect, sse2::AllWordsEqualRect, sse2::UniformValue16},
    {"avx2", Gate::FastAVX2, avx2::AllBytesEqual, avx2::AllBytesEqualRect, avx2::AllWordsEqualRect,
     avx2::UniformValue16},
};

TEST(UniformityEdges, EmptyAreas) {
  test::StartedHost();
  const uint16_t words[4] = {9, 9, 9, 9};
  for (const TestForms& f : kTestForms) {
    if (!f.Runs()) continue;
    SCOPED_TRACE(f.tier);
    EXPECT_EQ(f.allBytesEqual(words, 0, 1), 1);
    EXPECT_EQ(f.allBytesEqual(words, -5, 1), 1);
    EXPECT_EQ(f.allBytesEqualRect(words, 0, 4, 4, 1), 1);
    EXPECT_EQ(f.allWordsEqualRect(words, 2, 0, 4, 1), 1);
    EXPECT_EQ(f.uniformValue16(words, 2, 0, 4), 0);
    EXPECT_EQ(f.uniformValue16(words, 0, 2, 4), 0);
  }
}

TEST(UniformityEdges, UniformValue16IsZeroExtended) {
  test::StartedHost();
  for (const TestForms& f : kTestForms) {
    if (!f.Runs()) continue;
    std::vector<uint16_t> words(0x8000, 0x8000);
    EXPECT_EQ(f.uniformValue16(words.data(), 128, 256, 512), 32768) << f.tier;
    words[5000] = 0x8001;
    EXPECT_EQ(f.uniformValue16(words.data(), 128, 256, 512), -1) << f.tier;
  }
}

TEST(UniformityEdges, SixteenBitTestsCallCoreSlot0OnceOnEntry) {
  test::StartedHost();
  const uint16_t words[6] = {4, 4, 4, 4, 4, 5};
  for (const TestForms& f : kTestForms) {
    if (!f.Runs()) continue;
    struct Call {
      const char* what;
      std::function<void()> run;
    } calls[] = {
        {"UniformValue16", [&] { f.uniformValue16(words, 2, 3, 6); }},
        {"UniformValue16 empty", [&] { f.uniformValue16(words, 0, 3, 6); }},
        {"AllWordsEqualRect", [&] { f.allWordsEqualRect(words, 2, 3, 6, 4); }},
        {"AllWordsEqualRect empty", [&] { f.allWordsEqualRect(words, 2, 0, 6, 4); }},
    };
    for (const Call& call : calls) {
      host::ClearRecords();
      call.run();
      EXPECT_EQ(host::CallCount(test::kCore, 0), 1u) << call.what << " " << f.tier;
    }
  }
}

TEST(UniformityEdges, UniformValue32) {
  FENNICK_REQUIRE_FAST_AVX();
  // A whole 32-byte block: the routine reads the rest of a row's first and last block.
  alignas(32) uint32_t elements[8] = {0x12345678, 0};
  uint8_t flag = 0x77;
  EXPECT_EQ(avx::UniformValue32(elements, 0, 5, 20, &flag), 0u);
  EXPECT_EQ(flag, 1);
  flag = 0x77;
  EXPECT_EQ(avx::UniformValue32(elements, 1, 1, 4, &flag), 0x12345678u);
  EXPECT_EQ(flag, 1);
  elements[0] = 0x80000000;
  EXPECT_EQ(avx::UniformValue32(elements, 1, 2, 8, &flag), 0u);
  EXPECT_EQ(flag, 0);
}

// The exclusive or of 0 and 1 is a denormal float: it must still count as a
// difference when the thread treats denormals as zero.
TEST(UniformityEdges, UniformValue32IgnoresDenormalsAreZero) {
  FENNICK_REQUIRE_FAST_AVX();
  alignas(32) uint32_t elements[64] = {};
  elements[40] = 1;
  const unsigned saved = _mm_getcsr();
  _mm_setcsr(saved | 0x8040);  // denormals are zero, flush to zero
  uint8_t flag = 0x77;
  const uint32_t value = avx::UniformValue32(elements, 1, 64, 256, &flag);
  _mm_setcsr(saved);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(flag, 0);
}

}  // namespace
}  // namespace fennick
