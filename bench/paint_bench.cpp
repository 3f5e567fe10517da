// Painting a colour and a source through a mask, one and four planes, 8-bit
// and 16-bit, on 256 x 256 and 4096 x 4096 planes: the SSE2 and AVX2 forms side
// by side against the oracle at -O2 without vectorisation, the oracle at -O3,
// the oracle at -O3 -mavx2, and memcpy moving the same number
// of bytes (the bandwidth bound). The plane set holds the mask and four source
// planes; the host's noise table gets slack for a 4096-sample window.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "frame/host_suites.h"
#include "paint/paint_invoke.h"
#include "paint/paint_routines.h"
#define FENNICK_ORACLES "reference/paint_reference.h"
#include "both_oracles.h"
#include "frame/frame_slots.h"

namespace fennick::bench {
namespace {

using test::Bind;
using test::PaintArgs;
using test::PaintInvoke;

constexpr int32_t kSides[] = {256, 4096};
constexpr int kSourcePlanes = 4;

// A noise table of random bytes with a window's slack past its period.
void RegisterNoiseTable() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> bytes(12288 + 8192);
    uint32_t h = 1;
    for (uint8_t& b : bytes) b = uint8_t((h = h * 1103515245u + 12345u) >> 24);
    return bytes;
  }();
  CallLive(kRecordNoiseTable, table.data(), uint32_t(table.size()), 12288u);
  ref::UseNoiseTable(table.data(), 12288);
  ref_o3::UseNoiseTable(table.data(), 12288);
  ref_o3_avx2::UseNoiseTable(table.data(), 12288);
}

// Planes of side x side samples: a plane set of four sources and a mask, and
// four destinations; 16-bit samples kept to 0..32767.
struct Planes {
  int32_t side, elementSize;
  std::unique_ptr<AlignedBytes> set, destinations;
  uint8_t record[32] = {};

  Planes(int32_t s, int32_t size)
      : side(s),
        elementSize(size),
        set(std::make_unique<AlignedBytes>(PlaneBytes() * (kSourcePlanes + 1), 3)),
        destinations(std::make_unique<AlignedBytes>(PlaneBytes() * 4, 7)) {
    if (size == 2)
      for (AlignedBytes* bytes : {set.get(), destinations.get()}) {
        auto* words = reinterpret_cast<uint16_t*>(bytes->data());
        for (size_t i = 0; i < bytes->size() / 2; ++i) words[i] &= 0x7FFF;
      }
    uint8_t* base = set->data();
    const int32_t rowStride = s * size;
    const uint32_t planeStride = uint32_t(PlaneBytes());
    std::memcpy(record, &base, 8);
    std::memcpy(record + 16, &rowStride, 4);
    std::memcpy(record + 24, &planeStride, 4);
  }
  size_t PlaneBytes() const { return size_t(side) * side * elementSize; }
  PaintArgs Args() {
    PaintArgs a;
    a.maskPlane = kSourcePlanes;
    a.rows = side;
    a.width = side;
    for (int k = 0; k < 4; ++k) {
      a.destinations[k] = destinations->data() + k * PlaneBytes();
      a.values[k] = elementSize == 1 ? 90 + 40 * k : 9000 + 5000 * k;
    }
    a.stride = side * elementSize;
    a.opacity = 160;  // within every opacity range (fading takes 1..254)
    a.sourcePlane = 0;
    a.destinationPlane = 1;  // fading: plane 1 toward plane 0
    a.planeCount = 1;
    a.planeSet = reinterpret_cast<const PlaneSetRecord*>(record);
    return a;
  }
};

Planes& PlanesOf(int32_t side, int32_t elementSize) {
  static const bool started = [] {
    EnsureStarted();
    RegisterNoiseTable();
    return true;
  }();
  (void)started;
  static std::map<std::pair<int32_t, int32_t>, std::unique_ptr<Planes>> planes;
  auto& slot = planes[{side, elementSize}];
  if (!slot) slot = std::make_unique<Planes>(side, elementSize);
  return *slot;
}

struct BenchRoutine {
  const char* name;
  PaintInvoke sse2Form, avx2Form, o2, o3, o3Avx2;
  int32_t elementSize;
  int traffic;  // planes read plus planes written per call
};

// BENCH_ROUTINE(Name, ...): slot kName, its forms sse2::Name and avx2::Name, and its oracles.
#define BENCH_ROUTINE(routine, size, traffic)                                                                      \
  BenchRoutine {                                                                                                   \
    k##routine.name, Bind(&sse2::routine), Bind(&avx2::routine), Bind(&ref::routine), Bind(&ref_o3::routine),     \
        Bind(&ref_o3_avx2::routine), size, traffic                                                                 \
  }

// colour: mask, destination read and written; source: and the source
const BenchRoutine kRoutines[] = {
    BENCH_ROUTINE(PaintColor8, 1, 3),          BENCH_ROUTINE(PaintColor8Planes4, 1, 12),
    BENCH_ROUTINE(PaintSource8, 1, 4),         BENCH_ROUTINE(PaintSource8Planes4, 1, 16),
    BENCH_ROUTINE(PaintColor16, 2, 3),         BENCH_ROUTINE(PaintColor16Planes4, 2, 12),
    BENCH_ROUTINE(PaintSource16, 2, 4),        BENCH_ROUTINE(PaintSource16Planes4, 2, 16),
    BENCH_ROUTINE(PaintColorOpacity8, 1, 3),   BENCH_ROUTINE(PaintSourceOpacity8, 1, 4),
    BENCH_ROUTINE(PaintColorOpacity16, 2, 3),  BENCH_ROUTINE(PaintSourceOpacity16, 2, 4),
    BENCH_ROUTINE(PaintColor8Planes3, 1, 9),   BENCH_ROUTINE(PaintSource8Planes3, 1, 12),
    BENCH_ROUTINE(PaintColor16Planes3, 2, 9),  BENCH_ROUTINE(PaintSource16Planes3, 2, 12),
    BENCH_ROUTINE(PaintColorOpacity8Planes3, 1, 9),   BENCH_ROUTINE(PaintColorOpacity8Planes4, 1, 12),
    BENCH_ROUTINE(PaintSourceOpacity8Planes3, 1, 12), BENCH_ROUTINE(PaintSourceOpacity8Planes4, 1, 16),
    BENCH_ROUTINE(PaintColorOpacity16Planes3, 2, 9),  BENCH_ROUTINE(PaintColorOpacity16Planes4, 2, 12),
    BENCH_ROUTINE(PaintSourceOpacity16Planes3, 2, 12), BENCH_ROUTINE(PaintSourceOpacity16Planes4, 2, 16),
    // threshold fills, lightening, raising: mask, destination read and written
    BENCH_ROUTINE(FillAboveThreshold8, 1, 3),  BENCH_ROUTINE(FillAboveThreshold8Planes3, 1, 9),
    BENCH_ROUTINE(FillAboveThreshold8Planes4, 1, 12), BENCH_ROUTINE(FillAboveThreshold16, 2, 3),
    BENCH_ROUTINE(FillAboveThreshold16Planes3, 2, 9), BENCH_ROUTINE(FillAboveThreshold16Planes4, 2, 12),
    BENCH_ROUTINE(LightenColor8, 1, 3),        BENCH_ROUTINE(LightenColor16, 2, 3),
    BENCH_ROUTINE(RaiseAboveThreshold8, 1, 3),
    // coverage accumulation: mask read, coverage read and written, share written
    BENCH_ROUTINE(AccumulateCoverage8, 1, 4),  BENCH_ROUTINE(AccumulateCoverage16, 2, 4),
    // fading of one plane toward another: both read, one written
    BENCH_ROUTINE(FadePlanes8, 1, 3),          BENCH_ROUTINE(FadePlanes16, 2, 3),
};

std::string SizeName(int32_t side) { return std::to_string(side) + "x" + std::to_string(side); }

const int kRegistered = [] {
  for (int32_t side : kSides) {
    const std::string size = SizeName(side);
    // Builds the planes and the noise table before the first timed routine.
    benchmark::RegisterBenchmark(("PaintPlanes" + size).c_str(), [side](benchmark::State& state) {
      for (auto _ : state) {
        PlanesOf(side, 1);
        PlanesOf(side, 2);
      }
    })->Iterations(1);
    for (const BenchRoutine& r : kRoutines) {
      const int64_t bytes = r.traffic * int64_t(side) * side * r.elementSize;
      const int32_t elementSize = r.elementSize;
      const auto add = [&](const char* variant, const PaintInvoke& invoke) {
        Register(r.name, variant, size, bytes, [=] { invoke(PlanesOf(side, elementSize).Args()); });
      };
      add("fennick_sse2", r.sse2Form);
      if (GateOpen(Gate::FastAVX2, ProcessorFeatures())) add("fennick_avx2", r.avx2Form);
      add("oracle_O2", r.o2);
      add("oracle_O3", r.o3);
      if (Avx2Runs()) add("oracle_O3_avx2", r.o3Avx2);
      // memcpy moving the routine's bytes: half of them read, half written
      Register(r.name, "memcpy", size, bytes, [=] {
        Planes& p = PlanesOf(side, elementSize);
        const int64_t half = bytes / 2, plane = int64_t(p.PlaneBytes());
        for (int64_t done = 0; done < half; done += plane)
          std::memcpy(p.destinations->data(), p.set->data(), size_t(std::min(plane, half - done)));
      });
    }
  }
  return 0;
}();

}  // namespace
}  // namespace fennick::bench
