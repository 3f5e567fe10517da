#include <gtest/gtest.h>

#include <array>

#include "frame/registration.h"
#include "host/substitute_host.h"
#include "support/registration_checks.h"
#include "support/started_host.h"
#include "frame/host_state.h"

namespace fennick {
namespace {

void RoutineA() {}
void RoutineB() {}
void RoutineC() {}

constexpr HostSlot<void()> Slot(int32_t slot) { return {Suite::Core, slot, "Routine"}; }

constinit const RoutineRow kRows[] = {
    Row<Gate::Always, RoutineA>(Slot(1)), Row<Gate::SSE, RoutineA>(Slot(2)),     Row<Gate::SSE2, RoutineA>(Slot(3)),
    Row<Gate::SSSE3, RoutineA>(Slot(4)),  Row<Gate::SSE41, RoutineA>(Slot(5)),   Row<Gate::FastAVX, RoutineA>(Slot(6)),
    Row<Gate::SSSE3, RoutineB>(Slot(3)),  Row<Gate::FastAVX, RoutineC>(Slot(3)), Row<Gate::SSE2, RoutineB>(Slot(1)),
    Row<Gate::FastAVX2, RoutineC>(Slot(7)),
};

TEST(Install, StoresOpenRowsInOrderAndTheLaterStoreStays) {
  struct Case {
    const char* name;
    CpuFeatures features;
    std::array<Routine, 8> expected;  // slots 0..7, null = untouched
  };
  const Routine a = reinterpret_cast<Routine>(&RoutineA), b = reinterpret_cast<Routine>(&RoutineB),
                c = reinterpret_cast<Routine>(&RoutineC);
  CpuFeatures none, sse, sse2, ssse3, sse41Alone, sse41, avx, all;
  sse.HasSSE = 1;
  sse2 = sse;
  sse2.HasSSE2 = 1;
  ssse3 = sse2;
  ssse3.HasSSSE3 = 1;
  sse41Alone = sse2;
  sse41Alone.HasSSE41 = 1;
  sse41 = ssse3;
  sse41.HasSSE41 = 1;
  avx = sse41;
  avx.HasFastAVX = 1;
  all = avx;
  all.HasFastAVX2 = 1;
  const Case cases[] = {
      {"no features", none, {nullptr, a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {"SSE", sse, {nullptr, a, a, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {"SSE2", sse2, {nullptr, b, a, a, nullptr, nullptr, nullptr, nullptr}},
      {"SSSE3", ssse3, {nullptr, b, a, b, a, nullptr, nullptr, nullptr}},
      // The SSE4.1 routines also need SSSE3, which a virtual machine may leave out.
      {"SSE4.1 without SSSE3", sse41Alone, {nullptr, b, a, a, nullptr, nullptr, nullptr, nullptr}},
      {"SSE4.1", sse41, {nullptr, b, a, b, a, a, nullptr, nullptr}},
      {"fast AVX", avx, {nullptr, b, a, c, a, a, a, nullptr}},
      {"every flag", all, {nullptr, b, a, c, a, a, a, c}},
  };
  for (const Case& cs : cases) {
    std::array<Routine, 8> table{};
    Install(table.data(), kRows, cs.features);
    EXPECT_EQ(table, cs.expected) << cs.name;
  }
}

class HostRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    test::StartedHost();
    host::ClearRecords();
  }
  void TearDown() override {
    // Back to the host's usual answers and the plain fill-array operation.
    test::StartedHost().SetGestalt(host::HostOptions().gestalt);
    RegisterPathRoutines(nullptr);
    test::StartedHost().RegisterNoiseTable();
  }
};

TEST_F(HostRegistration, RecordNoiseTableKeepsTheTableAndForwardsToTheHost) {
  static const uint8_t table[13312] = {};
  const uint64_t answer = RecordNoiseTable(table, 13312, 12288);
  EXPECT_EQ(answer, host::kNoiseRegistrationResult);
  EXPECT_EQ(SharedHostState().noiseTable.NoiseStart, table);
  EXPECT_EQ(SharedHostState().noiseTable.NoiseEnd, table + 12288);
  EXPECT_EQ(SharedHostState().noiseTable.NoiseSize, 13312u);
  EXPECT_EQ(SharedHostState().noiseTable.NoisePeriod, 12288u);
  const auto registered = host::LastNoiseRegistration();
  ASSERT_TRUE(registered.has_value());
  EXPECT_EQ(registered->start, table);
  EXPECT_EQ(registered->size, 13312u);
  EXPECT_EQ(registered->period, 12288u);
}

TEST_F(HostRegistration, TheHostsOwnRegistrationReachesTheHook) {
  EXPECT_EQ(LiveTable(Suite::Core)[3], reinterpret_cast<Routine>(&RecordNoiseTable));
  EXPECT_EQ(test::StartedHost().RegisterNoiseTable(), host::kNoiseRegistrationResult);
  EXPECT_EQ(SharedHostState().noiseTable.NoiseStart, test::StartedHost().NoiseTable());
  EXPECT_EQ(SharedHostState().noiseTable.NoisePeriod, host::SubstituteHost::kNoisePeriod);
  EXPECT_EQ(SharedHostState().noiseTable.NoiseSize, host::SubstituteHost::kNoiseSize);
}

struct PathDebugCase {
  const char* name;
  std::map<uint32_t, host::GestaltAnswer> gestalt;
  bool enabled;
  uint32_t guard;
  std::vector<int32_t> reportLines;
};

TEST_F(HostRegistration, PathDebugSelection) {
  const uint32_t pdbg = FourCharCode("pdbg"), pdgv = FourCharCode("pdgv");
  const PathDebugCase cases[] = {
      {"neither recognised", {}, false, 0, {}},
      {"debugging off", {{pdbg, {0}}, {pdgv, {77}}}, false, 0, {}},
      {"debugging on", {{pdbg, {1}}, {pdgv, {77}}}, true, 77, {}},
      {"guard not recognised", {{pdbg, {5}}}, true, 0, {336}},
      {"value stored but not recognised", {{pdbg, {1, false}}, {pdgv, {9, false}}}, true, 9, {335, 336}},
      {"guard of 2^32", {{pdbg, {1}}, {pdgv, {0x100000000ull}}}, true, 0, {337}},
      {"guard of 2^32 - 1", {{pdbg, {1}}, {pdgv, {0xFFFFFFFFull}}}, true, 0xFFFFFFFFu, {337}},
      {"guard of 2^32 - 2", {{pdbg, {1}}, {pdgv, {0xFFFFFFFEull}}}, true, 0xFFFFFFFEu, {}},
      {"negative guard", {{pdbg, {1}}, {pdgv, {~0ull}}}, true, 0xFFFFFFFFu, {}},
      {"large guard without debugging", {{pdbg, {0}}, {pdgv, {0x100000000ull}}}, false, 0, {}},
  };
  const std::map<int32_t, std::string> messages = {
      {335, "Path debug enabled gestalt, 'pdbg' not recognized"},
      {336, "Path debug guard value gestalt, 'pdgv' not recognized"},
      {337, "Path debug guard value is bigger than expected"},
  };
  for (const PathDebugCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearRecords();
    test::StartedHost().SetGestalt(c.gestalt);
    EXPECT_EQ(RegisterPathRoutines(nullptr), 1);
    EXPECT_EQ(SharedHostState().PathDebugEnabled, c.enabled);
    EXPECT_EQ(SharedHostState().PathGuardValue, c.guard);
    const auto reports = host::Reports();
    ASSERT_EQ(reports.size(), c.reportLines.size());
    for (size_t i = 0; i < reports.size(); ++i) {
      EXPECT_EQ(reports[i].line, c.reportLines[i]);
      EXPECT_EQ(reports[i].message, messages.at(c.reportLines[i]));
      EXPECT_EQ(reports[i].file, "");
      EXPECT_EQ(reports[i].flag, 1);
    }
    for (const RoutineRow& row : c.enabled ? kPathCheckingRows : kPathRows)
      EXPECT_EQ(LiveTable(Suite::Path)[row.slot], row.routine()) << row.name;
  }
}

TEST(RegistrationPlan, ListsTheRegistrarsInStartUpOrder) {
  const Suite order[] = {Suite::Core,   Suite::Blend,    Suite::Conversion, Suite::Display,  Suite::Filter,
                         Suite::Memory, Suite::Painting, Suite::Resampling, Suite::Selection, Suite::Path};
  const auto registrars = Registrars();
  ASSERT_EQ(registrars.size(), std::size(order));
  for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(registrars[i].suite, order[i]) << i;
  const auto runs = std::vector<int32_t (*)(void*)>{
      RegisterCoreRoutines,     RegisterBlendRoutines,      RegisterConversionRoutines, RegisterDisplayRoutines,
      RegisterFilterRoutines,   RegisterMemoryRoutines,     RegisterPaintingRoutines,   RegisterResamplingRoutines,
      RegisterSelectionRoutines, RegisterPathRoutines};
  for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(registrars[i].run, runs[i]) << i;
  // The memory registrar stores its SSE2, SSSE3, SSE4.1, AVX and AVX2 tables in this order.
  const auto memory = registrars[5].tables;
  ASSERT_EQ(memory.size(), 5u);
  EXPECT_EQ(memory[0]->data(), sse2::kMemoryRows.data());
  EXPECT_EQ(memory[1]->data(), ssse3::kMemoryRows.data());
  EXPECT_EQ(memory[2]->data(), sse41::kMemoryRows.data());
  EXPECT_EQ(memory[3]->data(), avx::kMemoryRows.data());
  EXPECT_EQ(memory[4]->data(), avx2::kMemoryRows.data());
  auto plan = RegistrationPlan(false);
  EXPECT_EQ(plan.back().suite, Suite::Path);
  EXPECT_EQ(plan.back().rows.data(), kPathRows.data());
  EXPECT_EQ(RegistrationPlan(true).back().rows.data(), kPathCheckingRows.data());
  // Every slot a registrar writes lies inside the range the private copy holds.
  for (const SuiteRows& suite : plan)
    for (const RoutineRow& row : suite.rows) {
      EXPECT_GE(row.slot, 0) << row.name;
      EXPECT_LT(row.slot, Requirement(suite.suite).privateSlots) << row.name;
    }
}

}  // namespace
}  // namespace fennick

namespace fennick {
namespace {

TEST(StartedPlugin, EveryLiveTableFollowsItsRows) {
  for (int s = 0; s < kSuiteCount; ++s) test::ExpectLiveTableFollowsRows(Suite(s));
}

}  // namespace
}  // namespace fennick
