#include "support/upper_state.h"

#include <cpuid.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace fennick::test {

namespace {

constexpr unsigned kOsxsaveBit = 1u << 27;   // CPUID.1:ECX
constexpr unsigned kXgetbv1Bit = 1u << 2;    // CPUID.(0DH,1):EAX
constexpr uint64_t kYmmInUseBit = 1u << 2;   // XINUSE bit of the AVX state

uint64_t ReadXinuse() {
  uint32_t low = 0;
  uint32_t high = 0;
  // Written as an instruction so that no -mxsave flag is needed.
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1u));
  return (static_cast<uint64_t>(high) << 32) | low;
}

}  // namespace

bool UpperStateCheckable() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid_max(0, nullptr) < 0xD) return false;
  __cpuid(1, eax, ebx, ecx, edx);
  if ((ecx & kOsxsaveBit) == 0) return false;
  __cpuid_count(0xD, 1, eax, ebx, ecx, edx);
  return (eax & kXgetbv1Bit) != 0;
}

bool UpperStateClean() {
  static const bool checkable = UpperStateCheckable();
  return !checkable || (ReadXinuse() & kYmmInUseBit) == 0;
}

void ExpectUpperStateClean(const char* what) {
  EXPECT_TRUE(UpperStateClean()) << what << " returned with upper YMM halves in use";
}

}  // namespace fennick::test
