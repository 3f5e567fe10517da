#include "frame/cpu_features.h"

#include <cpuid.h>

#include <atomic>
#include <bit>

#ifdef _WIN32
#include <windows.h>
#include <vector>
#else
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#endif

namespace fennick {

CpuFeatures gFeatures;

namespace {

constexpr uint32_t Bit(int n) { return uint32_t(1) << n; }

bool IsExcludedAvxSignature(uint32_t signature) {
  switch (signature & 0x0FFF0F00u) {
    case 0x00600F00u:
    case 0x00610F00u:
    case 0x00620F00u:
    case 0x00630F00u:
    case 0x00700F00u:
      return true;
    default:
      return false;
  }
}

uint64_t ReadXcr0Register() {
  uint32_t low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (uint64_t(high) << 32) | low;
}

std::atomic<uint32_t> gProcessorInfoReads{0};

ProcessorInfoRecord ReadProcessorInfo() {
  gProcessorInfoReads.fetch_add(1, std::memory_order_relaxed);
  ProcessorInfoRecord info;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  const unsigned maxLeaf = __get_cpuid_max(0, nullptr);
  if (maxLeaf >= 1) {
    __cpuid(1, eax, ebx, ecx, edx);
    info.signature = eax;
    info.featuresA = ecx;
    info.featuresB = edx;
    info.osSavesVectorState = OsSavesVectorState(ecx, &ReadXcr0Register);
  }
  if (maxLeaf >= 7) {
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    info.leaf7Features = ebx;
  }
  return info;
}

#ifdef _WIN32
ProcessorTopologyRecord SystemInfoTopology() {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  return {system.dwNumberOfProcessors, system.dwNumberOfProcessors};
}

ProcessorTopologyRecord ReadProcessorTopology() {
  DWORD bytes = 0;
  if (GetLogicalProcessorInformation(nullptr, &bytes) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return SystemInfoTopology();
  std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> entries(bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) + 1);
  if (!GetLogicalProcessorInformation(entries.data(), &bytes)) return SystemInfoTopology();
  ProcessorTopologyRecord topology;
  const size_t count = bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION);
  for (size_t i = 0; i < count; ++i) {
    if (entries[i].Relationship != RelationProcessorCore) continue;
    topology.coreCount += 1;
    topology.logicalCount += std::popcount(uint64_t(entries[i].ProcessorMask));
  }
  return topology;
}
#else
// Each core is one distinct set of hardware-thread siblings; without sysfs the
// online processor count stands for both counts.
ProcessorTopologyRecord ReadProcessorTopology() {
  const long configured = sysconf(_SC_NPROCESSORS_CONF);
  std::set<std::string> cores;
  uint32_t logical = 0;
  for (long cpu = 0; cpu < configured; ++cpu) {
    const std::string path =
        "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/thread_siblings_list";
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) continue;
    char siblings[256] = {};
    const bool read = std::fgets(siblings, sizeof siblings, file) != nullptr;
    std::fclose(file);
    if (!read) continue;
    cores.insert(siblings);
    logical += 1;
  }
  if (logical == 0) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    const uint32_t count = online > 0 ? uint32_t(online) : 1;
    return {count, count};
  }
  return {uint32_t(cores.size()), logical};
}
#endif

}  // namespace

uint32_t OsSavesVectorState(uint32_t leaf1Ecx, ReadXcr0 readXcr0) {
  if ((leaf1Ecx & Bit(27)) == 0) return 0;
  const uint64_t xcr0 = readXcr0();
  return (xcr0 & 0x6) == 0x6 ? 1 : 0;
}

CpuFeatures DeriveCpuFeatures(const ProcessorInfoRecord& info, const ProcessorTopologyRecord& topology) {
  const uint32_t a = info.featuresA, b = info.featuresB;
  CpuFeatures f;
  f.HasMMX = (b & Bit(23)) != 0;
  f.HasSSEControl = (b & Bit(25)) != 0;
  f.HasSSE = (b & Bit(25)) != 0;
  f.HasHyperThreading = (b & Bit(28)) != 0 && topology.logicalCount > topology.coreCount;
  f.HasSSE2 = (b & Bit(26)) != 0;
  f.HasSSE3 = (a & Bit(0)) != 0;
  f.HasSSSE3 = (a & Bit(9)) != 0;
  f.HasSSE41 = (a & Bit(19)) != 0;
  f.HasFastAVX = (a & Bit(28)) != 0 && info.osSavesVectorState != 0 && !IsExcludedAvxSignature(info.signature);
  f.HasFastAVX2 = f.HasFastAVX && (info.leaf7Features & Bit(5)) != 0;
  return f;
}

const ProcessorInfoRecord& ProcessorInfo() {
  static const ProcessorInfoRecord info = ReadProcessorInfo();
  return info;
}

uint32_t ProcessorInfoReads() { return gProcessorInfoReads.load(std::memory_order_relaxed); }

const ProcessorTopologyRecord& ProcessorTopology() {
  static const ProcessorTopologyRecord topology = ReadProcessorTopology();
  return topology;
}

const CpuFeatures& ProcessorFeatures() {
  static const CpuFeatures features = DeriveCpuFeatures(ProcessorInfo(), ProcessorTopology());
  return features;
}

namespace {
// The highest tier unless a development host lowered it before start-up.
IsaTier gFeatureCeiling = IsaTier::AVX2;
}  // namespace

const char* IsaTierName(IsaTier tier) {
  constexpr const char* kNames[] = {"sse2", "ssse3", "sse41", "avx", "avx2"};
  return kNames[int(tier)];
}

CpuFeatures LimitToTier(CpuFeatures features, IsaTier ceiling) {
  if (ceiling < IsaTier::AVX2) features.HasFastAVX2 = 0;
  if (ceiling < IsaTier::AVX) features.HasFastAVX = 0;
  if (ceiling < IsaTier::SSE41) features.HasSSE41 = 0;
  if (ceiling < IsaTier::SSSE3) features.HasSSSE3 = features.HasSSE3 = 0;
  return features;
}

IsaTier HighestTier(const CpuFeatures& f) {
  if (f.HasFastAVX2) return IsaTier::AVX2;
  if (f.HasFastAVX) return IsaTier::AVX;
  if (f.HasSSE41 && f.HasSSSE3) return IsaTier::SSE41;
  if (f.HasSSSE3) return IsaTier::SSSE3;
  return IsaTier::SSE2;
}

void SetFeatureCeiling(IsaTier ceiling) { gFeatureCeiling = ceiling; }

CpuFeatures StartUpFeatures() { return LimitToTier(ProcessorFeatures(), gFeatureCeiling); }

}  // namespace fennick
