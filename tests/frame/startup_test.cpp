// Start-up scenarios, each on a fresh load of the built plug-in.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <map>
#include <memory>
#include <thread>

#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "host/plugin_module.h"
#include "host/substitute_host.h"

namespace fennick {
namespace {

using host::SubstituteHost;
using host::SuiteIdentity;

std::unique_ptr<host::PluginModule> FreshPlugin() {
  std::string error;
  auto module = host::PluginModule::LoadFreshCopy(FENNICK_PLUGIN_PATH, error);
  EXPECT_NE(module, nullptr) << error;
  return module;
}

// The slots start-up stores into each suite on this processor.
std::map<Suite, std::vector<int32_t>> ExpectedSlots(bool pathDebug) {
  std::map<Suite, std::vector<int32_t>> slots;
  for (const SuiteRows& step : RegistrationPlan(pathDebug))
    for (const RoutineRow& row : step.rows)
      if (GateOpen(row.gate, ProcessorFeatures())) slots[step.suite].push_back(row.slot);
  for (auto& [suite, list] : slots) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  return slots;
}

void ExpectInstalled(const SubstituteHost& substitute) {
  const auto expected = ExpectedSlots(false);
  for (int s = 0; s < kSuiteCount; ++s) {
    const Suite suite = Suite(s);
    const auto found = expected.find(suite);
    const std::vector<int32_t> wanted = found == expected.end() ? std::vector<int32_t>{} : found->second;
    EXPECT_EQ(substitute.ChangedSlots(Requirement(suite).code, Requirement(suite).version), wanted)
        << Requirement(suite).name;
  }
}

// Runs selector 1 on `thread`'s MXCSR value and returns the result and the MXCSR afterwards.
std::pair<int16_t, uint32_t> StartWithMxcsr(const host::PluginModule& module, SubstituteHost& substitute,
                                            uint32_t mxcsr) {
  std::pair<int16_t, uint32_t> outcome;
  std::thread starter([&] {
    _mm_setcsr(mxcsr);
    outcome.first = module.Call(1, substitute.SuiteListAddress());
    outcome.second = _mm_getcsr();
  });
  starter.join();
  return outcome;
}

TEST(StartUp, SucceedsInstallsTheTablesAndSetsFlushToZeroOnly) {
  for (uint32_t mxcsr : {0x1F80u, 0x1FC0u, 0x3F80u}) {
    auto module = FreshPlugin();
    SubstituteHost substitute;
    const auto [result, after] = StartWithMxcsr(*module, substitute, mxcsr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(after, mxcsr | 0x8000u) << std::hex << mxcsr;
    ExpectInstalled(substitute);
    EXPECT_EQ(substitute.ChangedSlots(FourCharCode("core"), 4), std::vector<int32_t>{3});
  }
}

TEST(StartUp, ChangesOnlyTheCallingThreadsMxcsr) {
  auto module = FreshPlugin();
  SubstituteHost substitute;
  const uint32_t before = _mm_getcsr();
  StartWithMxcsr(*module, substitute, 0x1F80u);
  EXPECT_EQ(_mm_getcsr(), before);
}

TEST(StartUp, SelectorsThatDoNothing) {
  auto module = FreshPlugin();
  SubstituteHost substitute;
  for (int16_t selector : {0, 2}) {
    EXPECT_EQ(module->Call(selector, substitute.SuiteListAddress()), 0);
    EXPECT_FALSE(substitute.AnySlotChanged());
  }
  for (int16_t selector : {7, -1, 3, 32767}) {
    EXPECT_EQ(module->Call(selector, substitute.SuiteListAddress()), -30300);
    EXPECT_FALSE(substitute.AnySlotChanged());
  }
  ASSERT_EQ(module->Call(1, substitute.SuiteListAddress()), 0);
  for (int16_t selector : {0, 2, 7, -1}) {
    const int16_t expected = selector == 0 || selector == 2 ? 0 : -30300;
    EXPECT_EQ(module->Call(selector, substitute.SuiteListAddress()), expected);
  }
  ExpectInstalled(substitute);
}

std::vector<SuiteIdentity> Standard(uint32_t code, std::optional<SuiteIdentity> replacement) {
  auto suites = host::StandardSuites();
  for (auto it = suites.begin(); it != suites.end(); ++it) {
    if (it->code != code) continue;
    if (replacement)
      *it = *replacement;
    else
      suites.erase(it);
    break;
  }
  return suites;
}

struct FailureCase {
  const char* name;
  host::HostOptions options;
  int16_t result;
};

std::vector<FailureCase> AcquisitionCases() {
  const uint32_t blnd = FourCharCode("blnd"), path = FourCharCode("path"), memo = FourCharCode("memo");
  std::vector<FailureCase> cases;
  auto add = [&](const char* name, std::vector<SuiteIdentity> entries, int16_t result,
                 std::vector<SuiteIdentity> requestable = {}, std::optional<int32_t> count = std::nullopt) {
    host::HostOptions options;
    options.entries = std::move(entries);
    options.requestable = std::move(requestable);
    options.entryCount = count;
    cases.push_back({name, std::move(options), result});
  };
  add("the last suite sought is missing", Standard(path, std::nullopt), -1);
  add("'blnd' revision 108", Standard(blnd, SuiteIdentity{blnd, 6, 108}), -1);
  add("'blnd' revision 109", Standard(blnd, SuiteIdentity{blnd, 6, 109}), 0);
  add("'memo' of version 5 only", Standard(memo, SuiteIdentity{memo, 5, 99}), -1);
  add("'path' given by request", Standard(path, std::nullopt), 0, {{path, 16, 47}});
  add("'path' requested with a low revision", Standard(path, std::nullopt), -1, {{path, 16, 46}});
  add("'path' requested in another version", Standard(path, std::nullopt), -1, {{path, 15, 47}});
  add("entry count 0", host::StandardSuites(), -1, {}, 0);
  add("entry count -1", host::StandardSuites(), -1, {}, -1);
  auto duplicated = host::StandardSuites();
  duplicated.insert(duplicated.begin() + 3, SuiteIdentity{blnd, 5, 500});
  add("'blnd' versions 5 and 6", duplicated, 0);
  return cases;
}

TEST(StartUp, SuiteAcquisitionScenarios) {
  for (const FailureCase& c : AcquisitionCases()) {
    SCOPED_TRACE(c.name);
    auto module = FreshPlugin();
    SubstituteHost substitute(c.options);
    const auto [result, after] = StartWithMxcsr(*module, substitute, 0x1F80u);
    EXPECT_EQ(result, c.result);
    if (c.result == 0) {
      EXPECT_EQ(after, 0x9F80u);
      EXPECT_TRUE(substitute.AnySlotChanged());
    } else {
      EXPECT_EQ(after, 0x1F80u) << "MXCSR is unchanged after a failed start-up";
      EXPECT_FALSE(substitute.AnySlotChanged()) << "no slot is written after a failed start-up";
    }
  }
}

TEST(StartUp, ARepeatedStartUpIsIgnoredAndFallbacksStillReachTheHost) {
  auto module = FreshPlugin();
  SubstituteHost substitute;
  ASSERT_EQ(module->Call(1, substitute.SuiteListAddress()), 0);
  EXPECT_EQ(module->Call(1, substitute.SuiteListAddress()), 0);
  ExpectInstalled(substitute);
  // The hook forwards to the host's own routine from the private copy; had the
  // copy been taken again it would reach the hook itself.
  host::ClearRecords();
  EXPECT_EQ(substitute.RegisterNoiseTable(), host::kNoiseRegistrationResult);
  ASSERT_TRUE(host::LastNoiseRegistration().has_value());
  EXPECT_EQ(host::LastNoiseRegistration()->start, substitute.NoiseTable());
}

TEST(StartUp, MayBeRetriedAfterAFailedAcquisition) {
  auto module = FreshPlugin();
  host::HostOptions incomplete;
  incomplete.entries = Standard(FourCharCode("path"), std::nullopt);
  {
    SubstituteHost lacking(incomplete);
    EXPECT_EQ(module->Call(1, lacking.SuiteListAddress()), -1);
  }
  SubstituteHost complete;
  EXPECT_EQ(module->Call(1, complete.SuiteListAddress()), 0);
  ExpectInstalled(complete);
}

#ifndef _WIN32
// The names of the module's symbols that `nm` lists with `options`.
std::vector<std::string> ModuleSymbols(const std::string& options) {
  const std::string command = "nm " + options + " " + FENNICK_PLUGIN_PATH;
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::vector<std::string> symbols;
  if (pipe == nullptr) return symbols;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    symbols.push_back(text.substr(text.rfind(' ') + 1));
  }
  EXPECT_EQ(pclose(pipe), 0);
  return symbols;
}

TEST(PluginModule, ExportsPluginMainAlone) {
  EXPECT_EQ(ModuleSymbols("-D --defined-only"), std::vector<std::string>{"PluginMain"});
}

// No unit has code that fills in its globals at load: that code would run on
// every processor, also where it comes from a unit built for a higher
// instruction set than the processor has.
TEST(PluginModule, RunsNoInitialisersAtLoad) {
  for (const std::string& symbol : ModuleSymbols("--defined-only"))
    EXPECT_EQ(symbol.find("_GLOBAL__sub_I_"), std::string::npos) << symbol;
}
#endif

}  // namespace
}  // namespace fennick

namespace fennick {
namespace {

TEST(StartUp, GestaltInconsistenciesAreReportedOnAFreshLoad) {
  auto module = FreshPlugin();
  host::HostOptions options;
  options.gestalt = {{FourCharCode("pdbg"), {1}}, {FourCharCode("pdgv"), {0x100000000ull}}};
  SubstituteHost substitute(options);
  host::ClearRecords();
  ASSERT_EQ(module->Call(1, substitute.SuiteListAddress()), 0);
  const auto reports = host::Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Path debug guard value is bigger than expected");
  EXPECT_EQ(reports[0].line, 337);
  EXPECT_EQ(reports[0].flag, 1);
  EXPECT_EQ(reports[0].file, "");
}

TEST(StartUp, LoadingDoesNoWorkOfItsOwn) {
  SubstituteHost substitute;
  host::ClearRecords();
  const uint32_t mxcsr = _mm_getcsr();
  auto module = FreshPlugin();
  EXPECT_TRUE(host::Calls().empty());
  EXPECT_EQ(_mm_getcsr(), mxcsr);
  EXPECT_FALSE(substitute.AnySlotChanged());
}

}  // namespace
}  // namespace fennick
