// The filter slots: windowed means and convolutions read a margin of source
// rows and columns around their outputs (the source planes carry it), the
// block distances work on 128-byte blocks, the row convolutions on phase
// kernels and the reprojections on a turned view.
#include <random>

#include "filter/box_means.h"
#include "filter/column_convolution.h"
#include "filter/descriptor_matching.h"
#include "filter/local_deviation.h"
#include "filter/reprojection.h"
#include "filter/row_convolution.h"
#include "reliability/typed_slot.h"

namespace fennick::test {
namespace {

using P = std::vector<TestPlane*>;

template <class T>
T* At(TestPlane* plane, int32_t row, int32_t column) {
  return reinterpret_cast<T*>(plane->First() + int64_t(row) * plane->Stride()) + column;
}
int32_t Count(int32_t rows, int32_t columns) { return rows <= 0 ? rows : columns; }

// A source with `top`, `left`, `bottom` and `right` samples around the outputs.
PlaneSpec Source(int elementSize, int32_t top, int32_t left, int32_t bottom, int32_t right, int64_t hi) {
  return {elementSize, kSlotRows + top + bottom, kSlotColumns + left + right, 0, hi};
}
PlaneSpec Output(int elementSize) { return {elementSize, kSlotRows, kSlotColumns, 0, 0}; }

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
SlotCase Reprojection(int32_t slot, const char* name, F* routine, int64_t hi) {
  const int size = int(sizeof(T));
  return Typed(Suite::Filter, slot, name, routine, {{size, kSlotRows, kSlotColumns, 0, hi}, Output(size)},
               [](auto& call, auto* f, P& p, int32_t rows, int32_t columns) {
                 call(f, At<T>(p[0], 0, 0), At<T>(p[1], 0, 0), rows, kSlotColumns, columns, p[0]->Stride(),
                      p[1]->Stride(), 77, 0x3F000042u, 9.5f, 0.05f, -3.25f, kSlotColumns / 2.0f, 1e6f, 180.0f,
                      kSlotRows / 2.0f, kSlotColumns / 2.0f, 40.0f, 170.0f);
               },
               size == 4 ? [](PlaneSet& set, std::mt19937& random) { RandomFloats(set[0], random); }
                         : std::function<void(PlaneSet&, std::mt19937&)>());
}

SlotCase RowConvolution(int32_t slot, const char* name, ConvolveRowFloat* routine) {
  return Typed(Suite::Filter, slot, name, routine,
               {{4, 1, kSlotColumns + 20, 0, 0}, {4, 1, 80, 0, 0, 0, false, 0}, {4, 1, kSlotColumns, 0, 0}},
               [](auto& call, auto* f, P& p, int32_t rows, int32_t columns) {
                 call(f, At<float>(p[0], 0, 0), uint32_t(Count(rows, columns)), At<float>(p[1], 0, 0), 0x44u, 0x55u,
                      At<float>(p[2], 0, 0));
               },
               [](PlaneSet& set, std::mt19937& random) {
                 RandomFloats(set[0], random);
                 RandomFloats(set[1], random);
               });
}

SlotCase NoCounts(SlotCase c) {
  c.emptyResult = std::nullopt;
  return c;
}

std::vector<SlotCase> FilterCases() {
  std::vector<SlotCase> c;
  c.push_back(Typed(Suite::Filter, 31, "BoxMean8", &BoxMean8, {Source(1, 2, 2, 2, 2, 255), Output(1)},
                    [](auto& call, auto* f, P& p, int32_t rows, int32_t columns) {
                      call(f, At<uint8_t>(p[0], 2, 2), At<uint8_t>(p[1], 0, 0), rows, columns, p[0]->Stride(),
                           p[1]->Stride(), 2);
                    }));
  c.push_back(Typed(Suite::Filter, 75, "BoxMean16", &BoxMean16, {Source(2, 2, 2, 2, 2, 32768), Output(2)},
                    [](auto& call, auto* f, P& p, int32_t rows, int32_t columns) {
                      call(f, At<uint16_t>(p[0], 2, 2), At<uint16_t>(p[1], 0, 0), rows, columns, p[0]->Stride(),
                           p[1]->Stride(), 2);
                    }));
  c.push_back(Typed(Suite::Filter, 34, "BoxMeanVertical8", &BoxMeanVertical8, {Source(1, 0, 0, 2, 0, 255), Output(1)},
                    [](auto& call, auto* f, P& p, int32_t rows, int32_t columns) {
                      call(f, At<uint8_t>(p[0], 0, 0), At<uint8_t>(p[1], 0, 0), rows, columns, p[0]->Stride(),
                           p[1]->Stride(), 3);
                    }));
  c.push_back(Typed(Suite::Filter, 12, "LocalDeviation8", &LocalDeviation8, {Source(1, 1, 1, 1, 1, 255), Output(1)},
                    [](auto& call, auto* f, P& p, int32_t rows, int32_t columns) {
                      call(f, At<uint8_t>(p[0], 1, 1), At<uint8_t>(p[1], 0, 0), rows, columns, p[0]->Stride(),
                           p[1]->Stride());
                    }));
  c.push_back(Typed(Suite::Filter, 28, "ConvolveColumns8", &ConvolveColumns8,
                    {Source(1, 1, 0, 1, 0, 255), Output(1), {4, 1, 24, 0, 0}},
                    [](auto& call, auto* f, P& p, int32_t rows, int32_t columns) {
                      call(f, At<uint8_t>(p[0], 1, 0), At<uint8_t>(p[1], 0, 0), rows, columns, p[0]->Stride(),
                           p[1]->Stride(), reinterpret_cast<const ColumnKernelRecord*>(p[2]->First()));
                    },
                    ColumnKernel));
  c.push_back(Typed(Suite::Filter, 74, "ConvolveColumns16", &ConvolveColumns16,
                    {Source(2, 1, 0, 1, 0, 32768), Output(2), {4, 1, 24, 0, 0}},
                    [](auto& call, auto* f, P& p, int32_t rows, int32_t columns) {
                      call(f, At<uint16_t>(p[0], 1, 0), At<uint16_t>(p[1], 0, 0), rows, columns, p[0]->Stride(),
                           p[1]->Stride(), reinterpret_cast<const ColumnKernelRecord*>(p[2]->First()));
                    },
                    ColumnKernel));
  c.push_back(NoCounts(Typed(Suite::Filter, 190, "BlockDistance128", &BlockDistance128,
                             {{1, 1, kDescriptorBytes}, {1, 1, kDescriptorBytes, 0, 255, 0, false, 0}},
                             [](auto& call, auto* f, P& p, int32_t, int32_t) { call(f, p[0]->First(), p[1]->First()); })));
  c.push_back(NoCounts(Typed(Suite::Filter, 191, "MaskedBlockDistance128", &MaskedBlockDistance128,
                             {{1, 1, kDescriptorBytes, 0, 255, 0, false, 0}, {1, 1, kDescriptorBytes},
                              {1, 1, kDescriptorBytes, 0, 255, 0, false, 32}},
                             [](auto& call, auto* f, P& p, int32_t, int32_t) {
                               call(f, p[0]->First(), p[1]->First(), p[2]->First());
                             })));
  c.push_back(RowConvolution(193, "ConvolveRowFloat8", &ConvolveRowFloat8));
  c.push_back(RowConvolution(194, "ConvolveRowFloat12", &ConvolveRowFloat12));
  c.push_back(RowConvolution(195, "ConvolveRowFloat16", &ConvolveRowFloat16));
  c.push_back(RowConvolution(196, "ConvolveRowFloat20", &ConvolveRowFloat20));
  c.push_back(Typed(Suite::Filter, 197, "Transpose32", &Transpose32,
                    {{4, kSlotRows, kSlotColumns, 0, 0xFFFFFFFF}, {4, kSlotColumns, kSlotRows, 0, 0xFFFFFFFF}},
                    [](auto& call, auto* f, P& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->First(), p[0]->Stride(), p[1]->First(), p[1]->Stride(), rows, columns);
                    }));
  c.push_back(Reprojection<uint8_t>(202, "ReprojectRows8", &ReprojectRows8, 255));
  c.push_back(Reprojection<uint16_t>(203, "ReprojectRows16", &ReprojectRows16, 32768));
  c.push_back(Reprojection<float>(204, "ReprojectRowsFloat", &ReprojectRowsFloat, 0));
  return c;
}

}  // namespace

std::vector<SlotCase> FilterSlotCases() { return FilterCases(); }

}  // namespace fennick::test
