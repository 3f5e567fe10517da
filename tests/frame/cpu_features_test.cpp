#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "frame/cpu_features.h"

namespace fennick {
namespace {

constexpr uint32_t kMMX = 1u << 23, kSSE = 1u << 25, kSSE2 = 1u << 26, kHTT = 1u << 28;
constexpr uint32_t kSSE3 = 1u << 0, kSSSE3 = 1u << 9, kSSE41 = 1u << 19, kOSXSAVE = 1u << 27, kAVX = 1u << 28;
constexpr uint32_t kAVX2 = 1u << 5;
constexpr uint32_t kAllBasic = kMMX | kSSE | kSSE2;
constexpr uint32_t kAllA = kSSE3 | kSSSE3 | kSSE41 | kOSXSAVE | kAVX;

struct FeatureCase {
  const char* name;
  ProcessorInfoRecord info;
  ProcessorTopologyRecord topology;
  CpuFeatures expected;
};

// Flags in declaration order: MMX, SSEControl, SSE, HT, SSE2, SSE3, SSSE3, SSE41, FastAVX, FastAVX2.
const FeatureCase kFeatureCases[] = {
    {"nothing", {0, 0, 0, 0, 0}, {1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"x86-64 baseline", {0x000306A9, kSSE3, kAllBasic, 0, 0}, {4, 4}, {1, 1, 1, 0, 1, 1, 0, 0, 0, 0}},
    {"everything", {0x00A20F12, kAllA, kAllBasic | kHTT, kAVX2, 1}, {8, 16}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"AVX without OS support", {0x00A20F12, kAllA & ~kOSXSAVE, kAllBasic, kAVX2, 0}, {8, 8},
     {1, 1, 1, 0, 1, 1, 1, 1, 0, 0}},
    {"AVX2 needs fast AVX", {0x00A20F12, kAllA & ~kAVX, kAllBasic, kAVX2, 1}, {8, 8}, {1, 1, 1, 0, 1, 1, 1, 1, 0, 0}},
    {"AVX without AVX2", {0x000206A7, kAllA, kAllBasic, 0, 1}, {4, 8}, {1, 1, 1, 0, 1, 1, 1, 1, 1, 0}},
    {"HTT with one thread per core", {0x000206A7, kAllA, kAllBasic | kHTT, 0, 1}, {4, 4},
     {1, 1, 1, 0, 1, 1, 1, 1, 1, 0}},
    {"more logical processors without HTT", {0x000206A7, kAllA, kAllBasic, 0, 1}, {4, 8},
     {1, 1, 1, 0, 1, 1, 1, 1, 1, 0}},
    {"family 15 extended 6 model 0 excluded", {0x00600F12, kAllA, kAllBasic, kAVX2, 1}, {8, 8},
     {1, 1, 1, 0, 1, 1, 1, 1, 0, 0}},
    {"family 15 extended 6 model 1 excluded", {0x00610F00, kAllA, kAllBasic, 0, 1}, {8, 8},
     {1, 1, 1, 0, 1, 1, 1, 1, 0, 0}},
    {"family 15 extended 6 model 2 excluded", {0x00620F21, kAllA, kAllBasic, 0, 1}, {8, 8},
     {1, 1, 1, 0, 1, 1, 1, 1, 0, 0}},
    {"family 15 extended 6 model 3 excluded", {0x00630FFF, kAllA, kAllBasic, 0, 1}, {8, 8},
     {1, 1, 1, 0, 1, 1, 1, 1, 0, 0}},
    {"family 15 extended 7 model 0 excluded", {0x00700F01, kAllA, kAllBasic, 0, 1}, {8, 8},
     {1, 1, 1, 0, 1, 1, 1, 1, 0, 0}},
    {"family 15 extended 6 model 4 allowed", {0x00640F12, kAllA, kAllBasic, kAVX2, 1}, {8, 8},
     {1, 1, 1, 0, 1, 1, 1, 1, 1, 1}},
    {"family 15 extended 7 model 1 allowed", {0x00710F00, kAllA, kAllBasic, 0, 1}, {8, 8},
     {1, 1, 1, 0, 1, 1, 1, 1, 1, 0}},
    {"processor type bits do not matter", {0x00603F12, kAllA, kAllBasic, 0, 1}, {8, 8},
     {1, 1, 1, 0, 1, 1, 1, 1, 0, 0}},
};

TEST(CpuFeatures, DerivedFromTheRecords) {
  for (const FeatureCase& c : kFeatureCases) {
    const CpuFeatures f = DeriveCpuFeatures(c.info, c.topology);
    const CpuFeatures& e = c.expected;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f.HasMMX, e.HasMMX);
    EXPECT_EQ(f.HasSSEControl, e.HasSSEControl);
    EXPECT_EQ(f.HasSSE, e.HasSSE);
    EXPECT_EQ(f.HasHyperThreading, e.HasHyperThreading);
    EXPECT_EQ(f.HasSSE2, e.HasSSE2);
    EXPECT_EQ(f.HasSSE3, e.HasSSE3);
    EXPECT_EQ(f.HasSSSE3, e.HasSSSE3);
    EXPECT_EQ(f.HasSSE41, e.HasSSE41);
    EXPECT_EQ(f.HasFastAVX, e.HasFastAVX);
    EXPECT_EQ(f.HasFastAVX2, e.HasFastAVX2);
  }
}

std::atomic<int> gXcr0Reads{0};
uint64_t gXcr0Value = 0;
uint64_t FakeXcr0() {
  ++gXcr0Reads;
  return gXcr0Value;
}

TEST(CpuFeatures, VectorStateNeedsOsxsaveAndBothXcr0Bits) {
  struct Case {
    uint32_t ecx;
    uint64_t xcr0;
    uint32_t saved;
    int reads;
  } cases[] = {
      {kAVX, 0x7, 0, 0},              // OSXSAVE clear: XCR0 is not read
      {kAVX | kOSXSAVE, 0x3, 0, 1},   // no AVX state
      {kAVX | kOSXSAVE, 0x5, 0, 1},   // no SSE state
      {kAVX | kOSXSAVE, 0x7, 1, 1},
      {kOSXSAVE, 0xE7, 1, 1},
  };
  for (const Case& c : cases) {
    gXcr0Reads = 0;
    gXcr0Value = c.xcr0;
    EXPECT_EQ(OsSavesVectorState(c.ecx, &FakeXcr0), c.saved) << std::hex << c.ecx << " " << c.xcr0;
    EXPECT_EQ(gXcr0Reads.load(), c.reads);
  }
}

TEST(CpuFeatures, ThisProcessorHasTheX86_64Baseline) {
  const CpuFeatures& f = ProcessorFeatures();
  EXPECT_EQ(f.HasSSE, 1u);
  EXPECT_EQ(f.HasSSEControl, 1u);
  EXPECT_EQ(f.HasSSE2, 1u);
  const ProcessorTopologyRecord& topology = ProcessorTopology();
  EXPECT_GE(topology.coreCount, 1u);
  EXPECT_GE(topology.logicalCount, topology.coreCount);
}

TEST(CpuFeatures, ConcurrentFirstUseReadsTheProcessorOnce) {
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::vector<const ProcessorInfoRecord*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ++ready;
      // Yielding lets every thread reach the start under a scheduler that runs
      // one thread at a time (valgrind's).
      while (ready.load() < kThreads) std::this_thread::yield();
      seen[i] = &ProcessorInfo();
    });
  }
  for (std::thread& t : threads) t.join();
  for (const ProcessorInfoRecord* record : seen) EXPECT_EQ(record, seen[0]);
  EXPECT_EQ(ProcessorInfoReads(), 1u);
  EXPECT_NE(seen[0]->signature, 0u);
}

}  // namespace
}  // namespace fennick

namespace fennick {
namespace {

TEST(FeatureCeiling, EachTierKeepsItsFlagsAndDropsTheHigherOnes) {
  CpuFeatures all;
  all.HasMMX = all.HasSSEControl = all.HasSSE = all.HasSSE2 = all.HasSSE3 = all.HasSSSE3 = all.HasSSE41 = 1;
  all.HasFastAVX = all.HasFastAVX2 = all.HasHyperThreading = 1;
  struct Case {
    IsaTier ceiling;
    uint32_t sse3, ssse3, sse41, avx, avx2;
  };
  const Case cases[] = {{IsaTier::SSE2, 0, 0, 0, 0, 0},
                        {IsaTier::SSSE3, 1, 1, 0, 0, 0},
                        {IsaTier::SSE41, 1, 1, 1, 0, 0},
                        {IsaTier::AVX, 1, 1, 1, 1, 0},
                        {IsaTier::AVX2, 1, 1, 1, 1, 1}};
  for (const Case& c : cases) {
    const CpuFeatures f = LimitToTier(all, c.ceiling);
    const char* name = IsaTierName(c.ceiling);
    EXPECT_EQ(f.HasSSE3, c.sse3) << name;
    EXPECT_EQ(f.HasSSSE3, c.ssse3) << name;
    EXPECT_EQ(f.HasSSE41, c.sse41) << name;
    EXPECT_EQ(f.HasFastAVX, c.avx) << name;
    EXPECT_EQ(f.HasFastAVX2, c.avx2) << name;
    EXPECT_EQ(f.HasSSE2 + f.HasSSE + f.HasMMX + f.HasSSEControl + f.HasHyperThreading, 5u) << name;
    EXPECT_EQ(HighestTier(f), c.ceiling) << name;
  }
  // SSE4.1 without SSSE3 (seen only on virtual machines) is no SSE4.1 tier.
  CpuFeatures odd = LimitToTier(all, IsaTier::SSE2);
  odd.HasSSE41 = 1;
  EXPECT_EQ(HighestTier(odd), IsaTier::SSE2);
}

}  // namespace
}  // namespace fennick
