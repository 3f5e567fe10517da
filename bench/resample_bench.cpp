// Resampling routines beside their scalar oracles (-O2 without vectorisation
// and -O3) and OpenCV: resizes with 4- and 8-tap kernels against cv::resize
// (cubic, Lanczos), 2-tap against linear, box reductions against area
// resampling, and bilinear sampling at listed positions against cv::remap;
// the 16-bit and float filter passes, row rescaling and 1-D sampling against
// their oracles alone. Forms of the SSE tiers are "fennick_sse2", those of the
// AVX2 tier "fennick_avx2" (registered where the processor has it).
#include <opencv2/imgproc.hpp>

#include "../tests/resample/resize_plan.h"
#include "bench_support.h"
#include "tier_forms.h"
#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "resample/resample_routines.h"
#define FENNICK_ORACLES "reference/resample_reference.h"
#include "both_oracles.h"

namespace fennick::bench {
namespace {

bool HasAVX2Forms() { return GateOpen(Gate::FastAVX2, ProcessorFeatures()); }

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
    Register(name, "fennick_sse2", size, bytes, [job] {
      EnsureStarted();
      job->Run(sse2::FilterHorizontal8, sse2::FilterVertical8);
    });
    if (HasAVX2Forms())
      Register(name, "fennick_avx2", size, bytes, [job] {
        EnsureStarted();
        job->Run(avx2::FilterHorizontal8, avx2::FilterVertical8);
      });
    Register(name, "oracle_O2", size, bytes, [job] { job->Run(ref::FilterHorizontal8, ref::FilterVertical8); });
    Register(name, "oracle_O3", size, bytes, [job] { job->Run(ref_o3::FilterHorizontal8, ref_o3::FilterVertical8); });
    if (HasAVX2Forms())
      Register(name, "oracle_O3_avx2", size, bytes,
               [job] { job->Run(ref_o3_avx2::FilterHorizontal8, ref_o3_avx2::FilterVertical8); });
    Register(name, "opencv", size, bytes,
             [job, interpolation] { cv::resize(job->image, job->resized, cv::Size(job->to, job->to), 0, 0, interpolation); });
  }
}

// Area reductions by 4 x 4 and runs of 4 rows.
void RegisterBoxReductions() {
  for (int32_t side : {256, 1024, 4096, 8192}) {
    const std::string size = std::to_string(side) + "to" + std::to_string(side / 4);
    auto image = std::make_shared<std::vector<uint8_t>>(test::SyntheticPhoto(side, side, 0));
    auto out = std::make_shared<std::vector<uint8_t>>(size_t(side) * side / 4);
    auto runs = std::make_shared<std::vector<uint32_t>>(size_t(side / 4), 4u);
    auto mat = std::make_shared<cv::Mat>(side, side, CV_8UC1, image->data());
    auto resized = std::make_shared<cv::Mat>();
    const int64_t bytes = int64_t(side) * side;
    const uint32_t q = uint32_t(side / 4);
    if (q <= kBoxReduceMaxWidth) {
      const auto boxes = [=](SignatureOf<kBoxReduce8>* form) {
        form(image->data(), out->data(), q, q, side, 1, int32_t(q), 1, 4, 4);
      };
      RegisterForms("BoxReduce8", size, bytes, sse::BoxReduce8, avx2::BoxReduce8, [=](auto* form) {
        EnsureStarted();
        boxes(form);
      });
      Register("BoxReduce8", "oracle_O2", size, bytes, [=] { boxes(ref::BoxReduce8); });
      Register("BoxReduce8", "oracle_O3", size, bytes, [=] { boxes(ref_o3::BoxReduce8); });
      if (Avx2Runs()) Register("BoxReduce8", "oracle_O3_avx2", size, bytes, [=] { boxes(ref_o3_avx2::BoxReduce8); });
      Register("BoxReduce8", "opencv", size, bytes,
               [=] { cv::resize(*mat, *resized, cv::Size(int(q), int(q)), 0, 0, cv::INTER_AREA); });
    }
    const auto average = [=](SignatureOf<kAverageRowRuns8>* form) {
      form(image->data(), out->data(), int32_t(q), side, runs->data(), side, side);
    };
    RegisterForms("AverageRowRuns8", size, bytes, sse2::AverageRowRuns8, avx2::AverageRowRuns8, average);
    Register("AverageRowRuns8", "oracle_O2", size, bytes, [=] { average(ref::AverageRowRuns8); });
    Register("AverageRowRuns8", "oracle_O3", size, bytes, [=] { average(ref_o3::AverageRowRuns8); });
    if (Avx2Runs())
      Register("AverageRowRuns8", "oracle_O3_avx2", size, bytes, [=] { average(ref_o3_avx2::AverageRowRuns8); });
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
  Register("SamplePoints2D8", "fennick_sse2", size, bytes, [=] {
    EnsureStarted();
    sample(sse::SamplePoints2D8);
  });
  if (HasAVX2Forms())
    Register("SamplePoints2D8", "fennick_avx2", size, bytes, [=] {
      EnsureStarted();
      sample(avx2::SamplePoints2D8);
    });
  Register("SamplePoints2D8", "oracle_O2", size, bytes, [=] { sample(ref::SamplePoints2D8); });
  Register("SamplePoints2D8", "oracle_O3", size, bytes, [=] { sample(ref_o3::SamplePoints2D8); });
  Register("SamplePoints2D8", "opencv", size, bytes, [=] {
    cv::remap(*mat, *remapped, *mapX, *mapY, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
  });
}

// One pass of a resize plan over samples of type T: horizontal across `rows`
// padded rows, or vertical down the padded rows of `columns` columns.
template <class T>
struct PassJob {
  test::ResizePlan plan;
  std::vector<uint32_t> indices;
  std::vector<T> source, out;
  int32_t lines, from, to;

  PassJob(int32_t l, int32_t f, int32_t t, int32_t taps, bool horizontal)
      : plan(test::PlanResize(f, t, taps)), indices(test::RowIndices(plan)),
        source(size_t(l) * size_t(f + 2 * taps)), out(size_t(l) * size_t(t)), lines(l), from(f), to(t) {
    const std::vector<uint8_t> photo = horizontal ? test::SyntheticPhoto(f, l, taps) : test::SyntheticPhoto(l, f, taps);
    for (size_t i = 0; i < source.size(); ++i)
      source[i] = std::is_same_v<T, float> ? T(photo[i] / 255.0f) : T(photo[i] * 128);
  }
  int32_t Padded() const { return from + 2 * plan.taps; }
  template <class Routine>
  void Horizontal(Routine* routine) {
    routine(source.data(), out.data(), lines, to, plan.offsets.data(), plan.phases.data(),
            int32_t(Padded() * sizeof(T)), int32_t(to * sizeof(T)), int16_t(plan.taps), plan.weights.data());
  }
  template <class Routine>
  void Vertical(Routine* routine) {
    routine(source.data(), out.data(), to, lines, indices.data(), plan.phases.data(), int32_t(lines * sizeof(T)),
            int32_t(lines * sizeof(T)), int16_t(plan.taps), plan.weights.data());
  }
};

// Sizes of the single-pass benchmarks: lines x (from -> to), in and out of cache.
struct PassSize {
  int32_t lines, from, to;
};
constexpr PassSize kPassSizes[] = {{256, 1024, 256}, {256, 256, 1024}, {2048, 8192, 2048}, {2048, 2048, 8192}};

std::string PassSizeName(const PassSize& p) {
  return std::to_string(p.lines) + "x" + std::to_string(p.from) + "to" + std::to_string(p.to);
}

void RegisterWidePasses() {
  for (const PassSize& p : kPassSizes) {
    const std::string size = PassSizeName(p);
    const int64_t outputs = int64_t(p.lines) * p.to;
    auto words = std::make_shared<PassJob<uint16_t>>(p.lines, p.from, p.to, 4, true);
    Register("FilterHorizontal16", "fennick_sse2", size, outputs * 2, [=] { words->Horizontal(sse::FilterHorizontal16); });
    if (HasAVX2Forms())
      Register("FilterHorizontal16", "fennick_avx2", size, outputs * 2,
               [=] { words->Horizontal(avx2::FilterHorizontal16); });
    Register("FilterHorizontal16", "oracle_O2", size, outputs * 2, [=] { words->Horizontal(ref::FilterHorizontal16); });
    Register("FilterHorizontal16", "oracle_O3", size, outputs * 2, [=] { words->Horizontal(ref_o3::FilterHorizontal16); });
    // 2, 3, 6, 8 and 12 taps, the forms beside their oracles.
    for (int32_t taps : {2, 3, 6, 8, 12}) {
      auto job = std::make_shared<PassJob<uint16_t>>(p.lines, p.from, p.to, taps, true);
      const std::string tapSize = size + "_" + std::to_string(taps) + "tap";
      RegisterForms("FilterHorizontal16", tapSize, outputs * 2, sse::FilterHorizontal16, avx2::FilterHorizontal16,
                    [=](SignatureOf<kFilterHorizontal16>* form) { job->Horizontal(form); });
      Register("FilterHorizontal16", "oracle_O2", tapSize, outputs * 2, [=] { job->Horizontal(ref::FilterHorizontal16); });
      Register("FilterHorizontal16", "oracle_O3", tapSize, outputs * 2,
               [=] { job->Horizontal(ref_o3::FilterHorizontal16); });
      if (HasAVX2Forms())
        Register("FilterHorizontal16", "oracle_O3_avx2", tapSize, outputs * 2,
                 [=] { job->Horizontal(ref_o3_avx2::FilterHorizontal16); });
    }
    auto across = std::make_shared<PassJob<float>>(p.lines, p.from, p.to, 4, true);
    if (GateOpen(Gate::SSE41, ProcessorFeatures()))
      Register("FilterHorizontalFloat", "fennick_sse2", size, outputs * 4,
               [=] { across->Horizontal(sse41::FilterHorizontalFloat); });
    if (HasAVX2Forms())
      Register("FilterHorizontalFloat", "fennick_avx2", size, outputs * 4,
               [=] { across->Horizontal(avx2::FilterHorizontalFloat); });
    Register("FilterHorizontalFloat", "oracle_O2", size, outputs * 4, [=] { across->Horizontal(ref::FilterHorizontalFloat); });
    Register("FilterHorizontalFloat", "oracle_O3", size, outputs * 4,
             [=] { across->Horizontal(ref_o3::FilterHorizontalFloat); });
    // 8 taps (two dot products of four per output), the form beside its oracles.
    auto across8 = std::make_shared<PassJob<float>>(p.lines, p.from, p.to, 8, true);
    if (GateOpen(Gate::SSE41, ProcessorFeatures()))
      Register("FilterHorizontalFloat", "fennick_sse2", size + "_8tap", outputs * 4,
               [=] { across8->Horizontal(sse41::FilterHorizontalFloat); });
    if (HasAVX2Forms())
      Register("FilterHorizontalFloat", "fennick_avx2", size + "_8tap", outputs * 4,
               [=] { across8->Horizontal(avx2::FilterHorizontalFloat); });
    Register("FilterHorizontalFloat", "oracle_O2", size + "_8tap", outputs * 4,
             [=] { across8->Horizontal(ref::FilterHorizontalFloat); });
    Register("FilterHorizontalFloat", "oracle_O3", size + "_8tap", outputs * 4,
             [=] { across8->Horizontal(ref_o3::FilterHorizontalFloat); });
    if (HasAVX2Forms())
      Register("FilterHorizontalFloat", "oracle_O3_avx2", size + "_8tap", outputs * 4,
               [=] { across8->Horizontal(ref_o3_avx2::FilterHorizontalFloat); });
    auto down = std::make_shared<PassJob<float>>(p.lines, p.from, p.to, 4, false);
    Register("FilterVerticalFloat", "fennick_sse2", size, outputs * 4, [=] { down->Vertical(sse2::FilterVerticalFloat); });
    if (HasAVX2Forms())
      Register("FilterVerticalFloat", "fennick_avx2", size, outputs * 4, [=] { down->Vertical(avx2::FilterVerticalFloat); });
    Register("FilterVerticalFloatByTap", "fennick_sse2", size, outputs * 4,
             [=] { down->Vertical(sse2::FilterVerticalFloatByTap); });
    for (const char* name : {"FilterVerticalFloat", "FilterVerticalFloatByTap"}) {
      Register(name, "oracle_O2", size, outputs * 4, [=] { down->Vertical(ref::FilterVerticalFloat); });
      Register(name, "oracle_O3", size, outputs * 4, [=] { down->Vertical(ref_o3::FilterVerticalFloat); });
    }
  }
}

// Rows rescaled by 4-tap filtering (and nearest samples) onto output rows
// starting at a quarter of a sample and spanning the source scaled by 0.3 and 3.
void RegisterRowRescaling() {
  for (auto [rows, from, to] : {std::tuple{256, 1024, 256}, {256, 256, 1024}, {2048, 8192, 2048}}) {
    const test::ResizePlan plan = test::PlanResize(from, to, 4);
    auto weights = std::make_shared<std::vector<int16_t>>(size_t(128 * 4));
    for (size_t i = 0; i < weights->size(); ++i) (*weights)[i] = plan.weights[(i / 4) * 2 * 4 + i % 4];
    auto image = std::make_shared<std::vector<uint8_t>>(test::SyntheticPhoto(from, rows, 3));
    auto out = std::make_shared<std::vector<uint8_t>>(size_t(rows) * to);
    auto starts = std::make_shared<std::vector<int32_t>>(size_t(rows), 64);
    auto spans = std::make_shared<std::vector<int32_t>>(size_t(rows), to * 256 - 128);
    const int32_t stride = from + 6;
    const int64_t bytes = int64_t(rows) * to;
    for (const auto& [nearest, taps] : {std::pair{false, 4}, {false, 2}, {true, 4}}) {
      std::string size = std::to_string(rows) + "x" + std::to_string(from) + "to" + std::to_string(to);
      if (nearest) size += "_nearest";
      else size += '_' + std::to_string(taps) + "tap";
      const auto rescale = [=, nearest = nearest, taps = taps](auto routine) {
        routine(image->data() + size_t(3) * stride + 3, out->data(), rows, from, to, starts->data(), spans->data(),
                stride, to, uint8_t(nearest), int16_t(taps), weights->data());
      };
      RegisterForms("RescaleRows8", size, bytes, sse::RescaleRows8, avx2::RescaleRows8, [=](auto* form) {
        EnsureStarted();
        rescale(form);
      });
      Register("RescaleRows8", "oracle_O2", size, bytes, [=] { rescale(ref::RescaleRows8); });
      Register("RescaleRows8", "oracle_O3", size, bytes, [=] { rescale(ref_o3::RescaleRows8); });
      if (HasAVX2Forms())
        Register("RescaleRows8", "oracle_O3_avx2", size, bytes, [=] { rescale(ref_o3_avx2::RescaleRows8); });
    }
  }
}

// Linear samples of 3-channel rows at positions stepping by 0.7 samples.
void RegisterSampling1D() {
  for (auto [rows, count] : {std::pair{64, 1024}, {1024, 8192}}) {
    const int32_t channels = 3, width = count, stride = width * channels;
    auto image = std::make_shared<std::vector<uint8_t>>(test::SyntheticPhoto(stride, rows, 0));
    auto positions = std::make_shared<std::vector<uint32_t>>();
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t j = 0; j < count; ++j) positions->push_back(uint32_t(j * 45875 + r * 13 + 128));
    auto out = std::make_shared<std::vector<uint8_t>>(size_t(rows) * count * channels);
    const std::string size = std::to_string(rows) + "x" + std::to_string(count) + "x3";
    const int64_t bytes = int64_t(rows) * count * channels;
    const auto sample = [=](auto routine) {
      routine(positions->data(), image->data(), out->data(), rows, count, channels, stride, channels,
              count * channels, channels, 0, uint32_t(width), uint16_t(1));
    };
    RegisterForms("SamplePoints1D8", size, bytes, sse::SamplePoints1D8, avx2::SamplePoints1D8, [=](auto* form) {
      EnsureStarted();
      sample(form);
    });
    Register("SamplePoints1D8", "oracle_O2", size, bytes, [=] { sample(ref::SamplePoints1D8); });
    Register("SamplePoints1D8", "oracle_O3", size, bytes, [=] { sample(ref_o3::SamplePoints1D8); });
  }
}

const bool kRegistered = [] {
  RegisterResize("Resize2Tap", 2, cv::INTER_LINEAR);
  RegisterResize("Resize4Tap", 4, cv::INTER_CUBIC);
  RegisterResize("Resize8Tap", 8, cv::INTER_LANCZOS4);
  RegisterBoxReductions();
  RegisterSampling();
  RegisterWidePasses();
  RegisterRowRescaling();
  RegisterSampling1D();
  return true;
}();

}  // namespace
}  // namespace fennick::bench
