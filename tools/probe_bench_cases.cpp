// The calls fennick-probe --bench times: per slot, buffers of the kind a host
// passes (whole planes of the chosen size, uniform areas for the uniformity
// tests, values inside each routine's range) and the same arguments for the
// plug-in's routine and for its oracle.
#include <algorithm>
#include <vector>

#include "fennick/fennick.h"
#include "host/substitute_host.h"
#include "tools/probe_bench.h"
#include "blend/blend_invoke.h"
#include "paint/paint_invoke.h"
#include "reference/paint_reference.h"
#include "reference/blend_ii_reference.h"
#include "reference/blend_reference.h"
#include "reference/convert_reference.h"
#include "reference/memory_reference.h"
#include "reference/select_reference.h"

namespace fennick::tools {
namespace {

constexpr uint32_t kBlnd = FourCharCode("blnd");
constexpr uint32_t kMemo = FourCharCode("memo");
constexpr uint32_t kPntg = FourCharCode("pntg");
constexpr uint32_t kConv = FourCharCode("conv");
constexpr uint32_t kSele = FourCharCode("sele");

// The plug-in's routine of a slot, typed by the public header.
template <class Function>
Function* Live(fennick::Routine live) {
  return reinterpret_cast<Function*>(live);
}

void RandomBytes(uint8_t* p, size_t n, std::mt19937& random) {
  for (size_t i = 0; i < n; ++i) p[i] = uint8_t(random());
}
void RandomSamples16(uint16_t* p, size_t n, std::mt19937& random) {
  for (size_t i = 0; i < n; ++i) p[i] = uint16_t(random() % 32769);
}
void RandomUnitFloats(float* p, size_t n, std::mt19937& random) {
  for (size_t i = 0; i < n; ++i) p[i] = float(random() % 100000) / 99999.0f;
}

size_t Area(const BenchArea& a) { return size_t(a.width) * size_t(a.height); }

// --- 'blnd' -------------------------------------------------------------------

// Planes of width x height samples in the order of the routine's address
// arguments (16-bit samples 0..32768), and one scalar parameter, through the
// tests' uniform adapters.
template <class Ours, auto& Oracle>
SlotCase BlendCase(int32_t slot, int elementSize, int planes, uint32_t parameter) {
  return {kBlnd, slot,
          [elementSize, planes](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            for (int k = 0; k < planes; ++k) {
              uint8_t* p = ws.Add(Area(a) * elementSize);
              if (elementSize == 1)
                RandomBytes(p, Area(a), random);
              else
                RandomSamples16(reinterpret_cast<uint16_t*>(p), Area(a), random);
            }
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
template <class Ours, auto& Oracle>
SlotCase FloatCase(int32_t slot) {
  return {kBlnd, slot,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            for (int k = 0; k < 3; ++k) RandomUnitFloats(ws.Add<float>(Area(a)), Area(a), random);
            auto* record = ws.Add<FennickFloatBlendRecord>(1);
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
            live ? Live<Ours>(live)(reinterpret_cast<const FennickFloatBlendRecord*>(record))
                 : Oracle(reinterpret_cast<const ref::FloatBlendRecord*>(record));
          }};
}

SlotCase MinPlanesFloatCase() {
  return {kBlnd, 291,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            for (int k = 0; k < 2; ++k) RandomUnitFloats(ws.Add<float>(Area(a)), Area(a), random);
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            auto* s = reinterpret_cast<const float*>(ws.Block(0).data());
            auto* d = reinterpret_cast<float*>(ws.Block(1).data());
            live ? Live<FennickMinPlanesFloat>(live)(s, d, a.height, a.width, 4 * a.width, 4 * a.width)
                 : ref::MinPlanesFloat(s, d, a.height, a.width, 4 * a.width, 4 * a.width);
          }};
}

constexpr uint32_t kSample8 = 200, kSample16 = 30000, kWord = 0xA55A, kFlags = 0x010001;
#define BLEND(slot, routine, size, planes, parameter) BlendCase<Fennick##routine, ref::routine>(slot, size, planes, parameter)
#define FLOAT(slot, routine) FloatCase<Fennick##routine, ref::routine>(slot)

// --- 'pntg' -------------------------------------------------------------------

enum class PaintKind { Color, Source, Threshold, Fade, Coverage };

// A plane set of eight planes (mask 0, sources or share 1.., fading
// destinations 4..6) and up to four destination planes of their own, through
// the tests' uniform adapters; the oracles dither from the host's noise table.
template <auto& Ours, auto& Oracle>
SlotCase PaintCase(int32_t slot, int elementSize, int destinations, PaintKind kind) {
  constexpr int kPlanes = 8;
  return {kPntg, slot,
          [elementSize, destinations](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            uint8_t* set = ws.Add(kPlanes * Area(a) * elementSize);
            if (elementSize == 1)
              RandomBytes(set, kPlanes * Area(a), random);
            else
              RandomSamples16(reinterpret_cast<uint16_t*>(set), kPlanes * Area(a), random);
            uint8_t* record = ws.Add(32);
            const int32_t rowStride = a.width * elementSize;
            const uint32_t planeStride = uint32_t(Area(a) * elementSize);
            std::memcpy(record, &set, sizeof set);
            std::memcpy(record + 16, &rowStride, 4);
            std::memcpy(record + 24, &planeStride, 4);
            for (int k = 0; k < destinations; ++k) {
              uint8_t* d = ws.Add(Area(a) * elementSize);
              if (elementSize == 1)
                RandomBytes(d, Area(a), random);
              else
                RandomSamples16(reinterpret_cast<uint16_t*>(d), Area(a), random);
            }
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
            if (live) return test::Bind(reinterpret_cast<decltype(&Ours)>(live))(args);
            const auto noise = host::LastNoiseRegistration();
            ref::UseNoiseTable(noise->start, noise->period);
            test::Bind(&Oracle)(args);
          }};
}

#define PAINT(slot, routine, size, destinations, kind) \
  PaintCase<::fennick::routine, ref::routine>(slot, size, destinations, PaintKind::kind)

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

#define FILL_RUN_CASE(slot, routine, T, value)                                                              \
  SlotCase {                                                                                                \
    kMemo, slot, [](Workspace& ws, const BenchArea& a, std::mt19937&) { ws.Add<T>(Area(a)); },              \
        [](Workspace& ws, const BenchArea& a, Routine live) {                                               \
          auto* d = reinterpret_cast<T*>(ws.Block(0).data());                                               \
          live ? Live<Fennick##routine>(live)(d, int32_t(Area(a)), value) : ref::routine(d, int32_t(Area(a)), value); \
        }                                                                                                   \
  }
#define FILL_RECT_CASE(slot, routine, T, value)                                                                       \
  SlotCase {                                                                                                          \
    kMemo, slot, [](Workspace& ws, const BenchArea& a, std::mt19937&) { ws.Add<T>(size_t(a.height) * (a.width + 16)); }, \
        [](Workspace& ws, const BenchArea& a, Routine live) {                                                         \
          auto* d = reinterpret_cast<T*>(ws.Block(0).data());                                                         \
          live ? Live<Fennick##routine>(live)(d, a.height, a.width, RectStride<T>(a), value)                                   \
               : ref::routine(d, a.height, a.width, RectStride<T>(a), value);                                         \
        }                                                                                                             \
  }
#define UNIFORM_CASE(slot, routine, T, ...)                                                                      \
  SlotCase {                                                                                                     \
    kMemo, slot, UniformRect<T>, [](Workspace& ws, const BenchArea& a, Routine live) {                            \
      auto* s = reinterpret_cast<T*>(ws.Block(0).data());                                                        \
      ws.result = live ? uint64_t(Live<Fennick##routine>(live)(s, a.height, a.width, RectStride<T>(a) __VA_ARGS__))        \
                       : uint64_t(ref::routine(s, a.height, a.width, RectStride<T>(a) __VA_ARGS__));              \
    }                                                                                                            \
  }

template <class T, class Ours, auto& Oracle>
SlotCase SteppedCopy(int32_t slot) {
  // A mirror image: each row is copied in reverse order.
  return {kMemo, slot,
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
  return {kMemo, 1,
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
  return {kMemo, 17, UniformRect<uint8_t>, [](Workspace& ws, const BenchArea& a, Routine live) {
            const int32_t count = int32_t(Area(a));
            ws.result = live ? Live<FennickAllBytesEqual>(live)(ws.Block(0).data(), count, 0x34)
                             : ref::AllBytesEqual(ws.Block(0).data(), count, 0x34);
          }};
}

SlotCase DifferingBoundsCase() {
  return {kMemo, 36,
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
  return {kConv, 18,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            RandomBytes(ws.Add(Area(a)), Area(a), random);
            ws.Add<uint16_t>(Area(a));
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            auto* d = reinterpret_cast<uint16_t*>(ws.Block(1).data());
            live ? Live<FennickConvert8To16>(live)(ws.Block(0).data(), d, a.height, a.width, a.width, 2 * a.width)
                 : ref::Convert8To16(ws.Block(0).data(), d, a.height, a.width, a.width, 2 * a.width);
          }};
}

SlotCase RescaleRangeCase() {
  return {kConv, 19,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            RandomSamples16(ws.Add<uint16_t>(Area(a)), Area(a), random);
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            auto* p = reinterpret_cast<uint16_t*>(ws.Block(0).data());
            live ? Live<FennickRescaleRange16>(live)(p, 32768, 65535, a.height, a.width, 2 * a.width)
                 : ref::RescaleRange16(p, 32768, 65535, a.height, a.width, 2 * a.width);
          }};
}

SlotCase ConvertFloatCase() {
  return {kConv, 58,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            RandomUnitFloats(ws.Add<float>(Area(a)), Area(a), random);
            ws.Add(Area(a));
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            auto* s = reinterpret_cast<const float*>(ws.Block(0).data());
            live ? Live<FennickConvertFloatTo8>(live)(s, ws.Block(1).data(), a.height, a.width, 4 * a.width, a.width, 0)
                 : ref::ConvertFloatTo8(s, ws.Block(1).data(), a.height, a.width, 4 * a.width, a.width);
          }};
}

// Dithered, from the noise table the host registered (the probe registers the
// substitute host's before timing).
SlotCase Convert16To8Case() {
  return {kConv, 17,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            RandomSamples16(ws.Add<uint16_t>(Area(a)), Area(a), random);
            ws.Add(Area(a));
          },
          [](Workspace& ws, const BenchArea& a, Routine live) {
            auto* s = reinterpret_cast<const uint16_t*>(ws.Block(0).data());
            if (live) return Live<FennickConvert16To8>(live)(s, ws.Block(1).data(), a.height, a.width, 2 * a.width, a.width, 1);
            const auto noise = host::LastNoiseRegistration();
            ref::Convert16To8(s, ws.Block(1).data(), a.height, a.width, 2 * a.width, a.width, noise->start, noise->size,
                              noise->period);
          }};
}

SlotCase Convert16To8Planes3Case() {
  return {kConv, 16,
          [](Workspace& ws, const BenchArea& a, std::mt19937& random) {
            for (int k = 0; k < 3; ++k) RandomSamples16(ws.Add<uint16_t>(Area(a)), Area(a), random);
            for (int k = 0; k < 3; ++k) ws.Add(Area(a));
          },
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

template <class T, class Ours, auto& Oracle>
SlotCase ClassifyCase(int32_t slot) {
  return {kSele, slot,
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

template <class T, class Ours, auto& Oracle>
SlotCase PropagateCase(int32_t slot) {
  // Lines are adjacent columns, walked down the rows.
  return {kSele, slot,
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
  return {kSele, 26,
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
      BLEND(1, ScalePlane8, 1, 1, kSample8), BLEND(2, BlendThroughMask8, 1, 3, 0),
      BLEND(3, BlendValueThroughMask8, 1, 2, kSample8), BLEND(7, DarkenThroughMask8, 1, 3, 0),
      BLEND(8, DarkenValueThroughMask8, 1, 2, kSample8), BLEND(10, LightenThroughMask8, 1, 3, 0),
      BLEND(11, LightenValueThroughMask8, 1, 2, kSample8), BLEND(22, MultiplyThroughMask8, 1, 3, 0),
      BLEND(24, MultiplyInPlace8, 1, 2, 0), BLEND(26, ScreenValueThroughMask8, 1, 2, kSample8),
      BLEND(27, ScreenPlanes8, 1, 2, 0), BLEND(28, MaxPlanes8, 1, 2, 0), BLEND(29, MinPlanes8, 1, 2, 0),
      BLEND(30, CopyWhereMaskHigh8, 1, 3, 0), BLEND(31, FillWhereMaskHigh8, 1, 2, kWord),
      BLEND(47, OverlayThroughMask8, 1, 3, 0), BLEND(48, OverlayValueThroughMask8, 1, 2, kSample8),
      BLEND(49, OverlayPlanes8, 1, 2, 0), BLEND(50, HardLightThroughMask8, 1, 3, 0),
      BLEND(51, HardLightValueThroughMask8, 1, 2, kSample8), BLEND(52, HardLightPlanes8, 1, 2, 0),
      BLEND(53, CombineCoverageOver8, 1, 2, 0), BLEND(54, EraseThroughMask8, 1, 2, 0),
      BLEND(56, MultiplyWithOpacity8, 1, 2, kSample8), BLEND(57, ScreenWithOpacity8, 1, 2, kSample8),
      BLEND(58, OverlayWithOpacity8, 1, 2, kSample8), BLEND(59, HardLightWithOpacity8, 1, 2, kSample8),
      BLEND(66, ColorBurn8, 1, 3, 0), BLEND(72, MixCoverageThroughMask8, 1, 3, 0),
      BLEND(74, MultiplyPlanes8, 1, 3, 0), BLEND(75, ComplementMultiply8, 1, 3, 0),
      BLEND(96, CombineCoverageUnder8, 1, 2, 0), BLEND(97, MultiplyWithInversions8, 1, 3, kFlags),
      BLEND(106, FillWhereMaskZero8, 1, 2, kSample8), BLEND(115, SoftMinimum8, 1, 3, 0),
      BLEND(191, CombineCoverageOver16, 2, 2, 0), BLEND(192, EraseThroughMask16, 2, 2, 0),
      BLEND(193, ScalePlane16, 2, 1, kSample16), BLEND(194, MultiplyInPlace16, 2, 2, 0),
      BLEND(195, MultiplyWithInversions16, 2, 3, kFlags), BLEND(198, CombineCoverageUnder16, 2, 2, 0),
      BLEND(216, DividePlanes16, 2, 3, 0), BLEND(218, ColorBurn16, 2, 3, 0), BLEND(219, MultiplyPlanes16, 2, 3, 0),
      BLEND(221, ComplementMultiply16, 2, 3, 0), BLEND(222, FillWhereMaskZero16, 2, 2, kWord),
      BLEND(223, SoftMinimum16, 2, 3, 0), BLEND(235, BlendThroughMask16, 2, 3, 0),
      BLEND(261, MultiplyThroughMask16, 2, 3, 0), FLOAT(277, DifferenceFloat), FLOAT(278, LightenFloat),
      FLOAT(279, DarkenFloat), FLOAT(280, AddFloat), MinPlanesFloatCase(), FLOAT(322, OverlayFloat),
      // 'pntg'
      PAINT(4, PaintColor8, 1, 1, Color), PAINT(5, LightenColor8, 1, 1, Color),
      PAINT(7, FillAboveThreshold8, 1, 1, Threshold), PAINT(9, RaiseAboveThreshold8, 1, 1, Threshold),
      PAINT(10, PaintColorOpacity8, 1, 1, Color), PAINT(13, PaintSourceOpacity8, 1, 1, Source),
      PAINT(17, PaintSource8, 1, 1, Source), PAINT(18, FadePlanes8, 1, 0, Fade),
      PAINT(24, FillAboveThreshold8Planes3, 1, 3, Threshold), PAINT(25, FillAboveThreshold8Planes4, 1, 4, Threshold),
      PAINT(26, PaintColor8Planes3, 1, 3, Color), PAINT(27, PaintColor8Planes4, 1, 4, Color),
      PAINT(28, PaintColorOpacity8Planes3, 1, 3, Color), PAINT(29, PaintColorOpacity8Planes4, 1, 4, Color),
      PAINT(34, PaintSource8Planes3, 1, 3, Source), PAINT(35, PaintSource8Planes4, 1, 4, Source),
      PAINT(36, PaintSourceOpacity8Planes3, 1, 3, Source), PAINT(37, PaintSourceOpacity8Planes4, 1, 4, Source),
      PAINT(38, AccumulateCoverage8, 1, 1, Coverage), PAINT(55, PaintColor16, 2, 1, Color),
      PAINT(56, PaintColor16Planes3, 2, 3, Color), PAINT(57, PaintColor16Planes4, 2, 4, Color),
      PAINT(58, FillAboveThreshold16, 2, 1, Threshold), PAINT(59, FillAboveThreshold16Planes3, 2, 3, Threshold),
      PAINT(60, FillAboveThreshold16Planes4, 2, 4, Threshold), PAINT(61, PaintColorOpacity16, 2, 1, Color),
      PAINT(62, PaintColorOpacity16Planes3, 2, 3, Color), PAINT(63, PaintColorOpacity16Planes4, 2, 4, Color),
      PAINT(79, AccumulateCoverage16, 2, 1, Coverage), PAINT(81, LightenColor16, 2, 1, Color),
      PAINT(84, PaintSource16, 2, 1, Source), PAINT(85, PaintSource16Planes3, 2, 3, Source),
      PAINT(86, PaintSource16Planes4, 2, 4, Source), PAINT(87, PaintSourceOpacity16, 2, 1, Source),
      PAINT(88, PaintSourceOpacity16Planes3, 2, 3, Source), PAINT(89, PaintSourceOpacity16Planes4, 2, 4, Source),
      PAINT(92, FadePlanes16, 2, 0, Fade),
      // 'conv'
      RescaleRangeCase(), Convert16To8Planes3Case(), Convert16To8Case(), Convert8To16Case(), ConvertFloatCase(),
      // 'memo'
      SteppedCopy<uint8_t, FennickCopySteppedBytes, ref::CopySteppedBytes>(11),
      SteppedCopy<uint16_t, FennickCopySteppedWords, ref::CopySteppedWords>(67), CopyRectCase(),
      FILL_RUN_CASE(3, FillBytes, uint8_t, uint8_t(0x5A)), FILL_RECT_CASE(4, FillByteRect, uint8_t, uint8_t(0x5A)),
      AllBytesEqualCase(), UNIFORM_CASE(18, AllBytesEqualRect, uint8_t, , uint8_t(0x34)),
      FILL_RUN_CASE(65, FillWords, uint16_t, uint16_t(0x1234)),
      FILL_RECT_CASE(66, FillWordRect, uint16_t, uint16_t(0x1234)), UNIFORM_CASE(83, UniformValue16, uint16_t),
      UNIFORM_CASE(102, AllWordsEqualRect, uint16_t, , uint16_t(0x1234)),
      FILL_RUN_CASE(136, FillDwords, uint32_t, 0x12345678u), DifferingBoundsCase(),
      UNIFORM_CASE(135, UniformValue32, uint32_t, , nullptr),
      FILL_RECT_CASE(137, FillDwordRect, uint32_t, 0x12345678u),
      // 'sele'
      ClassifyCase<uint8_t, FennickClassifyMask8, ref::ClassifyMask8>(33),
      ClassifyCase<uint16_t, FennickClassifyMask16, ref::ClassifyMask16>(75),
      PropagateCase<uint8_t, FennickPropagateLabels8, ref::PropagateLabels8>(35),
      PropagateCase<uint16_t, FennickPropagateLabels16, ref::PropagateLabels16>(73), DilateCase(),
  };
  return cases;
}

}  // namespace

std::span<const SlotCase> SlotCases() { return Cases(); }

}  // namespace fennick::tools
