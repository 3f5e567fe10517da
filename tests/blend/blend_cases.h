// Every blend routine of the suite beside its oracle, called through one
// uniform adapter: planes in the order of the routine's address arguments,
// their byte strides, rows, columns and one scalar parameter (value, factor,
// opacity, or three flag bytes).
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <vector>

#include "blend_invoke.h"
#include "frame/host_suites.h"
#include "support/sweep.h"

namespace fennick::test {

inline constexpr int kMaxPlanes = 3;

enum class Parameter : uint8_t {
  None,
  Sample,  // 0..255 at 8 bits, 0..32768 at 16 bits
  Word,    // any 16-bit value
  Flags,   // three flag bytes, low byte first
};

struct BlendCase {
  const char* name;
  int32_t slot;
  Routine address;
  BlendInvoke routine, oracle;
  int elementSize;
  int planeCount;
  int32_t blockLength;
  Parameter parameter;
  int written;                     // the plane whose alignment defines the body
  std::span<const int> aliasable;  // source planes that may be the written plane itself
  bool rowBuffers = false;         // rows of up to 4096 samples are computed from copies of the inputs
  bool avx2 = false;               // the 256-bit form (named "<routine>_avx2"), listed where it runs
};

// Test names and failure messages show the routine's name.
inline void PrintTo(const BlendCase& blend, std::ostream* out) { *out << blend.name; }

std::span<const BlendCase> BlendCases();
const BlendCase& FindBlendCase(const char* name);

// Calls `invoke` (the case's routine or oracle) on the planes; plane `alias`,
// if not -1, is replaced by the written plane. After a 256-bit form, the
// upper halves of the vector registers must be clean.
void RunOnPlanes(const BlendCase& blend, const BlendInvoke& invoke, std::vector<TestPlane>& planes, int32_t rows,
                 int32_t columns, uint32_t parameter, int alias = -1);

// The routine that start-up installs into each slot of the cases: the AVX2
// form where the processor runs it (gFeatures), else the 128-bit one.
Routine InstalledRoutine(int32_t slot);

// Three flag bytes from the low three bits of `bits`, with several encodings of "set".
uint32_t FlagParameter(uint32_t bits);

}  // namespace fennick::test
