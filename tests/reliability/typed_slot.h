// Slot cases for routines called with their own argument types: the routine
// is taken from the table as a function of the slot's type, so the checks
// can also call it straight under the caller-state wrapper (every register
// checked, garbage in the unused upper bits of narrow arguments).
//
// A case names its planes (shape and random contents) and a binder that
// calls the routine on them: binder(call, routine, planes, rows, columns),
// where `call(routine, args...)` makes the call and planes[k] is a TestPlane.
// The planes a call writes are found by running it once on copies; those are
// each call's own, the others are shared between calls.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "reliability/checked_call.h"
#include "reliability/slot_cases.h"
#include "support/started_host.h"
#include "support/sweep.h"

namespace fennick::test {

struct PlaneSpec {
  int elementSize = 1;
  int32_t rows = kSlotRows;
  int32_t columns = kSlotColumns;
  int64_t lo = 0, hi = 255;  // element values; the canaries are random bytes
  int32_t gapBytes = 9;
  bool negativeStride = false;
  int alignment = -1;  // of the first element from a 64-byte boundary; -1: one per plane index
};

// Where a binder finds a plane: its first element and its row stride (the
// checks move planes between guard pages and stretch their strides).
class PlaneView {
 public:
  PlaneView(uint8_t* first, int32_t stride, int elementSize) : first_(first), stride_(stride), elementSize_(elementSize) {}
  explicit PlaneView(TestPlane& plane) : PlaneView(plane.First(), plane.Stride(), plane.ElementSize()) {}
  uint8_t* First() const { return first_; }
  int32_t Stride() const { return stride_; }
  int ElementSize() const { return elementSize_; }
  int32_t Elements() const { return stride_ / elementSize_; }  // the stride in elements
  template <class T>
  T* At(int32_t row, int32_t column) const {
    return reinterpret_cast<T*>(first_ + int64_t(row) * stride_) + column;
  }
  template <class T>
  T* As() const {
    return At<T>(0, 0);
  }

 private:
  uint8_t* first_;
  int32_t stride_;
  int elementSize_;
};
using Views = std::vector<PlaneView*>;

// One-dimensional routines take the columns as their count: no rows, no count.
inline int32_t Count(int32_t rows, int32_t columns) { return rows <= 0 ? rows : columns; }

class PlaneSet {
 public:
  std::vector<TestPlane> planes;
  TestPlane& operator[](size_t k) { return planes[k]; }
};

// Calls the routine directly, keeping what it returns.
struct DirectCall {
  uint64_t result = 0;
  template <class R, class... P, class... A>
  void operator()(R (*routine)(P...), A... args) {
    if constexpr (std::is_void_v<R>) {
      routine(static_cast<P>(args)...);
    } else {
      const R value = routine(static_cast<P>(args)...);
      result = 0;
      std::memcpy(&result, &value, sizeof value);
    }
  }
};

// Calls the routine under the caller-state wrapper.
struct WrappedCall {
  CheckedCaller& caller;
  CallOutcome outcome;
  template <class R, class... P, class... A>
  void operator()(R (*routine)(P...), A... args) {
    outcome = caller.Call(routine, args...);
  }
};

template <class F, class Binder>
class TypedCall : public SlotCall {
 public:
  TypedCall(F* routine, const Binder& binder, std::shared_ptr<const PlaneSet> shared,
            const std::vector<bool>& written)
      : routine_(routine), binder_(binder), shared_(std::move(shared)), planes_(*shared_) {
    // The written planes are copies; the others alias the shared planes.
    for (size_t k = 0; k < written.size(); ++k)
      if (written[k]) own_.push_back(k);
  }

  void Invoke() override { InvokeWithCounts(kSlotRows, kSlotColumns); }
  void InvokeWithCounts(int32_t rows, int32_t columns) override {
    DirectCall call;
    Bind(call, rows, columns);
    result_ = call.result;
  }
  CallOutcome InvokeChecked(CheckedCaller& caller) override {
    WrappedCall call{caller, {}};
    Bind(call, kSlotRows, kSlotColumns);
    return call.outcome;
  }
  uint64_t Result() const override { return result_; }
  std::vector<uint8_t> Outputs() const override {
    std::vector<uint8_t> bytes;
    for (size_t k : own_) bytes.insert(bytes.end(), planes_.planes[k].Bytes(), planes_.planes[k].Bytes() + planes_.planes[k].Size());
    return bytes;
  }
  void SetOutputs(const std::vector<uint8_t>& bytes) override {
    size_t at = 0;
    for (size_t k : own_) {
      std::memcpy(planes_.planes[k].Bytes(), bytes.data() + at, planes_.planes[k].Size());
      at += planes_.planes[k].Size();
    }
  }
  std::vector<uint8_t> Inputs() const override {
    std::vector<uint8_t> bytes;
    for (size_t k = 0; k < shared_->planes.size(); ++k)
      if (std::find(own_.begin(), own_.end(), k) == own_.end())
        bytes.insert(bytes.end(), shared_->planes[k].Bytes(), shared_->planes[k].Bytes() + shared_->planes[k].Size());
    return bytes;
  }

 private:
  template <class Call>
  void Bind(Call& call, int32_t rows, int32_t columns) {
    // Shared planes are read through the shared set itself.
    std::vector<PlaneView> views;
    for (size_t k = 0; k < planes_.planes.size(); ++k)
      views.emplace_back(std::find(own_.begin(), own_.end(), k) != own_.end()
                             ? planes_.planes[k]
                             : const_cast<TestPlane&>(shared_->planes[k]));
    Run(call, views, rows, columns);
  }
  template <class Call>
  void Run(Call& call, std::vector<PlaneView>& views, int32_t rows, int32_t columns) {
    Views pointers;
    for (PlaneView& v : views) pointers.push_back(&v);
    binder_(call, routine_, pointers, rows, columns);
  }

  F* routine_;
  Binder binder_;
  std::shared_ptr<const PlaneSet> shared_;
  PlaneSet planes_;
  std::vector<size_t> own_;
  uint64_t result_ = 0;
};

inline void FillPlane(TestPlane& plane, const PlaneSpec& spec, std::mt19937& random) {
  switch (spec.elementSize) {
    case 1: plane.FillSamples<uint8_t>(random, uint8_t(spec.lo), uint8_t(spec.hi)); break;
    case 2: plane.FillSamples<uint16_t>(random, uint16_t(spec.lo), uint16_t(spec.hi)); break;
    default: plane.FillSamples<uint32_t>(random, uint32_t(spec.lo), uint32_t(spec.hi)); break;
  }
}

// A case for `routine` in `slot` of `suite`: the live slot must hold it.
template <class F, class Binder>
SlotCase Typed(Suite suite, int32_t slot, const char* name, F* routine, std::vector<PlaneSpec> specs, Binder binder,
               std::function<void(PlaneSet&, std::mt19937&)> prepare = nullptr) {
  struct Shared {
    PlaneSet planes;
    std::vector<bool> written;
  };
  SlotCase c{suite, slot, name, reinterpret_cast<Routine>(routine), nullptr, nullptr};
  c.makeInputs = [suite, slot, specs, binder, prepare](uint32_t seed) -> SharedInputs {
    std::mt19937 random(seed);
    auto shared = std::make_shared<Shared>();
    for (size_t k = 0; k < specs.size(); ++k) {
      const PlaneSpec& s = specs[k];
      const int alignment = s.alignment >= 0 ? s.alignment : int((3 + 5 * k) * size_t(s.elementSize) % 32);
      shared->planes.planes.emplace_back(s.elementSize, s.rows, s.columns, s.gapBytes, alignment, s.negativeStride);
      FillPlane(shared->planes.planes.back(), s, random);
    }
    if (prepare) prepare(shared->planes, random);
    // Which planes a call writes: run it once on copies.
    PlaneSet scratch = shared->planes;
    std::vector<PlaneView> views(scratch.planes.begin(), scratch.planes.end());
    Views pointers;
    for (PlaneView& v : views) pointers.push_back(&v);
    DirectCall call;
    binder(call, reinterpret_cast<F*>(LiveTable(suite)[slot]), pointers, kSlotRows, kSlotColumns);
    for (size_t k = 0; k < specs.size(); ++k)
      shared->written.push_back(std::memcmp(scratch.planes[k].Bytes(), shared->planes.planes[k].Bytes(),
                                            scratch.planes[k].Size()) != 0);
    return shared;
  };
  c.makeCall = [suite, slot, binder](const SharedInputs& inputs, uint32_t) -> std::unique_ptr<SlotCall> {
    auto shared = std::static_pointer_cast<const Shared>(inputs);
    return std::make_unique<TypedCall<F, Binder>>(reinterpret_cast<F*>(LiveTable(suite)[slot]), binder,
                                                  std::shared_ptr<const PlaneSet>(shared, &shared->planes),
                                                  shared->written);
  };
  return c;
}

}  // namespace fennick::test
