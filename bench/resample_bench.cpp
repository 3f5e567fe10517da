// Resampling routines beside their scalar oracles (-O2 without vectorisation
// and -O3) and OpenCV: resizes with 4- and 8-tap kernels against cv::resize
// (cubic, Lanczos), 2-tap against linear, box reductions against area
// resampling, and bilinear sampling at listed positions against cv::remap.
#include <opencv2/imgproc.hpp>

#include "../tests/resample/resize_plan.h"
#include "bench_support.h"
#include "resample/resample_routines.h"
#define FENNICK_ORACLES "reference/resample_reference.h"
#include "both_oracles.h"

namespace fennick::bench {
namespace {

using Horizontal = SignatureOf<kFilterHorizontal8>;
using Vertical = SignatureOf<kFilterVertical8>;

// A separable resize of a padded photograph-like image with its buffers.
struct ResizeJob {
  int32_t from, to, taps;
  test::ResizePlan across, down;
  std::vector<uint32_t> indices;
  std::vector<uint8_t> padded, middle, out;
  cv::Mat image, resized;

  ResizeJob(int32_t f, int32_t t, int32_t k)
      : from(f), to(t), taps(k), across(test::PlanResize(f, t, k)), down(test::PlanResize(f, t, k)),
        indices(test::RowIndices(down)), padded(test::SyntheticPhoto(f, f, k)),
        middle(size_t(t) * size_t(f + 2 * k)), out(size_t(t) * size_t(t)) {
    image = cv::Mat(f, f, CV_8UC1, padded.data() + size_t(k) * (f + 2 * k) + k, size_t(f + 2 * k));
  }
  void Run(Horizontal* horizontal, Vertical* vertical) {
    const int32_t paddedWidth = from + 2 * taps;
    horizontal(padded.data(), middle.data(), from + 2 * taps, to, across.offsets.data(), across.phases.data(),
               paddedWidth, to, int16_t(taps), across.weights.data());
    vertical(middle.data(), out.data(), to, to, indices.data(), down.phases.data(), to, to, int16_t(taps),
             down.weights.data());
  }
};

void RegisterResize(const char* name, int32_t taps, int interpolation) {
  for (auto [from, to] : {std::pair{1024, 256}, {256, 1024}, {4096, 1024}, {1024, 4096}}) {
    auto job = std::make_shared<ResizeJob>(from, to, taps);
    const std::string size = std::to_string(from) + "to" + std::to_string(to);
    const int64_t bytes = int64_t(to) * to;
    Register(name, "fennick", size, bytes, [job] {
      EnsureStarted();
      job->Run(sse2::FilterHorizontal8, sse2::FilterVertical8);
    });
    Register(name, "oracle_O2", size, bytes, [job] { job->Run(ref::FilterHorizontal8, ref::FilterVertical8); });
    Register(name, "oracle_O3", size, bytes, [job] { job->Run(ref_o3::FilterHorizontal8, ref_o3::FilterVertical8); });
    Register(name, "opencv", size, bytes,
             [job, interpolation] { cv::resize(job->image, job->resized, cv::Size(job->to, job->to), 0, 0, interpolation); });
  }
}

// Area reductions by 4 x 4 and runs of 4 rows.
void RegisterBoxReductions() {
  for (int32_t side : {1024, 4096}) {
    const std::string size = std::to_string(side) + "to" + std::to_string(side / 4);
    auto image = std::make_shared<std::vector<uint8_t>>(test::SyntheticPhoto(side, side, 0));
    auto out = std::make_shared<std::vector<uint8_t>>(size_t(side) * side / 4);
    auto runs = std::make_shared<std::vector<uint32_t>>(size_t(side / 4), 4u);
    auto mat = std::make_shared<cv::Mat>(side, side, CV_8UC1, image->data());
    auto resized = std::make_shared<cv::Mat>();
    const int64_t bytes = int64_t(side) * side;
    const uint32_t q = uint32_t(side / 4);
    if (q <= kBoxReduceMaxWidth) {
      Register("BoxReduce8", "fennick", size, bytes, [=] {
        EnsureStarted();
        sse::BoxReduce8(image->data(), out->data(), q, q, side, 1, int32_t(q), 1, 4, 4);
      });
      Register("BoxReduce8", "oracle_O2", size, bytes,
               [=] { ref::BoxReduce8(image->data(), out->data(), q, q, side, 1, int32_t(q), 1, 4, 4); });
      Register("BoxReduce8", "oracle_O3", size, bytes,
               [=] { ref_o3::BoxReduce8(image->data(), out->data(), q, q, side, 1, int32_t(q), 1, 4, 4); });
      Register("BoxReduce8", "opencv", size, bytes,
               [=] { cv::resize(*mat, *resized, cv::Size(int(q), int(q)), 0, 0, cv::INTER_AREA); });
    }
    Register("AverageRowRuns8", "fennick", size, bytes,
             [=] { sse2::AverageRowRuns8(image->data(), out->data(), int32_t(q), side, runs->data(), side, side); });
    Register("AverageRowRuns8", "oracle_O2", size, bytes,
             [=] { ref::AverageRowRuns8(image->data(), out->data(), int32_t(q), side, runs->data(), side, side); });
    Register("AverageRowRuns8", "oracle_O3", size, bytes,
             [=] { ref_o3::AverageRowRuns8(image->data(), out->data(), int32_t(q), side, runs->data(), side, side); });
    Register("AverageRowRuns8", "opencv", size, bytes,
             [=] { cv::resize(*mat, *resized, cv::Size(side, int(q)), 0, 0, cv::INTER_AREA); });
  }
}

// Bilinear samples of a slightly rotated grid.
void RegisterSampling() {
  const int32_t side = 512;
  auto image = std::make_shared<std::vector<uint8_t>>(test::SyntheticPhoto(side, side, 0));
  auto positions = std::make_shared<std::vector<uint32_t>>();
  auto mapX = std::make_shared<cv::Mat>(side, side, CV_32FC1), mapY = std::make_shared<cv::Mat>(side, side, CV_32FC1);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      const double u = 0.99 * x + 0.05 * y + 2, v = 0.99 * y - 0.05 * x + 25;
      positions->push_back(uint32_t(u * 65536 + 128));
      positions->push_back(uint32_t(v * 65536 + 128));
      mapX->at<float>(y, x) = float(u);
      mapY->at<float>(y, x) = float(v);
    }
  auto out = std::make_shared<std::vector<uint8_t>>(size_t(side) * side);
  auto mat = std::make_shared<cv::Mat>(side, side, CV_8UC1, image->data());
  auto remapped = std::make_shared<cv::Mat>(side, side, CV_8UC1);
  const std::string size = "512x512";
  const int64_t bytes = int64_t(side) * side;
  const auto sample = [=](auto routine) {
    routine(positions->data(), image->data(), out->data(), side, side, 1, 1, side, side, 1, 0, uint32_t(side), 0,
            uint32_t(side), uint16_t(1));
  };
  Register("SamplePoints2D8", "fennick", size, bytes, [=] {
    EnsureStarted();
    sample(sse::SamplePoints2D8);
  });
  Register("SamplePoints2D8", "oracle_O2", size, bytes, [=] { sample(ref::SamplePoints2D8); });
  Register("SamplePoints2D8", "oracle_O3", size, bytes, [=] { sample(ref_o3::SamplePoints2D8); });
  Register("SamplePoints2D8", "opencv", size, bytes, [=] {
    cv::remap(*mat, *remapped, *mapX, *mapY, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
  });
}

const bool kRegistered = [] {
  RegisterResize("Resize2Tap", 2, cv::INTER_LINEAR);
  RegisterResize("Resize4Tap", 4, cv::INTER_CUBIC);
  RegisterResize("Resize8Tap", 8, cv::INTER_LANCZOS4);
  RegisterBoxReductions();
  RegisterSampling();
  return true;
}();

}  // namespace
}  // namespace fennick::bench
