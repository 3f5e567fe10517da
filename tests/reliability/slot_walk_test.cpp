// Every slot that start-up installed on this machine, called through what the
// live table holds: under the caller-state wrapper; from as many threads as
// the machine has at once (shared inputs, outputs of their own, each result
// equal to the single-threaded one); with its planes flush against
// inaccessible pages and with row strides whose offsets pass 32 bits; and
// with zero and negative counts. Planted faults show each check catching
// what it looks for.
#include <gtest/gtest.h>

#include <deque>
#include <mutex>

#include <xmmintrin.h>

#include <climits>
#include <cstring>
#include <map>
#include <thread>

#include "blend/blend_slots.h"
#include "frame/frame_slots.h"
#include "host/plugin_module.h"
#include "paint/paint_slots.h"
#include "reliability/checked_call.h"
#include "reliability/slot_cases.h"
#include "reliability/start_line.h"
#include "support/guarded_buffer.h"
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

const std::vector<SlotCase>& Cases() {
  static const std::vector<SlotCase> cases = AllSlotCases();
  return cases;
}

// The case that calls what the slot holds.
const SlotCase* CaseFor(Suite suite, int32_t slot, Routine routine) {
  for (const SlotCase& c : Cases())
    if (c.suite == suite && c.slot == slot && c.routine == routine) return &c;
  // Another form of the same slot (a higher tier's row) is called through the
  // case of a form of the slot (the same signature), so a routine is covered
  // the day its row lands.
  static std::mutex mutex;
  static std::deque<SlotCase> forms;
  const std::lock_guard lock(mutex);
  for (const SlotCase& c : forms)
    if (c.suite == suite && c.slot == slot && c.routine == routine) return &c;
  for (const SlotCase& c : Cases()) {
    if (c.suite != suite || c.slot != slot) continue;
    SlotCase form = c;
    form.routine = routine;
    form.makeCall = [makeCallOf = c.makeCallOf, routine](const SharedInputs& inputs, uint32_t) {
      return makeCallOf(inputs, routine);
    };
    return &forms.emplace_back(std::move(form));
  }
  return nullptr;
}

// As many threads as the machine has; under valgrind, which runs one thread
// at a time, four.
unsigned Threads() {
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  return UnderValgrind() ? std::min(cores, 4u) : cores;
}

std::vector<const SlotCase*> InstalledCases() {
  std::vector<const SlotCase*> covered;
  for (const InstalledSlot& s : InstalledSlots())
    if (const SlotCase* c = CaseFor(s.suite, s.slot, s.routine)) covered.push_back(c);
  return covered;
}

// --- the checks: each returns "" or what went wrong -------------------------

// Each check takes the case's inputs, made before any planted routine is in place.
std::string StateFaultsOf(const SlotCase& c, SlotCall& call, CheckedCaller& caller, uint32_t* raised = nullptr) {
  const CallOutcome outcome = call.InvokeChecked(caller);
  if (raised != nullptr) *raised = outcome.raisedFlags;
  std::string faults = outcome.Clean() ? "" : outcome.Describe();
  if (const uint32_t stray = outcome.raisedFlags & ~c.mayRaise)
    faults += (faults.empty() ? "" : "; ") + std::string("raised MXCSR flags ") + std::to_string(stray) +
              " its arithmetic does not allow";
  return faults;
}
std::string StateFaults(const SlotCase& c, const SharedInputs& inputs, CheckedCaller& caller,
                        uint32_t* raised = nullptr) {
  return StateFaultsOf(c, *c.makeCall(inputs, 11), caller, raised);
}

std::string ThreadFaults(const SlotCase& c, const SharedInputs& inputs, unsigned threads) {
  std::vector<std::unique_ptr<SlotCall>> calls;
  for (unsigned t = 0; t < threads; ++t) calls.push_back(c.makeCall(inputs, 23));
  const std::vector<uint8_t> sharedBefore = calls[0]->Inputs();
  // Each call alone first (a result may depend on its output's address).
  std::vector<std::vector<uint8_t>> alone;
  std::vector<uint64_t> results;
  for (auto& call : calls) {
    const std::vector<uint8_t> initial = call->Outputs();
    call->Invoke();
    alone.push_back(call->Outputs());
    results.push_back(call->Result());
    call->SetOutputs(initial);
  }
  StartLine start(threads);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&start, &call = *calls[t]] {
      start.ArriveAndWait();
      call.Invoke();
    });
  for (std::thread& thread : pool) thread.join();
  for (unsigned t = 0; t < threads; ++t)
    if (calls[t]->Outputs() != alone[t] || calls[t]->Result() != results[t])
      return "thread " + std::to_string(t) + " got another result than alone";
  if (calls[0]->Inputs() != sharedBefore) return "the shared inputs changed";
  return "";
}

// Rows and columns of 0, and negative ones where the routine's counts are signed.
std::vector<std::pair<int32_t, int32_t>> DegenerateCounts(const SlotCase& c) {
  std::vector<std::pair<int32_t, int32_t>> counts = {{0, kSlotColumns}, {kSlotRows, 0}, {0, 0}};
  if (c.signedCounts)
    counts.insert(counts.end(), {{-1, kSlotColumns}, {kSlotRows, -1}, {INT32_MIN, kSlotColumns}, {kSlotRows, INT32_MIN}});
  return counts;
}

std::string DegenerateFaults(const SlotCase& c, const SharedInputs& inputs) {
  const std::unique_ptr<SlotCall> call = c.makeCall(inputs, 31);
  const std::vector<uint8_t> before = call->Outputs(), shared = call->Inputs();
  for (const auto& [rows, columns] : DegenerateCounts(c)) {
    call->InvokeWithCounts(rows, columns);
    const std::string counts = " with rows " + std::to_string(rows) + ", columns " + std::to_string(columns);
    if (c.emptyResult && call->Result() != *c.emptyResult)
      return "result " + std::to_string(call->Result()) + counts + ", not " + std::to_string(*c.emptyResult);
    if (!c.emptyWritesRecord && call->Outputs() != before) return "wrote" + counts;
    if (call->Inputs() != shared) return "changed its inputs" + counts;
    // Where a pointer moved back by the count wraps around.
    if (call->Movable()) {
      const std::string low = call->RunBelow2GiB(rows, columns, c.emptyWritesRecord);
      if (!low.empty()) return low + counts + " below 2 GiB";
    }
  }
  return "";
}

std::string GuardFaults(const SlotCase& c, const SharedInputs& inputs) {
  return c.makeCall(inputs, 41)->RunFlushAgainstGuardPages(c.moved);
}
std::string HugeStrideFaults(const SlotCase& c, const SharedInputs& inputs) {
  return c.makeCall(inputs, 43)->RunWithHugeStrides(c.moved);
}

// --- every installed slot ----------------------------------------------------

TEST(SlotWalk, EveryInstalledSlotHasACase) {
  const std::vector<InstalledSlot> installed = InstalledSlots();
  std::string missing;
  for (const InstalledSlot& s : installed)
    if (CaseFor(s.suite, s.slot, s.routine) == nullptr)
      missing += std::string(" '") + Requirement(s.suite).name + "' slot " + std::to_string(s.slot);
  EXPECT_EQ(missing, "") << "installed slots without a case";
  std::printf("%zu installed slots, %zu with a case\n", installed.size(), InstalledCases().size());
}

TEST(SlotWalk, EverySlotKeepsTheCallersState) {
  CheckedCaller caller(0x5107);
  std::map<uint32_t, int> raised;
  int floating = 0;
  for (const SlotCase* c : InstalledCases()) {
    floating += c->mayRaise != 0 ? 1 : 0;
    uint32_t flags = 0;
    EXPECT_EQ(StateFaults(*c, c->makeInputs(11), caller, &flags), "") << c->name;
    ++raised[flags];
  }
  std::printf("%zu slots wrapped directly: %d general and %d vector callee-saved registers checked\n",
              InstalledCases().size(), kCalleeSavedGprs, kCalleeSavedXmms);
  for (const auto& [flags, count] : raised) std::printf("MXCSR flags 0x%02X raised by %d slots\n", flags, count);
  std::printf("%d slots compute in floating point and may raise inexact and invalid\n", floating);
}

TEST(SlotWalk, EverySlotGivesTheSingleThreadedResultOnEveryThread) {
  const unsigned threads = Threads();
  int run = 0;
  for (const SlotCase* c : InstalledCases()) {
    if (!c->concurrent) continue;
    EXPECT_EQ(ThreadFaults(*c, c->makeInputs(23), threads), "") << c->name;
    ++run;
  }
  std::printf("%d slots on %u threads at once\n", run, threads);
}

TEST(SlotWalk, DegenerateCountsWriteNothingAndGiveTheDocumentedResult) {
  size_t calls = 0;
  for (const SlotCase* c : InstalledCases()) {
    EXPECT_EQ(DegenerateFaults(*c, c->makeInputs(31)), "") << c->name;
    calls += DegenerateCounts(*c).size();
  }
  std::printf("%zu degenerate calls\n", calls);
}

TEST(SlotWalk, EveryMovableSlotStaysInsideItsPlanes) {
  int moved = 0, stretched = 0;
  for (const SlotCase* c : InstalledCases()) {
    const SharedInputs inputs = c->makeInputs(41);
    const auto call = c->makeCall(inputs, 41);
    if (!call->Movable()) continue;
    EXPECT_EQ(GuardFaults(*c, inputs), "") << c->name;
    ++moved;
    // valgrind cannot map the reservations of many GiB that these need
    if (!call->Stretchable() || UnderValgrind()) continue;
    EXPECT_EQ(HugeStrideFaults(*c, inputs), "") << c->name;
    ++stretched;
  }
  std::printf("%d slots between guard pages, %d with strides past 2^30 bytes\n", moved, stretched);
}

// Null optional addresses: every check above, and nothing written through them.
TEST(SlotWalk, NullOptionalAddressesAreNeverWrittenThrough) {
  StartedHost();
  CheckedCaller caller(0x0A11);
  const unsigned threads = Threads();
  int run = 0;
  for (const SlotCase& c : OptionalAddressSlotCases()) {
    // Whichever form serves the slot here is called (the host's own routine is not).
    if (CaseFor(c.suite, c.slot, LiveTable(c.suite)[c.slot]) == nullptr) continue;
    const SharedInputs inputs = c.makeInputs(17);
    EXPECT_EQ(StateFaults(c, inputs, caller), "") << c.name;
    EXPECT_EQ(ThreadFaults(c, inputs, threads), "") << c.name;
    EXPECT_EQ(DegenerateFaults(c, inputs), "") << c.name;
    EXPECT_EQ(GuardFaults(c, inputs), "") << c.name;
    ++run;
  }
  std::printf("%d calls with null optional addresses\n", run);
  EXPECT_GT(run, 0);
}

// A zero-length noise table whose start is an inaccessible page: no routine
// that dithers reads it (or writes anything) for no rows or no columns.
TEST(SlotWalk, ZeroLengthNoiseTableIsNotReadByEmptyCalls) {
  StartedHost();
  GuardedBuffer table(1);
  CallLive(kRecordNoiseTable, static_cast<const uint8_t*>(table.End()), 0u, 0u);
  int run = 0;
  for (const SlotCase* c : InstalledCases()) {
    if (!c->readsNoise) continue;
    EXPECT_EQ(DegenerateFaults(*c, c->makeInputs(31)), "") << c->name;
    ++run;
  }
  StartedHost().RegisterNoiseTable();
  std::printf("%d dithering slots with a zero-length noise table\n", run);
  EXPECT_GT(run, 0);
}

// --- the built module itself (under Wine: the DLL) ------------------------------

// A fresh load of the built plug-in, started against a host of its own. Its
// slots hold the same routines as the linked plug-in's (the same features
// choose them); every one is called there by the caller-state wrapper with
// its own argument list, must keep the caller's state and raise no flag its
// arithmetic does not allow, and must give what the linked routine gives.
TEST(ModuleSlots, EveryInstalledSlotOfTheBuiltModuleKeepsTheCallersStateAndItsResults) {
  if (host::FeatureMaskSetting().ceiling)
    GTEST_SKIP() << "the module samples the processor as it is, the linked plug-in runs below the mask";
  StartedHost();
  std::string error;
  const auto module = host::PluginModule::LoadFreshCopy(FENNICK_PLUGIN_PATH, error);
  ASSERT_NE(module, nullptr) << error;
  host::SubstituteHost moduleHost;
  ASSERT_EQ(module->Call(1, moduleHost.SuiteListAddress()), 0);
  moduleHost.RegisterNoiseTable();
  CheckedCaller caller(0xD11);
  int installed = 0;
  for (int s = 0; s < kSuiteCount; ++s) {
    const SuiteRequirement& r = kRequiredSuites[s];
    for (int32_t slot : moduleHost.ChangedSlots(r.code, r.version)) {
      ++installed;
      const SlotCase* c = CaseFor(Suite(s), slot, LiveTable(Suite(s))[slot]);
      ASSERT_NE(c, nullptr) << r.name << " slot " << slot << " is installed by the module alone";
      const SharedInputs inputs = c->makeInputs(53);
      const Routine routine = moduleHost.Table(Suite(s))[slot];
      EXPECT_EQ(StateFaultsOf(*c, *c->makeCallOf(inputs, routine), caller), "") << c->name << " in the module";
      const auto linked = c->makeCall(inputs, 53);
      const auto fresh = c->makeCallOf(inputs, routine);
      linked->Invoke();
      fresh->Invoke();
      if (c->moved.planes) {
        EXPECT_TRUE(fresh->Outputs() == linked->Outputs()) << c->name << ": the module wrote other bytes";
      }
      if (c->moved.result) {
        EXPECT_EQ(fresh->Result(), linked->Result()) << c->name;
      }
    }
  }
  EXPECT_EQ(size_t(installed), InstalledSlots().size()) << "the module installs other slots than the linked plug-in";
  std::printf("the module's %d installed slots wrapped directly\n", installed);
}

// --- planted faults: a routine in a live slot that breaks one rule ------------

// Each stands in for the installed routine of its slot, with its argument list.
void FillBytesLeavingRoundTowardZero(void* destination, int32_t count, uint8_t value);
void FillBytesDividingByZero(void* destination, int32_t count, uint8_t value);
extern "C" void fennick_plant_clobber_rbx();
extern "C" SignatureOf<kMaxPlanes8> fennick_plant_clobber_r12_xmm7;
void FillByteRectIgnoringEmptyRows(void* destination, int32_t rows, int32_t columns, int32_t stride, uint8_t value);
void FillByteRectOneBytePast(void* destination, int32_t rows, int32_t columns, int32_t stride, uint8_t value);

void FillBytesDividingByZero(void* destination, int32_t count, uint8_t value) {
  if (count > 0) std::memset(destination, value, size_t(count));
  volatile float zero = 0.0f;
  volatile float quotient = 1.0f / zero;
  (void)quotient;
}
void FillBytesLeavingRoundTowardZero(void* destination, int32_t count, uint8_t value) {
  if (count > 0) std::memset(destination, value, size_t(count));
  _mm_setcsr(_mm_getcsr() | 0x6000);
}
void FillByteRectIgnoringEmptyRows(void* destination, int32_t rows, int32_t columns, int32_t stride, uint8_t value) {
  for (int32_t r = 0; r < std::max(rows, 1); ++r)
    if (columns > 0) std::memset(static_cast<uint8_t*>(destination) + int64_t(r) * stride, value, size_t(columns));
}
void FillByteRectOneBytePast(void* destination, int32_t rows, int32_t columns, int32_t stride, uint8_t value) {
  for (int32_t r = 0; r < rows; ++r)
    if (columns > 0) std::memset(static_cast<uint8_t*>(destination) + int64_t(r) * stride, value, size_t(columns) + 1);
}

// The case of an installed slot with `planted` in the live slot for the check.
template <class F, class Check>
std::string WithPlanted(Suite suite, int32_t slot, F* planted, Check check) {
  StartedHost();  // also in a death test's fresh process
  const SlotCase* c = CaseFor(suite, slot, LiveTable(suite)[slot]);
  if (c == nullptr) return "no case";
  const SharedInputs inputs = c->makeInputs(61);  // prepared by the real routine
  ScopedLiveSlot swap(suite, slot, planted);
  return check(*c, inputs);
}

TEST(SlotWalkPlantedFaults, EachCheckCatchesItsFault) {
  CheckedCaller caller(77);
  const auto state = [&caller](const SlotCase& c, const SharedInputs& inputs) { return StateFaults(c, inputs, caller); };
  EXPECT_NE(WithPlanted(Suite::Memory, 3, &FillBytesLeavingRoundTowardZero, state).find("MXCSR control bits"),
            std::string::npos);
  // A byte fill computes in integers: a division by zero raises a flag it may not.
  if (ProcessorVectorSupport().exceptionFlags) {
    EXPECT_NE(WithPlanted(Suite::Memory, 3, &FillBytesDividingByZero, state).find("raised MXCSR flags 4 "),
              std::string::npos);
  }
  EXPECT_NE(WithPlanted(Suite::Memory, 3, &fennick_plant_clobber_rbx, state).find("RBX changed"), std::string::npos);
  // Blend and painting routines are wrapped directly too: nothing in between saves R12 (or XMM7 on Windows).
  const std::pair<Suite, int32_t> wrapped[] = {{Suite::Blend, kMaxPlanes8.slot}, {Suite::Painting, kPaintColor8.slot}};
  for (const auto& [suite, slot] : wrapped) {
    const std::string faults = WithPlanted(suite, slot, &fennick_plant_clobber_r12_xmm7, state);
    EXPECT_NE(faults.find("R12 changed"), std::string::npos) << faults;
    EXPECT_EQ(faults.find("XMM7 changed") != std::string::npos, kCalleeSavedXmms > 0) << faults;
  }
  EXPECT_NE(WithPlanted(Suite::Memory, 4, &FillByteRectIgnoringEmptyRows, DegenerateFaults).find("wrote with rows 0"),
            std::string::npos);
  // A write past the plane faults on the guard page (in a fresh child process).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        WithPlanted(Suite::Memory, 4, &FillByteRectOneBytePast, GuardFaults);
        std::exit(0);
      },
      "");
}

}  // namespace
}  // namespace fennick::test
