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

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "reliability/checked_call.h"
#include "reliability/slot_cases.h"
#include "reliability/sparse_rows.h"
#include "support/guarded_buffer.h"
#include "support/started_host.h"
#include "support/sweep.h"

namespace fennick::test {

struct PlaneLayout {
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

// The bytes from a plane's lowest to its highest element.
struct Extent {
  const uint8_t* low;
  size_t bytes;
  ptrdiff_t firstAt;  // of the first element, from low
};
inline Extent ExtentOf(const TestPlane& plane) {
  const int64_t last = int64_t(plane.Rows() - 1) * plane.Stride();
  const uint8_t* low = plane.First() + std::min<int64_t>(0, last);
  const size_t bytes = size_t(std::abs(last)) + size_t(plane.Columns()) * size_t(plane.ElementSize());
  return {low, bytes, plane.First() - low};
}

// The plain call on `planes` (every plane its own); what it returned.
template <class RunViews>
uint64_t RunOnPlanes(std::vector<TestPlane>& planes, RunViews& run, int32_t rows) {
  std::vector<PlaneView> views(planes.begin(), planes.end());
  return run(views, rows, kSlotColumns);
}

// The moved calls of SlotCall, for calls that run on views of their planes:
// `run(views, rows, columns)` makes the call and returns its result.
template <class RunViews>
std::string MovedFlushAgainstGuardPages(const std::vector<TestPlane>& initial, RunViews run, const MovedResults& compare) {
  std::vector<TestPlane> reference = initial;
  const uint64_t expected = RunOnPlanes(reference, run, kSlotRows);
  for (bool atEnd : {true, false}) {
    std::vector<std::unique_ptr<GuardedBuffer>> buffers;
    std::vector<PlaneView> views;
    std::vector<uint8_t*> placed;
    for (const TestPlane& plane : initial) {
      const Extent e = ExtentOf(plane);
      buffers.push_back(std::make_unique<GuardedBuffer>(e.bytes));
      uint8_t* at = atEnd ? buffers.back()->FlushEnd(e.bytes) : buffers.back()->Begin();
      std::memcpy(at, e.low, e.bytes);
      placed.push_back(at);
      views.emplace_back(at + e.firstAt, plane.Stride(), plane.ElementSize());
    }
    const uint64_t result = run(views, kSlotRows, kSlotColumns);
    const char* where = atEnd ? " with the planes flush against the back guard pages" : " with the planes flush against the front guard pages";
    if (compare.result && result != expected) return std::string("another result") + where;
    for (size_t k = 0; compare.planes && k < initial.size(); ++k) {
      const Extent e = ExtentOf(reference[k]);
      if (std::memcmp(placed[k], e.low, e.bytes) != 0) return "plane " + std::to_string(k) + " differs" + where;
    }
  }
  return "";
}

template <class RunViews>
std::string MovedWithHugeStrides(const std::vector<TestPlane>& initial, RunViews run, const MovedResults& compare) {
  constexpr int32_t kRows = 3;
  constexpr int64_t kStride = (int64_t(1) << 30) + 64;  // row 2 lies past 2^31 bytes
  std::vector<TestPlane> reference = initial;
  const uint64_t expected = RunOnPlanes(reference, run, kRows);
  std::vector<std::unique_ptr<SparseRows>> spaces;
  std::vector<PlaneView> views;
  for (const TestPlane& plane : initial) {
    const size_t rowBytes = size_t(plane.Columns()) * size_t(plane.ElementSize());
    const int64_t stride = plane.Rows() > 1 ? kStride : plane.Stride();
    const size_t reach = size_t(int64_t(plane.Rows() - 1) * stride) + size_t(std::abs(plane.Stride()));
    spaces.push_back(std::make_unique<SparseRows>(reach + GuardedBuffer::PageBytes()));
    SparseRows& space = *spaces.back();
    // the first element keeps its alignment to 64 bytes
    const size_t shift = reinterpret_cast<uintptr_t>(plane.Rows() > 1 ? plane.First() : ExtentOf(plane).low) % 64;
    for (int32_t r = 0; r < plane.Rows(); ++r) {
      space.Open(shift + size_t(r * stride), plane.Rows() > 1 ? rowBytes : ExtentOf(plane).bytes);
      const uint8_t* from = plane.Rows() > 1 ? plane.First() + int64_t(r) * plane.Stride() : ExtentOf(plane).low;
      std::memcpy(space.Base() + shift + size_t(r * stride), from, plane.Rows() > 1 ? rowBytes : ExtentOf(plane).bytes);
    }
    uint8_t* first = space.Base() + shift + (plane.Rows() > 1 ? 0 : ExtentOf(plane).firstAt);
    views.emplace_back(first, int32_t(stride), plane.ElementSize());
  }
  const uint64_t result = run(views, kRows, kSlotColumns);
  if (compare.result && result != expected) return "another result with strides past 2^30 bytes";
  for (size_t k = 0; compare.planes && k < initial.size(); ++k) {
    const TestPlane& plane = reference[k];
    const size_t rowBytes = size_t(plane.Columns()) * size_t(plane.ElementSize());
    for (int32_t r = 0; r < (plane.Rows() > 1 ? plane.Rows() : 0); ++r)
      if (std::memcmp(views[k].At<uint8_t>(r, 0), plane.First() + int64_t(r) * plane.Stride(), rowBytes) != 0)
        return "plane " + std::to_string(k) + " row " + std::to_string(r) + " differs with strides past 2^30 bytes";
    if (plane.Rows() == 1 && std::memcmp(views[k].First(), plane.First(), rowBytes) != 0)
      return "plane " + std::to_string(k) + " differs with strides past 2^30 bytes";
  }
  return "";
}

template <class RunViews>
std::string MovedBelow2GiB(const std::vector<TestPlane>& initial, RunViews run, int32_t rows, int32_t columns, bool writesRecord) {
  std::vector<std::unique_ptr<LowBuffer>> buffers;
  std::vector<PlaneView> views;
  for (const TestPlane& plane : initial) {
    const Extent e = ExtentOf(plane);
    const size_t shift = reinterpret_cast<uintptr_t>(e.low) % 64;
    buffers.push_back(std::make_unique<LowBuffer>(e.bytes + 64));
    std::memcpy(buffers.back()->Begin() + shift, e.low, e.bytes);
    views.emplace_back(buffers.back()->Begin() + shift + e.firstAt, plane.Stride(), plane.ElementSize());
  }
  run(views, rows, columns);
  for (size_t k = 0; !writesRecord && k < initial.size(); ++k) {
    const Extent e = ExtentOf(initial[k]);
    if (std::memcmp(views[k].First() - e.firstAt, e.low, e.bytes) != 0) return "plane " + std::to_string(k) + " written";
  }
  return "";
}

// A call that runs on views of its planes, so that the planes can be moved.
class MovableCall : public SlotCall {
 public:
  bool Movable() const override { return true; }
  std::string RunFlushAgainstGuardPages(const MovedResults& compare) override {
    return MovedFlushAgainstGuardPages(InitialPlanes(), Runner(), compare);
  }
  std::string RunWithHugeStrides(const MovedResults& compare) override {
    return MovedWithHugeStrides(InitialPlanes(), Runner(), compare);
  }
  std::string RunBelow2GiB(int32_t rows, int32_t columns, bool writesRecord) override {
    return MovedBelow2GiB(InitialPlanes(), Runner(), rows, columns, writesRecord);
  }

 protected:
  // Every plane of the call as prepared, and the call on views of them.
  virtual const std::vector<TestPlane>& InitialPlanes() const = 0;
  virtual uint64_t RunViews(std::vector<PlaneView>& views, int32_t rows, int32_t columns) = 0;

 private:
  std::function<uint64_t(std::vector<PlaneView>&, int32_t, int32_t)> Runner() {
    return [this](std::vector<PlaneView>& views, int32_t rows, int32_t columns) { return RunViews(views, rows, columns); };
  }
};

template <class F, class Binder>
class TypedCall : public MovableCall {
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
  const std::vector<TestPlane>& InitialPlanes() const override { return shared_->planes; }
  uint64_t RunViews(std::vector<PlaneView>& views, int32_t rows, int32_t columns) override {
    DirectCall call;
    Run(call, views, rows, columns);
    return call.result;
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

inline void FillPlane(TestPlane& plane, const PlaneLayout& layout, std::mt19937& random) {
  switch (layout.elementSize) {
    case 1: plane.FillSamples<uint8_t>(random, uint8_t(layout.lo), uint8_t(layout.hi)); break;
    case 2: plane.FillSamples<uint16_t>(random, uint16_t(layout.lo), uint16_t(layout.hi)); break;
    default: plane.FillSamples<uint32_t>(random, uint32_t(layout.lo), uint32_t(layout.hi)); break;
  }
}

// A case for `routine`, one of the routines that may serve `slot`: the live
// slot must hold it for the case to run.
template <class F, class Binder>
SlotCase Typed(const HostSlot<F>& hostSlot, F* routine, std::vector<PlaneLayout> layouts, Binder binder,
               std::function<void(PlaneSet&, std::mt19937&)> prepare = nullptr) {
  const Suite suite = hostSlot.suite;
  const int32_t slot = hostSlot.slot;
  struct Shared {
    PlaneSet planes;
    std::vector<bool> written;
  };
  SlotCase c{suite, slot, hostSlot.name, reinterpret_cast<Routine>(routine)};
  c.makeInputs = [suite, slot, layouts, binder, prepare](uint32_t seed) -> SharedInputs {
    std::mt19937 random(seed);
    auto shared = std::make_shared<Shared>();
    for (size_t k = 0; k < layouts.size(); ++k) {
      const PlaneLayout& s = layouts[k];
      const int alignment = s.alignment >= 0 ? s.alignment : int((3 + 5 * k) * size_t(s.elementSize) % 32);
      // strides stay whole elements
      const int32_t gap = s.gapBytes / s.elementSize * s.elementSize;
      shared->planes.planes.emplace_back(s.elementSize, s.rows, s.columns, gap, alignment, s.negativeStride);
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
    for (size_t k = 0; k < layouts.size(); ++k)
      shared->written.push_back(std::memcmp(scratch.planes[k].Bytes(), shared->planes.planes[k].Bytes(),
                                            scratch.planes[k].Size()) != 0);
    return shared;
  };
  c.makeCallOf = [binder](const SharedInputs& inputs, Routine routine) -> std::unique_ptr<SlotCall> {
    auto shared = std::static_pointer_cast<const Shared>(inputs);
    return std::make_unique<TypedCall<F, Binder>>(reinterpret_cast<F*>(routine), binder,
                                                  std::shared_ptr<const PlaneSet>(shared, &shared->planes),
                                                  shared->written);
  };
  c.makeCall = [suite, slot, of = c.makeCallOf](const SharedInputs& inputs, uint32_t) {
    return of(inputs, LiveTable(suite)[slot]);
  };
  return c;
}

}  // namespace fennick::test
