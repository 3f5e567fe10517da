// The public headers against the plug-in: every slot start-up can store, with the
// flags that gate it, in store order, and the suite requirements and record
// layouts, as C and as C++ see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <map>
#include <vector>

#include "blend/blend_routines.h"
#include "fennick/fennick.h"
#include "frame/host_suites.h"
#include "frame/registration.h"
#include "paint/paint_routines.h"
#include "path/path_routines.h"
#include "tests/install/public_headers_c.h"

namespace {

using namespace fennick;

uint32_t GateBit(Gate gate) {
  switch (gate) {
    case Gate::Always: return FENNICK_GATE_ALWAYS;
    case Gate::SSE: return FENNICK_GATE_SSE;
    case Gate::SSE2: return FENNICK_GATE_SSE2;
    case Gate::SSSE3: return FENNICK_GATE_SSSE3;
    case Gate::SSE41: return FENNICK_GATE_SSE41;
    case Gate::FastAVX: return FENNICK_GATE_FAST_AVX;
    case Gate::FastAVX2: return FENNICK_GATE_FAST_AVX2;
  }
  return 0;
}

struct Slot {
  int32_t slot;
  uint32_t gates;
  bool operator==(const Slot&) const = default;
};
void PrintTo(const Slot& s, std::ostream* os) { *os << "slot " << s.slot << " gates 0x" << std::hex << s.gates; }

// Per suite, the slots the registration tables write, in order of their first
// store, each with the flags of all its stores.
std::map<Suite, std::vector<Slot>> RegisteredSlots() {
  std::map<Suite, std::vector<Slot>> slots;
  for (bool pathDebug : {false, true}) {
    for (const SuiteRows& step : RegistrationPlan(pathDebug)) {
      if (pathDebug && step.suite != Suite::Path) continue;
      std::vector<Slot>& list = slots[step.suite];
      for (const RoutineRow& row : step.rows) {
        auto found = std::find_if(list.begin(), list.end(), [&](const Slot& s) { return s.slot == row.slot; });
        if (found == list.end()) found = list.insert(list.end(), Slot{row.slot, 0});
        found->gates |= GateBit(row.gate);
      }
    }
  }
  return slots;
}

#define FENNICK_CPP_SLOT(slot, type, routine) Slot{slot, slot##_GATES},
const std::vector<Slot> kCppSlots[kSuiteCount] = {
    {FENNICK_BLND_ROUTINES(FENNICK_CPP_SLOT)}, {FENNICK_CONV_ROUTINES(FENNICK_CPP_SLOT)},
    {FENNICK_CORE_ROUTINES(FENNICK_CPP_SLOT)}, {FENNICK_DISP_ROUTINES(FENNICK_CPP_SLOT)},
    {FENNICK_FILT_ROUTINES(FENNICK_CPP_SLOT)}, {FENNICK_MEMO_ROUTINES(FENNICK_CPP_SLOT)},
    {FENNICK_PNTG_ROUTINES(FENNICK_CPP_SLOT)}, {FENNICK_RSMP_ROUTINES(FENNICK_CPP_SLOT)},
    {FENNICK_SELE_ROUTINES(FENNICK_CPP_SLOT)}, {FENNICK_PATH_ROUTINES(FENNICK_CPP_SLOT)},
};

TEST(PublicHeaders, DeclareEverySlotStartUpStores) {
  const auto registered = RegisteredSlots();
  size_t cCount = 0;
  const FennickPublicSlot* cSlots = FennickPublicSlots(&cCount);
  size_t next = 0;
  for (int s = 0; s < kSuiteCount; ++s) {
    const Suite suite = Suite(s);
    const auto found = registered.find(suite);
    const std::vector<Slot> expected = found == registered.end() ? std::vector<Slot>{} : found->second;
    EXPECT_EQ(kCppSlots[s], expected) << Requirement(suite).name;
    std::vector<Slot> seenByC;
    for (size_t i = 0; i < expected.size() && next < cCount; ++i, ++next) {
      seenByC.push_back({cSlots[next].slot, cSlots[next].gates});
      EXPECT_EQ(cSlots[next].pointerSize, sizeof(void*));
    }
    EXPECT_EQ(seenByC, expected) << Requirement(suite).name << " as C sees it";
    for (const Slot& slot : expected)
      EXPECT_LT(slot.slot, Requirement(suite).privateSlots) << Requirement(suite).name << " " << slot.slot;
  }
  EXPECT_EQ(next, cCount);
}

TEST(PublicHeaders, NameTheRequiredSuites) {
  const FennickPublicSuite* suites = FennickPublicSuites();
  for (int s = 0; s < kSuiteCount; ++s) {
    const SuiteRequirement& required = kRequiredSuites[s];
    EXPECT_EQ(suites[s].code, required.code) << required.name;
    EXPECT_EQ(suites[s].version, required.version) << required.name;
    EXPECT_EQ(suites[s].minimumRevision, required.minimumRevision) << required.name;
    EXPECT_EQ(suites[s].copiedSlots, required.privateSlots) << required.name;
    EXPECT_EQ(size_t(suites[s].slotCount), kCppSlots[s].size()) << required.name;
  }
  EXPECT_EQ(FENNICK_REQUIRED_SUITE_COUNT, kSuiteCount);
  EXPECT_EQ(FENNICK_FOUR_CHAR_CODE('b', 'l', 'n', 'd'), 0x626C6E64u);
}

TEST(PublicHeaders, LayRecordsOutAsThePlugInReadsThem) {
  EXPECT_EQ(sizeof(FennickSuiteEntry), sizeof(SuiteEntry));
  EXPECT_EQ(offsetof(FennickSuiteList, entries), offsetof(SuiteList, entries));
  EXPECT_EQ(FennickPublicRecordSize(0), sizeof(FloatBlendRecord));
  EXPECT_EQ(FennickPublicRecordSize(1), offsetof(FloatBlendRecord, opacity));
  EXPECT_EQ(FennickPublicRecordSize(2), sizeof(PathPointRecord));
  EXPECT_EQ(FennickPublicRecordSize(3), offsetof(PlaneSetRecord, planeStride));
  EXPECT_EQ(FennickPublicRecordSize(4), size_t(24));
  EXPECT_EQ(FENNICK_RESULT_BAD_SELECTOR, -30300);
}

}  // namespace
