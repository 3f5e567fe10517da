// The painting slots, from the painting tests' case table and scene: the
// plane set (mask, sources) is shared; the destination planes are each
// call's own. Fading paints planes of the set itself and coverage
// accumulation writes its share plane there, so for them each call has a
// scene of its own, made from the same seed.
#include <cstring>
#include <random>

#include "paint/paint_cases.h"
#include "reliability/slot_cases.h"
#include "reliability/typed_slot.h"

namespace fennick::test {
namespace {

SweepCase SceneCase(const PaintCase& paint, uint32_t seed) {
  return SweepCase{3 * paint.elementSize, kSlotColumns, kSlotRows, 5 * paint.elementSize, false, seed, 32,
                   paint.elementSize};
}

struct PaintInputs {
  PaintInputs(const PaintCase& paint, uint32_t seed)
      : seed(seed), random(seed), scene(paint, SceneCase(paint, seed), random) {}
  uint32_t seed;
  std::mt19937 random;
  PaintScene scene;
};

// Calls `routine` (of the case's signature) with the case's adapter: directly,
// or under the caller-state wrapper with the routine's own argument words.
class PaintCall : public MovableCall {
 public:
  PaintCall(const PaintCase& paint, std::shared_ptr<const PaintInputs> shared, Routine routine)
      : paint_(paint), routine_(routine) {
    PaintScene* scene = nullptr;
    if (paint.kind == Kind::Fade || paint.kind == Kind::Coverage) {
      own_ = std::make_unique<PaintInputs>(paint, shared->seed);
      scene = &own_->scene;
    } else {
      shared_ = std::move(shared);
      scene = &const_cast<PaintScene&>(shared_->scene);
      for (const TestPlane& d : scene->Destinations()) destinations_.push_back(d);
    }
    args_ = scene->Args();
    for (size_t k = 0; k < destinations_.size(); ++k) args_.destinations[k] = destinations_[k].First();
    // The planes as prepared, for the moved calls: the set, then the destinations.
    initial_.push_back(scene->Set());
    for (const TestPlane& d : scene->Destinations()) initial_.push_back(d);
    baseOffset_ = args_.planeSet->base - scene->Set().First();
  }

  // The plane set's plane stride is a 32-bit field: rows 2^30 bytes apart do not fit it.
  bool Stretchable() const override { return false; }

  void Invoke() override { paint_.routine.callOf(routine_, args_); }
  CallOutcome InvokeChecked(CheckedCaller& caller) override {
    return caller.Call(paint_.routine.argumentsOf(routine_, args_));
  }
  // Without rows or columns the plane set is empty too: no base, no strides.
  void InvokeWithCounts(int32_t rows, int32_t columns) override {
    PaintArgs args = args_;
    args.rows = rows;
    args.width = columns;
    const PlaneSetRecord empty{};
    if (rows <= 0 || columns <= 0) args.planeSet = &empty;
    paint_.routine.callOf(routine_, args);
  }
  std::vector<uint8_t> Outputs() const override {
    std::vector<uint8_t> bytes;
    if (own_) {
      Append(bytes, own_->scene.Set());
      for (const TestPlane& d : own_->scene.Destinations()) Append(bytes, d);
    }
    for (const TestPlane& d : destinations_) Append(bytes, d);
    return bytes;
  }
  void SetOutputs(const std::vector<uint8_t>& bytes) override {
    size_t at = 0;
    if (own_) {
      at += Take(bytes, at, own_->scene.Set());
      for (TestPlane& d : own_->scene.Destinations()) at += Take(bytes, at, d);
    }
    for (TestPlane& d : destinations_) at += Take(bytes, at, d);
  }
  std::vector<uint8_t> Inputs() const override {
    std::vector<uint8_t> bytes;
    if (!own_) Append(bytes, const_cast<PaintScene&>(shared_->scene).Set());
    return bytes;
  }

 private:
  static void Append(std::vector<uint8_t>& bytes, const TestPlane& plane) {
    bytes.insert(bytes.end(), plane.Bytes(), plane.Bytes() + plane.Size());
  }
  static size_t Take(const std::vector<uint8_t>& bytes, size_t at, TestPlane& plane) {
    std::memcpy(plane.Bytes(), bytes.data() + at, plane.Size());
    return plane.Size();
  }

  const std::vector<TestPlane>& InitialPlanes() const override { return initial_; }
  // The call with the set record pointing into the moved set.
  uint64_t RunViews(std::vector<PlaneView>& views, int32_t rows, int32_t columns) override {
    PaintArgs args = args_;
    args.rows = rows;
    args.width = columns;
    PlaneSetRecord record = *args_.planeSet;
    record.base = views[0].First() + baseOffset_;
    if (rows <= 0 || columns <= 0) record = PlaneSetRecord{};
    args.planeSet = &record;
    for (size_t k = 1; k < views.size(); ++k) args.destinations[k - 1] = views[k].First();
    paint_.routine.callOf(routine_, args);
    return 0;
  }

  const PaintCase& paint_;
  Routine routine_;
  std::vector<TestPlane> initial_;
  ptrdiff_t baseOffset_ = 0;
  std::shared_ptr<const PaintInputs> shared_;
  std::unique_ptr<PaintInputs> own_;
  std::vector<TestPlane> destinations_;
  PaintArgs args_;
};

}  // namespace

std::vector<SlotCase> PaintSlotCases() {
  std::vector<SlotCase> cases;
  std::vector<const PaintCase*> forms;  // every tier's forms, so each installed one has its case
  for (const PaintCase& paint : PaintCases()) forms.push_back(&paint);
  for (const PaintCase& paint : Avx2PaintCases()) forms.push_back(&paint);
  for (const PaintCase* form : forms) {
    const PaintCase& paint = *form;
    // An adapter made without PaintInvoke::Of cannot hand over argument words:
    // its slot has no case, which the walk reports.
    if (paint.routine.argumentsOf == nullptr) continue;
    SlotCase c{Suite::Painting, paint.slot, paint.name, paint.address};
    c.readsNoise = paint.noiseBytes > 0;
    c.moved.planes = !c.readsNoise;  // the noise window follows the destination's address
    c.makeInputs = [&paint](uint32_t seed) -> SharedInputs { return std::make_shared<const PaintInputs>(paint, seed); };
    c.makeCallOf = [&paint](const SharedInputs& inputs, Routine routine) -> std::unique_ptr<SlotCall> {
      return std::make_unique<PaintCall>(paint, std::static_pointer_cast<const PaintInputs>(inputs), routine);
    };
    c.makeCall = [slot = paint.slot, of = c.makeCallOf](const SharedInputs& inputs, uint32_t) {
      return of(inputs, LiveTable(Suite::Painting)[slot]);
    };
    cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace fennick::test
