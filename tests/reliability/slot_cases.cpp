#include "reliability/slot_cases.h"

namespace fennick::test {

std::vector<SlotCase> AllSlotCases() {
  std::vector<SlotCase> all;
  for (auto family : {&BlendSlotCases, &PaintSlotCases, &TypedSlotCases, &FilterSlotCases, &ResamplingSlotCases, &PathSlotCases})
    for (SlotCase& c : family()) all.push_back(std::move(c));
  return all;
}

}  // namespace fennick::test
