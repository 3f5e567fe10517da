// Every painting routine with each row of every plane (mask, sources, shares
// and destinations) flush against an inaccessible page, once at its end and
// once at its start, and the plane set record flush against one after its
// 28th byte: any access beyond what the routine may touch faults.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "paint_cases.h"
#include "support/guarded_buffer.h"
#include "support/started_host.h"

namespace fennick::test {
namespace {

// Rows of `rowBytes` bytes, each in a two-page slot beside an inaccessible page.
class PagedRows {
 public:
  PagedRows(size_t slots, size_t rowBytes, bool guardAfter)
      : buffer_(std::max<size_t>(slots, 1) * 2 * Page()), rowBytes_(rowBytes), guardAfter_(guardAfter) {
    for (size_t s = 0; s < slots; ++s) buffer_.MakePagesInaccessible(guardAfter ? 2 * s + 1 : 2 * s, 1);
    slots_ = slots;
  }
  uint8_t* Row(size_t slot) {
    uint8_t* dataPage = buffer_.Begin() + (guardAfter_ ? 2 * slot : 2 * slot + 1) * Page();
    return guardAfter_ ? dataPage + Page() - rowBytes_ : dataPage;
  }
  int32_t Stride() const { return int32_t(2 * Page()); }
  void Fill(int elementSize, std::mt19937& random) {
    for (size_t s = 0; s < slots_; ++s)
      for (size_t i = 0; i < rowBytes_; i += size_t(elementSize)) {
        const uint32_t v = elementSize == 1 ? random() % 256 : random() % 32769;
        std::memcpy(Row(s) + i, &v, size_t(elementSize));
      }
  }
  std::vector<uint8_t> Contents() {
    std::vector<uint8_t> all;
    for (size_t s = 0; s < slots_; ++s) all.insert(all.end(), Row(s), Row(s) + rowBytes_);
    return all;
  }
  void Restore(const std::vector<uint8_t>& all) {
    for (size_t s = 0; s < slots_; ++s) std::memcpy(Row(s), all.data() + s * rowBytes_, rowBytes_);
  }
  static size_t Page() {
    static const size_t page = GuardedBuffer(1).PageBytes();
    return page;
  }

 private:
  GuardedBuffer buffer_;
  size_t rowBytes_;
  bool guardAfter_;
  size_t slots_ = 0;
};

class PaintGuards : public ::testing::TestWithParam<PaintCase> {
 protected:
  void SetUp() override {
    FENNICK_SKIP_CLOSED_GATE(GetParam());
    StartedHost();
  }
};

TEST_P(PaintGuards, TouchNothingBeyondTheirRowsAndRecord) {
  const PaintCase& paint = GetParam();
  constexpr int32_t kRows = 3, kCol = 2;
  const ScopedNoiseTable noise;
  std::mt19937 random(0x6A4D);
  for (int32_t width : {1, 45}) {
    for (bool guardAfter : {true, false}) {
      const size_t rowBytes = size_t(width) * paint.elementSize;
      const bool fade = paint.kind == Kind::Fade;
      const int32_t setPlanes =
          fade ? 2 * paint.destinations : paint.kind == Kind::Source ? paint.destinations + 1 : 2;
      PagedRows set(size_t(setPlanes) * kRows, rowBytes, guardAfter);
      PagedRows destinations(fade ? 0 : size_t(paint.destinations) * kRows, rowBytes, guardAfter);
      set.Fill(paint.elementSize, random);
      destinations.Fill(paint.elementSize, random);

      GuardedBuffer recordPage(kPlaneSetBytesRead);
      uint8_t* record = recordPage.FlushEnd(kPlaneSetBytesRead);
      uint8_t* base = set.Row(0) - kCol * paint.elementSize;
      const int32_t rowStride = set.Stride();
      const uint32_t planeStride = uint32_t(kRows) * uint32_t(set.Stride());
      std::memcpy(record + kPlaneSetBaseOffset, &base, 8);
      std::memcpy(record + kPlaneSetRowStrideOffset, &rowStride, 4);
      std::memcpy(record + kPlaneSetPlaneStrideOffset, &planeStride, 4);

      PaintArgs a;
      a.maskPlane = setPlanes - 1;
      a.sourcePlane = 0;
      a.destinationPlane = paint.destinations;
      a.planeCount = paint.destinations;
      a.col = kCol;
      a.rows = kRows;
      a.width = width;
      a.stride = destinations.Stride();
      a.opacity = paint.elementSize == 1 || fade ? 200 : 20000;
      a.threshold = paint.elementSize == 1 ? 100 : 12000;
      a.planeSet = reinterpret_cast<const PlaneSetRecord*>(record);
      for (int k = 0; k < paint.destinations && !fade; ++k) {
        a.destinations[k] = destinations.Row(size_t(k) * kRows);
        a.values[k] = paint.elementSize == 1 ? 180 + k : 30000 - k;
      }
      const std::vector<uint8_t> setBefore = set.Contents(), destinationsBefore = destinations.Contents();
      paint.routine(a);  // an access beyond the rows or the record faults
      const std::vector<uint8_t> setAfter = set.Contents(), destinationsAfter = destinations.Contents();
      set.Restore(setBefore);
      destinations.Restore(destinationsBefore);
      paint.oracle(a);
      if (paint.kind == Kind::Coverage && paint.elementSize == 2) {
        EXPECT_EQ(destinationsAfter, destinations.Contents()) << paint.name;  // shares compared by the sweep
      } else {
        EXPECT_EQ(setAfter, set.Contents()) << paint.name << " width " << width;
        EXPECT_EQ(destinationsAfter, destinations.Contents()) << paint.name << " width " << width;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paint, PaintGuards, ::testing::ValuesIn(PaintCases().begin(), PaintCases().end()),
                         [](const ::testing::TestParamInfo<PaintCase>& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(PaintAVX2, PaintGuards, ::testing::ValuesIn(Avx2PaintCases().begin(), Avx2PaintCases().end()),
                         [](const ::testing::TestParamInfo<PaintCase>& info) { return info.param.name; });

}  // namespace
}  // namespace fennick::test
