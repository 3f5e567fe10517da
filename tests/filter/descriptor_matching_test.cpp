// Block distances and the descriptor matcher against their oracles: every
// byte pair, every alignment, guard pages, random sets step by step, the tie
// and ratio rules, and growth of the host's match list through its allocator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "filter/filter_routines.h"
#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "reference/filter_matching_reference.h"
#include "support/guarded_buffer.h"
#include "support/started_host.h"
#include "support/sweep.h"

// The host's allocator, as the process's global operator new / delete, with a
// per-thread record of what the routine under test asks of it.
namespace {

struct AllocatorRecord {
  std::vector<size_t> newSizes;
  std::vector<void*> deleted;
  int failAfter = -1;  // allocations allowed before bad_alloc (-1: no limit)
};
thread_local AllocatorRecord* tRecord = nullptr;
}  // namespace

void* operator new(size_t bytes) {
  if (AllocatorRecord* r = tRecord) {
    if (r->failAfter == 0) throw std::bad_alloc();
    if (r->failAfter > 0) --r->failAfter;
    tRecord = nullptr;  // the record's own growth is not recorded
    r->newSizes.push_back(bytes);
    tRecord = r;
  }
  if (void* p = std::malloc(bytes != 0 ? bytes : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  if (AllocatorRecord* r = tRecord; r != nullptr && p != nullptr) {
    tRecord = nullptr;
    r->deleted.push_back(p);
    tRecord = r;
  }
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace fennick {
namespace {

// The forms of the distance and matching routines on this processor: SSE2,
// and AVX2 where the processor has it (the plain distance has no AVX2 form). Every test runs once per form, the
// form under test called through the three functions below.
struct MatchForm {
  const char* name;
  SignatureOf<kBlockDistance128>* distance;
  SignatureOf<kMaskedBlockDistance128>* maskedDistance;
  SignatureOf<kMatchDescriptors128>* match;
};
std::vector<MatchForm> MatchForms() {
  std::vector<MatchForm> forms = {
      {"sse2", sse2::BlockDistance128, sse2::MaskedBlockDistance128, sse2::MatchDescriptors128}};
  if (GateOpen(Gate::FastAVX2, ProcessorFeatures()))
    forms.push_back({"avx2", sse2::BlockDistance128, avx2::MaskedBlockDistance128, avx2::MatchDescriptors128});
  return forms;
}
const MatchForm* gForm = nullptr;
template <class Body>
void ForEachForm(Body body) {
  for (const MatchForm& form : MatchForms()) {
    SCOPED_TRACE(form.name);
    gForm = &form;
    body();
  }
  gForm = nullptr;
}
uint16_t Distance(const uint8_t* a, const uint8_t* b) { return gForm->distance(a, b); }
uint16_t MaskedDistance(const uint8_t* a, const uint8_t* b, const uint8_t* m) { return gForm->maskedDistance(a, b, m); }
uint32_t Match(const uint8_t* first, uint32_t n1, const uint8_t* second, uint32_t n2, uint32_t* flags, MatchList* list,
               float ratio) {
  return gForm->match(first, n1, second, n2, flags, list, ratio);
}

constexpr size_t kD = kDescriptorBytes;

// Records the host's allocator calls on this thread for its lifetime.
struct ScopedAllocatorRecord {
  AllocatorRecord record;
  ScopedAllocatorRecord() { tRecord = &record; }
  ~ScopedAllocatorRecord() { Stop(); }
  void Stop() { tRecord = nullptr; }
};

// Descriptor bytes with the first one at `alignment` bytes past a 16-byte boundary.
class Descriptors {
 public:
  Descriptors(size_t count, int alignment)
      : storage_(count * kD + 32), offset_(size_t((16 + alignment - int(Base() % 16)) % 16)) {}
  uint8_t* data() { return storage_.data() + offset_; }
  uint8_t* operator[](size_t i) { return data() + i * kD; }

 private:
  uintptr_t Base() const { return reinterpret_cast<uintptr_t>(storage_.data()); }
  std::vector<uint8_t> storage_;
  size_t offset_;
};

// A list whose storage the host allocated (capacity records, `used` of them
// filled with a pattern), released on destruction through the host's allocator.
struct HostList {
  MatchList list{};
  HostList(size_t capacity, size_t used) {
    if (capacity == 0) return;
    list.first = static_cast<MatchRecord*>(::operator new(capacity * sizeof(MatchRecord)));
    list.used = list.first + used;
    list.storageEnd = list.first + capacity;
    for (size_t k = 0; k < used; ++k)
      list.first[k] = {int64_t(1000 + k), int64_t(2000 + k), float(k), 0xDEAD0000u + uint32_t(k)};
  }
  ~HostList() { ::operator delete(list.first); }
  size_t Size() const { return size_t(list.used - list.first); }
  size_t Capacity() const { return size_t(list.storageEnd - list.first); }
};

// The oracle's records and flags for a matcher call.
struct Expected {
  std::vector<int64_t> first, second;
  std::vector<float> score;
  std::vector<uint32_t> flags;
  uint32_t count;
};

Expected Oracle(const uint8_t* first, uint32_t n1, const uint8_t* second, uint32_t n2, float ratio,
                const std::vector<uint32_t>& flagsBefore) {
  Expected e;
  const size_t room = std::max<size_t>(1, std::min(n1, n2));
  e.first.resize(room), e.second.resize(room), e.score.resize(room);
  e.flags = flagsBefore;
  e.count = ref::MatchDescriptors128(first, n1, second, n2, e.flags.data(), ratio, e.first.data(), e.second.data(),
                                     e.score.data());
  return e;
}

// Runs the matcher on a list holding `held` records in `capacity` and checks
// count, flags, every record (old ones kept) and the list's growth.
void ExpectMatchesOracle(const uint8_t* first, uint32_t n1, const uint8_t* second, uint32_t n2, float ratio,
                         size_t capacity, size_t held, uint32_t seed) {
  SCOPED_TRACE(testing::Message() << "counts " << n1 << " x " << n2 << ", ratio " << ratio << ", capacity " << capacity
                                  << ", held " << held << ", seed " << seed);
  std::mt19937 random(seed);
  std::vector<uint32_t> flags(size_t(n1) + n2);
  for (uint32_t& f : flags) f = random() | 0x100;  // never read before being cleared
  const Expected e = Oracle(first, n1, second, n2, ratio, flags);
  HostList host(capacity, held);
  const std::vector<MatchRecord> before(host.list.first, host.list.used);
  const uint32_t count = Match(first, n1, second, n2, flags.data(), &host.list, ratio);
  ASSERT_EQ(count, e.count);
  EXPECT_EQ(flags, e.flags);
  ASSERT_EQ(host.Size(), held + count);
  for (size_t k = 0; k < held; ++k) {
    EXPECT_EQ(std::memcmp(&host.list.first[k], &before[k], sizeof(MatchRecord)), 0) << "old record " << k;
  }
  for (uint32_t k = 0; k < count; ++k) {
    const MatchRecord& r = host.list.first[held + k];
    EXPECT_EQ(r.first, e.first[k]) << "record " << k;
    EXPECT_EQ(r.second, e.second[k]) << "record " << k;
    EXPECT_EQ(std::memcmp(&r.score, &e.score[k], 4), 0) << "record " << k << ": " << r.score << " vs " << e.score[k];
  }
  // Capacity: unchanged while it sufficed, else grown step by step by max(1.5x, needed).
  size_t grown = capacity;
  while (grown < held + count) grown = std::max(grown + grown / 2, grown + 1);
  EXPECT_EQ(host.Capacity(), grown);
}

// A second set of perturbed, shuffled copies of the first with distractors,
// so that some pairs pass the ratio tests and some do not.
void MakeRelatedSets(std::mt19937& random, Descriptors& first, uint32_t n1, Descriptors& second, uint32_t n2,
                     int noise) {
  for (uint32_t i = 0; i < n1; ++i)
    for (size_t b = 0; b < kD; ++b) first[i][b] = uint8_t(random());
  std::vector<uint32_t> order(n2);
  for (uint32_t j = 0; j < n2; ++j) order[j] = j;
  std::shuffle(order.begin(), order.end(), random);
  for (uint32_t j = 0; j < n2; ++j) {
    const uint32_t source = order[j];
    for (size_t b = 0; b < kD; ++b) {
      const int base = source < n1 ? first[source][b] : int(random() & 0xFF);
      const int jitter = int(random() % uint32_t(2 * noise + 1)) - noise;
      second[j][b] = uint8_t(std::clamp(base + jitter, 0, 255));
    }
  }
}

TEST(DescriptorMatching, DistancesOfEveryBytePairAtEveryAlignment) {
  ForEachForm([&] {
    // 512 blocks hold all 65,536 (a, b) pairs; masks 0, 255 and random bytes.
    const size_t blocks = 65536 / kD;
    std::mt19937 random(11);
    Descriptors b(blocks, 0), mask(blocks, 0), randomMask(blocks, 0);
    std::vector<uint8_t> a(blocks * kD);
    for (size_t n = 0; n < 65536; ++n) {
      a[n] = uint8_t(n >> 8), b.data()[n] = uint8_t(n);
      mask.data()[n] = (n / 7) % 2 ? 0xFF : 0x00;
      randomMask.data()[n] = uint8_t(random());
    }
    const int alignmentStep = test::ReducedSweep() ? 5 : 1;
    for (int alignment = 0; alignment < 16; alignment += alignmentStep) {
      Descriptors shifted(blocks, alignment);
      std::memcpy(shifted.data(), a.data(), a.size());
      for (size_t k = 0; k < blocks; ++k) {
        // The masked form takes an aligned a and mask with b at any alignment.
        Descriptors aligned(1, 0), other(1, alignment);
        std::memcpy(aligned[0], a.data() + k * kD, kD);
        std::memcpy(other[0], b[k], kD);
        ASSERT_EQ(Distance(shifted[k], b[k]), ref::BlockDistance128(shifted[k], b[k])) << "block " << k;
        for (Descriptors* m : {&mask, &randomMask}) {
          ASSERT_EQ(MaskedDistance(aligned[0], other[0], (*m)[k]),
                    ref::MaskedBlockDistance128(aligned[0], other[0], (*m)[k]))
              << "block " << k << ", alignment " << alignment;
        }
      }
    }
  });
}

TEST(DescriptorMatching, DistanceExtremesAndMaskedSides) {
  ForEachForm([&] {
    Descriptors a(1, 0), b(1, 0), mask(1, 0);
    std::memset(a[0], 255, kD), std::memset(b[0], 0, kD);
    EXPECT_EQ(Distance(a[0], b[0]), 32640);
    // a above b counts only where the mask is 0, b above a only where it is 255.
    std::memset(mask[0], 0, kD);
    EXPECT_EQ(MaskedDistance(a[0], b[0], mask[0]), 32640);
    EXPECT_EQ(MaskedDistance(b[0], a[0], mask[0]), 0);
    std::memset(mask[0], 255, kD);
    EXPECT_EQ(MaskedDistance(a[0], b[0], mask[0]), 0);
    EXPECT_EQ(MaskedDistance(b[0], a[0], mask[0]), 32640);
  });
}

// Every operand flush against an inaccessible page on either side.
TEST(DescriptorMatching, DistancesReadOnlyTheirBlocks) {
  ForEachForm([&] {
    test::GuardedBuffer buffer(3 * 4096);
    std::mt19937 random(5);
    for (size_t n = 0; n < buffer.Usable(); ++n) buffer.Begin()[n] = uint8_t(random());
    uint8_t* const front = buffer.Begin();
    uint8_t* const back = buffer.FlushEnd(kD);
    uint8_t* const middle = buffer.Begin() + 4096;
    buffer.MakeReadOnly();
    for (auto [a, b, m] :
         {std::tuple{front, middle, back}, std::tuple{back, front, middle}, std::tuple{middle, back, front}}) {
      EXPECT_EQ(Distance(a, b), ref::BlockDistance128(a, b));
      EXPECT_EQ(MaskedDistance(a, b, m), ref::MaskedBlockDistance128(a, b, m));
    }
    buffer.MakeWritable();
  });
}

TEST(DescriptorMatching, RandomSetsMatchTheOracleStepByStep) {
  ForEachForm([&] {
    struct Counts {
      uint32_t n1, n2;
    };
    const std::vector<Counts> counts =
        test::ReducedSweep() ? std::vector<Counts>{{0, 3}, {3, 0}, {1, 1}, {1, 5}, {6, 1}, {2, 2}, {40, 33}}
                             : std::vector<Counts>{{0, 3}, {3, 0}, {1, 1},   {1, 5},   {6, 1},
                                                   {2, 2}, {9, 9}, {40, 33}, {33, 60}, {150, 120}};
    uint32_t seed = 1;
    for (Counts c : counts)
      for (int noise : {3, 40})
        for (float ratio : {1.0f, 1.25f, 0.75f}) {
          std::mt19937 random(++seed);
          Descriptors first(c.n1, int(seed % 16)), second(c.n2, 0);
          MakeRelatedSets(random, first, c.n1, second, c.n2, noise);
          for (auto [capacity, held] : {std::pair<size_t, size_t>{0, 0}, {3, 3}, {64, 5}})
            ExpectMatchesOracle(first.data(), c.n1, second.data(), c.n2, ratio, capacity, held, seed);
        }
  });
}

// Crafted sets: a descriptor set from rows of (byte value, repeat) runs.
struct Crafted {
  const char* name;
  std::vector<std::vector<uint8_t>> first, second;  // the first byte of each descriptor; the rest 0
  float ratio;
  std::vector<std::pair<int64_t, int64_t>> pairs;  // expected matches in order
};

void PrintTo(const Crafted& c, std::ostream* out) { *out << c.name; }

class CraftedMatching : public ::testing::TestWithParam<Crafted> {};

TEST_P(CraftedMatching, PairsAsTheRulesSay) {
  ForEachForm([&] {
    const Crafted& k = GetParam();
    const uint32_t n1 = uint32_t(k.first.size()), n2 = uint32_t(k.second.size());
    Descriptors first(n1, 3), second(n2, 0);
    auto fill = [](uint8_t* d, const std::vector<uint8_t>& bytes) {
      std::memset(d, 0, kD);
      std::copy(bytes.begin(), bytes.end(), d);
    };
    for (uint32_t i = 0; i < n1; ++i) fill(first[i], k.first[i]);
    for (uint32_t j = 0; j < n2; ++j) fill(second[j], k.second[j]);
    HostList host(0, 0);
    std::vector<uint32_t> flags(size_t(n1) + n2, 7);
    const uint32_t count = Match(first.data(), n1, second.data(), n2, flags.data(), &host.list, k.ratio);
    ASSERT_EQ(count, k.pairs.size());
    for (uint32_t m = 0; m < count; ++m) {
      EXPECT_EQ(host.list.first[m].first, k.pairs[m].first) << "match " << m;
      EXPECT_EQ(host.list.first[m].second, k.pairs[m].second) << "match " << m;
    }
    ExpectMatchesOracle(first.data(), n1, second.data(), n2, k.ratio, 0, 0, 0);
  });
}

INSTANTIATE_TEST_SUITE_P(
    DescriptorMatching, CraftedMatching,
    ::testing::Values(
        // One descriptor each: always one match with score 0, however far apart.
        Crafted{"SingleDescriptors", {{255, 255, 255}}, {{0}}, 1.25f, {{0, 0}}},
        // Two identical candidates: best equals second, so nothing matches.
        Crafted{"IdenticalCandidates", {{10}, {200}}, {{12}, {12}}, 1.0f, {}},
        // A tie keeps the earlier candidate, but leaves second equal to best.
        Crafted{"TieFailsEvenRatio", {{50}, {200}}, {{40}, {60}, {250}}, 1.0f, {{1, 2}}},
        // Candidate 0 matched by descriptor 0 is not offered to descriptor 1.
        Crafted{"MatchedCandidateWithdrawn", {{10}, {30}}, {{11}, {100}}, 1.0f, {{0, 0}, {1, 1}}},
        // Descriptor 1 is closer to candidate 0 than descriptor 0: 0 is
        // rejected, and 1 takes the candidate on its own turn.
        Crafted{"LaterCloserDescriptorWins", {{30}, {21}}, {{20}, {90}}, 1.0f, {{1, 0}}},
        // Ratio boundaries: 15 is not above 10 x 1.5, 16 is.
        Crafted{"ForwardRatioAtBoundary", {{100}, {230}}, {{110}, {85}, {0, 200}}, 1.5f, {}},
        Crafted{"ForwardRatioPastBoundary", {{100}, {230}}, {{110}, {84}, {0, 200}}, 1.5f, {{0, 0}, {1, 1}}},
        Crafted{"ReverseRatioAtBoundary", {{100}, {125}, {0, 250}}, {{110}, {0, 200}}, 1.5f, {{2, 1}}},
        Crafted{"ReverseRatioPastBoundary", {{100}, {126}, {0, 250}}, {{110}, {0, 200}}, 1.5f, {{0, 0}, {2, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The last unmatched candidate has no second: second stays 2^32 - 1 and the
// score's denominator is at least that.
TEST(DescriptorMatching, LastCandidateScoresAgainstNoSecond) {
  ForEachForm([&] {
    Descriptors first(2, 0), second(2, 0);
    for (int i = 0; i < 2; ++i) std::memset(first[i], 0, kD), std::memset(second[i], 0, kD);
    first[0][0] = 10, second[0][0] = 10;  // distance 0 to candidate 0, 200 to candidate 1
    first[1][0] = 200, second[1][0] = 200;
    first[1][1] = 3;  // distance 3 to candidate 1, the only one left
    HostList host(0, 0);
    std::vector<uint32_t> flags(4);
    ASSERT_EQ(Match(first.data(), 2, second.data(), 2, flags.data(), &host.list, 1.25f), 2u);
    EXPECT_EQ(flags, (std::vector<uint32_t>{1, 1, 1, 1}));
    EXPECT_EQ(host.list.first[1].first, 1);
    EXPECT_EQ(host.list.first[1].second, 1);
    // No other candidate and no other unmatched descriptor: both seconds are 2^32 - 1.
    EXPECT_EQ(host.list.first[1].score, float(6) / float(uint64_t(0xFFFFFFFFu) + 0xFFFFFFFFu));
    EXPECT_EQ(host.list.first[0].score, 0.0f);
  });
}

TEST(DescriptorMatching, EmptySetsTouchNothing) {
  ForEachForm([&] {
    Descriptors one(1, 0);
    uint32_t flags[2] = {5, 6};
    HostList host(0, 0);
    EXPECT_EQ(Match(one.data(), 0, one.data(), 1, flags, &host.list, 1.0f), 0u);
    EXPECT_EQ(Match(one.data(), 1, one.data(), 0, flags, &host.list, 1.0f), 0u);
    EXPECT_EQ(flags[0], 5u);
    EXPECT_EQ(flags[1], 6u);
    EXPECT_EQ(host.list.first, nullptr);
  });
}

// Twelve closely related pairs, matched while the host's allocator is watched.
struct WatchedMatching {
  static constexpr uint32_t n = 12;
  Descriptors first{n, 0}, second{n, 0};
  std::vector<uint32_t> flags = std::vector<uint32_t>(2 * n);
  WatchedMatching() {
    std::mt19937 random(21);
    MakeRelatedSets(random, first, n, second, n, 2);
  }
  uint32_t Run(HostList& host, AllocatorRecord& seen, int failAfter = -1) {
    ScopedAllocatorRecord record;
    record.record.failAfter = failAfter;
    const uint32_t count = Match(first.data(), n, second.data(), n, flags.data(), &host.list, 1.25f);
    record.Stop();
    seen = record.record;
    return count;
  }
};

// Growth goes through the host's allocator: one new block of max(1.5x, needed)
// records per growth, the old block given back with operator delete.
TEST(DescriptorMatching, ListGrowsThroughTheHostAllocator) {
  ForEachForm([&] {
    WatchedMatching m;
    const Expected e = Oracle(m.first.data(), m.n, m.second.data(), m.n, 1.25f, m.flags);
    ASSERT_GE(e.count, 8u);
    {  // from an empty list: 1, then 1.5 x 1 < 2 gives 2, then 3, 4, 6, 9, 13
      HostList host(0, 0);
      AllocatorRecord seen;
      ASSERT_EQ(m.Run(host, seen), e.count);
      std::vector<size_t> sizes;
      for (size_t capacity = 0; capacity < e.count;)
        sizes.push_back((capacity = std::max(capacity * 3 / 2, capacity + 1)) * 24);
      EXPECT_EQ(seen.newSizes, sizes);
      EXPECT_EQ(seen.deleted.size(), sizes.size() - 1);  // every block but the last goes back
    }
    {  // from a full list of 4: 6 first
      HostList host(4, 4);
      MatchRecord* const original = host.list.first;
      AllocatorRecord seen;
      ASSERT_EQ(m.Run(host, seen), e.count);
      ASSERT_FALSE(seen.deleted.empty());
      EXPECT_EQ(seen.deleted[0], original);
      EXPECT_EQ(seen.newSizes[0], 6 * 24u);
      EXPECT_EQ(host.list.first[3].first, 1003);
      EXPECT_EQ(host.list.first[3].unset, 0xDEAD0003u);
    }
  });
}

// When the host's allocator has no more room, the records appended so far
// stay, and the flags mark exactly their descriptors.
TEST(DescriptorMatching, ExhaustedAllocatorKeepsListAndFlagsConsistent) {
  ForEachForm([&] {
    WatchedMatching m;
    HostList host(2, 0);
    AllocatorRecord seen;
    ASSERT_EQ(m.Run(host, seen, 0), 2u);
    ASSERT_EQ(host.Size(), 2u);
    std::vector<uint32_t> expectedFlags(2 * m.n, 0);
    for (size_t k = 0; k < 2; ++k) {
      expectedFlags[size_t(host.list.first[k].first)] = 1;
      expectedFlags[m.n + size_t(host.list.first[k].second)] = 1;
    }
    EXPECT_EQ(m.flags, expectedFlags);
  });
}

// Descriptor sets, flags and the list record flush against inaccessible pages.
TEST(DescriptorMatching, MatcherStaysInsideItsBuffers) {
  ForEachForm([&] {
    const uint32_t n1 = 7, n2 = 9;
    std::mt19937 random(8);
    Descriptors first(n1, 0), second(n2, 0);
    MakeRelatedSets(random, first, n1, second, n2, 3);
    std::vector<uint32_t> flags(n1 + n2);
    const Expected e = Oracle(first.data(), n1, second.data(), n2, 1.1f, flags);
    for (bool flushBack : {false, true}) {
      test::GuardedBuffer sets(2 * 4096), flagBuffer(4096), listBuffer(4096);
      auto place = [&](test::GuardedBuffer& b, size_t bytes) { return flushBack ? b.FlushEnd(bytes) : b.Begin(); };
      uint8_t* a = place(sets, n1 * kD);
      std::memcpy(a, first.data(), n1 * kD);
      uint8_t* b = flushBack ? sets.Begin() : sets.FlushEnd(n2 * kD);
      std::memcpy(b, second.data(), n2 * kD);
      auto* f = reinterpret_cast<uint32_t*>(place(flagBuffer, (n1 + n2) * 4));
      auto* list = reinterpret_cast<MatchList*>(place(listBuffer, sizeof(MatchList)));
      *list = MatchList{};
      sets.MakeReadOnly();
      ASSERT_EQ(Match(a, n1, b, n2, f, list, 1.1f), e.count);
      EXPECT_TRUE(std::equal(f, f + n1 + n2, e.flags.begin()));
      ::operator delete(list->first);
      sets.MakeWritable();
    }
  });
}

}  // namespace
}  // namespace fennick
