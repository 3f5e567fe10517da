// The screen, hard light and overlay routines with an input (source or mask)
// overlapping the destination in one buffer, shifted by a few samples either
// way: rows of up to 4096 samples read the input as it was before the row
// started, longer rows read each input sample as the walk reaches it.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "blend_cases.h"
#include "support/started_host.h"

namespace fennick::test {
namespace {

std::vector<BlendCase> ModeCases() {
  std::vector<BlendCase> cases;
  for (const BlendCase& c : BlendCases())
    if (c.rowBuffers) cases.push_back(c);
  return cases;
}

class RowBufferOverlap : public ::testing::TestWithParam<BlendCase> {
 protected:
  void SetUp() override { StartedHost(); }
};

TEST_P(RowBufferOverlap, OverlappingInputsReadAsTheRowStarted) {
  const BlendCase& blend = GetParam();
  constexpr int32_t kRows = 2;
  std::mt19937 random(0x0E71);
  for (int32_t columns : {37, 4096, 4097}) {
    const int32_t pad = columns / 2 + 16, pitch = columns + 2 * pad;
    for (int input = 0; input < blend.planeCount; ++input) {
      if (input == blend.written) continue;
      for (int32_t shift : {-5, -1, 1, 16, 3 - columns / 2}) {
        std::vector<uint8_t> actual(size_t(pitch) * (kRows + 1)), others(actual.size());
        for (uint8_t& b : actual) b = uint8_t(random());
        for (uint8_t& b : others) b = uint8_t(random());
        std::vector<uint8_t> expected = actual, expectedOthers = others;
        const auto pointers = [&](std::vector<uint8_t>& shared, std::vector<uint8_t>& separate,
                                  uint8_t* (&out)[kMaxPlanes]) {
          for (int k = 0; k < blend.planeCount; ++k)
            out[k] = k == blend.written ? shared.data() + pad
                     : k == input       ? shared.data() + pad + shift
                                        : separate.data() + pad;
        };
        uint8_t* mine[kMaxPlanes];
        uint8_t* theirs[kMaxPlanes];
        pointers(actual, others, mine);
        pointers(expected, expectedOthers, theirs);
        const int32_t strides[kMaxPlanes] = {pitch, pitch, pitch};
        const uint32_t parameter = 1 + random() % 254;
        blend.routine(mine, strides, kRows, columns, parameter);
        blend.oracle(theirs, strides, kRows, columns, parameter);
        ASSERT_EQ(actual, expected) << blend.name << ", " << columns << " columns, plane " << input << " shifted by "
                                    << shift;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Blend, RowBufferOverlap, ::testing::ValuesIn(ModeCases()),
                         [](const ::testing::TestParamInfo<BlendCase>& info) { return info.param.name; });

}  // namespace
}  // namespace fennick::test
