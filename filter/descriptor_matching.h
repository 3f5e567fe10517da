// Descriptor distances and matching, written once over the vector width: the
// SSE2 unit holds a descriptor in eight 128-bit vectors, the AVX2 unit in four
// 256-bit ones. Include after the vocabulary of the unit's width.
#pragma once

#include <algorithm>
#include <cstring>
#include <new>

#include "filter/filter_routines.h"

// The vector types lose their may_alias attribute as template arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace fennick {
namespace {

using namespace simd;

constexpr uint32_t kNoDistance = 0xFFFFFFFFu;

// One descriptor held in registers of type V, compared with many others.
template <class V>
struct HeldDescriptor {
  static constexpr int kVectors = kDescriptorBytes / int(sizeof(V));
  V v[kVectors];
  explicit HeldDescriptor(const uint8_t* d) {
    for (int k = 0; k < kVectors; ++k) v[k] = LoadUnaligned<V>(d + sizeof(V) * k);
  }
  // The two sums of absolute differences with descriptors b0 and b1, in the
  // low 32 bits of each 64-bit lane (16-byte aligned when Aligned).
  template <bool Aligned>
  __m128i Distances(const uint8_t* b0, const uint8_t* b1) const {
    const __m128i s0 = Sums<Aligned>(b0), s1 = Sums<Aligned>(b1);
    return _mm_add_epi64(_mm_unpacklo_epi64(s0, s1), _mm_unpackhi_epi64(s0, s1));
  }
  template <bool Aligned>
  uint32_t Distance(const uint8_t* b) const {
    const __m128i s = Sums<Aligned>(b);
    return uint32_t(_mm_cvtsi128_si32(_mm_add_epi64(s, _mm_unpackhi_epi64(s, s))));
  }

 private:
  // Two partial sums, one per 64-bit lane: the sums of absolute differences
  // of vectors lo .. hi - 1, added in pairs, the pair sums in pairs.
  template <bool Aligned, int lo = 0, int hi = kVectors>
  V SumRange(const uint8_t* b) const {
    if constexpr (hi - lo == 1) {
      const uint8_t* p = b + sizeof(V) * lo;
      return SumAbsDiffEpu8(v[lo], Aligned ? LoadAligned16<V>(p) : LoadUnaligned<V>(p));
    } else {
      return AddEpi64(SumRange<Aligned, lo, (lo + hi) / 2>(b), SumRange<Aligned, (lo + hi) / 2, hi>(b));
    }
  }
  template <bool Aligned>
  __m128i Sums(const uint8_t* b) const {
    return FoldBlocksEpi64(SumRange<Aligned>(b));
  }
};

// Calls visit(index, distance) for the descriptors of a set whose flag is 0,
// in order, until it returns false; distances are taken two at a time.
template <bool Aligned, class V, class Visit>
void VisitUnflagged(const HeldDescriptor<V>& held, const uint8_t* set, uint32_t count, const uint32_t* flags,
                    Visit visit) {
  uint32_t pending = kNoDistance;  // an unflagged index waiting for a partner
  for (uint32_t k = 0; k < count; ++k) {
    if (flags[k] != 0) continue;
    if (pending == kNoDistance) {
      pending = k;
      continue;
    }
    const __m128i d =
        held.template Distances<Aligned>(set + size_t(pending) * kDescriptorBytes, set + size_t(k) * kDescriptorBytes);
    if (!visit(pending, uint32_t(_mm_cvtsi128_si32(d)))) return;
    if (!visit(k, uint32_t(_mm_cvtsi128_si32(_mm_unpackhi_epi64(d, d))))) return;
    pending = kNoDistance;
  }
  if (pending != kNoDistance) visit(pending, held.template Distance<Aligned>(set + size_t(pending) * kDescriptorBytes));
}

// True when `other` > best x ratio, the product in single precision (both
// distances convert exactly; no float lies between 2^32 - 1 and 2^32).
bool ClearlyFarther(uint32_t other, uint32_t best, float ratio) {
  const float limit = float(best) * ratio;
  return double(other) > double(limit);
}

// Appends one record, growing the storage to the larger of 1.5 times its
// capacity and the size needed. False when the host's allocator has no room.
bool Append(MatchList* list, int64_t first, int64_t second, float score) {
  if (list->used == list->storageEnd) {
    const size_t used = size_t(list->used - list->first);
    const size_t capacity = size_t(list->storageEnd - list->first);
    const size_t grown = std::max(capacity + capacity / 2, used + 1);
    void* storage = nullptr;
    try {
      storage = ::operator new(grown * sizeof(MatchRecord));
    } catch (const std::bad_alloc&) {
      return false;
    }
    auto* records = static_cast<MatchRecord*>(storage);
    if (used > 0) std::memcpy(records, list->first, used * sizeof(MatchRecord));
    if (list->first != nullptr) ::operator delete(list->first);
    list->first = records;
    list->used = records + used;
    list->storageEnd = records + grown;
  }
  MatchRecord* record = list->used++;
  record->first = first;
  record->second = second;
  record->score = score;
  return true;
}

template <class V>
uint16_t MaskedBlockDistance(const uint8_t* a, const uint8_t* b, const uint8_t* mask) {
  V sum = Zero<V>();
  for (size_t k = 0; k < kDescriptorBytes / sizeof(V); ++k) {
    const V x = LoadAligned16<V>(a + sizeof(V) * k);
    const V y = LoadUnaligned<V>(b + sizeof(V) * k);
    const V m = LoadAligned16<V>(mask + sizeof(V) * k);
    // At most one of the two one-sided differences of a byte is non-zero, so
    // |x - y| of the masked pair is their OR.
    const V above = AndNot(m, SaturatingSubEpu8(x, y));
    const V below = And(m, SaturatingSubEpu8(y, x));
    sum = AddEpi64(sum, SumAbsDiffEpu8(Or(above, below), Zero<V>()));
  }
  const __m128i folded = FoldBlocksEpi64(sum);
  return uint16_t(_mm_cvtsi128_si32(_mm_add_epi64(folded, _mm_unpackhi_epi64(folded, folded))));
}

template <class V>
uint32_t MatchDescriptors(const uint8_t* first, uint32_t firstCount, const uint8_t* second, uint32_t secondCount,
                          uint32_t* flags, MatchList* list, float ratio) {
  if (firstCount == 0 || secondCount == 0) return 0;
  if (firstCount == 1 && secondCount == 1) return Append(list, 0, 0, 0.0f) ? 1 : 0;
  std::fill(flags, flags + size_t(firstCount) + secondCount, 0u);
  uint32_t* secondFlags = flags + firstCount;
  uint32_t count = 0;
  for (uint32_t i = 0; i < firstCount; ++i) {
    // Forward search among the second set's unmatched descriptors.
    const HeldDescriptor<V> query(first + size_t(i) * kDescriptorBytes);
    uint32_t best = kNoDistance, secondBest = kNoDistance;
    int64_t bestIndex = -1;
    VisitUnflagged<true>(query, second, secondCount, secondFlags, [&](uint32_t j, uint32_t d) {
      if (d < best) {
        secondBest = best, best = d, bestIndex = j;
      } else if (d < secondBest) {
        secondBest = d;
      }
      return true;
    });
    if (bestIndex < 0 || !ClearlyFarther(secondBest, best, ratio)) continue;

    // Reverse check: no other unmatched descriptor of the first set may come
    // closer to the candidate, and the nearest of them must be clearly farther.
    flags[i] = 1;
    const HeldDescriptor<V> candidate(second + size_t(bestIndex) * kDescriptorBytes);
    uint32_t reverseSecond = kNoDistance;
    bool closerExists = false;
    VisitUnflagged<false>(candidate, first, firstCount, flags, [&](uint32_t, uint32_t d) {
      if (d < best) return !(closerExists = true);
      reverseSecond = std::min(reverseSecond, d);
      return true;
    });
    if (closerExists || !ClearlyFarther(reverseSecond, best, ratio)) {
      flags[i] = 0;
      continue;
    }

    const float score = float(best + best) / float(uint64_t(secondBest) + reverseSecond);
    if (!Append(list, i, bestIndex, score)) {
      flags[i] = 0;  // the host's allocator is exhausted: the flags keep marking exactly the listed pairs
      break;
    }
    secondFlags[bestIndex] = 1;
    ++count;
  }
  return count;
}

}  // namespace
}  // namespace fennick

#pragma GCC diagnostic pop
