// The processor topology as Windows describes it, read by the plug-in's
// feature sampling.
#include <gtest/gtest.h>
#include <windows.h>

#include <bit>
#include <vector>

#include "frame/cpu_features.h"

namespace fennick {
namespace {

static_assert(sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) == 32, "entries are walked 32 bytes at a time");

TEST(ProcessorTopology, SizeQueryFailsWithInsufficientBuffer) {
  DWORD bytes = 0;
  SetLastError(0);
  EXPECT_FALSE(GetLogicalProcessorInformation(nullptr, &bytes));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_GT(bytes, 0u);
  EXPECT_EQ(bytes % sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION), 0u);
}

// The extended query describes the same cores through group masks; the
// plug-in's record must agree with it and with the processor count.
TEST(ProcessorTopology, RecordAgreesWithTheExtendedQuery) {
  DWORD bytes = 0;
  ASSERT_FALSE(GetLogicalProcessorInformationEx(RelationProcessorCore, nullptr, &bytes));
  ASSERT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  std::vector<uint8_t> buffer(bytes);
  auto* first = reinterpret_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(buffer.data());
  ASSERT_TRUE(GetLogicalProcessorInformationEx(RelationProcessorCore, first, &bytes));
  uint32_t cores = 0, logical = 0;
  for (DWORD at = 0; at < bytes;) {
    const auto* entry = reinterpret_cast<const SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(buffer.data() + at);
    ASSERT_GT(entry->Size, 0u);
    if (entry->Relationship == RelationProcessorCore) {
      cores += 1;
      for (WORD g = 0; g < entry->Processor.GroupCount; ++g)
        logical += uint32_t(std::popcount(uint64_t(entry->Processor.GroupMask[g].Mask)));
    }
    at += entry->Size;
  }
  SYSTEM_INFO system;
  GetSystemInfo(&system);

  const ProcessorTopologyRecord& topology = ProcessorTopology();
  EXPECT_EQ(topology.coreCount, cores);
  EXPECT_EQ(topology.logicalCount, logical);
  EXPECT_GE(topology.logicalCount, topology.coreCount);
  EXPECT_GE(topology.coreCount, 1u);
  EXPECT_EQ(topology.logicalCount, system.dwNumberOfProcessors);
}

}  // namespace
}  // namespace fennick
