#include <gtest/gtest.h>

#include <cstring>

#include "frame/host_suites.h"
#include "host/substitute_host.h"

namespace fennick {
namespace {

using host::SubstituteHost;
using host::SuiteIdentity;

constexpr uint32_t kBlnd = FourCharCode("blnd");
constexpr uint32_t kCore = FourCharCode("core");

std::vector<SuiteIdentity> Without(uint32_t code) {
  auto suites = host::StandardSuites();
  std::erase_if(suites, [code](const SuiteIdentity& s) { return s.code == code; });
  return suites;
}

uint64_t RequestsSoFar() { return host::CallCount(kCore, 5); }

TEST(FindSuite, FindsTheWantedVersionWhereverItStands) {
  for (size_t position : {size_t(0), size_t(4), size_t(9)}) {
    host::HostOptions options;
    options.entries = Without(kBlnd);
    options.entries.insert(options.entries.begin() + long(position), SuiteIdentity{kBlnd, 6, 109});
    options.entries.insert(options.entries.begin(), SuiteIdentity{kBlnd, 5, 200});
    SubstituteHost substitute(options);
    const SuiteEntry* found = FindSuite(substitute.SuiteListAddress(), kBlnd, 6);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->version, 6);
    EXPECT_EQ(found->table, substitute.Table(kBlnd, 6));
  }
}

TEST(FindSuite, VersionIsComparedAsASignedValue) {
  host::HostOptions options;
  options.entries.push_back({FourCharCode("misc"), -2, 1});
  SubstituteHost substitute(options);
  EXPECT_NE(FindSuite(substitute.SuiteListAddress(), FourCharCode("misc"), -2), nullptr);
  EXPECT_EQ(FindSuite(substitute.SuiteListAddress(), FourCharCode("misc"), 2), nullptr);
}

TEST(FindSuite, AsksTheHostWhenTheSuiteIsNotListed) {
  host::HostOptions options;
  options.entries = Without(kBlnd);
  options.requestable = {{kBlnd, 6, 120}};
  SubstituteHost substitute(options);
  host::ClearRecords();
  const SuiteEntry* found = FindSuite(substitute.SuiteListAddress(), kBlnd, 6);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->table, substitute.RequestableTable(0));
  const auto calls = host::Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].code, kCore);
  EXPECT_EQ(calls[0].slot, 5);
  EXPECT_EQ(uint32_t(calls[0].args[0]), kRequestSignature);
  EXPECT_EQ(uint32_t(calls[0].args[1]), kBlnd);
}

TEST(FindSuite, ARequestAnsweredWithAnotherVersionCountsAsMissing) {
  host::HostOptions options;
  options.entries = Without(kBlnd);
  options.requestable = {{kBlnd, 5, 120}};
  SubstituteHost substitute(options);
  EXPECT_EQ(FindSuite(substitute.SuiteListAddress(), kBlnd, 6), nullptr);
}

TEST(FindSuite, AnUnansweredRequestCountsAsMissing) {
  host::HostOptions options;
  options.entries = Without(kBlnd);
  SubstituteHost substitute(options);
  const uint64_t before = RequestsSoFar();
  EXPECT_EQ(FindSuite(substitute.SuiteListAddress(), kBlnd, 6), nullptr);
  EXPECT_EQ(RequestsSoFar(), before + 1);
}

bool gFirstCoreAsked = false;
uint8_t FirstCoreRequest(uint32_t, uint32_t, void*) {
  gFirstCoreAsked = true;
  return 0;
}

TEST(FindSuite, TheLastCoreVersion4EntryIsAsked) {
  host::HostOptions options;
  options.entries = Without(kBlnd);
  options.entries.insert(options.entries.begin(), SuiteIdentity{kCore, 4, 9});
  options.requestable = {{kBlnd, 6, 120}};
  SubstituteHost substitute(options);
  substitute.EntryTable(0)[5] = reinterpret_cast<Routine>(&FirstCoreRequest);
  gFirstCoreAsked = false;
  EXPECT_NE(FindSuite(substitute.SuiteListAddress(), kBlnd, 6), nullptr);
  EXPECT_FALSE(gFirstCoreAsked);
}

TEST(FindSuite, NoRequestWithoutACoreVersion4OfRevision5) {
  struct Case {
    const char* name;
    std::vector<SuiteIdentity> entries;
  } cases[] = {
      {"core revision 4", {{kCore, 4, 4}}},
      {"core of another version", {{kCore, 5, 30}}},
      {"no core at all", {{FourCharCode("conv"), 12, 15}}},
  };
  for (const Case& c : cases) {
    host::HostOptions options;
    options.entries = c.entries;
    options.requestable = {{kBlnd, 6, 120}};
    SubstituteHost substitute(options);
    const uint64_t before = RequestsSoFar();
    EXPECT_EQ(FindSuite(substitute.SuiteListAddress(), kBlnd, 6), nullptr) << c.name;
    EXPECT_EQ(RequestsSoFar(), before) << c.name;
  }
}

TEST(FindSuite, AnEntryCountBelowOneFindsNothingAndAsksNothing) {
  for (int32_t count : {0, -1, -100000}) {
    host::HostOptions options;
    options.entryCount = count;
    options.requestable = {{kBlnd, 6, 120}};
    SubstituteHost substitute(options);
    const uint64_t before = RequestsSoFar();
    EXPECT_EQ(FindSuite(substitute.SuiteListAddress(), kCore, 4), nullptr) << count;
    EXPECT_EQ(FindSuite(substitute.SuiteListAddress(), kBlnd, 6), nullptr) << count;
    EXPECT_EQ(RequestsSoFar(), before) << count;
  }
}

TEST(SuiteList, IsLaidOutAsTheHostLaysItOut) {
  SubstituteHost substitute;
  const auto* bytes = reinterpret_cast<const uint8_t*>(substitute.SuiteListAddress());
  int32_t count = 0;
  std::memcpy(&count, bytes + 4, 4);
  ASSERT_EQ(count, kSuiteCount);
  for (int i = 0; i < kSuiteCount; ++i) {
    const uint8_t* entry = bytes + 8 + 16 * i;
    uint32_t code = 0;
    int16_t version = 0;
    uint16_t revision = 0;
    Routine* table = nullptr;
    std::memcpy(&code, entry, 4);
    std::memcpy(&version, entry + 4, 2);
    std::memcpy(&revision, entry + 6, 2);
    std::memcpy(&table, entry + 8, 8);
    EXPECT_EQ(code, kRequiredSuites[i].code);
    EXPECT_EQ(version, kRequiredSuites[i].version);
    EXPECT_EQ(revision, kRequiredSuites[i].minimumRevision);
    EXPECT_EQ(table, substitute.EntryTable(size_t(i)));
    EXPECT_GT(host::TableLength(code), kRequiredSuites[i].privateSlots);
  }
}

}  // namespace
}  // namespace fennick
