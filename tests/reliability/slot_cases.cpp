#include "reliability/slot_cases.h"

namespace fennick::test {
namespace {

void RunClosure(const std::function<void()>* body) { (*body)(); }

}  // namespace

CallOutcome SlotCall::InvokeChecked(CheckedCaller& caller) {
  const std::function<void()> body = [this] { Invoke(); };
  return caller.Call(&RunClosure, &body);
}

std::vector<SlotCase> AllSlotCases() {
  std::vector<SlotCase> all;
  for (auto family : {&BlendSlotCases, &PaintSlotCases, &TypedSlotCases, &FilterSlotCases, &ResamplingSlotCases, &PathSlotCases})
    for (SlotCase& c : family()) all.push_back(std::move(c));
  return all;
}

}  // namespace fennick::test
