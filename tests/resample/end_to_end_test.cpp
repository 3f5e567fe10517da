// A photograph-like image resized 4096 -> 1024 and 1024 -> 4096 through the
// installed horizontal and vertical passes equals the oracle's resize.
#include <gtest/gtest.h>

#include "reference/resample_reference.h"
#include "resample/resample_routines.h"
#include "resample_test_support.h"
#include "resize_plan.h"
#include "support/sweep.h"

namespace fennick {
namespace {

using Horizontal = SignatureOf<kFilterHorizontal8>;
using Vertical = SignatureOf<kFilterVertical8>;

// Horizontal pass over every padded row, then the vertical pass.
std::vector<uint8_t> Resize(Horizontal* horizontal, Vertical* vertical, const std::vector<uint8_t>& padded,
                            int32_t paddedWidth, int32_t paddedRows, const test::ResizePlan& across,
                            const test::ResizePlan& down) {
  const int32_t width = int32_t(across.offsets.size()), rows = int32_t(down.offsets.size());
  std::vector<uint8_t> middle(size_t(width) * size_t(paddedRows)), out(size_t(width) * size_t(rows));
  horizontal(padded.data(), middle.data(), paddedRows, width, across.offsets.data(), across.phases.data(),
             paddedWidth, width, int16_t(across.taps), across.weights.data());
  const std::vector<uint32_t> indices = test::RowIndices(down);
  vertical(middle.data(), out.data(), rows, width, indices.data(), down.phases.data(), width, width,
           int16_t(down.taps), down.weights.data());
  return out;
}

TEST(Resize, InstalledPassesEqualTheOracle) {
  test::StartedHost();
  auto* horizontal = test::LiveRoutine(kFilterHorizontal8);
  auto* vertical = test::LiveRoutine(kFilterVertical8);
  const int32_t strip = test::ReducedSweep() ? 16 : 1;  // reduced runs resize a strip of the image
  for (auto [from, to] : {std::pair{4096, 1024}, {1024, 4096}})
    for (int32_t taps : {4, 8}) {
      const int32_t fromRows = from / strip, toRows = to / strip;
      const test::ResizePlan across = test::PlanResize(from, to, taps), down = test::PlanResize(fromRows, toRows, taps);
      const std::vector<uint8_t> padded = test::SyntheticPhoto(from, fromRows, taps);
      const int32_t paddedWidth = from + 2 * taps, paddedRows = fromRows + 2 * taps;
      const auto ours = Resize(horizontal, vertical, padded, paddedWidth, paddedRows, across, down);
      const auto expected = Resize(ref::FilterHorizontal8, ref::FilterVertical8, padded, paddedWidth, paddedRows,
                                   across, down);
      ASSERT_EQ(ours.size(), expected.size());
      EXPECT_TRUE(ours == expected) << from << " -> " << to << " with " << taps << " taps";
    }
}

}  // namespace
}  // namespace fennick
