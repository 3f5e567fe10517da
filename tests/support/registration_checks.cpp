#include "support/registration_checks.h"

#include <gtest/gtest.h>

#include <map>

#include "host/substitute_host.h"
#include "support/started_host.h"
#include "frame/host_state.h"

namespace fennick::test {

void ExpectRows(RoutineTable rows, const std::vector<ExpectedRow>& expected, size_t first) {
  ASSERT_EQ(rows.size() - first, expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const RoutineRow& row = rows[first + i];
    EXPECT_EQ(row.slot, expected[i].slot) << "row " << first + i << " (" << row.name << ")";
    EXPECT_EQ(row.gate, expected[i].gate) << "row " << first + i << " (" << row.name << ")";
    EXPECT_EQ(row.routine(), expected[i].routine) << "row " << first + i << " (" << row.name << ")";
  }
}

void ExpectLiveTableFollowsRows(Suite suite) {
  StartedHost();
  std::map<int32_t, const RoutineRow*> last;
  for (const SuiteRows& step : RegistrationPlan(SharedHostState().PathDebugEnabled)) {
    if (step.suite != suite) continue;
    for (const RoutineRow& row : step.rows)
      if (GateOpen(row.gate, gFeatures)) last[row.slot] = &row;
  }
  const SuiteRequirement& required = Requirement(suite);
  for (int32_t slot = 0; slot < required.privateSlots; ++slot) {
    const Routine host = host::SubstituteHost::DefaultRoutine(required.code, slot);
    const auto found = last.find(slot);
    if (found == last.end()) {
      EXPECT_EQ(LiveTable(suite)[slot], host) << required.name << " slot " << slot << " keeps the host's routine";
    } else {
      EXPECT_EQ(LiveTable(suite)[slot], found->second->routine())
          << required.name << " slot " << slot << " holds " << found->second->name;
    }
    EXPECT_EQ(PrivateCopy(suite)[slot], host) << required.name << " private slot " << slot;
  }
}

}  // namespace fennick::test
