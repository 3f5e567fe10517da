// Every helper of the vector vocabulary at 256 bits gives, in each 16-byte
// half, exactly what the 128-bit helper gives for that half, on random data;
// skipped where the processor, or the feature mask, has no AVX2.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "host/substitute_host.h"
#include "vocabulary_halves.h"

namespace fennick {
namespace {

bool AvxTwoAvailable() {
  const host::FeatureMask mask = host::FeatureMaskSetting();
  if (mask.ceiling && *mask.ceiling < IsaTier::AVX2) return false;
  return __builtin_cpu_supports("avx2");
}

// Rounds of four kinds in turn: any bytes; 16-bit lanes of 0..255; 16-bit
// lanes of 0..32768; b and c copies of a with a few bytes changed, so that
// lanes compare equal too.
std::vector<test::VocabularyRound> RandomRounds(int count) {
  std::mt19937 random(17);
  std::vector<test::VocabularyRound> rounds(static_cast<size_t>(count));
  for (int r = 0; r < count; ++r) {
    uint8_t* operands[3] = {rounds[r].a, rounds[r].b, rounds[r].c};
    const int kind = r % 4;
    for (uint8_t* v : operands) {
      for (int i = 0; i < 32; i += 2) {
        const uint32_t limit = kind == 1 ? 256 : kind == 2 ? 32769 : 65536;
        const uint16_t lane = uint16_t(random() % limit);
        std::memcpy(v + i, &lane, 2);
      }
    }
    if (kind == 3) {
      for (uint8_t* v : {rounds[r].b, rounds[r].c}) {
        std::memcpy(v, rounds[r].a, 32);
        for (int changes = int(random() % 4); changes > 0; --changes) v[random() % 32] = uint8_t(random());
      }
    }
  }
  return rounds;
}

TEST(Vocabulary256, EveryHelperAgreesWithTheNarrowOneOnEachHalf) {
  if (!AvxTwoAvailable()) GTEST_SKIP() << "no AVX2 on this processor (or below the feature mask)";
  const std::vector<test::VocabularyRound> rounds = RandomRounds(400);
  test::HalvesMismatch mismatch;
  EXPECT_TRUE(test::VocabularyHalvesAgree(rounds.data(), int(rounds.size()), &mismatch))
      << mismatch.helper << " differs in round " << mismatch.round << ", half " << mismatch.half;
}

TEST(Vocabulary256, LoadsAndStoresCoverBothHalvesInAddressOrder) {
  if (!AvxTwoAvailable()) GTEST_SKIP() << "no AVX2 on this processor (or below the feature mask)";
  alignas(32) uint8_t source[64];
  std::mt19937 random(5);
  for (uint8_t& byte : source) byte = uint8_t(random());
  test::HalvesMismatch mismatch;
  EXPECT_TRUE(test::VocabularyLoadsAndStoresAgree(source, &mismatch))
      << mismatch.helper << " differs at offset " << mismatch.round << ", half " << mismatch.half;
}

}  // namespace
}  // namespace fennick
