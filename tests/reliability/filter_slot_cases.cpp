// The filter slots: windowed means and convolutions read a margin of source
// rows and columns around their outputs (the source planes carry it), the
// block distances work on 128-byte blocks, the row convolutions on phase
// kernels and the reprojections on a turned view.
#include <algorithm>
#include <cmath>
#include <random>

#include "filter/filter_routines.h"
#include "reliability/typed_slot.h"

namespace fennick::test {
namespace {

// A source with `top`, `left`, `bottom` and `right` samples around the outputs.
PlaneLayout Source(int elementSize, int32_t top, int32_t left, int32_t bottom, int32_t right, int64_t hi) {
  return {elementSize, kSlotRows + top + bottom, kSlotColumns + left + right, 0, hi};
}
PlaneLayout Output(int elementSize) { return {elementSize, kSlotRows, kSlotColumns, 0, 0}; }

// 80 unread bytes, radius 1, weights 64, 128, 64.
void ColumnKernel(PlaneSet& set, std::mt19937&) {
  uint32_t* words = reinterpret_cast<uint32_t*>(set[2].First());
  words[20] = 1;
  words[21] = 64, words[22] = 128, words[23] = 64;
}

void RandomFloats(TestPlane& plane, std::mt19937& random) {
  std::uniform_real_distribution<float> pick(-1.0f, 1.0f);
  for (int32_t r = 0; r < plane.Rows(); ++r)
    for (int32_t c = 0; c < plane.Columns(); ++c) plane.At<float>(r, c) = pick(random);
}

template <class T, class F>
SlotCase Reprojection(const HostSlot<F>& slot, F* routine, int64_t hi) {
  const int size = int(sizeof(T));
  return Typed(slot, routine, {{size, kSlotRows, kSlotColumns, 0, hi}, Output(size)},
               [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                 call(f, p[0]->At<T>(0, 0), p[1]->At<T>(0, 0), rows, kSlotColumns, columns, p[0]->Stride(),
                      p[1]->Stride(), 77, 0x3F000042u, 9.5f, 0.05f, -3.25f, kSlotColumns / 2.0f, 1e6f, 180.0f,
                      kSlotRows / 2.0f, kSlotColumns / 2.0f, 40.0f, 170.0f);
               },
               size == 4 ? [](PlaneSet& set, std::mt19937& random) { RandomFloats(set[0], random); }
                         : std::function<void(PlaneSet&, std::mt19937&)>());
}

// The output count is unsigned: a negative one is never passed.
SlotCase RowConvolution(const HostSlot<SignatureOf<kConvolveRowFloat8>>& slot, SignatureOf<kConvolveRowFloat8>* routine) {
  return Typed(slot, routine,
               {{4, 1, kSlotColumns + 20, 0, 0}, {4, 1, 80, 0, 0, 0, false, 0}, {4, 1, kSlotColumns, 0, 0}},
               [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                 call(f, p[0]->At<float>(0, 0), uint32_t(std::max(Count(rows, columns), 0)), p[1]->At<float>(0, 0), 0x44u, 0x55u,
                      p[2]->At<float>(0, 0));
               },
               [](PlaneSet& set, std::mt19937& random) {
                 RandomFloats(set[0], random);
                 RandomFloats(set[1], random);
               });
}

// A 3 x 3 kernel of ones with its spans and difference list, and the record
// pointing at it, all in plane 2.
void ShapedKernelPlane(PlaneSet& set, std::mt19937&) {
  uint8_t* base = set[2].First();
  auto* kernel = reinterpret_cast<ShapedKernel*>(base);
  auto* record = reinterpret_cast<ShapedMeanRecord*>(base + 64);
  uint8_t* weights = base + 128;
  auto* spans = reinterpret_cast<uint32_t*>(base + 144);
  auto* differences = reinterpret_cast<int16_t*>(base + 176);
  std::memset(weights, 1, 9);
  for (int i = 0; i < 3; ++i) {
    spans[2 * i] = 0, spans[2 * i + 1] = 3;
    const int16_t row[] = {2, 0, -1, 3, 1};  // two changes: column 0 leaves, column 3 enters
    std::memcpy(differences + 5 * i, row, sizeof row);
  }
  *kernel = {3, 3, 3, 0, weights, 9, 0, spans, differences};
  record->kernel = kernel;
}

// Radius 1, range 10 (the histogram method), a table falling off with the
// difference; the plane is a whole number of 16 bytes, so the record stays
// aligned as the host's is when the plane ends at a guard page.
void RangeWeightPlane(PlaneSet& set, std::mt19937&) {
  uint8_t* base = set[2].First();
  auto* parameters = reinterpret_cast<RangeWeightParameters*>(base);
  auto* table = reinterpret_cast<float*>(base + 32);
  for (int d = -255; d <= 255; ++d) table[d + 255] = std::exp(-float(d * d) / 200.0f);
  parameters->radius = 1;
  parameters->range = 10;
  parameters->weights = table + 255;
}

constexpr uint32_t kDescriptors = 12;

// The second set: the first one reversed, each byte moved by at most 2.
void DescriptorSets(PlaneSet& set, std::mt19937& random) {
  for (uint32_t i = 0; i < kDescriptors; ++i)
    for (int32_t b = 0; b < kDescriptorBytes; ++b)
      set[1].At<uint8_t>(0, int32_t((kDescriptors - 1 - i) * kDescriptorBytes) + b) =
          uint8_t(std::clamp(int(set[0].At<uint8_t>(0, int32_t(i * kDescriptorBytes) + b)) + int(random() % 5) - 2, 0, 255));
}

SlotCase NoCounts(SlotCase c) {
  c.emptyResult = std::nullopt;
  return c;
}

std::vector<SlotCase> FilterCases() {
  std::vector<SlotCase> c;
  c.push_back(Typed(kBoxMean8, &sse2::BoxMean8, {Source(1, 2, 2, 2, 2, 255), Output(1)},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->At<uint8_t>(2, 2), p[1]->At<uint8_t>(0, 0), rows, columns, p[0]->Stride(),
                           p[1]->Stride(), 2);
                    }));
  c.push_back(ComputesInFloat(Typed(kBoxMean16, &sse2::BoxMean16, {Source(2, 2, 2, 2, 2, 32768), Output(2)},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->At<uint16_t>(2, 2), p[1]->At<uint16_t>(0, 0), rows, columns, p[0]->Stride(),
                           p[1]->Stride(), 2);
                    })));
  c.push_back(ComputesInFloat(Typed(kBoxMeanVertical8, &sse::BoxMeanVertical8, {Source(1, 0, 0, 2, 0, 255), Output(1)},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->At<uint8_t>(0, 0), p[1]->At<uint8_t>(0, 0), rows, columns, p[0]->Stride(),
                           p[1]->Stride(), 3);
                    })));
  c.push_back(ComputesInFloat(Typed(kLocalDeviation8, &scalar::LocalDeviation8, {Source(1, 1, 1, 1, 1, 255), Output(1)},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->At<uint8_t>(1, 1), p[1]->At<uint8_t>(0, 0), rows, columns, p[0]->Stride(),
                           p[1]->Stride());
                    })));
  c.push_back(Typed(kConvolveColumns8, &sse2::ConvolveColumns8,
                    {Source(1, 1, 0, 1, 0, 255), Output(1), {4, 1, 24, 0, 0}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->At<uint8_t>(1, 0), p[1]->At<uint8_t>(0, 0), rows, columns, p[0]->Stride(),
                           p[1]->Stride(), reinterpret_cast<const ColumnKernelRecord*>(p[2]->First()));
                    },
                    ColumnKernel));
  c.push_back(Typed(kConvolveColumns16, &sse2::ConvolveColumns16,
                    {Source(2, 1, 0, 1, 0, 32768), Output(2), {4, 1, 24, 0, 0}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->At<uint16_t>(1, 0), p[1]->At<uint16_t>(0, 0), rows, columns, p[0]->Stride(),
                           p[1]->Stride(), reinterpret_cast<const ColumnKernelRecord*>(p[2]->First()));
                    },
                    ColumnKernel));
  c.push_back(NoCounts(Typed(kBlockDistance128, &sse2::BlockDistance128,
                             {{1, 1, kDescriptorBytes}, {1, 1, kDescriptorBytes, 0, 255, 0, false, 0}},
                             [](auto& call, auto* f, Views& p, int32_t, int32_t) { call(f, p[0]->First(), p[1]->First()); })));
  c.push_back(NoCounts(Typed(kMaskedBlockDistance128, &sse2::MaskedBlockDistance128,
                             {{1, 1, kDescriptorBytes, 0, 255, 0, false, 0}, {1, 1, kDescriptorBytes},
                              {1, 1, kDescriptorBytes, 0, 255, 0, false, 32}},
                             [](auto& call, auto* f, Views& p, int32_t, int32_t) {
                               call(f, p[0]->First(), p[1]->First(), p[2]->First());
                             })));
  c.push_back(ComputesInFloat(RowConvolution(kConvolveRowFloat8, &sse2::ConvolveRowFloat8)));
  c.push_back(ComputesInFloat(RowConvolution(kConvolveRowFloat12, &sse2::ConvolveRowFloat12)));
  c.push_back(ComputesInFloat(RowConvolution(kConvolveRowFloat16, &sse2::ConvolveRowFloat16)));
  c.push_back(ComputesInFloat(RowConvolution(kConvolveRowFloat20, &sse2::ConvolveRowFloat20)));
  c.push_back(Typed(kTranspose32, &sse2::Transpose32,
                    {{4, kSlotRows, kSlotColumns, 0, 0xFFFFFFFF}, {4, kSlotColumns, kSlotRows, 0, 0xFFFFFFFF}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->First(), p[0]->Stride(), p[1]->First(), p[1]->Stride(), rows, columns);
                    }));
  c.push_back(Typed(kShapedMean16, &sse2::ShapedMean16,
                    {Source(2, 2, 2, 2, 2, 32768), Output(2), {1, 1, 256, 0, 0, 0, false, 0}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->At<uint16_t>(2, 2), p[1]->At<uint16_t>(0, 0), rows, columns, p[0]->Stride(),
                           p[1]->Stride(), reinterpret_cast<const ShapedMeanRecord*>(p[2]->First() + 64));
                    },
                    ShapedKernelPlane));
  c.push_back(ComputesInFloat(Typed(kRangeWeightedMean8, &sse41::RangeWeightedMean8,
                    {Source(1, 1, 1, 1, 1, 255), Output(1), {1, 1, 32 + 512 * 4, 0, 0, 0, false, 0}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->At<uint8_t>(1, 1), p[1]->At<uint8_t>(0, 0), rows, columns, p[0]->Stride(),
                           p[1]->Stride(), reinterpret_cast<const RangeWeightParameters*>(p[2]->First()));
                    },
                    RangeWeightPlane)));
  // Rows and columns stand for the two set counts; the list's storage holds
  // every possible match, so it never grows.
  c.push_back(ComputesInFloat(Typed(kMatchDescriptors128, &sse2::MatchDescriptors128,
                    {{1, 1, int32_t(kDescriptors * kDescriptorBytes), 0, 255},
                     {1, 1, int32_t(kDescriptors * kDescriptorBytes), 0, 0, 0, false, 0},
                     {4, 1, int32_t(2 * kDescriptors), 0, 0},
                     {1, 1, int32_t(kDescriptors * sizeof(MatchRecord)), 0, 0, 0, false, 0}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      auto* storage = reinterpret_cast<MatchRecord*>(p[3]->First());
                      MatchList list{storage, storage, storage + kDescriptors};
                      call(f, p[0]->First(), rows > 0 ? kDescriptors : 0u, p[1]->First(), columns > 0 ? kDescriptors : 0u,
                           p[2]->At<uint32_t>(0, 0), &list, 1.1f);
                    },
                    DescriptorSets)));
  c.push_back(ComputesInFloat(Reprojection<uint8_t>(kReprojectRows8, &sse41::ReprojectRows8, 255)));
  c.push_back(ComputesInFloat(Reprojection<uint16_t>(kReprojectRows16, &sse41::ReprojectRows16, 32768)));
  c.push_back(ComputesInFloat(Reprojection<float>(kReprojectRowsFloat, &sse41::ReprojectRowsFloat, 0)));
  return c;
}

}  // namespace

std::vector<SlotCase> FilterSlotCases() { return FilterCases(); }

}  // namespace fennick::test
