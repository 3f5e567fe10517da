#!/usr/bin/env bash
# Shows that QEMU's emulation of masked loads reads the lanes the mask leaves
# out: six lanes are loaded from the 24 bytes before an inaccessible page, the
# last two lanes (on that page) masked off. A processor that suppresses faults
# on masked-off elements (as Intel's do, and AMD's that this was run on) loads
# the six; QEMU 7.2 (TCG) faults on VMASKMOVPS and VPMASKMOVD, 128- and
# 256-bit, while its gathers keep to their mask.
#   bash scripts/masked_load_repro.sh            # natively, then under qemu-x86_64 -cpu Haswell
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/masked_load.cpp" <<'CODE'
#include <immintrin.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>

__attribute__((target("avx2"), noinline)) int Load(const int* p, int kind) {
  const __m256i mask = _mm256_setr_epi32(-1, -1, -1, -1, -1, -1, 0, 0);
  __m256i v;
  switch (kind) {
    case 0: v = _mm256_maskload_epi32(p, mask); break;
    case 1: v = _mm256_castps_si256(_mm256_maskload_ps(reinterpret_cast<const float*>(p), mask)); break;
    case 2: v = _mm256_castsi128_si256(_mm_maskload_epi32(p + 4, _mm256_extracti128_si256(mask, 1))); break;
    default: v = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), p, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), mask, 4);
  }
  return _mm256_extract_epi32(v, 5);
}

int main() {
  const long page = sysconf(_SC_PAGESIZE);
  auto* base = static_cast<uint8_t*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  mprotect(base + page, page, PROT_NONE);
  const int* p = reinterpret_cast<const int*>(base + page - 24);
  const char* names[] = {"vpmaskmovd ymm", "vmaskmovps ymm", "vpmaskmovd xmm", "vpgatherdd ymm"};
  int faults = 0;
  for (int kind = 0; kind < 4; ++kind) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      volatile int sink = Load(p, kind);
      (void)sink;
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const bool fault = !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    faults += fault;
    std::printf("  %s, two masked-off lanes on an inaccessible page: %s\n", names[kind], fault ? "FAULT" : "no fault");
  }
  return faults != 0;
}
CODE
g++ -O2 -o "$work/masked_load" "$work/masked_load.cpp"
echo "natively:"
"$work/masked_load" || echo "  (masked-off lanes fault on this processor)"
echo "qemu-x86_64 -cpu Haswell:"
qemu-x86_64 -cpu Haswell "$work/masked_load" 2>&1 | sed "/TCG doesn't support requested feature/d; /uncaught target signal/d" ||
  echo "  (masked-off lanes fault under the emulator)"
