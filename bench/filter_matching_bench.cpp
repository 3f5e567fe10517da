// Descriptor distances and matching, float row convolution, transposition,
// the range-weighted mean and row reprojection beside their scalar oracles
// (-O2 without vectorisation and -O3) and the OpenCV routines a user would
// call instead: BFMatcher and norm (L1), filter2D, transpose, bilateralFilter
// and remap (single-threaded, like the routines); for matching also the fair
// peer, one batchDistance and the scans of a mutual ratio test.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "bench_support.h"
#include "filter/filter_routines.h"
#include "frame/cpu_features.h"
#define FENNICK_ORACLES "reference/filter_matching_reference.h"
#include "both_oracles.h"

namespace fennick::bench {
namespace {

enum Buffer { kFirstSet = 40, kSecondSet, kMask, kInput, kOutput, kPlane, kPlaneOut };

bool HasSSE41() { return ProcessorFeatures().HasSSE41 != 0; }
bool HasAVX2() { return ProcessorFeatures().HasFastAVX2 != 0; }

// --- matching -----------------------------------------------------------------
constexpr uint32_t kSetSize = 2000;

// A second set of noisy, shuffled copies of the first, so that most pass the
// ratio tests as real feature sets do.
struct DescriptorSets {
  std::vector<uint8_t> first, second;
  DescriptorSets() : first(size_t(kSetSize) * 128), second(size_t(kSetSize) * 128) {
    uint32_t state = 12345;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (uint8_t& b : first) b = uint8_t(next() >> 24);
    for (uint32_t j = 0; j < kSetSize; ++j) {
      const uint32_t from = (j * 7919u) % kSetSize;
      for (int b = 0; b < 128; ++b) {
        const int v = first[size_t(from) * 128 + b] + int(next() >> 29) - 4;
        second[size_t(j) * 128 + b] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
      }
    }
  }
};
const DescriptorSets& Sets() {
  static const DescriptorSets sets;
  return sets;
}

void RegisterMatching() {
  const int64_t work = int64_t(kSetSize) * kSetSize * 128;
  const std::string size = "2000x2000";
  const std::pair<const char*, SignatureOf<kMatchDescriptors128>*> forms[] = {
      {"fennick_sse2", sse2::MatchDescriptors128}, {"fennick_avx2", avx2::MatchDescriptors128}};
  for (auto [variant, match] : forms) {
    if (match == avx2::MatchDescriptors128 && !HasAVX2()) continue;
    Register("MatchDescriptors128", variant, size, work, [match] {
      static std::vector<uint32_t> flags(2 * kSetSize);
      static MatchList list{};
      list.used = list.first;  // the host empties its list between searches
      benchmark::DoNotOptimize(match(Sets().first.data(), kSetSize, Sets().second.data(), kSetSize, flags.data(),
                                     &list, 1.25f));
    });
  }
  auto oracle = [](auto match) {
    return [match] {
      static std::vector<uint32_t> flags(2 * kSetSize);
      static std::vector<int64_t> a(kSetSize), b(kSetSize);
      static std::vector<float> score(kSetSize);
      benchmark::DoNotOptimize(match(Sets().first.data(), kSetSize, Sets().second.data(), kSetSize, flags.data(),
                                     1.25f, a.data(), b.data(), score.data()));
    };
  };
  Register("MatchDescriptors128", "oracle_O2", size, work, oracle(ref::MatchDescriptors128));
  Register("MatchDescriptors128", "oracle_O3", size, work, oracle(ref_o3::MatchDescriptors128));
  Register("MatchDescriptors128", "opencv_bfmatcher", size, work, [] {
    static const cv::Mat first(kSetSize, 128, CV_8U, const_cast<uint8_t*>(Sets().first.data()));
    static const cv::Mat second(kSetSize, 128, CV_8U, const_cast<uint8_t*>(Sets().second.data()));
    static cv::BFMatcher matcher(cv::NORM_L1, true);
    std::vector<cv::DMatch> matches;
    matcher.match(first, second, matches);
    benchmark::DoNotOptimize(matches.data());
  });
  // The fair peer: the distance matrix once (batchDistance, L1, 32-bit sums),
  // then the two scans a mutual ratio-test matcher needs: the nearest and
  // second nearest of every row, and the nearest of every column.
  Register("MatchDescriptors128", "opencv_batchDistance", size, work, [] {
    static const cv::Mat first(kSetSize, 128, CV_8U, const_cast<uint8_t*>(Sets().first.data()));
    static const cv::Mat second(kSetSize, 128, CV_8U, const_cast<uint8_t*>(Sets().second.data()));
    static cv::Mat distances;
    static std::vector<int32_t> rowBest(kSetSize), rowSecond(kSetSize), rowIndex(kSetSize), columnBest(kSetSize),
        columnSecond(kSetSize);
    cv::batchDistance(first, second, distances, CV_32S, cv::noArray(), cv::NORM_L1);
    std::fill(columnBest.begin(), columnBest.end(), INT32_MAX);
    std::fill(columnSecond.begin(), columnSecond.end(), INT32_MAX);
    for (uint32_t i = 0; i < kSetSize; ++i) {
      const int32_t* row = distances.ptr<int32_t>(int(i));
      int32_t best = INT32_MAX, second = INT32_MAX, index = -1;
      for (uint32_t j = 0; j < kSetSize; ++j) {
        const int32_t d = row[j];
        if (d < best) {
          second = best, best = d, index = int32_t(j);
        } else if (d < second) {
          second = d;
        }
        if (d < columnBest[j]) {
          columnSecond[j] = columnBest[j], columnBest[j] = d;
        } else if (d < columnSecond[j]) {
          columnSecond[j] = d;
        }
      }
      rowBest[i] = best, rowSecond[i] = second, rowIndex[i] = index;
    }
    uint32_t pairs = 0;
    for (uint32_t i = 0; i < kSetSize; ++i) {
      const int32_t j = rowIndex[i];
      pairs += j >= 0 && columnBest[size_t(j)] == rowBest[i] && float(rowSecond[i]) > 1.25f * float(rowBest[i]) &&
               float(columnSecond[size_t(j)]) > 1.25f * float(rowBest[i]);
    }
    benchmark::DoNotOptimize(pairs);
  });

  // Block distances over 4096 pairs of blocks.
  constexpr int kPairs = 4096;
  const int64_t bytes = int64_t(kPairs) * 128;
  auto a = [] { return SharedBuffer(kFirstSet, kPairs * 128); };
  auto b = [] { return SharedBuffer(kSecondSet, kPairs * 128); };
  auto m = [] { return SharedBuffer(kMask, kPairs * 128); };
  auto each = [](auto distance) {
    return [distance] {
      uint32_t sum = 0;
      for (int k = 0; k < kPairs; ++k) sum += distance(size_t(k) * 128);
      benchmark::DoNotOptimize(sum);
    };
  };
  Register("BlockDistance128", "fennick_sse2", "4096blocks", bytes, each([=](size_t o) { return sse2::BlockDistance128(a() + o, b() + o); }));
  Register("BlockDistance128", "oracle_O2", "4096blocks", bytes, each([=](size_t o) { return ref::BlockDistance128(a() + o, b() + o); }));
  Register("BlockDistance128", "oracle_O3", "4096blocks", bytes, each([=](size_t o) { return ref_o3::BlockDistance128(a() + o, b() + o); }));
  Register("BlockDistance128", "opencv_norm", "4096blocks", bytes, each([=](size_t o) {
             const cv::Mat x(1, 128, CV_8U, a() + o), y(1, 128, CV_8U, b() + o);
             return uint32_t(cv::norm(x, y, cv::NORM_L1));
           }));
  Register("MaskedBlockDistance128", "fennick_sse2", "4096blocks", bytes,
           each([=](size_t o) { return sse2::MaskedBlockDistance128(a() + o, b() + o, m() + o); }));
  if (HasAVX2())
    Register("MaskedBlockDistance128", "fennick_avx2", "4096blocks", bytes,
             each([=](size_t o) { return avx2::MaskedBlockDistance128(a() + o, b() + o, m() + o); }));
  Register("MaskedBlockDistance128", "oracle_O2", "4096blocks", bytes,
           each([=](size_t o) { return ref::MaskedBlockDistance128(a() + o, b() + o, m() + o); }));
  Register("MaskedBlockDistance128", "oracle_O3", "4096blocks", bytes,
           each([=](size_t o) { return ref_o3::MaskedBlockDistance128(a() + o, b() + o, m() + o); }));
}

// --- float rows -----------------------------------------------------------------
struct RowConvolutionCase {
  const char* name;
  int32_t window;
  ConvolveRowFloat* sse2Form;
  ConvolveRowFloat* avx2Form;
};
const RowConvolutionCase kConvolutions[] = {
    {"ConvolveRowFloat8", 8, sse2::ConvolveRowFloat8, avx2::ConvolveRowFloat8},
    {"ConvolveRowFloat12", 12, sse2::ConvolveRowFloat12, avx2::ConvolveRowFloat12},
    {"ConvolveRowFloat16", 16, sse2::ConvolveRowFloat16, avx2::ConvolveRowFloat16},
    {"ConvolveRowFloat20", 20, sse2::ConvolveRowFloat20, avx2::ConvolveRowFloat20}};

// Rows of 16384 outputs (64 KiB, in cache) and of 2^24 (64 MiB, beyond it).
void RegisterRowConvolutions() {
  constexpr uint32_t kCounts[] = {16384, uint32_t(1) << 24};
  for (const uint32_t count : kCounts) {
    const int64_t bytes = int64_t(count) * 4;
    const std::string size = std::to_string(count);
    const int bufferIn = count == kCounts[0] ? kInput : kPlane, bufferOut = count == kCounts[0] ? kOutput : kPlaneOut;
    auto in = [=] { return reinterpret_cast<float*>(SharedBuffer(bufferIn, (count + 32) * 4)); };
    auto out = [=] { return reinterpret_cast<float*>(SharedBuffer(bufferOut, (count + 32) * 4)); };
    for (const RowConvolutionCase& c : kConvolutions) {
      const int32_t w = c.window, taps = w - 3;
      // The phase kernel of a taps-long kernel: row j holds j zeros, the taps, the rest zeros.
      alignas(16) static float kernels[4][4 * 20];
      float* kernel = kernels[(w - 8) / 4];
      std::vector<float> taps1 = std::vector<float>(size_t(taps));
      for (int t = 0; t < taps; ++t) taps1[size_t(t)] = 1.0f / float(t + 2);
      for (int j = 0; j < 4; ++j)
        for (int t = 0; t < taps; ++t) kernel[j * w + j + t] = taps1[size_t(t)];
      Register(c.name, "fennick_sse2", size, bytes, [=] { c.sse2Form(in(), count, kernel, 0, 0, out()); });
      if (HasAVX2())
        Register(c.name, "fennick_avx2", size, bytes, [=] { c.avx2Form(in(), count, kernel, 0, 0, out()); });
      Register(c.name, "oracle_O2", size, bytes, [=] { ref::ConvolveRowFloat(w, in(), count, kernel, out()); });
      Register(c.name, "oracle_O3", size, bytes, [=] { ref_o3::ConvolveRowFloat(w, in(), count, kernel, out()); });
      if (Avx2Runs())
        Register(c.name, "oracle_O3_avx2", size, bytes,
                 [=] { ref_o3_avx2::ConvolveRowFloat(w, in(), count, kernel, out()); });
      Register(c.name, "opencv_filter2D", size, bytes, [=] {
        const cv::Mat source(1, int(count) + taps - 1, CV_32F, in());
        cv::Mat destination(1, int(count) + taps - 1, CV_32F, out());
        const cv::Mat k(1, taps, CV_32F, const_cast<float*>(taps1.data()));
        cv::filter2D(source, destination, CV_32F, k, cv::Point(0, 0), 0, cv::BORDER_CONSTANT);
      });
    }
  }
  for (int32_t side : {256, 2048}) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    const int64_t planeBytes = int64_t(side) * side * 4;
    auto s = [=] { return SharedBuffer(kPlane, size_t(planeBytes)); };
    auto d = [=] { return SharedBuffer(kPlaneOut, size_t(planeBytes)); };
    Register("Transpose32", "fennick_sse2", size, planeBytes, [=] { sse2::Transpose32(d(), side * 4, s(), side * 4, side, side); });
    if (HasAVX2())
      Register("Transpose32", "fennick_avx2", size, planeBytes, [=] { avx2::Transpose32(d(), side * 4, s(), side * 4, side, side); });
    Register("Transpose32", "oracle_O2", size, planeBytes, [=] { ref::Transpose32(d(), side * 4, s(), side * 4, side, side); });
    Register("Transpose32", "oracle_O3", size, planeBytes, [=] { ref_o3::Transpose32(d(), side * 4, s(), side * 4, side, side); });
    Register("Transpose32", "opencv", size, planeBytes, [=] {
      const cv::Mat source(side, side, CV_32S, s());
      cv::Mat destination(side, side, CV_32S, d());
      cv::transpose(source, destination);
    });
  }
}

// --- range-weighted mean -------------------------------------------------------------
void RegisterRangeWeightedMean() {
  if (!HasSSE41()) return;
  constexpr int32_t kSide = 512, kMargin = 16, kStride = kSide + 2 * kMargin;
  static float table[511];
  for (int d = -255; d <= 255; ++d) table[d + 255] = std::exp(-float(d * d) / (2.0f * 20.0f * 20.0f));
  auto source = [] { return SharedBuffer(kPlane, size_t(kStride) * kStride); };
  auto centre = [=] { return source() + kMargin * kStride + kMargin; };
  auto out = [] { return SharedBuffer(kPlaneOut, size_t(kSide) * kSide); };
  const int64_t bytes = int64_t(kSide) * kSide;
  // R = 2 also at t = 1 and t = 25 (3 and 63 bins either side of the centre):
  // how the cost follows the bins scanned; R = 1 also at t = 8, below the
  // direct method.
  for (auto [radius, range] : {std::pair{1, 8}, std::pair{1, 25}, std::pair{2, 1}, std::pair{2, 8}, std::pair{2, 25},
                               std::pair{5, 8}, std::pair{10, 8}, std::pair{15, 8}}) {
    const std::string size = "512x512_R" + std::to_string(radius) + "_t" + std::to_string(range);
    static RangeWeightParameters parameters[16][26];
    RangeWeightParameters* p = &parameters[radius][range];
    p->radius = radius, p->range = range, p->weights = table + 255;
    Register("RangeWeightedMean8", "fennick_sse41", size, bytes,
             [=] { sse41::RangeWeightedMean8(centre(), out(), kSide, kSide, kStride, kSide, p); });
    if (HasAVX2())
      Register("RangeWeightedMean8", "fennick_avx2", size, bytes,
               [=] { avx2::RangeWeightedMean8(centre(), out(), kSide, kSide, kStride, kSide, p); });
    Register("RangeWeightedMean8", "oracle_O2", size, bytes, [=] {
      ref::RangeWeightedMean8(centre(), out(), kSide, kSide, kStride, kSide, radius, range, table + 255);
    });
    Register("RangeWeightedMean8", "oracle_O3", size, bytes, [=] {
      ref_o3::RangeWeightedMean8(centre(), out(), kSide, kSide, kStride, kSide, radius, range, table + 255);
    });
    Register("RangeWeightedMean8", "opencv_bilateralFilter", size, bytes, [=] {
      const cv::Mat s(kStride, kStride, CV_8U, source());
      const cv::Mat inner = s(cv::Rect(kMargin, kMargin, kSide, kSide));
      cv::Mat d(kSide, kSide, CV_8U, out());
      cv::bilateralFilter(inner, d, 2 * radius + 1, 20.0, 1e6, cv::BORDER_REFLECT);
    });
  }
}

// --- reprojection -----------------------------------------------------------------------
template <class T>
void RegisterReprojection(const char* name, int cvType,
                          void (*routine)(const T*, T*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t,
                                          float, float, float, float, float, float, float, float, float, float),
                          void (*oracle)(const T*, T*, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, float,
                                         float, float, float, float, float, float),
                          void (*oracleO3)(const T*, T*, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, float,
                                           float, float, float, float, float, float)) {
  if (!HasSSE41()) return;
  constexpr int32_t kSide = 1024;
  const int32_t stride = kSide * int32_t(sizeof(T));
  const int64_t bytes = int64_t(kSide) * kSide * int64_t(sizeof(T));
  auto s = [=] { return reinterpret_cast<T*>(SharedBuffer(kPlane, size_t(bytes))); };
  auto d = [=] { return reinterpret_cast<T*>(SharedBuffer(kPlaneOut, size_t(bytes))); };
  const float theta = 0.2f, c = 511.5f, f = 900.0f, cy = 512.0f, sy = 1500.0f;
  if constexpr (std::is_same_v<T, float>) {
    static bool filled = false;
    if (!filled) {
      // Shared buffers hold random bytes: give the float plane ordinary values.
      float* p = reinterpret_cast<float*>(SharedBuffer(kPlane, size_t(bytes)));
      for (int64_t n = 0; n < int64_t(kSide) * kSide; ++n) p[n] = float(n % 977) / 977.0f;
      filled = true;
    }
  }
  Register(name, "fennick", "1024x1024", bytes, [=] {
    routine(s(), d(), kSide, kSide, kSide, stride, stride, 0, 0, 0, theta, 0, c, 0, f, cy, c, sy, f);
  });
  Register(name, "oracle_O2", "1024x1024", bytes,
           [=] { oracle(s(), d(), kSide, kSide, kSide, stride, stride, 0, theta, c, f, cy, c, sy, f); });
  Register(name, "oracle_O3", "1024x1024", bytes,
           [=] { oracleO3(s(), d(), kSide, kSide, kSide, stride, stride, 0, theta, c, f, cy, c, sy, f); });
  // remap with the same source positions, computed once beforehand.
  static cv::Mat mapX(kSide, kSide, CV_32F), mapY(kSide, kSide, CV_32F);
  const float k = std::tan(theta);
  for (int32_t y = 0; y < kSide; ++y) {
    const float t0 = std::tan((float(y) - cy) / sy), sc = std::sqrt(t0 * t0 + 1);
    for (int32_t x = 0; x < kSide; ++x) {
      const float t = (float(x) - c) * sc;
      mapX.at<float>(y, x) = ((t - k * f) / (k * t + f)) * f + c;
      mapY.at<float>(y, x) = float(y);
    }
  }
  Register(name, "opencv_remap", "1024x1024", bytes, [=] {
    const cv::Mat source(kSide, kSide, cvType, s());
    cv::Mat destination(kSide, kSide, cvType, d());
    cv::remap(source, destination, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT);
  });
}

const bool kRegistered = [] {
  RegisterMatching();
  RegisterRowConvolutions();
  RegisterRangeWeightedMean();
  RegisterReprojection<uint8_t>("ReprojectRows8", CV_8U, sse41::ReprojectRows8, ref::ReprojectRows8, ref_o3::ReprojectRows8);
  RegisterReprojection<uint16_t>("ReprojectRows16", CV_16U, sse41::ReprojectRows16, ref::ReprojectRows16,
                                 ref_o3::ReprojectRows16);
  RegisterReprojection<float>("ReprojectRowsFloat", CV_32F, sse41::ReprojectRowsFloat, ref::ReprojectRowsFloat,
                              ref_o3::ReprojectRowsFloat);
  return true;
}();

}  // namespace
}  // namespace fennick::bench
