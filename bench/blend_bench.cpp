// Blend routines (their 128-bit and 256-bit forms) on 256 x 256 and 8192 x 8192
// planes against the oracle at -O2 without vectorisation, the oracle at -O3 and
// at -O3 -mavx2, the pixman and OpenCV operations a
// user would pick instead, and memcpy moving the same number of bytes (the
// bandwidth bound). Every timed call of an 8-bit row starts from the same
// random planes (pixman's opaque pixels too), so in-place calls never settle
// into all-zero or unchanged planes.
// OpenCV runs on one thread, like the routines.
#include <immintrin.h>
#include <pixman.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "blend/blend_invoke.h"
#include "blend/blend_routines.h"
#define FENNICK_ORACLES "reference/blend_ii_reference.h"
#include "both_oracles.h"
#define FENNICK_ORACLES "reference/blend_reference.h"
#include "both_oracles.h"

namespace fennick::bench {
namespace {

using test::Bind;
using test::BlendInvoke;

// Three planes of side x side samples, 16-bit samples kept to 0..32768.
struct Planes {
  int32_t side, elementSize;
  std::vector<std::unique_ptr<AlignedBytes>> data;
  uint8_t* pointers[3];
  int32_t strides[3];

  Planes(int32_t s, int32_t size) : side(s), elementSize(size) {
    for (int k = 0; k < 3; ++k) {
      data.push_back(std::make_unique<AlignedBytes>(size_t(s) * s * size, uint8_t(k + 1)));
      if (size == 2) {
        auto* words = reinterpret_cast<uint16_t*>(data.back()->data());
        for (size_t i = 0; i < size_t(s) * s; ++i) words[i] &= 0x7FFF;
      }
      pointers[k] = data.back()->data();
      strides[k] = s * size;
      pristine[k].assign(pointers[k], pointers[k] + PlaneBytes());
    }
  }
  // The planes' first random contents, and the same bytes as opaque a8r8g8b8
  // pixels, back before a timed call: in-place calls would otherwise run on
  // what earlier calls left (all zeros or all full after a while).
  void Restore() {
    for (int k = 0; k < 3; ++k) {
      std::memcpy(pointers[k], pristine[k].data(), size_t(PlaneBytes()));
      opaque[k].resize(size_t(PlaneBytes() / 4));
      std::memcpy(opaque[k].data(), pristine[k].data(), size_t(PlaneBytes()));
      for (uint32_t& pixel : opaque[k]) pixel |= 0xFF000000u;
    }
  }
  // The first `count` planes alone back to their first random contents.
  void RestorePlanes(int count) {
    for (int k = 0; k < count; ++k) std::memcpy(pointers[k], pristine[k].data(), size_t(PlaneBytes()));
  }
  std::vector<uint8_t> pristine[3];
  std::vector<uint32_t> opaque[3];
  int64_t PlaneBytes() const { return int64_t(side) * side * elementSize; }
  cv::Mat Mat(int k) { return cv::Mat(side, side, elementSize == 1 ? CV_8U : CV_16U, pointers[k]); }
  pixman_image_t* A8(int k) {
    return pixman_image_create_bits(PIXMAN_a8, side, side, reinterpret_cast<uint32_t*>(pointers[k]), side);
  }
};

Planes& PlanesOf(int32_t side, int32_t elementSize) {
  static std::map<std::pair<int32_t, int32_t>, std::unique_ptr<Planes>> planes;
  auto& slot = planes[{side, elementSize}];
  if (!slot) slot = std::make_unique<Planes>(side, elementSize);
  return *slot;
}

struct BenchRoutine {
  const char* name;
  BlendInvoke ours, o2, o3, o3avx2;
  int32_t elementSize;
  int traffic;  // planes read plus planes written per call
  uint32_t parameter;
};

// The routine serving `slot`, its three oracle builds, and what one call moves.
template <class Signature, class Oracle, class OracleO3, class OracleO3Avx2>
BenchRoutine Bench(HostSlot<Signature> slot, std::type_identity_t<Signature>* routine, Oracle* o2, OracleO3* o3,
                   OracleO3Avx2* o3avx2, int32_t size, int traffic, uint32_t parameter) {
  return {slot.name, Bind(routine), Bind(o2), Bind(o3), Bind(o3avx2), size, traffic, parameter};
}
// The oracles carry the routine's name.
#define BENCH_ROUTINE(tier, routine, size, traffic, parameter)                                           \
  Bench(k##routine, &tier::routine, &ref::routine, &ref_o3::routine, &ref_o3_avx2::routine, size, traffic, \
        parameter)

const BenchRoutine kRoutines[] = {
    BENCH_ROUTINE(sse2, ScalePlane8, 1, 2, 200),
    BENCH_ROUTINE(sse2, ScalePlane16, 2, 2, 30000),
    BENCH_ROUTINE(sse2, MultiplyInPlace8, 1, 3, 0),
    BENCH_ROUTINE(sse2, MultiplyInPlace16, 2, 3, 0),
    BENCH_ROUTINE(sse2, MultiplyPlanes8, 1, 3, 0),
    BENCH_ROUTINE(sse2, MultiplyPlanes16, 2, 3, 0),
    BENCH_ROUTINE(sse2, ComplementMultiply8, 1, 3, 0),
    BENCH_ROUTINE(sse2, ComplementMultiply16, 2, 3, 0),
    BENCH_ROUTINE(sse2, MultiplyWithInversions8, 1, 3, 0x0001),
    BENCH_ROUTINE(sse2, MultiplyWithInversions16, 2, 3, 0x0001),
    BENCH_ROUTINE(sse2, BlendThroughMask8, 1, 4, 0),
    BENCH_ROUTINE(sse2, BlendThroughMask16, 2, 4, 0),
    BENCH_ROUTINE(sse2, BlendValueThroughMask8, 1, 3, 140),
    BENCH_ROUTINE(sse2, MultiplyThroughMask8, 1, 4, 0),
    BENCH_ROUTINE(sse2, MultiplyThroughMask16, 2, 4, 0),
    BENCH_ROUTINE(sse2, MultiplyWithOpacity8, 1, 3, 180),
    BENCH_ROUTINE(sse2, DarkenThroughMask8, 1, 4, 0),
    BENCH_ROUTINE(sse2, DarkenValueThroughMask8, 1, 3, 140),
    BENCH_ROUTINE(sse2, LightenThroughMask8, 1, 4, 0),
    BENCH_ROUTINE(sse2, LightenValueThroughMask8, 1, 3, 140),
    BENCH_ROUTINE(sse2, MaxPlanes8, 1, 3, 0),
    BENCH_ROUTINE(sse2, MinPlanes8, 1, 3, 0),
    BENCH_ROUTINE(sse2, SoftMinimum8, 1, 3, 0),
    BENCH_ROUTINE(sse2, SoftMinimum16, 2, 3, 0),
    BENCH_ROUTINE(sse2, EraseThroughMask8, 1, 4, 0),
    BENCH_ROUTINE(sse2, EraseThroughMask16, 2, 4, 0),
    BENCH_ROUTINE(sse2, CopyWhereMaskHigh8, 1, 4, 0),
    BENCH_ROUTINE(sse2, FillWhereMaskHigh8, 1, 3, 77),
    BENCH_ROUTINE(sse2, FillWhereMaskZero8, 1, 3, 77),
    BENCH_ROUTINE(sse2, FillWhereMaskZero16, 2, 3, 777),
    BENCH_ROUTINE(sse2, CombineCoverageOver8, 1, 4, 0),
    BENCH_ROUTINE(sse2, CombineCoverageOver16, 2, 4, 0),
    BENCH_ROUTINE(sse2, CombineCoverageUnder8, 1, 4, 0),
    BENCH_ROUTINE(sse2, CombineCoverageUnder16, 2, 4, 0),
    BENCH_ROUTINE(sse2, MixCoverageThroughMask8, 1, 5, 0),
    BENCH_ROUTINE(sse2, ColorBurn8, 1, 3, 0),
    BENCH_ROUTINE(sse2, ColorBurn16, 2, 3, 0),
    BENCH_ROUTINE(sse2, DividePlanes16, 2, 3, 0),
    BENCH_ROUTINE(sse, ScreenPlanes8, 1, 3, 0),
    BENCH_ROUTINE(sse, ScreenWithOpacity8, 1, 3, 180),
    BENCH_ROUTINE(sse, ScreenValueThroughMask8, 1, 3, 140),
    BENCH_ROUTINE(sse, HardLightPlanes8, 1, 3, 0),
    BENCH_ROUTINE(sse, HardLightWithOpacity8, 1, 3, 180),
    BENCH_ROUTINE(sse, HardLightThroughMask8, 1, 4, 0),
    BENCH_ROUTINE(sse, HardLightValueThroughMask8, 1, 3, 140),
    BENCH_ROUTINE(sse, OverlayPlanes8, 1, 3, 0),
    BENCH_ROUTINE(sse, OverlayWithOpacity8, 1, 3, 180),
    BENCH_ROUTINE(sse, OverlayThroughMask8, 1, 4, 0),
    BENCH_ROUTINE(sse, OverlayValueThroughMask8, 1, 3, 140),
};

// The 256-bit forms, timed beside the 128-bit ones where they run.
struct WideForm {
  const char* name;
  BlendInvoke wide;
};
template <class Signature>
WideForm Wide(HostSlot<Signature> slot, std::type_identity_t<Signature>* routine) {
  return {slot.name, Bind(routine)};
}
const WideForm kWideForms[] = {
    Wide(kMaxPlanes8, avx2::MaxPlanes8),
    Wide(kMinPlanes8, avx2::MinPlanes8),
    Wide(kSoftMinimum8, avx2::SoftMinimum8),
    Wide(kSoftMinimum16, avx2::SoftMinimum16),
    Wide(kEraseThroughMask8, avx2::EraseThroughMask8),
    Wide(kEraseThroughMask16, avx2::EraseThroughMask16),
    Wide(kCopyWhereMaskHigh8, avx2::CopyWhereMaskHigh8),
    Wide(kFillWhereMaskHigh8, avx2::FillWhereMaskHigh8),
    Wide(kFillWhereMaskZero8, avx2::FillWhereMaskZero8),
    Wide(kFillWhereMaskZero16, avx2::FillWhereMaskZero16),
    Wide(kMultiplyInPlace8, avx2::MultiplyInPlace8),
    Wide(kMultiplyInPlace16, avx2::MultiplyInPlace16),
    Wide(kMultiplyPlanes8, avx2::MultiplyPlanes8),
    Wide(kMultiplyPlanes16, avx2::MultiplyPlanes16),
    Wide(kComplementMultiply8, avx2::ComplementMultiply8),
    Wide(kComplementMultiply16, avx2::ComplementMultiply16),
    Wide(kMultiplyWithInversions8, avx2::MultiplyWithInversions8),
    Wide(kMultiplyWithInversions16, avx2::MultiplyWithInversions16),
    Wide(kCombineCoverageOver8, avx2::CombineCoverageOver8),
    Wide(kCombineCoverageOver16, avx2::CombineCoverageOver16),
    Wide(kCombineCoverageUnder8, avx2::CombineCoverageUnder8),
    Wide(kCombineCoverageUnder16, avx2::CombineCoverageUnder16),
    Wide(kMixCoverageThroughMask8, avx2::MixCoverageThroughMask8),
    Wide(kColorBurn8, avx2::ColorBurn8),
    Wide(kColorBurn16, avx2::ColorBurn16),
    Wide(kDividePlanes16, avx2::DividePlanes16),
    Wide(kScreenPlanes8, avx2::ScreenPlanes8),
    Wide(kScreenWithOpacity8, avx2::ScreenWithOpacity8),
    Wide(kScreenValueThroughMask8, avx2::ScreenValueThroughMask8),
    Wide(kHardLightPlanes8, avx2::HardLightPlanes8),
    Wide(kHardLightWithOpacity8, avx2::HardLightWithOpacity8),
    Wide(kHardLightThroughMask8, avx2::HardLightThroughMask8),
    Wide(kHardLightValueThroughMask8, avx2::HardLightValueThroughMask8),
    Wide(kOverlayPlanes8, avx2::OverlayPlanes8),
    Wide(kOverlayWithOpacity8, avx2::OverlayWithOpacity8),
    Wide(kOverlayThroughMask8, avx2::OverlayThroughMask8),
    Wide(kOverlayValueThroughMask8, avx2::OverlayValueThroughMask8),
    Wide(kScalePlane8, avx2::ScalePlane8),
    Wide(kScalePlane16, avx2::ScalePlane16),
    Wide(kBlendThroughMask8, avx2::BlendThroughMask8),
    Wide(kBlendThroughMask16, avx2::BlendThroughMask16),
    Wide(kBlendValueThroughMask8, avx2::BlendValueThroughMask8),
    Wide(kMultiplyThroughMask8, avx2::MultiplyThroughMask8),
    Wide(kMultiplyThroughMask16, avx2::MultiplyThroughMask16),
    Wide(kMultiplyWithOpacity8, avx2::MultiplyWithOpacity8),
    Wide(kDarkenThroughMask8, avx2::DarkenThroughMask8),
    Wide(kDarkenValueThroughMask8, avx2::DarkenValueThroughMask8),
    Wide(kLightenThroughMask8, avx2::LightenThroughMask8),
    Wide(kLightenValueThroughMask8, avx2::LightenValueThroughMask8),
};
const WideForm* WideFormOf(const char* name) {
  for (const WideForm& w : kWideForms)
    if (std::strcmp(w.name, name) == 0) return &w;
  return nullptr;
}

std::string SizeName(int32_t side) { return std::to_string(side) + "x" + std::to_string(side); }

// A peer operation: what a user would call instead, on the same planes.
using PeerRun = std::function<void(Planes&)>;
struct Peer {
  const char* routine;
  const char* variant;
  PeerRun run;
};

void Composite(pixman_op_t op, Planes& p, int source, int mask, int destination) {
  pixman_image_t* s = p.A8(source);
  pixman_image_t* m = mask >= 0 ? p.A8(mask) : nullptr;
  pixman_image_t* d = p.A8(destination);
  pixman_image_composite32(op, s, m, d, 0, 0, 0, 0, 0, 0, p.side, p.side);
  pixman_image_unref(s);
  if (m) pixman_image_unref(m);
  pixman_image_unref(d);
}

// The separable blend mode on planes of the same bytes as opaque a8r8g8b8
// pixels (each colour channel gets the mode); pixman applies no mode to a8
// images.
void CompositePixels(pixman_op_t op, Planes& p, int source, int destination) {
  const auto image = [&](int k) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, p.side / 4, p.side, p.opaque[k].data(), p.side);
  };
  pixman_image_t* s = image(source);
  pixman_image_t* d = image(destination);
  pixman_image_composite32(op, s, nullptr, d, 0, 0, 0, 0, 0, 0, p.side / 4, p.side);
  pixman_image_unref(s);
  pixman_image_unref(d);
}

void ScaleBySolid(Planes& p, uint16_t factor) {
  const pixman_color_t color{0, 0, 0, uint16_t(factor * 257)};
  pixman_image_t* s = pixman_image_create_solid_fill(&color);
  pixman_image_t* d = p.A8(0);
  pixman_image_composite32(PIXMAN_OP_IN, s, nullptr, d, 0, 0, 0, 0, 0, 0, p.side, p.side);
  pixman_image_unref(s);
  pixman_image_unref(d);
}

// Weights of the linear blend as float planes, made once per size.
std::pair<cv::Mat, cv::Mat>& BlendWeights(Planes& p) {
  static std::map<int32_t, std::pair<cv::Mat, cv::Mat>> weights;
  auto& w = weights[p.side];
  if (w.first.empty()) {
    p.Mat(2).convertTo(w.first, CV_32F, 1.0 / 255);
    w.second = 1.0 - w.first;
  }
  return w;
}

// Where plane 0 is zero (the samples that the masked fills change), as an
// 8-bit mask of 255 and 0, made once per size and depth in the untimed first
// call.
const cv::Mat& ZeroSamples(Planes& p) {
  static std::map<std::pair<int32_t, int32_t>, cv::Mat> masks;
  cv::Mat& mask = masks[{p.side, p.elementSize}];
  if (mask.empty()) mask = p.Mat(0) == 0;
  return mask;
}

const Peer kPeers[] = {
    {"ScalePlane8", "pixman_IN", [](Planes& p) { ScaleBySolid(p, 200); }},
    {"ScalePlane8", "opencv_convertTo", [](Planes& p) { p.Mat(0).convertTo(p.Mat(0), -1, 200 / 255.0); }},
    {"ScalePlane16", "opencv_convertTo", [](Planes& p) { p.Mat(0).convertTo(p.Mat(0), -1, 30000 / 32768.0); }},
    // d = s IN d
    {"MultiplyInPlace8", "pixman_IN", [](Planes& p) { Composite(PIXMAN_OP_IN, p, 0, -1, 1); }},
    {"MultiplyInPlace8", "opencv_multiply", [](Planes& p) { cv::multiply(p.Mat(1), p.Mat(0), p.Mat(1), 1.0 / 255); }},
    {"MultiplyInPlace16", "opencv_multiply",
     [](Planes& p) { cv::multiply(p.Mat(1), p.Mat(0), p.Mat(1), 1.0 / 32768); }},
    // d = a IN b
    {"MultiplyPlanes8", "pixman_IN", [](Planes& p) { Composite(PIXMAN_OP_SRC, p, 0, 2, 1); }},
    {"MultiplyPlanes8", "opencv_multiply", [](Planes& p) { cv::multiply(p.Mat(0), p.Mat(2), p.Mat(1), 1.0 / 255); }},
    {"MultiplyPlanes16", "opencv_multiply", [](Planes& p) { cv::multiply(p.Mat(0), p.Mat(2), p.Mat(1), 1.0 / 32768); }},
    {"BlendThroughMask8", "opencv_blendLinear",
     [](Planes& p) {
       auto& w = BlendWeights(p);
       cv::blendLinear(p.Mat(0), p.Mat(1), w.first, w.second, p.Mat(1));
     }},
    {"MaxPlanes8", "opencv_max",
     [](Planes& p) {
       cv::Mat d = p.Mat(1);
       cv::max(d, p.Mat(0), d);
     }},
    {"MinPlanes8", "opencv_min",
     [](Planes& p) {
       cv::Mat d = p.Mat(1);
       cv::min(d, p.Mat(0), d);
     }},
    {"CopyWhereMaskHigh8", "opencv_copyTo", [](Planes& p) { p.Mat(0).copyTo(p.Mat(1), p.Mat(2)); }},
    {"FillWhereMaskHigh8", "opencv_setTo", [](Planes& p) { p.Mat(0).setTo(77, p.Mat(1)); }},
    // setTo fills where its mask is nonzero: it gets the mask of zero samples, made once outside the time
    {"FillWhereMaskZero8", "opencv_setTo", [](Planes& p) { p.Mat(1).setTo(77, ZeroSamples(p)); }},
    // setTo takes only 8-bit masks
    {"FillWhereMaskZero16", "opencv_setTo", [](Planes& p) { p.Mat(1).setTo(777, ZeroSamples(p)); }},
    {"ScreenPlanes8", "pixman_SCREEN_argb", [](Planes& p) { CompositePixels(PIXMAN_OP_SCREEN, p, 0, 1); }},
    {"HardLightPlanes8", "pixman_HARD_LIGHT_argb", [](Planes& p) { CompositePixels(PIXMAN_OP_HARD_LIGHT, p, 0, 1); }},
    {"OverlayPlanes8", "pixman_OVERLAY_argb", [](Planes& p) { CompositePixels(PIXMAN_OP_OVERLAY, p, 0, 1); }},
    {"ColorBurn8", "pixman_COLOR_BURN_argb", [](Planes& p) { CompositePixels(PIXMAN_OP_COLOR_BURN, p, 0, 1); }},
};

// --- 512-bit prototypes (timed only, never installed) ---------------------------
// Two 8-bit routines with 512-bit vectors and masked tails, to see what a
// 512-bit tier would buy over the AVX2 forms on processors with AVX-512. The
// maximum stores only the bytes that change (a subset of the blocks the
// installed forms store).
#define FENNICK_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))

// Runs op(d, s) -> (value, store mask) over 64-byte steps of every row, the
// last step masked.
template <class Op>
FENNICK_AVX512 inline void BytesRows512(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                                        int32_t sourceStride, int32_t destinationStride, Op op) {
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* s = source + int64_t(r) * sourceStride;
    uint8_t* d = destination + int64_t(r) * destinationStride;
    for (int32_t i = 0; i < columns; i += 64) {
      const __mmask64 m = columns - i >= 64 ? ~__mmask64(0) : (__mmask64(1) << (columns - i)) - 1;
      const __m512i x = _mm512_maskz_loadu_epi8(m, d + i);
      const auto [v, store] = op(x, _mm512_maskz_loadu_epi8(m, s + i));
      _mm512_mask_storeu_epi8(d + i, store & m, v);
    }
  }
  _mm256_zeroupper();
}
// The operations are function objects, not lambdas: a lambda without captures
// also gets a plain function (its conversion to a function pointer), compiled
// without the target, that would pass 512-bit vectors by another convention.
// 64 results and the mask of those to store
struct Stored512 {
  __m512i value;
  __mmask64 store;
};
struct MaxOp512 {
  FENNICK_AVX512 Stored512 operator()(__m512i x, __m512i y) const {
    const __m512i v = _mm512_max_epu8(x, y);
    return {v, _mm512_cmpneq_epu8_mask(x, v)};
  }
};
FENNICK_AVX512 void MaxPlanes8Avx512(const uint8_t* s, uint8_t* d, int32_t rows, int32_t columns, int32_t ss,
                                     int32_t ds) {
  BytesRows512(s, d, rows, columns, ss, ds, MaxOp512{});
  _mm_mfence();
}
// Mul8(s, d) = ((s * d + 128) * 257) >> 16 per byte, in 16-bit lanes
struct MultiplyOp512 {
  FENNICK_AVX512 static __m512i Mul(__m512i a, __m512i b) {
    return _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(a, b), _mm512_set1_epi16(128)),
                              _mm512_set1_epi16(257));
  }
  FENNICK_AVX512 Stored512 operator()(__m512i x, __m512i y) const {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i low = Mul(_mm512_unpacklo_epi8(x, zero), _mm512_unpacklo_epi8(y, zero));
    const __m512i high = Mul(_mm512_unpackhi_epi8(x, zero), _mm512_unpackhi_epi8(y, zero));
    return {_mm512_packus_epi16(low, high), ~__mmask64(0)};
  }
};
FENNICK_AVX512 void MultiplyInPlace8Avx512(const uint8_t* s, uint8_t* d, int32_t rows, int32_t columns, int32_t ss,
                                           int32_t ds) {
  BytesRows512(s, d, rows, columns, ss, ds, MultiplyOp512{});
}
struct Prototype512 {
  const char* name;
  void (*run)(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t);
  BlendInvoke avx2Form;
};
const Prototype512 kPrototypes512[] = {
    {"MaxPlanes8", MaxPlanes8Avx512, Bind(avx2::MaxPlanes8)},
    {"MultiplyInPlace8", MultiplyInPlace8Avx512, Bind(avx2::MultiplyInPlace8)},
};

// The divider's bound for the division modes: independent 8-lane single-precision
// divisions, enough of them in flight to hide the latency, as seconds per division
// (a name of two parts, which the performance table leaves out).
__attribute__((target("avx2"))) void DividerThroughput(benchmark::State& state) {
  constexpr int kChains = 8, kRounds = 64;
  __m256 quotients[kChains];
  for (int k = 0; k < kChains; ++k) quotients[k] = _mm256_set1_ps(float(k + 1));
  __m256 divisor = _mm256_set1_ps(3.7f);  // q <- 3.7 / q keeps every quotient normal
  benchmark::DoNotOptimize(divisor);
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round)
      for (__m256& q : quotients) q = _mm256_div_ps(divisor, q);
    for (__m256& q : quotients) benchmark::DoNotOptimize(q);
  }
  state.counters["per_division"] =
      benchmark::Counter(kChains * kRounds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const int kRegistered = [] {
  if (Avx2Runs()) benchmark::RegisterBenchmark("DividerThroughput/vdivps_ymm", DividerThroughput);
  for (int32_t side : {kInCacheSide, kOutOfCacheSide}) {
    const std::string size = SizeName(side);
    // Builds the planes before the first timed routine (a name of one part,
    // which the performance table leaves out).
    benchmark::RegisterBenchmark(("BlendPlanes" + size).c_str(), [side](benchmark::State& state) {
      for (auto _ : state) {
        PlanesOf(side, 1);
        PlanesOf(side, 2);
      }
    })->Iterations(1);
    for (const BenchRoutine& r : kRoutines) {
      // 8-bit rows, peers included, start every timed call from the random planes. So does
      // EraseThroughMask16 (its two planes): its first call leaves every coverage empty or
      // full, and nothing changes after that.
      std::function<void()> restore =
          r.elementSize == 1 ? std::function<void()>([side] { PlanesOf(side, 1).Restore(); }) : nullptr;
      if (std::strcmp(r.name, "EraseThroughMask16") == 0) restore = [side] { PlanesOf(side, 2).RestorePlanes(2); };
      const auto add = [&](const char* variant, const BlendInvoke& invoke) {
        const uint32_t parameter = r.parameter;
        const int32_t elementSize = r.elementSize;
        Register(r.name, variant, size, r.traffic * int64_t(side) * side * elementSize, [=] {
          Planes& p = PlanesOf(side, elementSize);
          invoke(p.pointers, p.strides, side, side, parameter);
        }, restore);
      };
      const WideForm* wide = WideFormOf(r.name);
      add(wide != nullptr ? "fennick_sse2" : "fennick", r.ours);
      if (wide != nullptr && Avx2Runs()) add("fennick_avx2", wide->wide);
      add("oracle_O2", r.o2);
      add("oracle_O3", r.o3);
      if (Avx2Runs()) add("oracle_O3_avx2", r.o3avx2);
      for (const Prototype512& proto : kPrototypes512)
        if (std::strcmp(proto.name, r.name) == 0 && __builtin_cpu_supports("avx512bw") && Avx2Runs()) {
          auto checked = std::make_shared<bool>(false);
          Register(r.name, "avx512_prototype", size, r.traffic * int64_t(side) * side, [=] {
            Planes& p = PlanesOf(side, 1);
            if (!*checked) {  // the bytes of the AVX2 form, or the prototype is no guide
              const size_t bytes = size_t(p.PlaneBytes());
              std::vector<uint8_t> keep(p.pointers[1], p.pointers[1] + bytes), ours(bytes);
              proto.run(p.pointers[0], p.pointers[1], side, side, p.strides[0], p.strides[1]);
              std::memcpy(ours.data(), p.pointers[1], bytes);
              std::memcpy(p.pointers[1], keep.data(), bytes);
              proto.avx2Form(p.pointers, p.strides, side, side, 0);
              if (std::memcmp(ours.data(), p.pointers[1], bytes) != 0) std::abort();
              *checked = true;
            }
            proto.run(p.pointers[0], p.pointers[1], side, side, p.strides[0], p.strides[1]);
          });
        }
      for (const Peer& peer : kPeers)
        if (std::strcmp(peer.routine, r.name) == 0) {
          const int32_t elementSize = r.elementSize;
          PeerRun run = peer.run;
          Register(r.name, peer.variant, size, r.traffic * int64_t(side) * side * elementSize,
                   [=] { run(PlanesOf(side, elementSize)); }, restore);
        }
      // memcpy moving the routine's bytes: half of them read, half written
      const int64_t bytes = r.traffic * int64_t(side) * side * r.elementSize;
      const int32_t elementSize = r.elementSize;
      Register(r.name, "memcpy", size, bytes, [=] {
        Planes& p = PlanesOf(side, elementSize);
        const int64_t half = bytes / 2;
        const int64_t plane = p.PlaneBytes();
        for (int64_t done = 0; done < half; done += plane)
          std::memcpy(p.pointers[2], p.pointers[0], size_t(std::min(plane, half - done)));
      }, restore);
    }
  }
  return 0;
}();

}  // namespace
}  // namespace fennick::bench
