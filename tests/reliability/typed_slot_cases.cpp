// The slots of the families whose tests keep no shared case table (memory,
// conversion, selection, float compositing): each case gives the planes
// and the argument list of its routine.
#include <limits>
#include <optional>
#include <random>

#include "blend/blend_routines.h"
#include "convert/convert_routines.h"
#include "memory/memory_routines.h"
#include "reliability/typed_slot.h"
#include "select/select_routines.h"

namespace fennick::test {
namespace {

SlotCase Empty(SlotCase c, std::optional<uint64_t> result, bool writesRecord = false) {
  c.emptyResult = result;
  c.emptyWritesRecord = writesRecord;
  c.moved.result = result.has_value();  // no value: the result is an address
  return c;
}

// The dithered conversions take their noise window from the output's address.
SlotCase Dithered(SlotCase c) {
  c.moved.planes = false;
  c.readsNoise = true;
  return c;
}


PlaneLayout Bytes(int32_t rows = kSlotRows, int32_t columns = kSlotColumns) { return {1, rows, columns, 0, 255}; }
PlaneLayout Words(int64_t hi = 65535) { return {2, kSlotRows, kSlotColumns, 0, hi}; }
PlaneLayout Dwords() { return {4, kSlotRows, kSlotColumns, 0, 0xFFFFFFFF}; }
PlaneLayout Constant(int elementSize, int64_t value) { return {elementSize, kSlotRows, kSlotColumns, value, value}; }

// Float samples in 0..1, some just outside and a few NaNs.
void FillFloats(TestPlane& plane, std::mt19937& random) {
  std::uniform_real_distribution<float> pick(-0.1f, 1.1f);
  for (int32_t r = 0; r < plane.Rows(); ++r)
    for (int32_t c = 0; c < plane.Columns(); ++c)
      plane.At<float>(r, c) = random() % 64 == 0 ? std::numeric_limits<float>::quiet_NaN() : pick(random);
}
auto FloatPlanes(std::vector<size_t> which) {
  return [which](PlaneSet& set, std::mt19937& random) {
    for (size_t k : which) FillFloats(set[k], random);
  };
}

std::vector<SlotCase> MemoryCases() {
  const auto fill1 = [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
    call(f, p[0]->First(), Count(rows, columns), uint8_t(0x5A));
  };
  const auto fillRect1 = [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
    call(f, p[0]->First(), rows, columns, p[0]->Stride(), uint8_t(0xA5));
  };
  const auto fill4 = [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
    call(f, p[0]->First(), Count(rows, columns), 0xDEADBEEFu);
  };
  const auto fillRect4 = [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
    call(f, p[0]->First(), rows, columns, p[0]->Stride(), 0x01020304u);
  };
  const auto copyRect = [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
    call(f, p[0]->First(), p[1]->First(), rows, columns, p[0]->Stride(), p[1]->Stride());
  };
  std::vector<SlotCase> c;
  c.push_back(Typed(kFillBytes, &sse2::FillBytes, {Bytes(1)}, fill1));
  c.push_back(Typed(kFillBytes, &avx::FillBytes, {Bytes(1)}, fill1));
  c.push_back(Typed(kFillByteRect, &sse2::FillByteRect, {Bytes()}, fillRect1));
  c.push_back(Typed(kFillByteRect, &avx::FillByteRect, {Bytes()}, fillRect1));
  c.push_back(Typed(kFillBytes, &avx2::FillBytes, {Bytes(1)}, fill1));  // the forms the planted faults replace
  c.push_back(Typed(kFillByteRect, &avx2::FillByteRect, {Bytes()}, fillRect1));
  c.push_back(Typed(kFillWords, &sse2::FillWords, {Words()},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<uint16_t>(), Count(rows, columns), uint16_t(0xBEEF));
                    }));
  c.push_back(Typed(kFillWordRect, &sse2::FillWordRect, {Words()},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<uint16_t>(), rows, columns, p[0]->Stride(), uint16_t(0x8000));
                    }));
  c.push_back(Typed(kFillDwords, &sse2::FillDwords, {Dwords()}, fill4));
  c.push_back(Typed(kFillDwords, &avx::FillDwords, {Dwords()}, fill4));
  c.push_back(Typed(kFillDwordRect, &avx::FillDwordRect, {Dwords()}, fillRect4));
  c.push_back(Empty(Typed(kAllBytesEqual, &sse2::AllBytesEqual, {Constant(1, 7)},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->First(), Count(rows, columns), uint8_t(7));
                    }), 1));
  c.push_back(Empty(Typed(kAllBytesEqualRect, &sse2::AllBytesEqualRect, {Constant(1, 7)},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->First(), rows, columns, p[0]->Stride(), uint8_t(7));
                    }), 1));
  c.push_back(Empty(Typed(kAllWordsEqualRect, &sse2::AllWordsEqualRect, {Constant(2, 300)},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<uint16_t>(), rows, columns, p[0]->Stride(), uint16_t(300));
                    }), 1));
  c.push_back(Typed(kUniformValue16, &sse2::UniformValue16, {Constant(2, 1234)},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<uint16_t>(), rows, columns, p[0]->Stride());
                    }));
  c.push_back(Empty(Typed(kUniformValue32, &avx::UniformValue32, {Constant(4, 0x12345678), Bytes(1, 1)},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<uint32_t>(), rows, columns, p[0]->Stride(), p[1]->First());
                    }), 0, true));
  c.push_back(Typed(kCopyRect, &sse2::CopyRect, {Bytes(), Bytes()}, copyRect));
  c.push_back(Typed(kCopyRect, &ssse3::CopyRect, {Bytes(), Bytes()}, copyRect));
  c.push_back(Typed(kCopySteppedBytes, &sse2::CopySteppedBytes,
                    {{1, kSlotRows, 2 * kSlotColumns}, Bytes()},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<uint8_t>(), p[1]->As<uint8_t>(), rows, columns, p[0]->Elements(), p[1]->Elements(), 2, 1);
                    }));
  c.push_back(Typed(kCopySteppedWords, &sse2::CopySteppedWords,
                    {{2, kSlotRows, kSlotColumns, 0, 65535}, {2, kSlotRows, 2 * kSlotColumns, 0, 65535}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<uint16_t>(), p[1]->As<uint16_t>(), rows, columns, p[0]->Elements(), p[1]->Elements(), 1, 2);
                    }));
  c.push_back(Empty(Typed(kFindDifferingBounds8, &sse41::FindDifferingBounds8,
                    {{1, kSlotRows, kSlotColumns, 40, 42}, Bytes(1, 8)},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->First(), rows, columns, p[0]->Stride(), uint8_t(41),
                           reinterpret_cast<DifferingBounds*>(p[1]->First()));
                    }), std::nullopt, true));
  return c;
}

std::vector<SlotCase> SelectionCases() {
  std::vector<SlotCase> c;
  // mostly low samples with a few high ones: the scan runs to the end
  c.push_back(Typed(kClassifyMask8, &sse2::ClassifyMask8, {{1, kSlotRows, kSlotColumns, 0, 127}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->First(), rows, columns, p[0]->Stride());
                    }));
  c.push_back(Typed(kClassifyMask16, &sse2::ClassifyMask16, {{2, kSlotRows, kSlotColumns, 16384, 32768}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<uint16_t>(), rows, columns, p[0]->Stride());
                    }));
  // lines are columns (a line step of one element), positions run down the rows
  c.push_back(Typed(kPropagateLabels8, &sse2::PropagateLabels8, {Bytes(), Bytes()},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->First(), p[1]->First(), columns, rows, 1, p[0]->Stride());
                    }));
  c.push_back(Typed(kPropagateLabels16, &sse2::PropagateLabels16, {Words(), Words()},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<uint16_t>(), p[1]->As<uint16_t>(), columns, rows, 2, p[0]->Stride());
                    }));
  c.push_back(Typed(kDilateMarksVertically, &sse2::DilateMarksVertically, {Bytes()},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->First(), rows, columns, p[0]->Stride());
                    }));
  return c;
}

std::vector<SlotCase> ConversionCases() {
  std::vector<SlotCase> c;
  c.push_back(Typed(kRescaleRange16, &scalar::RescaleRange16, {Words()},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<uint16_t>(), 65535, 32768, rows, columns, p[0]->Stride());
                    }));
  c.push_back(Typed(kConvert8To16, &sse2::Convert8To16, {Bytes(), Words()},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->First(), p[1]->As<uint16_t>(), rows, columns, p[0]->Stride(), p[1]->Stride());
                    }));
  c.push_back(ComputesInFloat(Typed(kConvertFloatTo8, &sse2::ConvertFloatTo8, {{4}, Bytes()},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<float>(), p[1]->First(), rows, columns, p[0]->Stride(), p[1]->Stride(), uint8_t(0));
                    },
                    FloatPlanes({0}))));
  // dithered from the host's noise table
  c.push_back(Dithered(Typed(kConvert16To8, &sse2::Convert16To8, {Words(32768), Bytes()},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<uint16_t>(), p[1]->First(), rows, columns, p[0]->Stride(), p[1]->Stride(), uint8_t(1));
                    })));
  c.push_back(Dithered(Typed(kConvert16To8Planes3, &sse2::Convert16To8Planes3,
                    {Words(32768), Words(32768), Words(32768), Bytes(), Bytes(), Bytes()},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<uint16_t>(), p[1]->As<uint16_t>(), p[2]->As<uint16_t>(), p[3]->First(), p[4]->First(),
                           p[5]->First(), rows, columns, p[0]->Stride(), p[3]->Stride(), uint8_t(1));
                    })));
  return c;
}

// The float compositing record over planes 0 (source), 1 (destination) and 2
// (mask); without a source every source sample is the constant.
FloatBlendRecord Record(Views& p, int32_t rows, int32_t columns, bool source = true, bool mask = true) {
  FloatBlendRecord r{};
  r.format = 3;
  r.rows = uint32_t(std::max(rows, 0));  // the record's counts are unsigned
  r.columns = uint32_t(std::max(columns, 0));
  r.source = source ? p[0]->As<float>() : nullptr;
  r.sourceStride = p[0]->Stride();
  r.sourceStep = 4;
  r.constant = 0.25f;
  r.destination = p[1]->As<float>();
  r.destinationStride = p[1]->Stride();
  r.destinationStep = 4;
  r.mask = mask ? p[2]->As<float>() : nullptr;
  r.maskStride = p[2]->Stride();
  r.maskStep = 4;
  r.opacity = 200;
  return r;
}

std::vector<SlotCase> FloatBlendCases() {
  const auto composite = [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
    const FloatBlendRecord record = Record(p, rows, columns);
    call(f, &record);
  };
  const std::vector<PlaneLayout> planes = {{4}, {4}, {4}};
  std::vector<SlotCase> c;
  c.push_back(Typed(kDifferenceFloat, &sse2::DifferenceFloat, planes, composite, FloatPlanes({0, 1, 2})));
  c.push_back(Typed(kLightenFloat, &sse2::LightenFloat, planes, composite, FloatPlanes({0, 1, 2})));
  c.push_back(Typed(kDarkenFloat, &sse2::DarkenFloat, planes, composite, FloatPlanes({0, 1, 2})));
  c.push_back(Typed(kAddFloat, &sse2::AddFloat, planes, composite, FloatPlanes({0, 1, 2})));
  c.push_back(Typed(kOverlayFloat, &sse2::OverlayFloat, planes, composite, FloatPlanes({0, 1, 2})));
  c.push_back(Typed(kMinPlanesFloat, &sse2::MinPlanesFloat, {{4}, {4}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<float>(), p[1]->As<float>(), rows, columns, p[0]->Stride(), p[1]->Stride());
                    },
                    FloatPlanes({0, 1})));
  for (SlotCase& composite : c) composite.mayRaise = kFloatArithmeticFlags;
  return c;
}

// Calls whose optional addresses are null: the flag of UniformValue32, the
// bounds of FindDifferingBounds8, and the source or the mask of the float
// compositing records.
std::vector<SlotCase> NullAddressCases() {
  std::vector<SlotCase> c;
  c.push_back(Typed(kUniformValue32, &avx::UniformValue32, {Constant(4, 0x12345678)},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->As<uint32_t>(), rows, columns, p[0]->Stride(), static_cast<uint8_t*>(nullptr));
                    }));
  c.push_back(Typed(kFindDifferingBounds8, &sse41::FindDifferingBounds8,
                    {{1, kSlotRows, kSlotColumns, 40, 42}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->First(), rows, columns, p[0]->Stride(), uint8_t(41),
                           static_cast<DifferingBounds*>(nullptr));
                    }));
  using Composite = SignatureOf<kDifferenceFloat>;
  const std::pair<const HostSlot<Composite>*, Composite*> composites[] = {{&kDifferenceFloat, &sse2::DifferenceFloat},
      {&kLightenFloat, &sse2::LightenFloat}, {&kDarkenFloat, &sse2::DarkenFloat}, {&kAddFloat, &sse2::AddFloat},
      {&kOverlayFloat, &sse2::OverlayFloat}};
  for (const auto& [slot, routine] : composites) {
    for (const bool source : {false, true}) {
      const std::string name = std::string(slot->name) + (source ? " without a mask" : " of a constant");
      c.push_back(Typed(*slot, routine, {{4}, {4}, {4}},
                        [source](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                          const FloatBlendRecord record = Record(p, rows, columns, source, !source);
                          call(f, &record);
                        },
                        FloatPlanes({0, 1, 2})));
      c.back().name = name;
      c.back().mayRaise = kFloatArithmeticFlags;
    }
  }
  return c;
}

}  // namespace

std::vector<SlotCase> OptionalAddressSlotCases() { return NullAddressCases(); }

std::vector<SlotCase> TypedSlotCases() {
  std::vector<SlotCase> all;
  for (auto family : {&MemoryCases, &SelectionCases, &ConversionCases, &FloatBlendCases})
    for (SlotCase& c : family()) all.push_back(std::move(c));
  return all;
}

}  // namespace fennick::test
