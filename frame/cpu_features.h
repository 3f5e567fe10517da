// Processor features: a pure derivation from two records, and the records of
// this processor, each read once per process.
#pragma once

#include <cstdint>

namespace fennick {

struct ProcessorInfoRecord {
  uint32_t signature = 0;       // CPUID leaf 1 EAX
  uint32_t featuresA = 0;       // CPUID leaf 1 ECX
  uint32_t featuresB = 0;       // CPUID leaf 1 EDX
  uint32_t leaf7Features = 0;   // CPUID leaf 7 sub-leaf 0 EBX
  uint32_t osSavesVectorState = 0;  // OSXSAVE and XCR0 bits 1 and 2
};

struct ProcessorTopologyRecord {
  uint32_t coreCount = 0;
  uint32_t logicalCount = 0;
};

struct CpuFeatures {
  uint32_t HasMMX = 0;
  uint32_t HasSSEControl = 0;
  uint32_t HasSSE = 0;
  uint32_t HasHyperThreading = 0;
  uint32_t HasSSE2 = 0;
  uint32_t HasSSE3 = 0;
  uint32_t HasSSSE3 = 0;
  uint32_t HasSSE41 = 0;
  uint32_t HasFastAVX = 0;
  uint32_t HasFastAVX2 = 0;
};

// Reads OSXSAVE from leaf-1 ECX and, only when it is set, XCR0 through xgetbv.
using ReadXcr0 = uint64_t (*)();
uint32_t OsSavesVectorState(uint32_t leaf1Ecx, ReadXcr0 readXcr0);

CpuFeatures DeriveCpuFeatures(const ProcessorInfoRecord& info, const ProcessorTopologyRecord& topology);

// Built on first use under a thread-safe guard, then kept.
const ProcessorInfoRecord& ProcessorInfo();
const ProcessorTopologyRecord& ProcessorTopology();
// How many times CPUID has been read into the record (1 after first use).
uint32_t ProcessorInfoReads();
// The features of this processor; the derivation is cached on first use.
const CpuFeatures& ProcessorFeatures();

// The instruction-set tiers, lowest first.
enum class IsaTier : uint8_t { SSE2, SSSE3, SSE41, AVX, AVX2 };
// "sse2", "ssse3", "sse41", "avx" or "avx2".
const char* IsaTierName(IsaTier tier);

// `features` without the flags of the tiers above `ceiling` (SSE2 also drops SSE3).
CpuFeatures LimitToTier(CpuFeatures features, IsaTier ceiling);
// The highest tier that `features` allow.
IsaTier HighestTier(const CpuFeatures& features);

// A ceiling for the start-ups of this process, so that development hosts can
// run the plug-in code linked into them at each lower tier. The plug-in never
// sets it: the loaded module samples the processor as it is.
void SetFeatureCeiling(IsaTier ceiling);

// The flags sampled by start-up (all 0 before it), below the ceiling if one was set.
extern CpuFeatures gFeatures;
// What start-up samples: ProcessorFeatures() below the ceiling.
CpuFeatures StartUpFeatures();

}  // namespace fennick
