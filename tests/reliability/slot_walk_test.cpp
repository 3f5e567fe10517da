// Every slot that start-up installed on this machine, called through what the
// live table holds: under the caller-state wrapper, from as many threads as
// the machine has at once (shared inputs, outputs of their own, each result
// equal to the single-threaded one), and with degenerate counts.
#include <gtest/gtest.h>

#include <latch>
#include <map>
#include <thread>

#include "reliability/checked_call.h"
#include "reliability/slot_cases.h"
#include "support/started_host.h"

namespace fennick::test {
namespace {

struct InstalledSlot {
  Suite suite;
  int32_t slot;
  Routine routine;
};

// What start-up stored: every slot of every required table that no longer
// holds the host's routine.
std::vector<InstalledSlot> InstalledSlots() {
  host::SubstituteHost& substitute = StartedHost();
  std::vector<InstalledSlot> installed;
  for (int s = 0; s < kSuiteCount; ++s) {
    const SuiteRequirement& r = kRequiredSuites[s];
    for (int32_t slot : substitute.ChangedSlots(r.code, r.version))
      installed.push_back({Suite(s), slot, LiveTable(Suite(s))[slot]});
  }
  return installed;
}

// The case of each installed slot that calls what the slot holds.
const std::vector<SlotCase>& Cases() {
  static const std::vector<SlotCase> cases = AllSlotCases();
  return cases;
}
const SlotCase* CaseFor(const InstalledSlot& installed) {
  for (const SlotCase& c : Cases())
    if (c.suite == installed.suite && c.slot == installed.slot && c.routine == installed.routine) return &c;
  return nullptr;
}

std::string Describe(const InstalledSlot& s) {
  return std::string("'") + Requirement(s.suite).name + "' slot " + std::to_string(s.slot);
}

// The slots with a case, for the checks below.
std::vector<const SlotCase*> CoveredCases() {
  std::vector<const SlotCase*> covered;
  for (const InstalledSlot& s : InstalledSlots())
    if (const SlotCase* c = CaseFor(s)) covered.push_back(c);
  return covered;
}

TEST(SlotWalk, EveryInstalledSlotHasACase) {
  const std::vector<InstalledSlot> installed = InstalledSlots();
  std::string missing;
  for (const InstalledSlot& s : installed)
    if (CaseFor(s) == nullptr) missing += " " + Describe(s);
  EXPECT_EQ(missing, "") << "installed slots without a case";
  std::printf("%zu installed slots, %zu with a case\n", installed.size(), CoveredCases().size());
}

TEST(SlotWalk, EverySlotKeepsTheCallersState) {
  CheckedCaller caller(0x5107);
  std::map<uint32_t, int> raised;
  for (const SlotCase* c : CoveredCases()) {
    SCOPED_TRACE(c->name);
    const SharedInputs inputs = c->makeInputs(11);
    const std::unique_ptr<SlotCall> call = c->makeCall(inputs, 11);
    const CallOutcome outcome = call->InvokeChecked(caller);
    EXPECT_TRUE(outcome.Clean()) << c->name << ": " << outcome.Describe();
    ++raised[outcome.raisedFlags];
  }
  for (const auto& [flags, count] : raised) std::printf("MXCSR flags 0x%02X raised by %d slots\n", flags, count);
}

TEST(SlotWalk, EverySlotGivesTheSingleThreadedResultOnEveryThread) {
  const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
  for (const SlotCase* c : CoveredCases()) {
    if (!c->concurrent) continue;
    SCOPED_TRACE(c->name);
    const SharedInputs inputs = c->makeInputs(23);
    std::vector<std::unique_ptr<SlotCall>> calls;
    for (unsigned t = 0; t < threads; ++t) calls.push_back(c->makeCall(inputs, 23));
    const std::vector<uint8_t> sharedBefore = calls[0]->Inputs();
    // Each call alone first (results may depend on the output's address).
    std::vector<std::vector<uint8_t>> initial, alone;
    std::vector<uint64_t> results;
    for (auto& call : calls) {
      initial.push_back(call->Outputs());
      call->Invoke();
      alone.push_back(call->Outputs());
      results.push_back(call->Result());
      call->SetOutputs(initial.back());
    }
    std::latch start(threads);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
      pool.emplace_back([&start, &call = *calls[t]] {
        start.arrive_and_wait();
        call.Invoke();
      });
    for (std::thread& thread : pool) thread.join();
    for (unsigned t = 0; t < threads; ++t) {
      EXPECT_TRUE(calls[t]->Outputs() == alone[t]) << c->name << " thread " << t;
      EXPECT_EQ(calls[t]->Result(), results[t]) << c->name << " thread " << t;
    }
    EXPECT_TRUE(calls[0]->Inputs() == sharedBefore) << c->name << " changed its shared inputs";
  }
}

TEST(SlotWalk, ZeroRowsOrColumnsWriteNothing) {
  for (const SlotCase* c : CoveredCases()) {
    SCOPED_TRACE(c->name);
    const SharedInputs inputs = c->makeInputs(31);
    const std::unique_ptr<SlotCall> call = c->makeCall(inputs, 31);
    const std::vector<uint8_t> before = call->Outputs(), shared = call->Inputs();
    for (const auto& [rows, columns] : {std::pair{0, kSlotColumns}, std::pair{kSlotRows, 0}, std::pair{0, 0}}) {
      call->InvokeWithCounts(rows, columns);
      if (c->emptyResult) {
        EXPECT_EQ(call->Result(), *c->emptyResult) << c->name << " rows " << rows << ", columns " << columns;
      }
      if (c->emptyWritesRecord) continue;
      std::vector<uint8_t> after = call->Outputs();
      EXPECT_TRUE(after == before) << c->name << " wrote with rows " << rows << ", columns " << columns;
    }
    EXPECT_TRUE(call->Inputs() == shared);
  }
}

}  // namespace
}  // namespace fennick::test
