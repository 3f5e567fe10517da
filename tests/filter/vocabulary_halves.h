// The comparison of the vector vocabulary at 256 bits with its 128-bit
// helpers. The comparisons are compiled for AVX2 in their own unit, which
// includes nothing but the vocabulary, so that no shared inline code of the
// test program is compiled for AVX2.
#pragma once

#include <cstdint>

namespace fennick::test {

// Three vectors of 32 bytes: the operands a, b and c of one round.
struct VocabularyRound {
  alignas(32) uint8_t a[32], b[32], c[32];
};

// Where a 256-bit helper first differed from the 128-bit one on a half.
struct HalvesMismatch {
  const char* helper = nullptr;
  int round = 0;
  int half = 0;  // 0 for a test of all bytes
};

// Every width primitive and every shared formula at 256 bits against the
// 128-bit helper on each 16-byte half of the operands, round after round.
// True when all agree; otherwise `mismatch` names the first difference.
bool VocabularyHalvesAgree(const VocabularyRound* rounds, int count, HalvesMismatch* mismatch);

// Loads and stores (aligned, unaligned, streaming) of 32 bytes at 256 bits
// against two at 128 bits, over `source` (64 bytes, 32-byte aligned).
bool VocabularyLoadsAndStoresAgree(const uint8_t* source, HalvesMismatch* mismatch);

}  // namespace fennick::test
