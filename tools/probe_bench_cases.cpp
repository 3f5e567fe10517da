// The calls fennick-probe --bench times: per slot, buffers of the kind a host
// passes (whole planes of the chosen size, uniform areas for the uniformity
// tests, values inside each routine's range) and the same arguments for the
// plug-in's routine and for its oracle.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "fennick/fennick.h"
#include "host/substitute_host.h"
#include "blend/blend_slots.h"
#include "convert/convert_slots.h"
#include "filter/filter_slots.h"
#include "memory/memory_slots.h"
#include "paint/paint_slots.h"
#include "path/path_slots.h"
#include "resample/resample_slots.h"
#include "select/select_slots.h"
#include "tools/probe_bench.h"
#include "blend/blend_invoke.h"
#include "paint/paint_invoke.h"
#include "reference/paint_reference.h"
#include "reference/blend_ii_reference.h"
#include "reference/blend_reference.h"
#include "reference/convert_reference.h"
#include "reference/filter_matching_reference.h"
#include "reference/filter_means_reference.h"
#include "reference/path_reference.h"
#include "reference/resample_reference.h"
#include "reference/memory_reference.h"
#include "reference/select_reference.h"

namespace fennick::tools {
namespace {

constexpr uint32_t Code(const auto& slot) { return Requirement(slot.suite).code; }

// The plug-in's routine of a slot, typed by the public header.
template <class Function>
Function* Live(fennick::Routine live) {
  return reinterpret_cast<Function*>(live);
}

// Samples of the kind each depth holds: any byte, 0..32768, or 0.0..1.0.
template <class T>
void RandomSamples(T* p, size_t n, std::mt19937& random) {
  for (size_t i = 0; i < n; ++i) {
    if constexpr (std::is_floating_point_v<T>)
      p[i] = T(random() % 100000) / T(99999);
    else
      p[i] = T(sizeof(T) == 1 ? random() : random() % 32769);
  }
}
void RandomBytes(uint8_t* p, size_t n, std::mt19937& random) { RandomSamples(p, n, random); }

// A new block of `samples` random samples of one or two bytes.
uint8_t* RandomPlane(Workspace& ws, size_t samples, int elementSize, std::mt19937& random) {
  uint8_t* p = ws.Add(samples * elementSize);
  if (elementSize == 1)
    RandomSamples(p, samples, random);
  else
    RandomSamples(reinterpret_cast<uint16_t*>(p), samples, random);
  return p;
}

size_t Area(const BenchArea& a);

// `Count` random source planes of S, then as many zeroed destination planes of D.
template <class S, class D, int Count = 1>
void SourcesAndDestinations(Workspace& ws, const BenchArea& a, std::mt19937& random) {
  for (int k = 0; k < Count; ++k) RandomSamples(ws.Add<S>(Area(a)), Area(a), random);
  for (int k = 0; k < Count; ++k) ws.Add<D>(Area(a));
}

size_t Area(const BenchArea& a) { return size_t(a.width) * size_t(a.height); }

// --- 'blnd' -------------------------------------------------------------------

// Planes of width x height samples in the order of the routine's address
// arguments (16-bit samples 0..32768), and one scalar parameter, through the
// tests' uniform adapters.
template <const auto& Slot, auto& Oracle>
SlotCase BlendCase(int elementSize, int planes, uint32_t parameter) {
  using Ours = SignatureOf<Slot>;
  return {Code(Slot), Slot.slot,
          [elementSize, planes](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            for (int k = 0; k < planes; ++k) RandomPlane(ws, Area(a), elementSize, random);
          },
          [elementSize, planes, parameter](Workspace& ws, const BenchArea& a, Routine live) {
            uint8_t* pointers[3] = {};
            int32_t strides[3] = {};
            for (int k = 0; k < planes; ++k) {
              pointers[k] = ws.Block(k).data();
              strides[k] = a.width * elementSize;
            }
            const test::BlendInvoke invoke = live ? test::Bind(Live<Ours>(live)) : test::Bind(&Oracle);
            invoke(pointers, strides, a.height, a.width, parameter);
          }};
}

// A float layer composited through a mask at an opacity, from the host's record.
template <const auto& Slot, auto& Oracle>
SlotCase FloatCase() {
  using Ours = SignatureOf<Slot>;
  return {Code(Slot), Slot.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            for (int k = 0; k < 3; ++k) RandomSamples(ws.Add<float>(Area(a)), Area(a), random);
            auto* record = ws.Add<FloatBlendRecord>(1);
            const int32_t stride = 4 * a.width;
            record->format = 3;
            record->rows = uint32_t(a.height);
            record->columns = uint32_t(a.width);
            record->source = reinterpret_cast<const float*>(ws.Block(0).data());
            record->sourceStride = stride;
            record->sourceStep = 4;
            record->destination = reinterpret_cast<float*>(ws.Block(1).data());
            record->destinationStride = stride;
            record->destinationStep = 4;
            record->mask = reinterpret_cast<const float*>(ws.Block(2).data());
            record->maskStride = stride;
            record->maskStep = 4;
            record->opacity = 200;
          },
          [](Workspace& ws, const BenchArea&, Routine live) {
            const uint8_t* record = ws.Block(3).data();
            live ? Live<Ours>(live)(reinterpret_cast<const FloatBlendRecord*>(record))
                 : Oracle(reinterpret_cast<const ref::FloatBlendRecord*>(record));
          }};
}

SlotCase MinPlanesFloatCase() {
  return {Code(kMinPlanesFloat), kMinPlanesFloat.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            for (int k = 0; k < 2; ++k) RandomSamples(ws.Add<float>(Area(a)), Area(a), random);
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            auto* s = reinterpret_cast<const float*>(ws.Block(0).data());
            auto* d = reinterpret_cast<float*>(ws.Block(1).data());
            live ? Live<FennickMinPlanesFloat>(live)(s, d, a.height, a.width, 4 * a.width, 4 * a.width)
                 : ref::MinPlanesFloat(s, d, a.height, a.width, 4 * a.width, 4 * a.width);
          }};
}

constexpr uint32_t kSample8 = 200, kSample16 = 30000, kWord = 0xA55A, kFlags = 0x010001;
#define BLEND(routine, size, planes, parameter) BlendCase<k##routine, ref::routine>(size, planes, parameter)
#define FLOAT(routine) FloatCase<k##routine, ref::routine>()

// --- 'pntg' -------------------------------------------------------------------

enum class PaintKind { Color, Source, Threshold, Fade, Coverage };

// A plane set of eight planes (mask 0, sources or share 1.., fading
// destinations 4..6) and up to four destination planes of their own, through
// the tests' uniform adapters; the oracles dither from the host's noise table.
template <const auto& Slot, auto& Oracle>
SlotCase PaintCase(int elementSize, int destinations, PaintKind kind) {
  using Ours = SignatureOf<Slot>;
  constexpr int kPlanes = 8;
  return {Code(Slot), Slot.slot,
          [elementSize, destinations](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            uint8_t* set = RandomPlane(ws, kPlanes * Area(a), elementSize, random);
            uint8_t* record = ws.Add(32);
            const int32_t rowStride = a.width * elementSize;
            const uint32_t planeStride = uint32_t(Area(a) * elementSize);
            std::memcpy(record, &set, sizeof set);
            std::memcpy(record + 16, &rowStride, 4);
            std::memcpy(record + 24, &planeStride, 4);
            for (int k = 0; k < destinations; ++k) RandomPlane(ws, Area(a), elementSize, random);
          },
          [elementSize, destinations, kind](Workspace& ws, const BenchArea& a, Routine live) {
            const bool deep = elementSize == 2;
            test::PaintArgs args;
            args.maskPlane = 0;
            args.sourcePlane = 1;
            args.destinationPlane = 4;
            args.planeCount = 3;
            args.rows = a.height;
            args.width = a.width;
            args.stride = a.width * elementSize;
            for (int k = 0; k < destinations && kind != PaintKind::Fade; ++k) args.destinations[k] = ws.Block(2 + k).data();
            const int32_t values[4] = {200, 50, 120, 30}, deepValues[4] = {30000, 5000, 16000, 1000};
            for (int k = 0; k < 4; ++k) args.values[k] = deep ? deepValues[k] : values[k];
            args.opacity = uint16_t(kind == PaintKind::Fade ? 150 : (deep ? 20000 : 180));  // fades take 0..255
            args.threshold = deep ? 12000 : 100;
            args.planeSet = reinterpret_cast<const PlaneSetRecord*>(ws.Block(1).data());
            if (live) return test::Bind(Live<Ours>(live))(args);
            const auto noise = host::LastNoiseRegistration();
            ref::UseNoiseTable(noise->start, noise->period);
            test::Bind(&Oracle)(args);
          }};
}

#define PAINT(routine, size, destinations, kind) PaintCase<k##routine, ref::routine>(size, destinations, PaintKind::kind)

// --- 'filt' -------------------------------------------------------------------

// A window filter on a source with `margin` samples around the block, centre
// address first; or, for a vertical window of `margin` + 1 rows, the rows
// below the block only.
template <class T, const auto& Slot, auto& Oracle>
SlotCase WindowCase(int32_t margin, bool below, int32_t parameter) {
  using Ours = SignatureOf<Slot>;
  return {Code(Slot), Slot.slot,
          [margin, below](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            const size_t side = size_t(a.width + (below ? 0 : 2 * margin));
            const size_t rows = size_t(a.height + (below ? margin : 2 * margin));
            RandomSamples(ws.Add<T>(side * rows), side * rows, random);
            ws.Add<T>(Area(a));
          },
          [margin, below, parameter](Workspace& ws, const BenchArea& a, Routine live) {
            const int32_t side = a.width + (below ? 0 : 2 * margin);
            const T* source = reinterpret_cast<const T*>(ws.Block(0).data()) + (below ? 0 : size_t(margin) * side + margin);
            T* destination = reinterpret_cast<T*>(ws.Block(1).data());
            const int32_t ss = int32_t(side * sizeof(T)), ds = int32_t(a.width * sizeof(T));
            if constexpr (std::is_invocable_v<Ours*, const T*, T*, int32_t, int32_t, int32_t, int32_t>) {
              live ? Live<Ours>(live)(source, destination, a.height, a.width, ss, ds)
                   : Oracle(source, destination, a.height, a.width, ss, ds);
            } else {
              live ? Live<Ours>(live)(source, destination, a.height, a.width, ss, ds, parameter)
                   : Oracle(source, destination, a.height, a.width, ss, ds, parameter);
            }
          }};
}

// The vertical kernel record of radius 3 (weights in 1/256, summing to 256).
template <class T, const auto& Slot, auto& Oracle>
SlotCase ColumnCase() {
  using Ours = SignatureOf<Slot>;
  constexpr int32_t r = 3;
  return {Code(Slot), Slot.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            RandomSamples(ws.Add<T>(Area(a) + 2 * r * size_t(a.width)), Area(a) + 2 * r * size_t(a.width), random);
            ws.Add<T>(Area(a));
            uint8_t* record = ws.Add(84 + 4 * (2 * r + 1));
            const uint32_t radius = r, weights[2 * r + 1] = {8, 24, 56, 80, 56, 24, 8};
            std::memcpy(record + 80, &radius, 4);
            std::memcpy(record + 84, weights, sizeof weights);
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            const T* source = reinterpret_cast<const T*>(ws.Block(0).data()) + r * size_t(a.width);
            T* destination = reinterpret_cast<T*>(ws.Block(1).data());
            const int32_t stride = int32_t(a.width * sizeof(T));
            const uint8_t* record = ws.Block(2).data();
            live ? Live<Ours>(live)(source, destination, a.height, a.width, stride, stride,
                                    reinterpret_cast<const ColumnKernelRecord*>(record))
                 : Oracle(source, destination, a.height, a.width, stride, stride, r,
                          reinterpret_cast<const uint32_t*>(record + 84));
          }};
}

// Distances of as many descriptor pairs as the area has rows.
template <const auto& Slot, auto& Oracle, bool Masked>
SlotCase DistanceCase() {
  using Ours = SignatureOf<Slot>;
  return {Code(Slot), Slot.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            for (int k = 0; k < 3; ++k) RandomBytes(ws.Add(size_t(a.height) * 128), size_t(a.height) * 128, random);
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            uint64_t sum = 0;
            for (int32_t i = 0; i < a.height; ++i) {
              const uint8_t* p[3] = {ws.Block(0).data() + 128 * i, ws.Block(1).data() + 128 * i,
                                     ws.Block(2).data() + 128 * i};
              if constexpr (Masked)
                sum = sum * 31 + (live ? Live<Ours>(live)(p[0], p[1], p[2]) : Oracle(p[0], p[1], p[2]));
              else
                sum = sum * 31 + (live ? Live<Ours>(live)(p[0], p[1]) : Oracle(p[0], p[1]));
            }
            ws.result = sum;
          }};
}

// Every row of the area convolved with a phase kernel of window W.
template <const auto& Slot, int32_t W>
SlotCase RowConvolutionCase() {
  using Ours = SignatureOf<Slot>;
  return {Code(Slot), Slot.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            RandomSamples(ws.Add<float>(Area(a)), Area(a), random);
            float* kernel = ws.Add<float>(4 * W);
            // seven taps per phase, shifted by the phase as far as the window allows
            for (int j = 0; j < 4; ++j)
              for (int k = 0; k < 7; ++k) kernel[j * W + std::min(j, W - 7) + k] = float(k + 1) / 28.0f;
            ws.Add<float>(Area(a));
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            const float* kernel = reinterpret_cast<const float*>(ws.Block(1).data());
            for (int32_t r = 0; r < a.height; ++r) {
              const float* in = reinterpret_cast<const float*>(ws.Block(0).data()) + size_t(r) * a.width;
              float* out = reinterpret_cast<float*>(ws.Block(2).data()) + size_t(r) * a.width;
              if (live)
                Live<Ours>(live)(in, uint32_t(a.width), kernel, 0, 0, out);
              else
                ref::ConvolveRowFloat(W, in, uint32_t(a.width), kernel, out);
            }
          }};
}

SlotCase TransposeCase() {
  return {Code(kTranspose32), kTranspose32.slot, SourcesAndDestinations<uint32_t, uint32_t>,
          [](Workspace& ws, const BenchArea& a, Routine live) {
            void* d = ws.Block(1).data();
            const void* s = ws.Block(0).data();
            live ? Live<FennickTranspose32>(live)(d, 4 * a.height, s, 4 * a.width, a.width, a.height)
                 : ref::Transpose32(d, 4 * a.height, s, 4 * a.width, a.width, a.height);
          }};
}

// A view turned by 0.1 radians, widened towards the top and bottom rows.
template <class T, const auto& Slot, auto& Oracle>
SlotCase ReprojectCase() {
  using Ours = SignatureOf<Slot>;
  return {Code(Slot), Slot.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            RandomSamples(ws.Add<T>(Area(a)), Area(a), random);
            ws.Add<T>(Area(a));
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            const T* s = reinterpret_cast<const T*>(ws.Block(0).data());
            T* d = reinterpret_cast<T*>(ws.Block(1).data());
            const int32_t stride = int32_t(a.width * sizeof(T));
            const float w = float(a.width), h = float(a.height);
            live ? Live<Ours>(live)(s, d, a.height, a.width, a.width, stride, stride, 0, 0x40, 0, 0.1f, 0, w / 2, 0, w,
                                    h / 2, w / 2, 2 * h, w)
                 : Oracle(s, d, a.height, a.width, a.width, stride, stride, 0x40, 0.1f, w / 2, w, h / 2, w / 2, 2 * h, w);
          }};
}

SlotCase RangeWeightedCase() {
  constexpr int32_t R = 2, kRange = 20;
  return {Code(kRangeWeightedMean8), kRangeWeightedMean8.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            const size_t side = size_t(a.width + 2 * R);
            RandomBytes(ws.Add(side * (a.height + 2 * R)), side * (a.height + 2 * R), random);
            ws.Add(Area(a));
            float* weights = ws.Add<float>(511);
            for (int i = -255; i <= 255; ++i) weights[i + 255] = std::exp(-float(i * i) / (2.0f * kRange * kRange));
            auto* p = ws.Add<FennickRangeWeightParameters>(1);
            p->radius = R;
            p->range = kRange;
            p->weights = weights + 255;
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            const int32_t side = a.width + 2 * R;
            const uint8_t* s = ws.Block(0).data() + R * side + R;
            uint8_t* d = ws.Block(1).data();
            const auto* p = reinterpret_cast<const FennickRangeWeightParameters*>(ws.Block(3).data());
            live ? Live<FennickRangeWeightedMean8>(live)(s, d, a.height, a.width, side, a.width, p)
                 : ref::RangeWeightedMean8(s, d, a.height, a.width, side, a.width, R, kRange, p->weights);
          }};
}

// As many descriptors in each set as the area has rows; the pairs found go to
// a block both sides fill alike (index, index, score).
SlotCase MatchCase() {
  return {Code(kMatchDescriptors128), kMatchDescriptors128.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            const size_t n = size_t(a.height);
            uint8_t* first = ws.Add(n * 128);
            uint8_t* second = ws.Add(n * 128);
            RandomBytes(first, n * 128, random);
            for (size_t i = 0; i < n * 128; ++i) second[(i + 128 * 7) % (n * 128)] = uint8_t(first[i] + random() % 9 - 4);
            ws.Add<uint32_t>(2 * n);
            ws.Add(n * 24);
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            const uint32_t n = uint32_t(a.height);
            const uint8_t *first = ws.Block(0).data(), *second = ws.Block(1).data();
            auto* flags = reinterpret_cast<uint32_t*>(ws.Block(2).data());
            auto* pairs = ws.Block(3).data();
            if (live) {
              FennickMatchList list{nullptr, nullptr, nullptr};
              ws.result = Live<FennickMatchDescriptors128>(live)(first, n, second, n, flags, &list, 1.2f);
              for (const FennickMatchRecord* m = list.first; m != list.used; ++m, pairs += 24) {
                std::memcpy(pairs, &m->first, 8);
                std::memcpy(pairs + 8, &m->second, 8);
                std::memcpy(pairs + 16, &m->score, 4);
              }
              ::operator delete(list.first);
              return;
            }
            std::vector<int64_t> i1(n), i2(n);
            std::vector<float> score(n);
            ws.result = ref::MatchDescriptors128(first, n, second, n, flags, 1.2f, i1.data(), i2.data(), score.data());
            for (uint64_t k = 0; k < ws.result; ++k, pairs += 24) {
              std::memcpy(pairs, &i1[k], 8);
              std::memcpy(pairs + 8, &i2[k], 8);
              std::memcpy(pairs + 16, &score[k], 4);
            }
          }};
}

// --- 'rsmp' -------------------------------------------------------------------

// 64 phases of Keys' cubic for four taps, each phase adding up to 16384.
std::vector<int16_t> CubicWeights(int phases) {
  std::vector<int16_t> weights(size_t(phases) * 4);
  for (int p = 0; p < phases; ++p) {
    const double f = double(p) / phases;
    const auto keys = [](double d) {
      d = std::fabs(d);
      return d < 1 ? 1.5 * d * d * d - 2.5 * d * d + 1 : d < 2 ? -0.5 * d * d * d + 2.5 * d * d - 4 * d + 2 : 0.0;
    };
    int sum = 0;
    for (int k = 0; k < 4; ++k) sum += weights[p * 4 + k] = int16_t(std::lround(16384 * keys(f - (k - 1))));
    weights[p * 4 + 1] = int16_t(weights[p * 4 + 1] + 16384 - sum);
  }
  return weights;
}

// A 4-tap reduction by 1.25 into the area: the source has 5/4 of its samples
// along the pass and two samples of margin on each side.
template <class T, const auto& Slot, auto& Oracle, bool Vertical>
SlotCase PassCase() {
  using Ours = SignatureOf<Slot>;
  constexpr int32_t kPad = 2;
  return {Code(Slot), Slot.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            const size_t along = size_t((Vertical ? a.height : a.width) * 5 / 4 + 2 * kPad + 1);
            const size_t samples = along * size_t(Vertical ? a.width : a.height);
            RandomSamples(ws.Add<T>(samples), samples, random);
            ws.Add<T>(Area(a));
            const int32_t outputs = Vertical ? a.height : a.width;
            auto* map = ws.Add<int32_t>(size_t(outputs));
            auto* phases = ws.Add(size_t(outputs));
            for (int32_t x = 0; x < outputs; ++x) {
              const double at = x * 1.25 + 0.4;
              map[x] = int32_t(at) + kPad;
              phases[x] = uint8_t(int((at - std::floor(at)) * 64) & 63);
            }
            const auto weights = CubicWeights(64);
            std::memcpy(ws.Add<int16_t>(weights.size()), weights.data(), weights.size() * 2);
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            const T* s = reinterpret_cast<const T*>(ws.Block(0).data());
            T* d = reinterpret_cast<T*>(ws.Block(1).data());
            const auto* map = reinterpret_cast<const int32_t*>(ws.Block(2).data());
            const uint8_t* phases = ws.Block(3).data();
            const auto* weights = reinterpret_cast<const int16_t*>(ws.Block(4).data());
            const int32_t ds = int32_t(a.width * sizeof(T));
            if constexpr (Vertical) {
              const auto* rows = reinterpret_cast<const uint32_t*>(map);
              live ? Live<Ours>(live)(s, d, a.height, a.width, rows, phases, ds, ds, 4, weights)
                   : Oracle(s, d, a.height, a.width, rows, phases, ds, ds, 4, weights);
            } else {
              const int32_t ss = int32_t((a.width * 5 / 4 + 2 * kPad + 1) * sizeof(T));
              live ? Live<Ours>(live)(s, d, a.height, a.width, map, phases, ss, ds, 4, weights)
                   : Oracle(s, d, a.height, a.width, map, phases, ss, ds, 4, weights);
            }
          }};
}

// Rows placed three samples in, each 6 samples shorter than the output row.
SlotCase RescaleRowsCase() {
  constexpr int32_t kPad = 8;
  return {Code(kRescaleRows8), kRescaleRows8.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            const size_t side = size_t(a.width + 2 * kPad);
            RandomBytes(ws.Add(side * a.height), side * a.height, random);
            ws.Add(Area(a));
            auto* starts = ws.Add<int32_t>(size_t(a.height));
            auto* spans = ws.Add<int32_t>(size_t(a.height));
            for (int32_t r = 0; r < a.height; ++r) {
              starts[r] = 256 * 3 + r % 200;
              spans[r] = 256 * (a.width - 6) - r % 300;
            }
            const auto cubic = CubicWeights(128);
            std::memcpy(ws.Add<int16_t>(cubic.size()), cubic.data(), cubic.size() * 2);
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            const int32_t side = a.width + 2 * kPad;
            const uint8_t* s = ws.Block(0).data() + kPad;
            uint8_t* d = ws.Block(1).data();
            const auto* starts = reinterpret_cast<const int32_t*>(ws.Block(2).data());
            const auto* spans = reinterpret_cast<const int32_t*>(ws.Block(3).data());
            const auto* weights = reinterpret_cast<const int16_t*>(ws.Block(4).data());
            live ? Live<FennickRescaleRows8>(live)(s, d, a.height, a.width, a.width, starts, spans, side, a.width, 0, 4,
                                                   weights)
                 : ref::RescaleRows8(s, d, a.height, a.width, a.width, starts, spans, side, a.width, 0, 4, weights);
          }};
}

// Interpolated samples at positions spread over the source, some outside it.
template <const auto& Slot, bool TwoD>
SlotCase SamplePointsCase() {
  using Ours = SignatureOf<Slot>;
  return {Code(Slot), Slot.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            RandomBytes(ws.Add(Area(a)), Area(a), random);
            ws.Add(Area(a));
            const size_t n = Area(a) * (TwoD ? 2 : 1);
            auto* positions = ws.Add<uint32_t>(n);
            for (size_t i = 0; i < n; ++i) {
              const uint32_t axis = uint32_t(TwoD && i % 2 ? a.height : a.width);
              positions[i] = uint32_t(random() % ((axis + 2) << 16));
            }
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            const auto* q = reinterpret_cast<const uint32_t*>(ws.Block(2).data());
            const uint8_t* s = ws.Block(0).data();
            uint8_t* d = ws.Block(1).data();
            const uint32_t w = uint32_t(a.width), h = uint32_t(a.height);
            if constexpr (TwoD) {
              live ? Live<Ours>(live)(q, s, d, a.height, a.width, 1, 1, a.width, a.width, 1, 0, w, 0, h, 1)
                   : ref::SamplePoints2D8(q, s, d, a.height, a.width, 1, 1, a.width, a.width, 1, 0, w, 0, h, 1);
            } else {
              live ? Live<Ours>(live)(q, s, d, a.height, a.width, 1, a.width, 1, a.width, 1, 0, w, 1)
                   : ref::SamplePoints1D8(q, s, d, a.height, a.width, 1, a.width, 1, a.width, 1, 0, w, 1);
            }
          }};
}

// Halving: runs of two rows, and 2 x 2 boxes.
SlotCase AverageRowRunsCase() {
  return {Code(kAverageRowRuns8), kAverageRowRuns8.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            RandomBytes(ws.Add(Area(a)), Area(a), random);
            ws.Add(Area(a) / 2 + a.width);
            auto* runs = ws.Add<uint32_t>(size_t(a.height / 2));
            std::fill(runs, runs + a.height / 2, 2u);
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            const auto* runs = reinterpret_cast<const uint32_t*>(ws.Block(2).data());
            live ? Live<FennickAverageRowRuns8>(live)(ws.Block(0).data(), ws.Block(1).data(), a.height / 2, a.width, runs,
                                                      a.width, a.width)
                 : ref::AverageRowRuns8(ws.Block(0).data(), ws.Block(1).data(), a.height / 2, a.width, runs, a.width,
                                        a.width);
          }};
}

SlotCase BoxReduceCase() {
  return {Code(kBoxReduce8), kBoxReduce8.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            RandomBytes(ws.Add(Area(a)), Area(a), random);
            ws.Add(Area(a) / 4 + a.width);
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            const uint32_t rows = uint32_t(a.height / 2), width = uint32_t(a.width / 2);
            live ? Live<FennickBoxReduce8>(live)(ws.Block(0).data(), ws.Block(1).data(), rows, width, a.width, 1,
                                                 int32_t(width), 1, 2, 2)
                 : ref::BoxReduce8(ws.Block(0).data(), ws.Block(1).data(), rows, width, a.width, 1, int32_t(width), 1, 2, 2);
          }};
}

// --- 'path' -------------------------------------------------------------------

// A band of as many rows as the area, each with eight span boundaries and
// sixteen pending crossings, united under the nonzero winding rule.
SlotCase FillArrayCase() {
  constexpr int32_t kStride = 2 + 64;
  return {Code(kApplyFillArrayOperation), kApplyFillArrayOperation.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            const size_t words = FENNICK_FILL_ARRAY_HEADER_BYTES / 4 + size_t(a.height + 1) * kStride;
            auto* w = ws.Add<uint32_t>(words);
            w[FENNICK_FILL_ARRAY_TOP_OFFSET / 4] = 0;
            w[FENNICK_FILL_ARRAY_BOTTOM_OFFSET / 4] = uint32_t(a.height);
            w[FENNICK_FILL_ARRAY_STRIDE_OFFSET / 4] = kStride;
            for (int32_t y = 0; y < a.height; ++y) {
              uint32_t* row = w + FENNICK_FILL_ARRAY_HEADER_BYTES / 4 + size_t(y) * kStride;
              std::vector<uint32_t> spans;  // strictly ascending: no empty spans
              while (spans.size() < 8) {
                const uint32_t b = random() % 4096;
                if (std::find(spans.begin(), spans.end(), b) == spans.end()) spans.push_back(b);
              }
              std::sort(spans.begin(), spans.end());
              row[0] = 8;
              row[1] = 16;
              std::copy(spans.begin(), spans.end(), row + 2);
              for (int k = 0; k < 16; ++k) row[kStride - 16 + k] = ((random() % 4096) << 1) | (k % 2);
            }
          },
          [](Workspace& ws, const BenchArea&, Routine live) {
            void* array = ws.Block(0).data();
            live ? Live<FennickApplyFillArrayOperation>(live)(array, FENNICK_FILL_UNION, 1)
                 : ref::ApplyFillArrayOperation(array, FENNICK_FILL_UNION, 1);
          },
          // The former pending words and the calc buffer carry no meaning afterwards.
          [](Workspace& ws, const BenchArea& a) {
            auto* rows = reinterpret_cast<uint32_t*>(ws.Block(0).data()) + FENNICK_FILL_ARRAY_HEADER_BYTES / 4;
            for (int32_t y = 0; y < a.height; ++y) {
              uint32_t* row = rows + size_t(y) * kStride;
              std::fill(row + 2 + std::min<uint32_t>(row[0], kStride - 2), row + kStride, 0u);
            }
            std::fill(rows + size_t(a.height) * kStride, rows + size_t(a.height + 1) * kStride, 0u);
          }};
}

SlotCase HandsBackPart(SlotCase c) {
  c.handsBackPart = true;
  return c;
}

SlotCase Reordered(SlotCase c, int block) {
  c.reorderedFloats = block;
  return c;
}

#define WINDOW(T, routine, margin, below, parameter) WindowCase<T, k##routine, ref::routine>(margin, below, parameter)

// --- 'memo' -------------------------------------------------------------------

// A run of width x height elements, or a rectangle of width x height with a
// stride of width + 16 elements.
template <class T>
constexpr int32_t RectStride(const BenchArea& a) {
  return int32_t((a.width + 16) * sizeof(T));
}

template <class T>
void UniformRect(Workspace& ws, const BenchArea& a, std::mt19937&) {
  T* p = ws.Add<T>(size_t(a.height) * (a.width + 16));
  std::fill(p, p + size_t(a.height) * (a.width + 16), T(0x1234));
}

#define FILL_RUN_CASE(routine, T, value)                                                              \
  SlotCase {                                                                                                \
    Code(k##routine), k##routine.slot, [](Workspace& ws, const BenchArea& a, std::mt19937&) { ws.Add<T>(Area(a)); },              \
        [](Workspace& ws, const BenchArea& a, Routine live) {                                               \
          auto* d = reinterpret_cast<T*>(ws.Block(0).data());                                               \
          live ? Live<SignatureOf<k##routine>>(live)(d, int32_t(Area(a)), value) : ref::routine(d, int32_t(Area(a)), value); \
        }                                                                                                   \
  }
#define FILL_RECT_CASE(routine, T, value)                                                                       \
  SlotCase {                                                                                                          \
    Code(k##routine), k##routine.slot, [](Workspace& ws, const BenchArea& a, std::mt19937&) { ws.Add<T>(size_t(a.height) * (a.width + 16)); }, \
        [](Workspace& ws, const BenchArea& a, Routine live) {                                                         \
          auto* d = reinterpret_cast<T*>(ws.Block(0).data());                                                         \
          live ? Live<SignatureOf<k##routine>>(live)(d, a.height, a.width, RectStride<T>(a), value)                                   \
               : ref::routine(d, a.height, a.width, RectStride<T>(a), value);                                         \
        }                                                                                                             \
  }
#define UNIFORM_CASE(routine, T, ...)                                                                      \
  SlotCase {                                                                                                     \
    Code(k##routine), k##routine.slot, UniformRect<T>, [](Workspace& ws, const BenchArea& a, Routine live) {                            \
      auto* s = reinterpret_cast<T*>(ws.Block(0).data());                                                        \
      ws.result = live ? uint64_t(Live<SignatureOf<k##routine>>(live)(s, a.height, a.width, RectStride<T>(a) __VA_ARGS__))        \
                       : uint64_t(ref::routine(s, a.height, a.width, RectStride<T>(a) __VA_ARGS__));              \
    }                                                                                                            \
  }

template <class T, const auto& Slot, auto& Oracle>
SlotCase SteppedCopy() {
  using Ours = SignatureOf<Slot>;
  // A mirror image: each row is copied in reverse order.
  return {Code(Slot), Slot.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            RandomBytes(ws.Add(Area(a) * sizeof(T)), Area(a) * sizeof(T), random);
            ws.Add(Area(a) * sizeof(T));
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            auto* s = reinterpret_cast<const T*>(ws.Block(0).data());
            auto* d = reinterpret_cast<T*>(ws.Block(1).data()) + a.width - 1;
            live ? Live<Ours>(live)(s, d, a.height, a.width, a.width, a.width, 1, -1)
                 : Oracle(s, d, a.height, a.width, a.width, a.width, 1, -1);
          }};
}

SlotCase CopyRectCase() {
  return {Code(kCopyRect), kCopyRect.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            const size_t bytes = size_t(a.height) * RectStride<uint8_t>(a);
            RandomBytes(ws.Add(bytes), bytes, random);
            ws.Add(bytes);
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            const int32_t stride = RectStride<uint8_t>(a);
            live ? Live<FennickCopyRect>(live)(ws.Block(0).data(), ws.Block(1).data(), a.height, a.width, stride, stride)
                 : ref::CopyRect(ws.Block(0).data(), ws.Block(1).data(), a.height, a.width, stride, stride);
          }};
}

SlotCase AllBytesEqualCase() {
  return {Code(kAllBytesEqual), kAllBytesEqual.slot, UniformRect<uint8_t>, [](Workspace& ws, const BenchArea& a, Routine live) {
            const int32_t count = int32_t(Area(a));
            ws.result = live ? Live<FennickAllBytesEqual>(live)(ws.Block(0).data(), count, 0x34)
                             : ref::AllBytesEqual(ws.Block(0).data(), count, 0x34);
          }};
}

SlotCase DifferingBoundsCase() {
  return {Code(kFindDifferingBounds8), kFindDifferingBounds8.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937&) {
            uint8_t* p = ws.Add(size_t(a.height) * RectStride<uint8_t>(a));
            std::fill(p, p + size_t(a.height) * RectStride<uint8_t>(a), uint8_t(7));
            p[size_t(a.height / 3) * RectStride<uint8_t>(a) + a.width / 2] = 9;  // one byte differs
            ws.Add(8);
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            auto* bounds = reinterpret_cast<uint16_t*>(ws.Block(1).data());
            if (live) {
              auto* record = reinterpret_cast<FennickDifferingBounds*>(bounds);
              ws.result = Live<FennickFindDifferingBounds8>(live)(ws.Block(0).data(), a.height, a.width,
                                                           RectStride<uint8_t>(a), 7, record) == record;
            } else {
              ref::FindDifferingBounds8(ws.Block(0).data(), a.height, a.width, RectStride<uint8_t>(a), 7, bounds);
              ws.result = 1;
            }
          }};
}

// --- 'conv' -------------------------------------------------------------------

SlotCase Convert8To16Case() {
  return {Code(kConvert8To16), kConvert8To16.slot, SourcesAndDestinations<uint8_t, uint16_t>,
          [](Workspace& ws, const BenchArea& a, Routine live) {
            auto* d = reinterpret_cast<uint16_t*>(ws.Block(1).data());
            live ? Live<FennickConvert8To16>(live)(ws.Block(0).data(), d, a.height, a.width, a.width, 2 * a.width)
                 : ref::Convert8To16(ws.Block(0).data(), d, a.height, a.width, a.width, 2 * a.width);
          }};
}

SlotCase RescaleRangeCase() {
  return {Code(kRescaleRange16), kRescaleRange16.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            RandomSamples(ws.Add<uint16_t>(Area(a)), Area(a), random);
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            auto* p = reinterpret_cast<uint16_t*>(ws.Block(0).data());
            live ? Live<FennickRescaleRange16>(live)(p, 32768, 65535, a.height, a.width, 2 * a.width)
                 : ref::RescaleRange16(p, 32768, 65535, a.height, a.width, 2 * a.width);
          }};
}

SlotCase ConvertFloatCase() {
  return {Code(kConvertFloatTo8), kConvertFloatTo8.slot, SourcesAndDestinations<float, uint8_t>,
          [](Workspace& ws, const BenchArea& a, Routine live) {
            auto* s = reinterpret_cast<const float*>(ws.Block(0).data());
            live ? Live<FennickConvertFloatTo8>(live)(s, ws.Block(1).data(), a.height, a.width, 4 * a.width, a.width, 0)
                 : ref::ConvertFloatTo8(s, ws.Block(1).data(), a.height, a.width, 4 * a.width, a.width);
          }};
}

// Dithered, from the noise table the host registered (the probe registers the
// substitute host's before timing).
SlotCase Convert16To8Case() {
  return {Code(kConvert16To8), kConvert16To8.slot, SourcesAndDestinations<uint16_t, uint8_t>,
          [](Workspace& ws, const BenchArea& a, Routine live) {
            auto* s = reinterpret_cast<const uint16_t*>(ws.Block(0).data());
            if (live) return Live<FennickConvert16To8>(live)(s, ws.Block(1).data(), a.height, a.width, 2 * a.width, a.width, 1);
            const auto noise = host::LastNoiseRegistration();
            ref::Convert16To8(s, ws.Block(1).data(), a.height, a.width, 2 * a.width, a.width, noise->start, noise->size,
                              noise->period);
          }};
}

SlotCase Convert16To8Planes3Case() {
  return {Code(kConvert16To8Planes3), kConvert16To8Planes3.slot, SourcesAndDestinations<uint16_t, uint8_t, 3>,
          [](Workspace& ws, const BenchArea& a, Routine live) {
            const uint16_t* s[3];
            uint8_t* d[3];
            for (int k = 0; k < 3; ++k) {
              s[k] = reinterpret_cast<const uint16_t*>(ws.Block(k).data());
              d[k] = ws.Block(3 + k).data();
            }
            if (live)
              return Live<FennickConvert16To8Planes3>(live)(s[0], s[1], s[2], d[0], d[1], d[2], a.height, a.width,
                                                     2 * a.width, a.width, 1);
            const auto noise = host::LastNoiseRegistration();
            ref::Convert16To8Planes3(s, d, a.height, a.width, 2 * a.width, a.width, noise->start, noise->size,
                                     noise->period);
          }};
}

// --- 'sele' -------------------------------------------------------------------

template <class T, const auto& Slot, auto& Oracle>
SlotCase ClassifyCase() {
  using Ours = SignatureOf<Slot>;
  return {Code(Slot), Slot.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            T* p = ws.Add<T>(Area(a));
            // A mask of a host's selection: every sample at least half, some full.
            const uint32_t half = sizeof(T) == 1 ? 128 : 16384, full = sizeof(T) == 1 ? 255 : 32768;
            for (size_t i = 0; i < Area(a); ++i) p[i] = T(random() % 7 == 0 ? full : half + random() % half);
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            auto* p = reinterpret_cast<const T*>(ws.Block(0).data());
            const int32_t stride = int32_t(a.width * sizeof(T));
            ws.result = live ? Live<Ours>(live)(p, a.height, a.width, stride) : Oracle(p, a.height, a.width, stride);
          }};
}

template <class T, const auto& Slot, auto& Oracle>
SlotCase PropagateCase() {
  using Ours = SignatureOf<Slot>;
  // Lines are adjacent columns, walked down the rows.
  return {Code(Slot), Slot.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            T* distances = ws.Add<T>(Area(a));
            T* labels = ws.Add<T>(Area(a));
            for (size_t i = 0; i < Area(a); ++i) {
              distances[i] = T(random() % 64);
              labels[i] = T(random());
            }
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            auto* distances = reinterpret_cast<T*>(ws.Block(0).data());
            auto* labels = reinterpret_cast<T*>(ws.Block(1).data());
            const int32_t line = sizeof(T), position = int32_t(a.width * sizeof(T));
            live ? Live<Ours>(live)(distances, labels, a.width, a.height, line, position)
                 : Oracle(distances, labels, a.width, a.height, line, position);
          }};
}

SlotCase DilateCase() {
  return {Code(kDilateMarksVertically), kDilateMarksVertically.slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            uint8_t* p = ws.Add(Area(a));
            for (size_t i = 0; i < Area(a); ++i) p[i] = uint8_t((random() & 0x7F) | (random() % 9 == 0 ? 0x80 : 0));
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            live ? Live<FennickDilateMarksVertically>(live)(ws.Block(0).data(), a.height, a.width, a.width)
                 : ref::DilateMarksVertically(ws.Block(0).data(), a.height, a.width, a.width);
          }};
}

const std::vector<SlotCase>& Cases() {
  static const std::vector<SlotCase> cases = {
      // 'blnd'
      BLEND(ScalePlane8, 1, 1, kSample8), BLEND(BlendThroughMask8, 1, 3, 0),
      BLEND(BlendValueThroughMask8, 1, 2, kSample8), BLEND(DarkenThroughMask8, 1, 3, 0),
      BLEND(DarkenValueThroughMask8, 1, 2, kSample8), BLEND(LightenThroughMask8, 1, 3, 0),
      BLEND(LightenValueThroughMask8, 1, 2, kSample8), BLEND(MultiplyThroughMask8, 1, 3, 0),
      BLEND(MultiplyInPlace8, 1, 2, 0), BLEND(ScreenValueThroughMask8, 1, 2, kSample8),
      BLEND(ScreenPlanes8, 1, 2, 0), BLEND(MaxPlanes8, 1, 2, 0), BLEND(MinPlanes8, 1, 2, 0),
      BLEND(CopyWhereMaskHigh8, 1, 3, 0), BLEND(FillWhereMaskHigh8, 1, 2, kWord),
      BLEND(OverlayThroughMask8, 1, 3, 0), BLEND(OverlayValueThroughMask8, 1, 2, kSample8),
      BLEND(OverlayPlanes8, 1, 2, 0), BLEND(HardLightThroughMask8, 1, 3, 0),
      BLEND(HardLightValueThroughMask8, 1, 2, kSample8), BLEND(HardLightPlanes8, 1, 2, 0),
      BLEND(CombineCoverageOver8, 1, 2, 0), BLEND(EraseThroughMask8, 1, 2, 0),
      BLEND(MultiplyWithOpacity8, 1, 2, kSample8), BLEND(ScreenWithOpacity8, 1, 2, kSample8),
      BLEND(OverlayWithOpacity8, 1, 2, kSample8), BLEND(HardLightWithOpacity8, 1, 2, kSample8),
      BLEND(ColorBurn8, 1, 3, 0), BLEND(MixCoverageThroughMask8, 1, 3, 0),
      BLEND(MultiplyPlanes8, 1, 3, 0), BLEND(ComplementMultiply8, 1, 3, 0),
      BLEND(CombineCoverageUnder8, 1, 2, 0), BLEND(MultiplyWithInversions8, 1, 3, kFlags),
      BLEND(FillWhereMaskZero8, 1, 2, kSample8), BLEND(SoftMinimum8, 1, 3, 0),
      BLEND(CombineCoverageOver16, 2, 2, 0), BLEND(EraseThroughMask16, 2, 2, 0),
      BLEND(ScalePlane16, 2, 1, kSample16), BLEND(MultiplyInPlace16, 2, 2, 0),
      BLEND(MultiplyWithInversions16, 2, 3, kFlags), BLEND(CombineCoverageUnder16, 2, 2, 0),
      BLEND(DividePlanes16, 2, 3, 0), BLEND(ColorBurn16, 2, 3, 0), BLEND(MultiplyPlanes16, 2, 3, 0),
      BLEND(ComplementMultiply16, 2, 3, 0), BLEND(FillWhereMaskZero16, 2, 2, kWord),
      BLEND(SoftMinimum16, 2, 3, 0), BLEND(BlendThroughMask16, 2, 3, 0),
      BLEND(MultiplyThroughMask16, 2, 3, 0), FLOAT(DifferenceFloat), FLOAT(LightenFloat),
      FLOAT(DarkenFloat), FLOAT(AddFloat), MinPlanesFloatCase(), FLOAT(OverlayFloat),
      // 'pntg'
      PAINT(PaintColor8, 1, 1, Color), PAINT(LightenColor8, 1, 1, Color),
      PAINT(FillAboveThreshold8, 1, 1, Threshold), PAINT(RaiseAboveThreshold8, 1, 1, Threshold),
      PAINT(PaintColorOpacity8, 1, 1, Color), PAINT(PaintSourceOpacity8, 1, 1, Source),
      PAINT(PaintSource8, 1, 1, Source), PAINT(FadePlanes8, 1, 0, Fade),
      PAINT(FillAboveThreshold8Planes3, 1, 3, Threshold), PAINT(FillAboveThreshold8Planes4, 1, 4, Threshold),
      PAINT(PaintColor8Planes3, 1, 3, Color), PAINT(PaintColor8Planes4, 1, 4, Color),
      PAINT(PaintColorOpacity8Planes3, 1, 3, Color), PAINT(PaintColorOpacity8Planes4, 1, 4, Color),
      PAINT(PaintSource8Planes3, 1, 3, Source), PAINT(PaintSource8Planes4, 1, 4, Source),
      PAINT(PaintSourceOpacity8Planes3, 1, 3, Source), PAINT(PaintSourceOpacity8Planes4, 1, 4, Source),
      PAINT(AccumulateCoverage8, 1, 1, Coverage), PAINT(PaintColor16, 2, 1, Color),
      PAINT(PaintColor16Planes3, 2, 3, Color), PAINT(PaintColor16Planes4, 2, 4, Color),
      PAINT(FillAboveThreshold16, 2, 1, Threshold), PAINT(FillAboveThreshold16Planes3, 2, 3, Threshold),
      PAINT(FillAboveThreshold16Planes4, 2, 4, Threshold), PAINT(PaintColorOpacity16, 2, 1, Color),
      PAINT(PaintColorOpacity16Planes3, 2, 3, Color), PAINT(PaintColorOpacity16Planes4, 2, 4, Color),
      PAINT(AccumulateCoverage16, 2, 1, Coverage), PAINT(LightenColor16, 2, 1, Color),
      PAINT(PaintSource16, 2, 1, Source), PAINT(PaintSource16Planes3, 2, 3, Source),
      PAINT(PaintSource16Planes4, 2, 4, Source), PAINT(PaintSourceOpacity16, 2, 1, Source),
      PAINT(PaintSourceOpacity16Planes3, 2, 3, Source), PAINT(PaintSourceOpacity16Planes4, 2, 4, Source),
      PAINT(FadePlanes16, 2, 0, Fade),
      // 'filt'
      WINDOW(uint8_t, LocalDeviation8, 1, false, 0), ColumnCase<uint8_t, kConvolveColumns8, ref::ConvolveColumns8>(),
      WINDOW(uint8_t, BoxMean8, 5, false, 5), WINDOW(uint8_t, BoxMeanVertical8, 8, true, 9),
      ColumnCase<uint16_t, kConvolveColumns16, ref::ConvolveColumns16>(), WINDOW(uint16_t, BoxMean16, 5, false, 5),
      RangeWeightedCase(), DistanceCase<kBlockDistance128, ref::BlockDistance128, false>(),
      DistanceCase<kMaskedBlockDistance128, ref::MaskedBlockDistance128, true>(),
      HandsBackPart(RowConvolutionCase<kConvolveRowFloat8, 8>()), HandsBackPart(RowConvolutionCase<kConvolveRowFloat12, 12>()),
      HandsBackPart(RowConvolutionCase<kConvolveRowFloat16, 16>()), HandsBackPart(RowConvolutionCase<kConvolveRowFloat20, 20>()),
      TransposeCase(), MatchCase(), ReprojectCase<uint8_t, kReprojectRows8, ref::ReprojectRows8>(),
      ReprojectCase<uint16_t, kReprojectRows16, ref::ReprojectRows16>(),
      ReprojectCase<float, kReprojectRowsFloat, ref::ReprojectRowsFloat>(),
      // 'rsmp'
      AverageRowRunsCase(), PassCase<uint8_t, kFilterHorizontal8, ref::FilterHorizontal8, false>(),
      PassCase<uint8_t, kFilterVertical8, ref::FilterVertical8, true>(), RescaleRowsCase(),
      PassCase<uint16_t, kFilterHorizontal16, ref::FilterHorizontal16, false>(), SamplePointsCase<kSamplePoints1D8, false>(),
      SamplePointsCase<kSamplePoints2D8, true>(), BoxReduceCase(),
      Reordered(PassCase<float, kFilterHorizontalFloat, ref::FilterHorizontalFloat, false>(), 1),
      PassCase<float, kFilterVerticalFloat, ref::FilterVerticalFloat, true>(),
      // 'path'
      FillArrayCase(),
      // 'conv'
      RescaleRangeCase(), Convert16To8Planes3Case(), Convert16To8Case(), Convert8To16Case(), ConvertFloatCase(),
      // 'memo'
      SteppedCopy<uint8_t, kCopySteppedBytes, ref::CopySteppedBytes>(),
      SteppedCopy<uint16_t, kCopySteppedWords, ref::CopySteppedWords>(), CopyRectCase(),
      FILL_RUN_CASE(FillBytes, uint8_t, uint8_t(0x5A)), FILL_RECT_CASE(FillByteRect, uint8_t, uint8_t(0x5A)),
      AllBytesEqualCase(), UNIFORM_CASE(AllBytesEqualRect, uint8_t, , uint8_t(0x34)),
      FILL_RUN_CASE(FillWords, uint16_t, uint16_t(0x1234)),
      FILL_RECT_CASE(FillWordRect, uint16_t, uint16_t(0x1234)), UNIFORM_CASE(UniformValue16, uint16_t),
      UNIFORM_CASE(AllWordsEqualRect, uint16_t, , uint16_t(0x1234)),
      FILL_RUN_CASE(FillDwords, uint32_t, 0x12345678u), DifferingBoundsCase(),
      UNIFORM_CASE(UniformValue32, uint32_t, , nullptr),
      FILL_RECT_CASE(FillDwordRect, uint32_t, 0x12345678u),
      // 'sele'
      ClassifyCase<uint8_t, kClassifyMask8, ref::ClassifyMask8>(),
      ClassifyCase<uint16_t, kClassifyMask16, ref::ClassifyMask16>(),
      PropagateCase<uint8_t, kPropagateLabels8, ref::PropagateLabels8>(),
      PropagateCase<uint16_t, kPropagateLabels16, ref::PropagateLabels16>(), DilateCase(),
  };
  return cases;
}

}  // namespace

std::span<const SlotCase> SlotCases() { return Cases(); }

}  // namespace fennick::tools
