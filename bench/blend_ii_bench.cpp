// Float compositing on 256 x 256 and 4096 x 4096 float planes: each entry on
// the record of its plain, opacity and mask workers against the oracle at -O2
// without vectorisation and at -O3, OpenCV's absdiff, add, min and max where
// they compute the same mode, and memcpy moving the same bytes.
#include <immintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "bench_support.h"
#include "blend/blend_routines.h"
#define FENNICK_ORACLES "reference/blend_ii_reference.h"
#include "both_oracles.h"

namespace fennick::bench {
namespace {

constexpr int32_t kFloatSides[] = {256, 4096};

// Source, destination and mask planes of side x side floats in 0..1.
struct FloatPlanes {
  int32_t side;
  std::vector<std::unique_ptr<AlignedBytes>> data;
  float* planes[3];

  explicit FloatPlanes(int32_t s) : side(s) {
    for (int k = 0; k < 3; ++k) {
      data.push_back(std::make_unique<AlignedBytes>(size_t(s) * s * 4, uint8_t(k + 1)));
      planes[k] = reinterpret_cast<float*>(data.back()->data());
      const uint8_t* bytes = data.back()->data();
      for (size_t i = 0; i < size_t(s) * s; ++i) planes[k][i] = float(bytes[i * 4] % 251) / 250.0f;
    }
  }
  int64_t PlaneBytes() const { return int64_t(side) * side * 4; }
  cv::Mat Mat(int k) { return cv::Mat(side, side, CV_32F, planes[k]); }
  FloatBlendRecord Record(bool mask, uint8_t opacity) {
    FloatBlendRecord r{};
    r.format = 3;
    r.rows = r.columns = uint32_t(side);
    r.source = planes[0];
    r.sourceStride = r.destinationStride = r.maskStride = side * 4;
    r.sourceStep = r.destinationStep = r.maskStep = 4;
    r.destination = planes[1];
    r.mask = mask ? planes[2] : nullptr;
    r.opacity = opacity;
    return r;
  }
};

FloatPlanes& FloatPlanesOf(int32_t side) {
  static std::map<int32_t, std::unique_ptr<FloatPlanes>> planes;
  auto& slot = planes[side];
  if (!slot) slot = std::make_unique<FloatPlanes>(side);
  return *slot;
}

using Entry = void (*)(const FloatBlendRecord*);
using OracleEntry = void (*)(const ref::FloatBlendRecord*);
using OracleO3Entry = void (*)(const ref_o3::FloatBlendRecord*);
using OracleO3Avx2Entry = void (*)(const ref_o3_avx2::FloatBlendRecord*);

struct FloatBench {
  const char* name;
  Entry ours, wide;
  OracleEntry o2;
  OracleO3Entry o3;
  OracleO3Avx2Entry o3avx2;
  const char* peer;
  void (*peerRun)(FloatPlanes&);
};

const FloatBench kEntries[] = {
    {kDifferenceFloat.name, sse2::DifferenceFloat, avx2::DifferenceFloat, ref::DifferenceFloat, ref_o3::DifferenceFloat,
     ref_o3_avx2::DifferenceFloat, "opencv_absdiff",
     [](FloatPlanes& p) { cv::Mat d = p.Mat(1);
       cv::absdiff(d, p.Mat(0), d); }},
    {kLightenFloat.name, sse2::LightenFloat, avx2::LightenFloat, ref::LightenFloat, ref_o3::LightenFloat,
     ref_o3_avx2::LightenFloat, "opencv_max",
     [](FloatPlanes& p) { cv::Mat d = p.Mat(1);
       cv::max(d, p.Mat(0), d); }},
    {kDarkenFloat.name, sse2::DarkenFloat, avx2::DarkenFloat, ref::DarkenFloat, ref_o3::DarkenFloat,
     ref_o3_avx2::DarkenFloat, "opencv_min",
     [](FloatPlanes& p) { cv::Mat d = p.Mat(1);
       cv::min(d, p.Mat(0), d); }},
    {kAddFloat.name, sse2::AddFloat, avx2::AddFloat, ref::AddFloat, ref_o3::AddFloat, ref_o3_avx2::AddFloat,
     "opencv_add",
     [](FloatPlanes& p) { cv::Mat d = p.Mat(1);
       cv::add(d, p.Mat(0), d); }},
    {kOverlayFloat.name, sse2::OverlayFloat, avx2::OverlayFloat, ref::OverlayFloat, ref_o3::OverlayFloat,
     ref_o3_avx2::OverlayFloat, nullptr, nullptr},
};

// The records of the plain, opacity and mask workers.
struct Worker {
  const char* suffix;
  bool mask;
  uint8_t opacity;
  int traffic;  // planes read plus planes written
};
const Worker kWorkers[] = {{"", false, 255, 3}, {"Opacity", false, 180, 3}, {"Mask", true, 255, 4}};

// --- 512-bit prototypes (timed only, never installed) ---------------------------
// The plain float workers with 512-bit vectors and masked tails, the same
// operations in the same order under rounding toward zero, to see what a
// 512-bit tier would buy over the AVX2 forms on processors with AVX-512.
#define FENNICK_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))

template <class Op>
FENNICK_AVX512 inline void FloatRows512(const float* source, float* destination, int32_t side, Op op) {
  const unsigned saved = _mm_getcsr();
  _mm_setcsr(saved | 0x6000u);
  for (int32_t r = 0; r < side; ++r) {
    const float* s = source + int64_t(r) * side;
    float* d = destination + int64_t(r) * side;
    int32_t i = 0;
    for (; i + 16 <= side; i += 16) _mm512_storeu_ps(d + i, op(_mm512_loadu_ps(d + i), _mm512_loadu_ps(s + i)));
    if (i < side) {
      const __mmask16 m = __mmask16((1u << (side - i)) - 1);
      _mm512_mask_storeu_ps(d + i, m, op(_mm512_maskz_loadu_ps(m, d + i), _mm512_maskz_loadu_ps(m, s + i)));
    }
  }
  _mm_setcsr(saved);
  _mm256_zeroupper();
}
// The operations are function objects, not lambdas: a lambda without captures
// also gets a plain function (its conversion to a function pointer), compiled
// without the target, that would pass 512-bit vectors by another convention.
// s + d
struct AddOp512 {
  FENNICK_AVX512 __m512 operator()(__m512 x, __m512 y) const { return _mm512_add_ps(y, x); }
};
FENNICK_AVX512 void AddFloat512(const float* s, float* d, int32_t side) { FloatRows512(s, d, side, AddOp512{}); }
// (abs(s - d) - d) * w + d at w = 1 (opacity 255, no mask)
struct DifferenceOp512 {
  FENNICK_AVX512 __m512 operator()(__m512 x, __m512 y) const {
    const __m512 w = _mm512_set1_ps(1.0f);
    return _mm512_add_ps(_mm512_mul_ps(_mm512_sub_ps(_mm512_abs_ps(_mm512_sub_ps(y, x)), x), w), x);
  }
};
FENNICK_AVX512 void DifferenceFloat512(const float* s, float* d, int32_t side) {
  FloatRows512(s, d, side, DifferenceOp512{});
}
// min(d, s)
struct MinOp512 {
  // (the zero-masked form with every lane kept: the plain one starts from an undefined vector that GCC 12 takes
  // for an uninitialised one)
  FENNICK_AVX512 __m512 operator()(__m512 x, __m512 y) const { return _mm512_maskz_min_ps(__mmask16(0xFFFF), x, y); }
};
FENNICK_AVX512 void MinPlanesFloat512(const float* s, float* d, int32_t side) { FloatRows512(s, d, side, MinOp512{}); }

// Registers the prototype of `routine` where the processor has AVX-512; its
// first call checks on a copy of the planes that it gives the bytes of the
// AVX2 form (a prototype that differs is no guide).
void RegisterPrototype512(const std::string& routine, const std::string& size, int32_t side, int64_t bytes,
                          void (*prototype)(const float*, float*, int32_t), std::function<void()> avx2Form) {
  if (!__builtin_cpu_supports("avx512bw") || !Avx2Runs()) return;
  auto checked = std::make_shared<bool>(false);
  Register(routine, "avx512_prototype", size, bytes, [=] {
    FloatPlanes& p = FloatPlanesOf(side);
    if (!*checked) {
      const size_t planeBytes = size_t(p.PlaneBytes());
      std::vector<uint8_t> keep(planeBytes), ours(planeBytes);
      std::memcpy(keep.data(), p.planes[1], planeBytes);
      prototype(p.planes[0], p.planes[1], side);
      std::memcpy(ours.data(), p.planes[1], planeBytes);
      std::memcpy(p.planes[1], keep.data(), planeBytes);
      avx2Form();
      if (std::memcmp(ours.data(), p.planes[1], planeBytes) != 0) std::abort();
      std::memcpy(p.planes[1], keep.data(), planeBytes);
      *checked = true;
    }
    prototype(p.planes[0], p.planes[1], side);
  });
}

const int kRegistered = [] {
  for (int32_t side : kFloatSides) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    benchmark::RegisterBenchmark(("FloatPlanes" + size).c_str(), [side](benchmark::State& state) {
      for (auto _ : state) FloatPlanesOf(side);
    })->Iterations(1);
    for (const FloatBench& e : kEntries)
      for (const Worker& w : kWorkers) {
        const std::string name = std::string(e.name) + w.suffix;
        const int64_t bytes = w.traffic * int64_t(side) * side * 4;
        const bool mask = w.mask;
        const uint8_t opacity = w.opacity;
        const OracleEntry o2 = e.o2;
        const OracleO3Entry o3 = e.o3;
        const OracleO3Avx2Entry o3avx2 = e.o3avx2;
        for (const auto& [variant, form] : {std::pair{"fennick_sse2", e.ours}, std::pair{"fennick_avx2", e.wide}}) {
          if (form == e.wide && !Avx2Runs()) continue;
          Register(name, variant, size, bytes, [=] {
            const FloatBlendRecord r = FloatPlanesOf(side).Record(mask, opacity);
            form(&r);
          });
        }
        Register(name, "oracle_O2", size, bytes, [=] {
          const FloatBlendRecord r = FloatPlanesOf(side).Record(mask, opacity);
          o2(reinterpret_cast<const ref::FloatBlendRecord*>(&r));
        });
        Register(name, "oracle_O3", size, bytes, [=] {
          const FloatBlendRecord r = FloatPlanesOf(side).Record(mask, opacity);
          o3(reinterpret_cast<const ref_o3::FloatBlendRecord*>(&r));
        });
        if (Avx2Runs())
          Register(name, "oracle_O3_avx2", size, bytes, [=] {
            const FloatBlendRecord r = FloatPlanesOf(side).Record(mask, opacity);
            o3avx2(reinterpret_cast<const ref_o3_avx2::FloatBlendRecord*>(&r));
          });
        if (e.peer != nullptr && w.suffix[0] == '\0') {
          const auto run = e.peerRun;
          Register(name, e.peer, size, bytes, [=] { run(FloatPlanesOf(side)); });
        }
        Register(name, "memcpy", size, bytes, [=] {
          FloatPlanes& p = FloatPlanesOf(side);
          const int64_t half = bytes / 2, plane = p.PlaneBytes();
          for (int64_t done = 0; done < half; done += plane)
            std::memcpy(p.planes[2], p.planes[0], size_t(std::min(plane, half - done)));
        });
      }
    // The float minimum takes the planes directly: source read, destination read and written.
    const int64_t bytes = 3 * int64_t(side) * side * 4;
    const auto planes = [side] { return FloatPlanesOf(side).planes; };
    Register(kMinPlanesFloat.name, "fennick_sse2", size, bytes,
             [=] { sse2::MinPlanesFloat(planes()[0], planes()[1], side, side, side * 4, side * 4); });
    if (Avx2Runs()) {
      Register(kMinPlanesFloat.name, "fennick_avx2", size, bytes,
               [=] { avx2::MinPlanesFloat(planes()[0], planes()[1], side, side, side * 4, side * 4); });
      Register(kMinPlanesFloat.name, "oracle_O3_avx2", size, bytes,
               [=] { ref_o3_avx2::MinPlanesFloat(planes()[0], planes()[1], side, side, side * 4, side * 4); });
    }
    Register(kMinPlanesFloat.name, "oracle_O2", size, bytes,
             [=] { ref::MinPlanesFloat(planes()[0], planes()[1], side, side, side * 4, side * 4); });
    Register(kMinPlanesFloat.name, "oracle_O3", size, bytes,
             [=] { ref_o3::MinPlanesFloat(planes()[0], planes()[1], side, side, side * 4, side * 4); });
    const auto record = [side] { return FloatPlanesOf(side).Record(false, 255); };
    RegisterPrototype512(kAddFloat.name, size, side, bytes, AddFloat512, [=] {
      const FloatBlendRecord r = record();
      avx2::AddFloat(&r);
    });
    RegisterPrototype512(kDifferenceFloat.name, size, side, bytes, DifferenceFloat512, [=] {
      const FloatBlendRecord r = record();
      avx2::DifferenceFloat(&r);
    });
    RegisterPrototype512(kMinPlanesFloat.name, size, side, bytes, MinPlanesFloat512,
                         [=] { avx2::MinPlanesFloat(planes()[0], planes()[1], side, side, side * 4, side * 4); });
    Register(kMinPlanesFloat.name, "opencv_min", size, bytes, [=] {
      cv::Mat d = FloatPlanesOf(side).Mat(1);
      cv::min(d, FloatPlanesOf(side).Mat(0), d);
    });
  }
  return 0;
}();

}  // namespace
}  // namespace fennick::bench
