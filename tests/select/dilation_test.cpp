// Vertical growth of the mark bit: the scalar and the SSE2 form (both run
// here, whichever is installed) against the oracle over the sweep, flush
// against guard pages, and against the statement of the result.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "reference/select_reference.h"
#include "select/select_routines.h"
#include "select_test_support.h"
#include "support/tier_forms.h"
#include "support/guarded_buffer.h"
#include "support/started_host.h"

namespace fennick {
namespace {

using test::TestPlane;

struct Form {
  const char* name;
  void (*routine)(uint8_t* plane, int32_t rows, int32_t columns, int32_t stride);
  Gate gate = Gate::Always;
};
void PrintTo(const Form& f, std::ostream* out) { *out << f.name; }

const Form kForms[] = {{"Scalar", scalar::DilateMarksVertically},
                       {"SSE2", sse2::DilateMarksVertically, Gate::SSE2},
                       {"AVX2", avx2::DilateMarksVertically, Gate::FastAVX2}};

class Dilation : public ::testing::TestWithParam<Form> {
 protected:
  void SetUp() override {
    if (!GateOpen(GetParam().gate, StartUpFeatures())) GTEST_SKIP() << "no " << GetParam().name << " on this processor";
    test::StartedHost();
  }
};

// Widths around the vector and around the columns taken in one walk down the plane.
TEST_P(Dilation, MatchesOracle) {
  test::SweepOptions options;
  options.blockLengths = {16, 32, 1024};
  options.maxAlignment = 32;
  options.rows = {0, 1, 2, 3, 17};
  auto run = [](auto routine) {
    return [routine](TestPlane& p, uint32_t) { routine(p.First(), p.Rows(), p.Columns(), p.Stride()); };
  };
  test::SweepInPlace(options, run(GetParam().routine), run(ref::DilateMarksVertically));
}

TEST_P(Dilation, TouchesOnlyItsRows) {
  test::GuardedBuffer buffer(4 * test::GuardedBuffer::PageBytes());
  std::mt19937 random(7);
  std::vector<uint8_t> expected;
  for (int32_t columns = 1; columns <= 80; ++columns)
    for (int32_t rows : {2, 3, 4}) {
      const int32_t stride = columns + (rows == 4 ? 0 : 5);
      const size_t span = size_t(rows - 1) * size_t(stride) + size_t(columns);
      for (uint8_t* first : {buffer.Begin(), buffer.FlushEnd(span)}) {
        for (size_t i = 0; i < span; ++i) first[i] = uint8_t(random());
        expected.assign(first, first + span);
        ref::DilateMarksVertically(expected.data(), rows, columns, stride);
        GetParam().routine(first, rows, columns, stride);
        ASSERT_EQ(std::memcmp(first, expected.data(), span), 0) << columns << " columns, " << rows << " rows";
      }
    }
}

// Rows that share bytes (strides below the row length, either sign): the
// 256-bit form gives the bytes of the 128-bit form, whose order decides there.
TEST(DilationOverlap, AsTheSse2Form) {
  if (!GateOpen(Gate::FastAVX2, StartUpFeatures())) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 random(13);
  std::vector<uint8_t> original(1 << 13);
  for (uint8_t& b : original) b = uint8_t(random());
  for (int32_t stride : {-70, -16, -8, 1, 8, 17, 40, 99})
    for (int32_t columns : {33, 64, 100}) {
      std::vector<uint8_t> sse = original, avx = original;
      sse2::DilateMarksVertically(sse.data() + 4096, 9, columns, stride);
      avx2::DilateMarksVertically(avx.data() + 4096, 9, columns, stride);
      ASSERT_EQ(sse, avx) << "stride " << stride << ", " << columns << " columns";
    }
}

INSTANTIATE_TEST_SUITE_P(Select, Dilation, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DilationCases, NamedColumnAndTheStatedResult) {
  test::StartedHost();
  for (const Form& form : kForms) {
    if (!GateOpen(form.gate, StartUpFeatures())) continue;
    uint8_t column[4] = {10, 200, 10, 10};
    form.routine(column, 4, 1, 1);
    EXPECT_EQ(std::vector<uint8_t>(column, column + 4), (std::vector<uint8_t>{138, 200, 138, 10})) << form.name;

    // A sample gains the mark exactly when the sample above or below had it
    // before the call; nothing else changes.
    constexpr int32_t kRows = 9, kColumns = 37;
    std::mt19937 random(11);
    std::vector<uint8_t> before(kRows * kColumns);
    for (uint8_t& v : before) v = uint8_t((random() % 4 == 0 ? 0x80 : 0) | (random() & 0x7F));
    std::vector<uint8_t> after = before;
    form.routine(after.data(), kRows, kColumns, kColumns);
    for (int32_t r = 0; r < kRows; ++r)
      for (int32_t c = 0; c < kColumns; ++c) {
        auto marked = [&](int32_t row) { return row >= 0 && row < kRows && before[size_t(row * kColumns + c)] >= 128; };
        const uint8_t was = before[size_t(r * kColumns + c)];
        const uint8_t expected = uint8_t(was | (marked(r - 1) || marked(r + 1) ? 0x80 : 0));
        EXPECT_EQ(after[size_t(r * kColumns + c)], expected) << form.name << " row " << r << " column " << c;
      }

    uint8_t single[3] = {5, 200, 7};
    form.routine(single, 1, 3, 3);
    form.routine(single, 0, 3, 3);
    EXPECT_EQ(std::vector<uint8_t>(single, single + 3), (std::vector<uint8_t>{5, 200, 7})) << form.name;
  }
}

}  // namespace
}  // namespace fennick
