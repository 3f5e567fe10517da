// Coverage accumulation: the caller's floating-point control and status word
// comes back unchanged on every path, shares are streamed where the share row
// has the coverage row's alignment, and the named values of the definition.
#include <gtest/gtest.h>
#include <xmmintrin.h>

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

// Coverage plane and a plane set of share (plane 0) and mask (plane 1), with
// the share rows `shareOffset` bytes past the coverage rows' alignment.
class CoverageScene {
 public:
  static constexpr int32_t kRowBytes = 2 * 1024;

  CoverageScene(int elementSize, int32_t rows, int shareOffset, std::mt19937& random)
      : elementSize_(elementSize),
        rows_(rows),
        set_(size_t(kRowBytes) * (rows + 1) * 2 + 64),
        coverage_(size_t(kRowBytes) * (rows + 1) + 64),
        record_(kPlaneSetBytesRead) {
    for (uint8_t& b : set_) b = uint8_t(random() % 256);
    for (uint8_t& b : coverage_) b = uint8_t(random() % 256);
    if (elementSize == 2)  // samples 0..32767
      for (size_t i = 1; i < set_.size(); i += 2) set_[i] &= 0x7F;
    if (elementSize == 2)
      for (size_t i = 1; i < coverage_.size(); i += 2) coverage_[i] &= 0x7F;
    base_ = set_.data() + (16 - reinterpret_cast<uintptr_t>(set_.data()) % 16) % 16;
    coverageFirst_ = coverage_.data() + (16 - reinterpret_cast<uintptr_t>(coverage_.data()) % 16) % 16 + 4 * elementSize;
    col_ = (4 * elementSize + shareOffset) / elementSize;
    const int32_t stride = kRowBytes;
    const uint32_t planeStride = PlaneStride();
    std::memcpy(record_.data() + kPlaneSetBaseOffset, &base_, 8);
    std::memcpy(record_.data() + kPlaneSetRowStrideOffset, &stride, 4);
    std::memcpy(record_.data() + kPlaneSetPlaneStrideOffset, &planeStride, 4);
  }

  PaintArgs Args(int32_t width) const {
    PaintArgs a;
    a.maskPlane = 1;
    a.sourcePlane = 0;
    a.col = col_;
    a.rows = rows_;
    a.width = width;
    a.destinations[0] = coverageFirst_;
    a.stride = kRowBytes;
    a.planeSet = reinterpret_cast<const PlaneSetRecord*>(record_.data());
    return a;
  }
  uint8_t* MaskRow(int32_t y) { return base_ + PlaneStride() + size_t(y) * kRowBytes + size_t(col_) * elementSize_; }
  std::vector<uint8_t> Contents() const {
    std::vector<uint8_t> all(set_);
    all.insert(all.end(), coverage_.begin(), coverage_.end());
    return all;
  }
  void Restore(const std::vector<uint8_t>& all) {
    std::memcpy(set_.data(), all.data(), set_.size());
    std::memcpy(coverage_.data(), all.data() + set_.size(), coverage_.size());
  }

 private:
  uint32_t PlaneStride() const { return uint32_t(kRowBytes) * uint32_t(rows_ + 1); }

  int elementSize_;
  int32_t rows_, col_ = 0;
  std::vector<uint8_t> set_, coverage_, record_;
  uint8_t* base_;
  uint8_t* coverageFirst_;
};

class PaintCoverage : public ::testing::TestWithParam<PaintCase> {
 protected:
  void SetUp() override { StartedHost(); }
};

// Round up; round down with flush-to-zero and denormals-are-zero; round up
// with every exception unmasked and two sticky flags set.
constexpr uint32_t kCallerStates[] = {0x5F80, 0xBFC0, 0x4021};

TEST_P(PaintCoverage, CallersControlWordComesBackOnEveryPath) {
  const PaintCase& paint = GetParam();
  std::mt19937 random(0xC5A);
  struct Path {
    int32_t width, rows;
    int shareOffset;
    bool zeroMask, withoutTable;
  };
  const Path paths[] = {
      {0, 3, 0, false, false},   {37, 0, 0, false, false}, {5, 2, 0, false, false},  {100, 3, 0, false, false},
      {100, 3, 6, false, false}, {64, 2, 0, true, false},  {64, 2, 2, false, true},
  };
  const NoiseTableRecord saved = SharedHostState().noiseTable;
  for (const Path& path : paths) {
    CoverageScene scene(paint.elementSize, path.rows, path.shareOffset, random);
    const PaintArgs args = scene.Args(path.width);
    if (path.zeroMask)
      for (int32_t y = 0; y < path.rows; ++y) std::memset(scene.MaskRow(y), 0, size_t(path.width) * paint.elementSize);
    if (path.withoutTable) SharedHostState().noiseTable = NoiseTableRecord{};
    for (uint32_t state : kCallerStates) {
      const uint32_t own = _mm_getcsr();
      _mm_setcsr(state);
      paint.routine(args);
      const uint32_t after = _mm_getcsr();
      _mm_setcsr(own);
      EXPECT_EQ(after, state) << paint.name << " width " << path.width << " rows " << path.rows;
    }
    SharedHostState().noiseTable = saved;
  }
}

// The sweep's share rows never share the coverage rows' alignment; here they
// do, so the shares go out through streaming stores.
TEST_P(PaintCoverage, StreamedSharesMatchTheOracle) {
  const PaintCase& paint = GetParam();
  const ScopedNoiseTable noise;
  std::mt19937 random(0x57E4);
  for (int shareOffset : {0, 16, 2 * paint.elementSize}) {
    CoverageScene scene(paint.elementSize, 3, shareOffset, random);
    const PaintArgs args = scene.Args(203);
    const std::vector<uint8_t> original = scene.Contents();
    paint.routine(args);
    const std::vector<uint8_t> result = scene.Contents();
    scene.Restore(original);
    paint.oracle(args);
    EXPECT_EQ(result, scene.Contents()) << paint.name << " share offset " << shareOffset;
  }
}

INSTANTIATE_TEST_SUITE_P(Paint, PaintCoverage,
                         ::testing::Values(FindPaintCase(kAccumulateCoverage8.name),
                                           FindPaintCase(kAccumulateCoverage16.name)),
                         [](const ::testing::TestParamInfo<PaintCase>& info) { return info.param.name; });

// Coverage under a mask that is 0 throughout a 16-byte block is never read or
// written; a 256-bit block whose low half has such a mask and whose high half
// does not reads and writes only the high half's coverage. Coverage before the
// first nonzero mask sample lies on an inaccessible page.
TEST(CoverageAccumulation, ZeroMaskHalvesLeaveTheirCoverageUntouched) {
  StartedHost();
  const size_t page = GuardedBuffer::PageBytes();
  constexpr int32_t kWidth = 64, kZeros = 24;  // columns; the first kZeros on the inaccessible page
  struct Form {
    const char* tier;
    Gate gate;
    SignatureOf<kAccumulateCoverage16>* routine;
  };
  std::vector<std::vector<uint8_t>> results;
  for (const Form& form : {Form{"sse2", Gate::SSE2, sse2::AccumulateCoverage16},
                           Form{"avx2", Gate::FastAVX2, avx2::AccumulateCoverage16}}) {
    if (!GateOpen(form.gate, StartUpFeatures())) continue;
    GuardedBuffer coverage(2 * page);
    uint16_t* const first = reinterpret_cast<uint16_t*>(coverage.Begin() + page - 2 * kZeros);
    for (int32_t x = kZeros; x < kWidth; ++x) first[x] = uint16_t(x * 411 % 32769);
    coverage.MakePagesInaccessible(0, 1);
    // plane 0 the shares, plane 1 the mask, one row each
    std::vector<uint16_t> set(2 * kWidth + 8, 0xEEEE);
    uint16_t* const base = set.data() + (16 - reinterpret_cast<uintptr_t>(set.data()) % 16) % 16 / 2;
    for (int32_t x = 0; x < kWidth; ++x) base[kWidth + x] = x < kZeros ? 0 : uint16_t(1 + x * 977 % 32768);
    std::vector<uint8_t> record(kPlaneSetBytesRead);
    const int32_t rowStride = 2 * kWidth;
    const uint32_t planeStride = 2 * kWidth;
    const uint16_t* baseAddress = base;
    std::memcpy(record.data() + kPlaneSetBaseOffset, &baseAddress, 8);
    std::memcpy(record.data() + kPlaneSetRowStrideOffset, &rowStride, 4);
    std::memcpy(record.data() + kPlaneSetPlaneStrideOffset, &planeStride, 4);
    form.routine(1, 0, 0, 0, 1, kWidth, first, rowStride, reinterpret_cast<const PlaneSetRecord*>(record.data()));
    std::vector<uint8_t> result(reinterpret_cast<uint8_t*>(first + kZeros), reinterpret_cast<uint8_t*>(first + kWidth));
    result.insert(result.end(), reinterpret_cast<uint8_t*>(base), reinterpret_cast<uint8_t*>(base + 2 * kWidth));
    for (int32_t x = 0; x < kZeros; ++x) EXPECT_EQ(base[x], 0) << form.tier << " share " << x;
    results.push_back(result);
  }
  for (const std::vector<uint8_t>& result : results) EXPECT_EQ(result, results.front());
}

}  // namespace
}  // namespace fennick::test
