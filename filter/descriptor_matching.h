// Block distances of 128-byte descriptors and the one-to-one matcher
// ('filt' 190, 191, 199), with the exact argument lists of their slots.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fennick {

inline constexpr int32_t kDescriptorBytes = 128;

// One pair appended by MatchDescriptors128; bytes 20..23 are never written.
struct MatchRecord {
  int64_t first;   // index in the first set
  int64_t second;  // index in the second set
  float score;
  uint32_t unset;
};
static_assert(sizeof(MatchRecord) == 24 && offsetof(MatchRecord, score) == 16);

// The caller's growable array of records. Its storage belongs to the host and
// comes from the process's global operator new; it is replaced only through
// operator new / operator delete.
struct MatchList {
  MatchRecord* first;       // first record
  MatchRecord* used;        // one past the last record in use
  MatchRecord* storageEnd;  // one past the last record of storage
};

// Sum of |a[i] - b[i]| over 128 bytes; `b` 16-byte aligned.
uint16_t BlockDistance128(const uint8_t* a, const uint8_t* b);
// Sum of (max(a - b, 0) & ~mask) | (max(b - a, 0) & mask) over 128 bytes;
// `a` and `mask` 16-byte aligned.
uint16_t MaskedBlockDistance128(const uint8_t* a, const uint8_t* b, const uint8_t* mask);
// Pairs descriptors that are clearly closest to each other in both directions,
// appends one record per pair and returns how many it appended. `second` is
// 16-byte aligned; `flags` holds firstCount + secondCount words.
uint32_t MatchDescriptors128(const uint8_t* first, uint32_t firstCount, const uint8_t* second, uint32_t secondCount,
                             uint32_t* flags, MatchList* list, float ratio);

}  // namespace fennick
