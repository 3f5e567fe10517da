#include "reliability/masked_lanes.h"

#include <immintrin.h>

#include <cstdint>

#include "support/guarded_buffer.h"
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fennick::test {
namespace {

#ifndef _WIN32
bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

// Six lanes read from the last 24 bytes before the page, two left out.
__attribute__((target("avx2"), noinline)) int LoadSixLanesBefore(const uint8_t* end) {
  const __m256i mask = _mm256_setr_epi32(-1, -1, -1, -1, -1, -1, 0, 0);
  const __m256i v = _mm256_maskload_epi32(reinterpret_cast<const int*>(end - 24), mask);
  return _mm256_extract_epi32(v, 5);
}

bool ProbeInChild() {
  if (!HasAvx2()) return false;
  GuardedBuffer buffer(24);
  const pid_t child = fork();
  if (child == 0) {
    volatile int sink = LoadSixLanesBefore(buffer.End());
    (void)sink;
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
#endif

}  // namespace

bool MaskedOffLanesFault() {
#ifdef _WIN32
  return false;
#else
  static const bool faults = ProbeInChild();
  return faults;
#endif
}

}  // namespace fennick::test
