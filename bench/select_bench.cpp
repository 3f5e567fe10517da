// Selection mask routines beside their scalar oracles (-O2 without
// vectorisation and -O3) and what a user would call instead: OpenCV
// countNonZero and minMaxIdx (the extremes without their places) for the
// classification, dilate with a vertical three-row kernel for the growth of
// the mark bit.
#include <map>
#include <tuple>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench_support.h"
#include "tier_forms.h"
#define FENNICK_ORACLES "reference/select_reference.h"
#include "both_oracles.h"
#include "select/select_routines.h"

namespace fennick::bench {
namespace {

constexpr int32_t kGap = 64;  // bytes between the rows of a plane

struct Square {
  const char* size;
  int32_t side;
};
const Square kSquares[] = {{"256x256", kInCacheSide}, {"4096x4096", 4096}};

// What the samples of a benchmark plane hold.
enum class Contents {
  LowMask8,    // 1..127: class 1, so classification reads every row
  LowMask16,   // 1..16383
  Distances8,  // mostly 0 with scattered distances, as before a vertical pass
  Distances16,
  Labels,             // any bytes
  MarkedColumnRun8,   // marks down a run of whole columns: what repeated dilation settles to
  MarkBitColumnRun8,  // only the mark bits of that plane, for OpenCV
};

// A plane of side x side elements, rows kGap bytes apart beyond their length,
// prepared once per contents and side.
struct Plane {
  uint8_t* first;
  int32_t stride;
};
Plane PreparedPlane(Contents contents, int32_t side, int elementSize) {
  static std::map<std::tuple<Contents, int32_t, int>, std::unique_ptr<AlignedBytes>> planes;
  const int32_t stride = side * elementSize + kGap;
  std::unique_ptr<AlignedBytes>& plane = planes[{contents, side, elementSize}];
  if (plane == nullptr) {
    plane = std::make_unique<AlignedBytes>(size_t(stride) * size_t(side), uint8_t(contents) + 1);
    uint8_t* const bytes = plane->data();
    for (int32_t r = 0; r < side; ++r)
      for (int32_t c = 0; c < side; ++c) {
        uint8_t* const at = bytes + int64_t(r) * stride + int64_t(c) * elementSize;
        const uint32_t random = at[0] | uint32_t(at[elementSize - 1]) << 8;
        const bool markedColumn = c >= side / 4 && c < side * 3 / 4;
        switch (contents) {
          case Contents::LowMask8: *at = uint8_t(1 + random % 127); break;
          case Contents::LowMask16: *reinterpret_cast<uint16_t*>(at) = uint16_t(1 + random % 16383); break;
          case Contents::Distances8: *at = uint8_t(random % 16 == 0 ? random >> 8 : 0); break;
          case Contents::Distances16: *reinterpret_cast<uint16_t*>(at) = uint16_t(random % 16 == 0 ? random : 0); break;
          case Contents::Labels: break;
          case Contents::MarkedColumnRun8: *at = uint8_t((random & 0x7F) | (markedColumn ? 0x80 : 0)); break;
          case Contents::MarkBitColumnRun8: *at = markedColumn ? 0x80 : 0; break;
        }
      }
  }
  return {plane->data(), stride};
}

void RegisterClassification() {
  for (const Square& square : kSquares) {
    const int32_t side = square.side;
    const int64_t bytes8 = int64_t(side) * side, bytes16 = 2 * bytes8;
    auto mask8 = [side] { return PreparedPlane(Contents::LowMask8, side, 1); };
    auto mask16 = [side] {
      const Plane p = PreparedPlane(Contents::LowMask16, side, 2);
      return std::pair{reinterpret_cast<const uint16_t*>(p.first), p.stride};
    };
    auto mat = [side](Plane p, int type) { return cv::Mat(side, side, type, p.first, size_t(p.stride)); };

    RegisterForms(kClassifyMask8.name, square.size, bytes8, sse2::ClassifyMask8, avx2::ClassifyMask8,
                  [=](auto* form) {
                    const Plane p = mask8();
                    benchmark::DoNotOptimize(form(p.first, side, side, p.stride));
                  });
    Register(kClassifyMask8.name, "oracle_O2", square.size, bytes8, [=] {
      const Plane p = mask8();
      benchmark::DoNotOptimize(ref::ClassifyMask8(p.first, side, side, p.stride));
    });
    Register(kClassifyMask8.name, "oracle_O3", square.size, bytes8, [=] {
      const Plane p = mask8();
      benchmark::DoNotOptimize(ref_o3::ClassifyMask8(p.first, side, side, p.stride));
    });
    if (Avx2Runs())
      Register(kClassifyMask8.name, "oracle_O3_avx2", square.size, bytes8, [=] {
        const Plane p = mask8();
        benchmark::DoNotOptimize(ref_o3_avx2::ClassifyMask8(p.first, side, side, p.stride));
      });
    Register(kClassifyMask8.name, "opencv_countNonZero", square.size, bytes8,
             [=] { benchmark::DoNotOptimize(cv::countNonZero(mat(mask8(), CV_8UC1))); });
    Register(kClassifyMask8.name, "opencv_minMaxIdx", square.size, bytes8, [=] {
      double lo = 0, hi = 0;
      cv::minMaxIdx(mat(mask8(), CV_8UC1), &lo, &hi);
      benchmark::DoNotOptimize(lo + hi);
    });

    RegisterForms(kClassifyMask16.name, square.size, bytes16, sse2::ClassifyMask16, avx2::ClassifyMask16,
                  [=](auto* form) {
                    const auto [first, stride] = mask16();
                    benchmark::DoNotOptimize(form(first, side, side, stride));
                  });
    Register(kClassifyMask16.name, "oracle_O2", square.size, bytes16, [=] {
      const auto [first, stride] = mask16();
      benchmark::DoNotOptimize(ref::ClassifyMask16(first, side, side, stride));
    });
    Register(kClassifyMask16.name, "oracle_O3", square.size, bytes16, [=] {
      const auto [first, stride] = mask16();
      benchmark::DoNotOptimize(ref_o3::ClassifyMask16(first, side, side, stride));
    });
    if (Avx2Runs())
      Register(kClassifyMask16.name, "oracle_O3_avx2", square.size, bytes16, [=] {
        const auto [first, stride] = mask16();
        benchmark::DoNotOptimize(ref_o3_avx2::ClassifyMask16(first, side, side, stride));
      });
    Register(kClassifyMask16.name, "opencv_countNonZero", square.size, bytes16, [=] {
      benchmark::DoNotOptimize(cv::countNonZero(mat(PreparedPlane(Contents::LowMask16, side, 2), CV_16UC1)));
    });
    Register(kClassifyMask16.name, "opencv_minMaxIdx", square.size, bytes16, [=] {
      double lo = 0, hi = 0;
      cv::minMaxIdx(mat(PreparedPlane(Contents::LowMask16, side, 2), CV_16UC1), &lo, &hi);
      benchmark::DoNotOptimize(lo + hi);
    });
  }
}

// The vertical pass: lines are the columns (one element apart), positions the
// rows. After the first call the planes hold the spread, which the later calls
// recompute unchanged.
template <class T>
void RegisterPropagation(const char* name, Contents distances,
                         void (*const (&variants)[5])(T*, T*, int32_t, int32_t, int32_t, int32_t)) {
  const char* const variantNames[] = {"fennick_sse2", "fennick_avx2", "oracle_O2", "oracle_O3", "oracle_O3_avx2"};
  for (const Square& square : kSquares) {
    const int32_t side = square.side;
    const int64_t bytes = 2 * int64_t(side) * side * int64_t(sizeof(T));
    for (int v = 0; v < 5; ++v) {
      if ((v == 1 || v == 4) && !Avx2Runs()) continue;
      auto routine = variants[v];
      Register(name, variantNames[v], square.size, bytes, [=] {
        const Plane d = PreparedPlane(distances, side, sizeof(T));
        const Plane l = PreparedPlane(Contents::Labels, side, sizeof(T));
        routine(reinterpret_cast<T*>(d.first), reinterpret_cast<T*>(l.first), side, side, int32_t(sizeof(T)),
                d.stride);
      });
    }
  }
}

void (*const kPropagate8[5])(uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t) = {
    sse2::PropagateLabels8, avx2::PropagateLabels8, ref::PropagateLabels8, ref_o3::PropagateLabels8,
    ref_o3_avx2::PropagateLabels8};
void (*const kPropagate16[5])(uint16_t*, uint16_t*, int32_t, int32_t, int32_t, int32_t) = {
    sse2::PropagateLabels16, avx2::PropagateLabels16, ref::PropagateLabels16, ref_o3::PropagateLabels16,
    ref_o3_avx2::PropagateLabels16};

void RegisterDilation() {
  using Dilate = void (*)(uint8_t*, int32_t, int32_t, int32_t);
  const std::pair<const char*, Dilate> variants[] = {{"fennick_sse2", sse2::DilateMarksVertically},
                                                     {"fennick_avx2", avx2::DilateMarksVertically},
                                                     {"fennick_scalar", scalar::DilateMarksVertically},
                                                     {"oracle_O2", ref::DilateMarksVertically},
                                                     {"oracle_O3", ref_o3::DilateMarksVertically},
                                                     {"oracle_O3_avx2", ref_o3_avx2::DilateMarksVertically}};
  for (const Square& square : kSquares) {
    const int32_t side = square.side;
    const int64_t bytes = int64_t(side) * side;
    for (const auto& [name, routine] : variants)
      if ((routine != avx2::DilateMarksVertically && routine != ref_o3_avx2::DilateMarksVertically) || Avx2Runs())
      Register(kDilateMarksVertically.name, name, square.size, bytes, [=, routine = routine] {
        const Plane p = PreparedPlane(Contents::MarkedColumnRun8, side, 1);
        routine(p.first, side, side, p.stride);
      });
    Register(kDilateMarksVertically.name, "opencv_dilate", square.size, bytes, [=] {
      static const cv::Mat kernel = cv::Mat::ones(3, 1, CV_8UC1);
      const Plane p = PreparedPlane(Contents::MarkBitColumnRun8, side, 1);
      cv::Mat marks(side, side, CV_8UC1, p.first, size_t(p.stride));
      cv::dilate(marks, marks, kernel);
    });
  }
}

const int kRegistered =
    (RegisterClassification(), RegisterPropagation<uint8_t>(kPropagateLabels8.name, Contents::Distances8, kPropagate8),
     RegisterPropagation<uint16_t>(kPropagateLabels16.name, Contents::Distances16, kPropagate16), RegisterDilation(),
     0);

}  // namespace
}  // namespace fennick::bench
