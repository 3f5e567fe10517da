// Pieces shared by the memory routine tests.
#pragma once

#include <gtest/gtest.h>

#include "frame/cpu_features.h"
#include "host/substitute_host.h"
#include "support/started_host.h"

namespace fennick::test {

// AVX routines run only where start-up would install them.
#define FENNICK_REQUIRE_FAST_AVX() \
  if (!::fennick::ProcessorFeatures().HasFastAVX) GTEST_SKIP() << "no fast AVX on this processor"

inline constexpr uint32_t kMemo = FourCharCode("memo");
inline constexpr uint32_t kCore = FourCharCode("core");

inline uint64_t Word(const void* address) { return uint64_t(reinterpret_cast<uintptr_t>(address)); }

}  // namespace fennick::test
