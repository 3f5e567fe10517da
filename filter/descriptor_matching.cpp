#include "filter/filter_routines.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace fennick {
namespace {

constexpr uint32_t kNoDistance = 0xFFFFFFFFu;

// One descriptor held in registers, compared with many others.
struct HeldDescriptor {
  __m128i v[8];
  explicit HeldDescriptor(const uint8_t* d) {
    for (int k = 0; k < 8; ++k) v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16 * k));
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
  // Two partial sums, one per 64-bit lane.
  template <bool Aligned>
  __m128i Sums(const uint8_t* b) const {
    const auto* p = reinterpret_cast<const __m128i*>(b);
    auto load = [p](int k) { return Aligned ? _mm_load_si128(p + k) : _mm_loadu_si128(p + k); };
    const __m128i s0 = _mm_add_epi64(_mm_sad_epu8(v[0], load(0)), _mm_sad_epu8(v[1], load(1)));
    const __m128i s1 = _mm_add_epi64(_mm_sad_epu8(v[2], load(2)), _mm_sad_epu8(v[3], load(3)));
    const __m128i s2 = _mm_add_epi64(_mm_sad_epu8(v[4], load(4)), _mm_sad_epu8(v[5], load(5)));
    const __m128i s3 = _mm_add_epi64(_mm_sad_epu8(v[6], load(6)), _mm_sad_epu8(v[7], load(7)));
    return _mm_add_epi64(_mm_add_epi64(s0, s1), _mm_add_epi64(s2, s3));
  }
};

// Calls visit(index, distance) for the descriptors of a set whose flag is 0,
// in order, until it returns false; distances are taken two at a time.
template <bool Aligned, class Visit>
void VisitUnflagged(const HeldDescriptor& held, const uint8_t* set, uint32_t count, const uint32_t* flags,
                    Visit visit) {
  uint32_t pending = kNoDistance;  // an unflagged index waiting for a partner
  for (uint32_t k = 0; k < count; ++k) {
    if (flags[k] != 0) continue;
    if (pending == kNoDistance) {
      pending = k;
      continue;
    }
    const __m128i d = held.Distances<Aligned>(set + size_t(pending) * kDescriptorBytes, set + size_t(k) * kDescriptorBytes);
    if (!visit(pending, uint32_t(_mm_cvtsi128_si32(d)))) return;
    if (!visit(k, uint32_t(_mm_cvtsi128_si32(_mm_unpackhi_epi64(d, d))))) return;
    pending = kNoDistance;
  }
  if (pending != kNoDistance) visit(pending, held.Distance<Aligned>(set + size_t(pending) * kDescriptorBytes));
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

}  // namespace

namespace sse2 {

uint16_t BlockDistance128(const uint8_t* a, const uint8_t* b) { return uint16_t(HeldDescriptor(a).Distance<true>(b)); }

uint16_t MaskedBlockDistance128(const uint8_t* a, const uint8_t* b, const uint8_t* mask) {
  __m128i sum = _mm_setzero_si128();
  for (int k = 0; k < 8; ++k) {
    const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(a + 16 * k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k));
    const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(mask + 16 * k));
    // At most one of the two one-sided differences of a byte is non-zero, so
    // |x - y| of the masked pair is their OR.
    const __m128i above = _mm_andnot_si128(m, _mm_subs_epu8(x, y));
    const __m128i below = _mm_and_si128(m, _mm_subs_epu8(y, x));
    sum = _mm_add_epi64(sum, _mm_sad_epu8(_mm_or_si128(above, below), _mm_setzero_si128()));
  }
  return uint16_t(_mm_cvtsi128_si32(_mm_add_epi64(sum, _mm_unpackhi_epi64(sum, sum))));
}

uint32_t MatchDescriptors128(const uint8_t* first, uint32_t firstCount, const uint8_t* second, uint32_t secondCount,
                             uint32_t* flags, MatchList* list, float ratio) {
  if (firstCount == 0 || secondCount == 0) return 0;
  if (firstCount == 1 && secondCount == 1) return Append(list, 0, 0, 0.0f) ? 1 : 0;
  std::fill(flags, flags + size_t(firstCount) + secondCount, 0u);
  uint32_t* secondFlags = flags + firstCount;
  uint32_t count = 0;
  for (uint32_t i = 0; i < firstCount; ++i) {
    // Forward search among the second set's unmatched descriptors.
    const HeldDescriptor query(first + size_t(i) * kDescriptorBytes);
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
    const HeldDescriptor candidate(second + size_t(bestIndex) * kDescriptorBytes);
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

}  // namespace sse2

}  // namespace fennick
