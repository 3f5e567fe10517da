#include "paint_cases.h"

#include <emmintrin.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "paint/paint_routines.h"
#include "reference/paint_reference.h"
#include "support/started_host.h"
#include "frame/frame_slots.h"

namespace fennick::test {
namespace {

// The case of a catalogue slot, its routine and its oracle (both of the slot's signature).
template <class Signature>
PaintCase Case(HostSlot<Signature> slot, std::type_identity_t<Signature>* routine,
               std::type_identity_t<Signature>* oracle, int size, int destinations, Kind kind, int noiseBytes,
               bool opacity, Gate gate = Gate::SSE2) {
  const Routine address = reinterpret_cast<Routine>(routine);
  return {slot.name, slot.slot, address, Bind(routine), Bind(oracle), size, destinations, kind, noiseBytes, opacity,
          gate};
}

// PAINT_CASE(Name, ...): slot kName, routine sse2::Name, oracle ref::Name.
#define PAINT_CASE(name, size, destinations, kind, noiseBytes, opacity) \
  Case(k##name, &sse2::name, &ref::name, size, destinations, Kind::kind, noiseBytes, opacity)

// In the store order of the 'pntg' rows, which the registration test holds the rows to.
const std::vector<PaintCase>& AllCases() {
  static const std::vector<PaintCase> cases = {
      PAINT_CASE(PaintColorOpacity8, 1, 1, Color, 2, true),
      PAINT_CASE(PaintColorOpacity8Planes3, 1, 3, Color, 2, true),
      PAINT_CASE(PaintColorOpacity8Planes4, 1, 4, Color, 2, true),
      PAINT_CASE(PaintColorOpacity16, 2, 1, Color, 0, true),
      PAINT_CASE(PaintColorOpacity16Planes3, 2, 3, Color, 0, true),
      PAINT_CASE(PaintColorOpacity16Planes4, 2, 4, Color, 0, true),
      PAINT_CASE(PaintColor8, 1, 1, Color, 1, false),
      PAINT_CASE(PaintColor8Planes3, 1, 3, Color, 1, false),
      PAINT_CASE(PaintColor8Planes4, 1, 4, Color, 1, false),
      PAINT_CASE(PaintColor16, 2, 1, Color, 0, false),
      PAINT_CASE(PaintColor16Planes3, 2, 3, Color, 0, false),
      PAINT_CASE(PaintColor16Planes4, 2, 4, Color, 0, false),
      PAINT_CASE(LightenColor8, 1, 1, Color, 1, false),
      PAINT_CASE(LightenColor16, 2, 1, Color, 0, false),
      PAINT_CASE(FillAboveThreshold8, 1, 1, Threshold, 0, false),
      PAINT_CASE(FillAboveThreshold8Planes3, 1, 3, Threshold, 0, false),
      PAINT_CASE(FillAboveThreshold8Planes4, 1, 4, Threshold, 0, false),
      PAINT_CASE(FillAboveThreshold16, 2, 1, Threshold, 0, false),
      PAINT_CASE(FillAboveThreshold16Planes3, 2, 3, Threshold, 0, false),
      PAINT_CASE(FillAboveThreshold16Planes4, 2, 4, Threshold, 0, false),
      PAINT_CASE(PaintSource8, 1, 1, Source, 1, false),
      PAINT_CASE(PaintSource8Planes3, 1, 3, Source, 1, false),
      PAINT_CASE(PaintSource8Planes4, 1, 4, Source, 1, false),
      PAINT_CASE(PaintSource16, 2, 1, Source, 0, false),
      PAINT_CASE(PaintSource16Planes3, 2, 3, Source, 0, false),
      PAINT_CASE(PaintSource16Planes4, 2, 4, Source, 0, false),
      PAINT_CASE(PaintSourceOpacity8, 1, 1, Source, 2, true),
      PAINT_CASE(PaintSourceOpacity8Planes3, 1, 3, Source, 2, true),
      PAINT_CASE(PaintSourceOpacity8Planes4, 1, 4, Source, 2, true),
      PAINT_CASE(PaintSourceOpacity16, 2, 1, Source, 0, true),
      PAINT_CASE(PaintSourceOpacity16Planes3, 2, 3, Source, 0, true),
      PAINT_CASE(PaintSourceOpacity16Planes4, 2, 4, Source, 0, true),
      PAINT_CASE(FadePlanes8, 1, 3, Fade, 1, true),
      PAINT_CASE(AccumulateCoverage8, 1, 1, Coverage, 1, false),
      PAINT_CASE(RaiseAboveThreshold8, 1, 1, Threshold, 0, false),
      PAINT_CASE(FadePlanes16, 2, 3, Fade, 0, true),
      PAINT_CASE(AccumulateCoverage16, 2, 1, Coverage, 0, false),
  };
  return cases;
}

constexpr uint8_t kSpecial8[] = {0, 1, 127, 128, 254, 255};
constexpr uint16_t kSpecial16[] = {0, 1, 16383, 16384, 16385, 32767, 32768};
constexpr int32_t kFadeOpacities[] = {-1, 0, 1, 2, 128, 253, 254, 255, 256};

// A sample of the depth's range, a quarter of them at the edges of the arithmetic.
uint32_t PickSample(int elementSize, std::mt19937& random) {
  const bool special = random() % 4 == 0;
  if (elementSize == 1) return special ? kSpecial8[random() % std::size(kSpecial8)] : random() % 256;
  return special ? kSpecial16[random() % std::size(kSpecial16)] : random() % 32769;
}

void FillSamples(TestPlane& plane, std::mt19937& random) {
  plane.FillRandom(random);
  for (int32_t r = 0; r < plane.Rows(); ++r)
    for (int32_t c = 0; c < plane.Columns(); ++c) {
      const uint32_t v = PickSample(plane.ElementSize(), random);
      std::memcpy(plane.Row<uint8_t>(r) + int64_t(c) * plane.ElementSize(), &v, size_t(plane.ElementSize()));
    }
}

int32_t SetPlanesFor(const PaintCase& paint) {
  switch (paint.kind) {
    case Kind::Source:
      return paint.destinations + 1;
    case Kind::Fade:
      return 2 * paint.destinations;
    case Kind::Coverage:
      return 2;
    default:
      return 1;
  }
}

constexpr int32_t kRow = 1, kCol = 5;  // where calls start in the plane set

}  // namespace

std::span<const PaintCase> PaintCases() { return AllCases(); }

// The AVX2 form of a slot: its routine beside the oracle, with the rest of its slot's case.
template <class Signature>
static PaintCase Avx2Case(HostSlot<Signature> slot, std::type_identity_t<Signature>* routine,
                          std::type_identity_t<Signature>* oracle) {
  PaintCase paint = FindPaintCase(slot.name);
  paint.address = reinterpret_cast<Routine>(routine);
  paint.routine = Bind(routine);
  paint.oracle = Bind(oracle);
  paint.gate = Gate::FastAVX2;
  return paint;
}
#define AVX2_PAINT_CASE(name) Avx2Case(k##name, &avx2::name, &ref::name)

std::span<const PaintCase> Avx2PaintCases() {
  static const std::vector<PaintCase> cases = {
      AVX2_PAINT_CASE(LightenColor16),
      AVX2_PAINT_CASE(FadePlanes16),
      AVX2_PAINT_CASE(LightenColor8),
      AVX2_PAINT_CASE(RaiseAboveThreshold8),
      AVX2_PAINT_CASE(FadePlanes8),
      AVX2_PAINT_CASE(AccumulateCoverage8),
      AVX2_PAINT_CASE(AccumulateCoverage16),
      AVX2_PAINT_CASE(PaintColorOpacity8),
      AVX2_PAINT_CASE(PaintColorOpacity8Planes3),
      AVX2_PAINT_CASE(PaintColorOpacity8Planes4),
      AVX2_PAINT_CASE(PaintColorOpacity16),
      AVX2_PAINT_CASE(PaintColorOpacity16Planes3),
      AVX2_PAINT_CASE(PaintColorOpacity16Planes4),
      AVX2_PAINT_CASE(PaintColor8),
      AVX2_PAINT_CASE(PaintColor8Planes3),
      AVX2_PAINT_CASE(PaintColor8Planes4),
      AVX2_PAINT_CASE(PaintColor16),
      AVX2_PAINT_CASE(PaintColor16Planes3),
      AVX2_PAINT_CASE(PaintColor16Planes4),
      AVX2_PAINT_CASE(FillAboveThreshold8),
      AVX2_PAINT_CASE(FillAboveThreshold8Planes3),
      AVX2_PAINT_CASE(FillAboveThreshold8Planes4),
      AVX2_PAINT_CASE(FillAboveThreshold16),
      AVX2_PAINT_CASE(FillAboveThreshold16Planes3),
      AVX2_PAINT_CASE(FillAboveThreshold16Planes4),
      AVX2_PAINT_CASE(PaintSource8),
      AVX2_PAINT_CASE(PaintSource8Planes3),
      AVX2_PAINT_CASE(PaintSource8Planes4),
      AVX2_PAINT_CASE(PaintSource16),
      AVX2_PAINT_CASE(PaintSource16Planes3),
      AVX2_PAINT_CASE(PaintSource16Planes4),
      AVX2_PAINT_CASE(PaintSourceOpacity8),
      AVX2_PAINT_CASE(PaintSourceOpacity8Planes3),
      AVX2_PAINT_CASE(PaintSourceOpacity8Planes4),
      AVX2_PAINT_CASE(PaintSourceOpacity16),
      AVX2_PAINT_CASE(PaintSourceOpacity16Planes3),
      AVX2_PAINT_CASE(PaintSourceOpacity16Planes4),
  };
  return cases;
}

const PaintCase& FindPaintCase(const char* name) {
  for (const PaintCase& c : AllCases())
    if (std::strcmp(c.name, name) == 0) return c;
  throw std::invalid_argument(std::string("no paint case ") + name);
}

uint8_t ScopedNoiseTable::PositionByte(uint32_t i) { return uint8_t((i * 2654435761u) >> 16 ^ i ^ (i >> 8)); }

void ScopedNoiseTable::FillPositions(uint8_t* start, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) start[i] = PositionByte(i);
}

ScopedNoiseTable::ScopedNoiseTable(const uint8_t* start, uint32_t period, uint32_t slack) : start_(start) {
  StartedHost();
  CallLive(kRecordNoiseTable, start, period + slack, period);
  ref::UseNoiseTable(start, period);
}

ScopedNoiseTable::ScopedNoiseTable(uint32_t period, uint32_t slack) : owned_(size_t(period) + slack) {
  StartedHost();
  start_ = owned_.data();
  FillPositions(owned_.data(), period + slack);
  CallLive(kRecordNoiseTable, start_, period + slack, period);
  ref::UseNoiseTable(start_, period);
}

ScopedNoiseTable::~ScopedNoiseTable() {
  host::SubstituteHost& host = StartedHost();
  host.RegisterNoiseTable();
  ref::UseNoiseTable(host.NoiseTable(), host::SubstituteHost::kNoisePeriod);
}

PaintScene::PaintScene(const PaintCase& paint, const SweepCase& c, std::mt19937& random)
    : paint_(paint),
      setPlanes_(SetPlanesFor(paint)),
      rowsPerPlane_(c.rows + 2),
      set_(paint.elementSize, setPlanes_ * rowsPerPlane_, kCol + c.columns + 3, c.gapBytes, c.Alignment(1),
           c.negativeStride) {
  FillSamples(set_, random);
  const int destinationPlanes = paint.kind == Kind::Fade ? 0 : paint.destinations;
  for (int k = 0; k < destinationPlanes; ++k) {
    destinations_.emplace_back(c, k == 0 ? 0 : k + 1);
    FillSamples(destinations_.back(), random);
  }
  // the record: base, row stride, plane stride; the other bytes are random
  for (uint8_t& b : record_) b = uint8_t(random());
  uint8_t* base = SetRow(0, -kRow);
  const int32_t rowStride = set_.Stride();
  const uint32_t planeStride = uint32_t(rowsPerPlane_) * uint32_t(rowStride < 0 ? -rowStride : rowStride);
  std::memcpy(record_ + kPlaneSetBaseOffset, &base, 8);
  std::memcpy(record_ + kPlaneSetRowStrideOffset, &rowStride, 4);
  std::memcpy(record_ + kPlaneSetPlaneStrideOffset, &planeStride, 4);

  PaintArgs& a = args_;
  a.row = kRow;
  a.col = kCol;
  a.rows = c.rows;
  a.width = c.columns;
  a.planeSet = reinterpret_cast<const PlaneSetRecord*>(record_);
  for (int k = 0; k < destinationPlanes; ++k) {
    a.destinations[k] = destinations_[size_t(k)].First();
    a.values[k] = int32_t(PickSample(paint.elementSize, random));
  }
  if (destinationPlanes > 0) a.stride = destinations_[0].Stride();
  a.maskPlane = setPlanes_ - 1;
  a.sourcePlane = 0;
  if (paint.elementSize == 1) {
    a.opacity = uint16_t(random() % 3 == 0 ? kSpecial8[random() % std::size(kSpecial8)] | (random() & 0xFF00)
                                           : random());
    a.threshold = PickSample(1, random);
  } else {
    a.opacity = uint16_t(PickSample(2, random));
    a.threshold = random() % 2 == 0 ? PickSample(2, random) : random() & 0xFFFF;
  }
  if (paint.kind == Kind::Fade) {
    a.destinationPlane = paint.destinations;
    a.planeCount = paint.destinations - int32_t(random() % 2);
    a.opacity = uint16_t(random() % 2 == 0 ? kFadeOpacities[random() % std::size(kFadeOpacities)] : random() % 255);
  }
}

const void* PaintScene::WrittenAddress(int k) {
  if (paint_.kind == Kind::Fade) return SetRow(args_.destinationPlane, 0) + kCol * paint_.elementSize;
  return args_.destinations[k];
}

uint8_t* PaintScene::SetRow(int32_t plane, int32_t y) {
  const int32_t inSet = set_.Stride() < 0 ? setPlanes_ - 1 - plane : plane;
  return set_.Row<uint8_t>(inSet * rowsPerPlane_ + kRow + y);
}

std::vector<std::vector<uint8_t>> PaintScene::Snapshot() const {
  std::vector<std::vector<uint8_t>> bytes;
  bytes.emplace_back(set_.Bytes(), set_.Bytes() + set_.Size());
  for (const TestPlane& d : destinations_) bytes.emplace_back(d.Bytes(), d.Bytes() + d.Size());
  return bytes;
}

void PaintScene::Restore(const std::vector<std::vector<uint8_t>>& bytes) {
  std::memcpy(set_.Bytes(), bytes[0].data(), set_.Size());
  for (size_t k = 0; k < destinations_.size(); ++k)
    std::memcpy(destinations_[k].Bytes(), bytes[k + 1].data(), destinations_[k].Size());
}

bool PaintScene::RoutineMatchesOracle(const SweepCase& c) {
  const std::vector<std::vector<uint8_t>> original = Snapshot();
  paint_.routine(args_);
  _mm_sfence();
  std::vector<std::vector<uint8_t>> result = Snapshot();
  Restore(original);
  paint_.oracle(args_);
  if (paint_.kind == Kind::Coverage && paint_.elementSize == 2) {
    // the single-precision share of the vector body may exceed the integer quotient by one
    for (int32_t y = 0; y < args_.rows; ++y)
      for (int32_t x = 0; x < args_.width; ++x) {
        const size_t at = size_t(SetRow(args_.sourcePlane, y) + 2 * (kCol + x) - set_.Bytes());
        uint16_t got, expected;
        std::memcpy(&got, &result[0][at], 2);
        std::memcpy(&expected, set_.Bytes() + at, 2);
        if (got == expected + 1) std::memcpy(&result[0][at], &expected, 2);
      }
  }
  const auto compare = [&](const std::vector<uint8_t>& got, const TestPlane& expected, const char* what) {
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != expected.Bytes()[i]) {
        ADD_FAILURE() << paint_.name << ": " << what << " differs at " << expected.Locate(i) << ": got "
                      << int(got[i]) << ", expected " << int(expected.Bytes()[i]) << "; " << c.Describe();
        return false;
      }
    return true;
  };
  if (!compare(result[0], set_, "plane set")) return false;
  for (size_t k = 0; k < destinations_.size(); ++k)
    if (!compare(result[k + 1], destinations_[k], "destination")) return false;
  return true;
}

}  // namespace fennick::test
