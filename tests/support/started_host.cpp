#include "support/started_host.h"

#include <gtest/gtest.h>

#include "frame/plugin_main.h"

namespace fennick::test {

host::SubstituteHost& StartedHost() {
  static host::SubstituteHost* const started = [] {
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
