#include "support/started_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "frame/plugin_main.h"

namespace fennick::test {

namespace {

// Lowers start-up to the tier FENNICK_CPU_MASK names; a program asked for a
// tier this processor lacks ends at once with CTest's skip code.
void ApplyFeatureMask() {
  const host::FeatureMask mask = host::FeatureMaskSetting();
  if (!mask.error.empty()) {
    std::fprintf(stderr, "%s\n", mask.error.c_str());
    std::exit(2);
  }
  if (!mask.ceiling) return;
  if (*mask.ceiling > HighestTier(ProcessorFeatures())) {
    std::fprintf(stderr, "tier %s is not available on this processor: skipped\n", IsaTierName(*mask.ceiling));
    std::exit(kSkippedExitCode);
  }
  SetFeatureCeiling(*mask.ceiling);
}

}  // namespace

host::SubstituteHost& StartedHost() {
  static host::SubstituteHost* const started = [] {
    ApplyFeatureMask();
    auto* substitute = new host::SubstituteHost();  // lives as long as the tables point into it
    int16_t result = 0x7777;
    intptr_t data = 0;
    StartPlugin(1, substitute->SuiteListAddress(), &data, &result);
    if (result != 0) ADD_FAILURE() << "start-up failed with result " << result;
    substitute->RegisterNoiseTable();
    return substitute;
  }();
  return *started;
}

}  // namespace fennick::test
