// The blend slots, from the blend tests' case table: all planes random in the
// routine's range; the planes a routine writes (the destination, and for the
// erase and coverage-combination routines both planes) are each call's own,
// the others shared.
#include <cstring>
#include <map>
#include <random>

#include "blend/blend_cases.h"
#include "reliability/slot_cases.h"
#include "reliability/typed_slot.h"

namespace fennick::test {
namespace {

struct BlendInputs {
  std::vector<TestPlane> planes;
  uint32_t parameter;
  std::vector<bool> written;  // the planes the routine changed on these inputs
};

uint32_t PickParameter(const BlendCase& blend, std::mt19937& random) {
  switch (blend.parameter) {
    case Parameter::Sample: return random() % (blend.elementSize == 1 ? 256u : 32769u);
    case Parameter::Word: return random() & 0xFFFF;
    case Parameter::Flags: return FlagParameter(random());
    default: return 0;
  }
}

class BlendCall : public MovableCall {
 public:
  BlendCall(const BlendCase& blend, std::shared_ptr<const BlendInputs> inputs)
      : blend_(blend), inputs_(std::move(inputs)) {
    for (int k = 0; k < blend.planeCount; ++k)
      if (inputs_->written[size_t(k)]) own_.emplace(k, inputs_->planes[size_t(k)]);
  }

  void Invoke() override { InvokeWithCounts(kSlotRows, kSlotColumns); }
  void InvokeWithCounts(int32_t rows, int32_t columns) override {
    uint8_t* pointers[kMaxPlanes] = {};
    int32_t strides[kMaxPlanes] = {};
    for (int k = 0; k < blend_.planeCount; ++k) {
      const auto own = own_.find(k);
      const TestPlane& plane = own != own_.end() ? own->second : inputs_->planes[size_t(k)];
      pointers[k] = const_cast<uint8_t*>(plane.First());
      strides[k] = plane.Stride();
    }
    blend_.routine(pointers, strides, rows, columns, inputs_->parameter);
  }
  std::vector<uint8_t> Outputs() const override {
    std::vector<uint8_t> bytes;
    for (const auto& [k, plane] : own_) bytes.insert(bytes.end(), plane.Bytes(), plane.Bytes() + plane.Size());
    return bytes;
  }
  void SetOutputs(const std::vector<uint8_t>& bytes) override {
    size_t at = 0;
    for (auto& [k, plane] : own_) {
      std::memcpy(plane.Bytes(), bytes.data() + at, plane.Size());
      at += plane.Size();
    }
  }
  std::vector<uint8_t> Inputs() const override {
    std::vector<uint8_t> bytes;
    for (int k = 0; k < blend_.planeCount; ++k)
      if (!own_.count(k))
        bytes.insert(bytes.end(), inputs_->planes[size_t(k)].Bytes(),
                     inputs_->planes[size_t(k)].Bytes() + inputs_->planes[size_t(k)].Size());
    return bytes;
  }

 private:
  const std::vector<TestPlane>& InitialPlanes() const override { return inputs_->planes; }
  uint64_t RunViews(std::vector<PlaneView>& views, int32_t rows, int32_t columns) override {
    uint8_t* pointers[kMaxPlanes] = {};
    int32_t strides[kMaxPlanes] = {};
    for (size_t k = 0; k < views.size(); ++k) pointers[k] = views[k].First(), strides[k] = views[k].Stride();
    blend_.routine(pointers, strides, rows, columns, inputs_->parameter);
    return 0;
  }

  const BlendCase& blend_;
  std::shared_ptr<const BlendInputs> inputs_;
  std::map<int, TestPlane> own_;
};

}  // namespace

std::vector<SlotCase> BlendSlotCases() {
  std::vector<SlotCase> cases;
  for (const BlendCase& blend : BlendCases()) {
    SlotCase c{Suite::Blend, blend.slot, blend.name, blend.address};
    c.makeInputs = [&blend](uint32_t seed) -> SharedInputs {
      std::mt19937 random(seed);
      auto inputs = std::make_shared<BlendInputs>();
      const int32_t full = blend.elementSize == 1 ? 255 : 32768;
      for (int k = 0; k < blend.planeCount; ++k) {
        inputs->planes.emplace_back(blend.elementSize, kSlotRows, kSlotColumns, 7 * blend.elementSize,
                                    (3 + 5 * k) * blend.elementSize % 32, k == 1);
        if (blend.elementSize == 1)
          inputs->planes.back().FillSamples<uint8_t>(random, 0, uint8_t(full));
        else
          inputs->planes.back().FillSamples<uint16_t>(random, 0, uint16_t(full));
      }
      inputs->parameter = PickParameter(blend, random);
      // Which planes a call writes: run it once on copies.
      std::vector<TestPlane> scratch = inputs->planes;
      RunOnPlanes(blend, blend.routine, scratch, kSlotRows, kSlotColumns, inputs->parameter);
      for (int k = 0; k < blend.planeCount; ++k)
        inputs->written.push_back(k == blend.written ||
                                  std::memcmp(scratch[size_t(k)].Bytes(), inputs->planes[size_t(k)].Bytes(),
                                              scratch[size_t(k)].Size()) != 0);
      return inputs;
    };
    c.makeCall = [&blend](const SharedInputs& inputs, uint32_t) -> std::unique_ptr<SlotCall> {
      return std::make_unique<BlendCall>(blend, std::static_pointer_cast<const BlendInputs>(inputs));
    };
    cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace fennick::test
