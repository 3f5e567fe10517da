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

// Calls `routine` (of the case's signature) with the case's adapter: directly,
// or under the caller-state wrapper with the routine's own argument words.
class BlendCall : public MovableCall {
 public:
  BlendCall(const BlendCase& blend, std::shared_ptr<const BlendInputs> inputs, Routine routine)
      : blend_(blend), inputs_(std::move(inputs)), routine_(routine) {
    for (int k = 0; k < blend.planeCount; ++k)
      if (inputs_->written[size_t(k)]) own_.emplace(k, inputs_->planes[size_t(k)]);
  }

  void Invoke() override { InvokeWithCounts(kSlotRows, kSlotColumns); }
  void InvokeWithCounts(int32_t rows, int32_t columns) override {
    Planes planes = Current();
    blend_.routine.callOf(routine_, planes.pointers, planes.strides, rows, columns, inputs_->parameter);
  }
  CallOutcome InvokeChecked(CheckedCaller& caller) override {
    Planes planes = Current();
    return caller.Call(blend_.routine.argumentsOf(routine_, planes.pointers, planes.strides, kSlotRows, kSlotColumns,
                                                  inputs_->parameter));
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
  struct Planes {
    uint8_t* pointers[kMaxPlanes] = {};
    int32_t strides[kMaxPlanes] = {};
  };
  // The call's own planes and the shared ones.
  Planes Current() const {
    Planes planes;
    for (int k = 0; k < blend_.planeCount; ++k) {
      const auto own = own_.find(k);
      const TestPlane& plane = own != own_.end() ? own->second : inputs_->planes[size_t(k)];
      planes.pointers[k] = const_cast<uint8_t*>(plane.First());
      planes.strides[k] = plane.Stride();
    }
    return planes;
  }
  const std::vector<TestPlane>& InitialPlanes() const override { return inputs_->planes; }
  uint64_t RunViews(std::vector<PlaneView>& views, int32_t rows, int32_t columns) override {
    Planes planes;
    for (size_t k = 0; k < views.size(); ++k) {
      planes.pointers[k] = views[k].First();
      planes.strides[k] = views[k].Stride();
    }
    blend_.routine.callOf(routine_, planes.pointers, planes.strides, rows, columns, inputs_->parameter);
    return 0;
  }

  const BlendCase& blend_;
  std::shared_ptr<const BlendInputs> inputs_;
  Routine routine_;
  std::map<int, TestPlane> own_;
};

}  // namespace

std::vector<SlotCase> BlendSlotCases() {
  std::vector<SlotCase> cases;
  for (const BlendCase& blend : BlendCases()) {
    // An adapter made without BlendInvoke::Of cannot hand over argument words:
    // its slot has no case, which the walk reports.
    if (blend.routine.argumentsOf == nullptr) continue;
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
    c.makeCallOf = [&blend](const SharedInputs& inputs, Routine routine) -> std::unique_ptr<SlotCall> {
      return std::make_unique<BlendCall>(blend, std::static_pointer_cast<const BlendInputs>(inputs), routine);
    };
    c.makeCall = [slot = blend.slot, of = c.makeCallOf](const SharedInputs& inputs, uint32_t) {
      return of(inputs, LiveTable(Suite::Blend)[slot]);
    };
    cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace fennick::test
