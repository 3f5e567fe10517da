// Shared pieces of the path tests: the started host with the path-debug
// settings chosen per test, and exact comparison of the host's reports.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame/registration.h"
#include "host/substitute_host.h"
#include "support/started_host.h"
#include "frame/host_state.h"

namespace fennick::test {

// Sets the path-debug values for one test and restores them afterwards.
class PathDebugSettings {
 public:
  PathDebugSettings(bool enabled, uint32_t guard)
      : enabled_(SharedHostState().PathDebugEnabled), guard_(SharedHostState().PathGuardValue) {
    SharedHostState().PathDebugEnabled = enabled;
    SharedHostState().PathGuardValue = guard;
  }
  ~PathDebugSettings() {
    SharedHostState().PathDebugEnabled = enabled_;
    SharedHostState().PathGuardValue = guard_;
  }

 private:
  bool enabled_;
  uint32_t guard_;
};

struct ExpectedReport {
  std::string message;
  std::string file;
  int32_t line;
  int flag;
};

inline std::string Describe(const std::vector<host::Report>& reports) {
  std::string text;
  for (const host::Report& r : reports)
    text += "  \"" + r.message + "\", \"" + r.file + "\", " + std::to_string(r.line) + ", " + std::to_string(r.flag) + "\n";
  return text;
}

// The host received exactly these reports, in this order.
inline void ExpectReports(const std::vector<ExpectedReport>& expected) {
  const std::vector<host::Report> reports = host::Reports();
  ASSERT_EQ(reports.size(), expected.size()) << Describe(reports);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(reports[i].message, expected[i].message) << "report " << i;
    EXPECT_EQ(reports[i].file, expected[i].file) << "report " << i;
    EXPECT_EQ(reports[i].line, expected[i].line) << "report " << i;
    EXPECT_EQ(int(reports[i].flag), expected[i].flag) << "report " << i;
  }
}

}  // namespace fennick::test
