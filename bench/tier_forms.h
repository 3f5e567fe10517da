// Registration of a routine's SSE2 and AVX2 forms side by side, as
// "routine/fennick_sse2<suffix>/size" and "routine/fennick_avx2<suffix>/size";
// the AVX2 form only where this processor has it.
#pragma once

#include <string>

#include "bench_support.h"
#include "frame/cpu_features.h"
#include "frame/registration.h"

namespace fennick::bench {

// `call(form)` makes one call of the form under test.
template <class F, class Call>
void RegisterForms(const std::string& routine, const std::string& size, int64_t bytes, F* sse2Form, F* avx2Form,
                   Call call, const std::string& suffix = "") {
  Register(routine, "fennick_sse2" + suffix, size, bytes, [=] { call(sse2Form); });
  if (GateOpen(Gate::FastAVX2, ProcessorFeatures()))
    Register(routine, "fennick_avx2" + suffix, size, bytes, [=] { call(avx2Form); });
}

}  // namespace fennick::bench
