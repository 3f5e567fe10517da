#include "frame/plugin_main.h"

#include <xmmintrin.h>

#include "frame/arithmetic_tables.h"
#include "frame/cpu_features.h"
#include "frame/host_suites.h"
#include "frame/registration.h"

namespace fennick {
namespace {

bool gStarted = false;

void StartUp(void* paramBlock, int16_t* result) {
  gFeatures = StartUpFeatures();
  *result = int16_t(AcquireSuites(static_cast<const SuiteList*>(paramBlock)));
  if (*result != 0) return;
  *result = BuildArithmeticTables();
  if (*result != 0) return;
  if (gFeatures.HasSSEControl) _mm_setcsr(_mm_getcsr() | 0x8000u);
  for (const Registrar& registrar : Registrars()) registrar.run(paramBlock);
  if (gFeatures.HasSSE2) FillConstantBlock();
  *result = kResultSuccess;
  gStarted = true;
}

}  // namespace

void StartPlugin(int16_t selector, void* paramBlock, intptr_t*, int16_t* result) {
  *result = kResultSuccess;
  switch (selector) {
    case 0:
    case 2:
      return;
    case 1:
      // The host sends selector 1 once. A repeat after a successful start-up
      // is ignored: copying the live tables again would make the private
      // copies hold the plug-in's own routines instead of the host's.
      if (!gStarted) StartUp(paramBlock, result);
      return;
    default:
      *result = kResultBadSelector;
  }
}

}  // namespace fennick
