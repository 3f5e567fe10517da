// The resampling slots: filter passes with four-tap weights (the resampling
// tests' random phase tables), row rescaling onto the whole output row,
// sampling at listed positions (some outside the valid range) and the box
// reductions. Offsets, row indices and positions keep every tap inside the
// source planes, which carry the margins the passes read.
#include <random>

#include "reliability/typed_slot.h"
#include "resample/resample_routines.h"
#include "resample/resample_test_support.h"

namespace fennick::test {
namespace {

constexpr int16_t kTaps = 4;
constexpr int32_t kPhases = 4;
constexpr int32_t kMargin = 4;  // samples or rows beyond each end of the outputs' source

// Plane 2: offsets or row indices (one word each), plane 3: phases, plane 4: weights.
PlaneLayout Words32(int32_t count) { return {4, 1, count, 0, 0}; }
PlaneLayout PhaseBytes(int32_t count) { return {1, 1, count, 0, kPhases - 1}; }
PlaneLayout Weights(int32_t phases) { return {2, 1, kTaps * phases, 0, 0}; }

void PassTables(PlaneSet& set, std::mt19937& random, int32_t phases, bool rows) {
  const int32_t count = set[2].Columns();
  for (int32_t i = 0; i < count; ++i) set[2].At<uint32_t>(0, i) = uint32_t(rows ? i + kMargin : i);
  const std::vector<int16_t> weights = RandomWeights(random, kTaps, phases);
  std::memcpy(set[4].First(), weights.data(), weights.size() * 2);
}

void FloatSamples(TestPlane& plane, std::mt19937& random) {
  std::uniform_real_distribution<float> pick(0.0f, 1.0f);
  for (int32_t r = 0; r < plane.Rows(); ++r)
    for (int32_t c = 0; c < plane.Columns(); ++c) plane.At<float>(r, c) = pick(random);
}

template <class T, class F>
SlotCase Horizontal(const HostSlot<F>& slot, F* routine, int64_t hi) {
  const int size = int(sizeof(T));
  return Typed(slot, routine,
               {{size, kSlotRows, kSlotColumns + 2 * kMargin, 0, hi}, {size, kSlotRows, kSlotColumns, 0, 0},
                Words32(kSlotColumns), PhaseBytes(kSlotColumns), Weights(kPhases)},
               [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                 call(f, p[0]->At<T>(0, kMargin), p[1]->At<T>(0, 0), rows, columns, p[2]->At<int32_t>(0, 0),
                      p[3]->First(), p[0]->Stride(), p[1]->Stride(), kTaps, p[4]->At<int16_t>(0, 0));
               },
               [size](PlaneSet& set, std::mt19937& random) {
                 PassTables(set, random, kPhases, false);
                 if (size == 4) FloatSamples(set[0], random);
               });
}

template <class T, class F>
SlotCase Vertical(const HostSlot<F>& slot, F* routine, int64_t hi) {
  const int size = int(sizeof(T));
  return Typed(slot, routine,
               {{size, kSlotRows + 2 * kMargin, kSlotColumns, 0, hi}, {size, kSlotRows, kSlotColumns, 0, 0},
                Words32(kSlotRows), PhaseBytes(kSlotRows), Weights(kPhases)},
               [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                 call(f, p[0]->At<T>(0, 0), p[1]->At<T>(0, 0), rows, columns, p[2]->At<uint32_t>(0, 0),
                      p[3]->First(), p[0]->Stride(), p[1]->Stride(), kTaps, p[4]->At<int16_t>(0, 0));
               },
               [size](PlaneSet& set, std::mt19937& random) {
                 PassTables(set, random, kPhases, true);
                 if (size == 4) FloatSamples(set[0], random);
               });
}

constexpr int32_t kSourceWidth = 61;  // rescaled onto the whole output row

// 16.16 positions, mostly valid (with the bias of interpolation), some outside.
void Positions(TestPlane& plane, std::mt19937& random, uint32_t limit) {
  for (int32_t i = 0; i < plane.Columns(); ++i) {
    const uint32_t valid = 128 + uint32_t(random() % ((limit - 1) << 16));
    plane.At<uint32_t>(0, i) = random() % 8 == 0 ? uint32_t(random()) : valid;
  }
}

std::vector<SlotCase> ResamplingCases() {
  std::vector<SlotCase> c;
  c.push_back(Horizontal<uint8_t>(kFilterHorizontal8, &sse2::FilterHorizontal8, 255));
  c.push_back(Horizontal<uint16_t>(kFilterHorizontal16, &sse::FilterHorizontal16, 32768));
  c.push_back(ComputesInFloat(Horizontal<float>(kFilterHorizontalFloat, &sse41::FilterHorizontalFloat, 0)));
  c.push_back(Vertical<uint8_t>(kFilterVertical8, &sse2::FilterVertical8, 255));
  c.push_back(ComputesInFloat(Vertical<float>(kFilterVerticalFloat, &sse2::FilterVerticalFloat, 0)));
  // The source rows' margins: index -3 and up to W + 2 plus the taps.
  c.push_back(ComputesInFloat(Typed(kRescaleRows8, &sse::RescaleRows8,
                    {{1, kSlotRows, kSourceWidth + 2 * kMargin + 2}, {1, kSlotRows, kSlotColumns, 0, 0},
                     Words32(kSlotRows), Words32(kSlotRows), {2, 1, kTaps * 128, 0, 0}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->At<uint8_t>(0, kMargin), p[1]->At<uint8_t>(0, 0), rows, kSourceWidth, columns,
                           p[2]->At<int32_t>(0, 0), p[3]->At<int32_t>(0, 0), p[0]->Stride(), p[1]->Stride(),
                           uint8_t(0), kTaps, p[4]->At<int16_t>(0, 0));
                    },
                    [](PlaneSet& set, std::mt19937& random) {
                      for (int32_t r = 0; r < kSlotRows; ++r) {
                        set[2].At<int32_t>(0, r) = int32_t(random() % 2048) - 1024;  // start
                        set[3].At<int32_t>(0, r) = 256 * kSlotColumns - int32_t(random() % 4096);  // span
                      }
                      const std::vector<int16_t> weights = RandomWeights(random, kTaps, 128);
                      std::memcpy(set[4].First(), weights.data(), weights.size() * 2);
                    })));
  c.push_back(Typed(kSamplePoints1D8, &sse::SamplePoints1D8,
                    {Words32(kSlotRows * kSlotColumns), {1, kSlotRows, kSourceWidth}, {1, kSlotRows, kSlotColumns}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->At<uint32_t>(0, 0), p[1]->At<uint8_t>(0, 0), p[2]->At<uint8_t>(0, 0), rows,
                           columns, 1, p[1]->Stride(), 1, p[2]->Stride(), 1, 0u, uint32_t(kSourceWidth), uint16_t(1));
                    },
                    [](PlaneSet& set, std::mt19937& random) { Positions(set[0], random, kSourceWidth); }));
  c.push_back(Typed(kSamplePoints2D8, &sse::SamplePoints2D8,
                    {Words32(2 * kSlotRows * kSlotColumns), {1, 31, kSourceWidth}, {1, kSlotRows, kSlotColumns}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->At<uint32_t>(0, 0), p[1]->At<uint8_t>(0, 0), p[2]->At<uint8_t>(0, 0), rows,
                           columns, 1, 1, p[1]->Stride(), p[2]->Stride(), 1, 0u, uint32_t(kSourceWidth), 0u, 31u,
                           uint16_t(1));
                    },
                    [](PlaneSet& set, std::mt19937& random) {
                      for (int32_t i = 0; i < set[0].Columns(); ++i) {
                        const uint32_t limit = i % 2 == 0 ? kSourceWidth : 31;
                        set[0].At<uint32_t>(0, i) =
                            random() % 8 == 0 ? uint32_t(random()) : 128 + uint32_t(random() % ((limit - 1) << 16));
                      }
                    }));
  // runs of 1 to 3 source rows per output row
  c.push_back(Typed(kAverageRowRuns8, &sse2::AverageRowRuns8,
                    {{1, 3 * kSlotRows, kSlotColumns}, {1, kSlotRows, kSlotColumns}, {4, 1, kSlotRows, 1, 3}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->At<uint8_t>(0, 0), p[1]->At<uint8_t>(0, 0), rows, columns, p[2]->At<uint32_t>(0, 0),
                           p[0]->Stride(), p[1]->Stride());
                    }));
  // 2 x 3 boxes of pixels 2 bytes apart into outputs 3 bytes apart
  c.push_back(Typed(kBoxReduce8, &sse::BoxReduce8,
                    {{1, 3 * kSlotRows, 4 * kSlotColumns}, {1, kSlotRows, 3 * kSlotColumns}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->At<uint8_t>(0, 0), p[1]->At<uint8_t>(0, 0), uint32_t(std::max(rows, 0)),
                           uint32_t(std::max(columns, 0)), p[0]->Stride(), 2, p[1]->Stride(), 3, 2u, 3u);
                    }));
  return c;
}

}  // namespace

std::vector<SlotCase> ResamplingSlotCases() { return ResamplingCases(); }

}  // namespace fennick::test
