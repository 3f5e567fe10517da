#include "frame/registration.h"

#include <cstring>

#include "frame/frame_slots.h"
#include "frame/host_state.h"

namespace fennick {
namespace {

// Start-up installs the hook before any other routine, so that a noise table
// registered from then on is recorded.
constinit const RoutineRow kCoreRowList[] = {
    Row<Gate::Always, RecordNoiseTable>(kRecordNoiseTable),
};

void InstallTables(const Registrar& registrar, Routine* liveTable) {
  for (const RoutineTable* table : registrar.tables) Install(liveTable, *table, gFeatures);
}

const Registrar& RegistrarOf(Suite suite) {
  for (const Registrar& registrar : Registrars())
    if (registrar.suite == suite) return registrar;
  __builtin_unreachable();
}

int32_t InstallSuite(Suite suite) {
  InstallTables(RegistrarOf(suite), LiveTable(suite));
  return 1;
}

void ReportInconsistency(const char* message, int32_t line) { CallLive(kReport, message, "", line, uint8_t(1)); }

const RoutineTable* const kCoreTables[] = {&kCoreRows};
const RoutineTable* const kBlendTables[] = {&sse2::kBlendRows, &avx2::kBlendMaskCombinationRows,
                                            &avx2::kBlendFloatRows, &avx2::kBlendProductRows,
                                            &avx2::kBlendCoverageDivisionRows, &avx2::kBlendMaskMixingRows,
                                            &avx2::kBlendPlaneScalingRows,
                                            &avx2::kBlendScreenLightOverlayRows};
const RoutineTable* const kConversionTables[] = {&sse2::kConversionRows, &avx2::kDepthConversionRows,
                                                 &avx2::kDitheredConversionRows};
const RoutineTable* const kFilterTables[] = {&sse2::kFilterRows, &sse41::kFilterRows,
                                             &avx2::kBoxMeanRows, &avx2::kColumnConvolutionRows,
                                             &avx2::kDescriptorMatchingRows,
                                             &avx2::kRangeWeightedMeanRows,
                                             &avx2::kRowConvolutionRows,
                                             &avx2::kShapedMeanRows,
                                             &avx2::kLocalDeviationRows};
// The SSE4.1 and AVX tables are stored by their own registrars, called by the
// memory registrar when their flag is set (their rows carry the same gate).
const RoutineTable* const kMemoryTables[] = {&sse2::kMemoryRows, &ssse3::kMemoryRows, &sse41::kMemoryRows,
                                             &avx::kMemoryRows, &avx2::kMemoryRows};
const RoutineTable* const kPaintingTables[] = {&sse2::kPaintingRows, &avx2::kFadeRows, &avx2::kCoverageRows,
                                               &avx2::kMaskedPaintingRows};
const RoutineTable* const kResamplingTables[] = {&sse2::kResamplingRows, &sse41::kResamplingRows,
                                                 &avx2::kResamplingRows, &avx2::kSamplingRows,
                                                 &avx2::kBoxReductionRows, &avx2::kRowRescalingRows};
const RoutineTable* const kSelectionTables[] = {&sse2::kSelectionRows, &avx2::kSelectionMaskRows};
const RoutineTable* const kPathTables[] = {&kPathRows};
const RoutineTable* const kPathCheckingTables[] = {&kPathCheckingRows};

const Registrar kRegistrars[] = {
    {RegisterCoreRoutines, Suite::Core, kCoreTables},
    {RegisterBlendRoutines, Suite::Blend, kBlendTables},
    {RegisterConversionRoutines, Suite::Conversion, kConversionTables},
    {RegisterDisplayRoutines, Suite::Display, {}},
    {RegisterFilterRoutines, Suite::Filter, kFilterTables},
    {RegisterMemoryRoutines, Suite::Memory, kMemoryTables},
    {RegisterPaintingRoutines, Suite::Painting, kPaintingTables},
    {RegisterResamplingRoutines, Suite::Resampling, kResamplingTables},
    {RegisterSelectionRoutines, Suite::Selection, kSelectionTables},
    {RegisterPathRoutines, Suite::Path, kPathTables},
};

}  // namespace

constinit const RoutineTable kCoreRows{kCoreRowList};

HostState& SharedHostState() {
  static HostState state;
  return state;
}

const char* TierName(Gate gate) {
  switch (gate) {
    case Gate::Always: return "scalar";
    case Gate::SSE: return "sse";
    case Gate::SSE2: return "sse2";
    case Gate::SSSE3: return "ssse3";
    case Gate::SSE41: return "sse41";
    case Gate::FastAVX: return "avx";
    case Gate::FastAVX2: return "avx2";
  }
  return "?";
}

bool GateOpen(Gate gate, const CpuFeatures& features) {
  switch (gate) {
    case Gate::Always: return true;
    case Gate::SSE: return features.HasSSE != 0;
    case Gate::SSE2: return features.HasSSE2 != 0;
    case Gate::SSSE3: return features.HasSSSE3 != 0;
    // The SSE4.1 routines also use SSSE3 instructions. Every processor with
    // SSE4.1 has SSSE3, so this changes nothing on real hardware; it keeps them
    // out of a virtual machine that reports SSE4.1 alone.
    case Gate::SSE41: return features.HasSSE41 != 0 && features.HasSSSE3 != 0;
    case Gate::FastAVX: return features.HasFastAVX != 0;
    case Gate::FastAVX2: return features.HasFastAVX2 != 0;
  }
  return false;
}

Routine RoutineRow::routine() const {
  // Every function pointer has the same representation on the x86-64 ABIs.
  static_assert(sizeof(Routine) == sizeof(void (*)(int)));
  Routine stored;
  std::memcpy(&stored, typedRoutine, sizeof stored);
  return stored;
}

void Install(Routine* liveTable, RoutineTable rows, const CpuFeatures& features) {
  for (const RoutineRow& row : rows) {
    if (GateOpen(row.gate, features)) liveTable[row.slot] = row.routine();
  }
}

std::span<const Registrar> Registrars() { return kRegistrars; }

std::vector<SuiteRows> RegistrationPlan(bool pathDebugEnabled) {
  std::vector<SuiteRows> plan;
  for (const Registrar& registrar : kRegistrars) {
    const bool checking = registrar.suite == Suite::Path && pathDebugEnabled;
    for (const RoutineTable* table : checking ? std::span<const RoutineTable* const>(kPathCheckingTables)
                                              : registrar.tables)
      plan.push_back({registrar.suite, *table});
  }
  return plan;
}

uint64_t RecordNoiseTable(const uint8_t* start, uint32_t size, uint32_t period) {
  NoiseTableRecord& table = SharedHostState().noiseTable;
  table.NoiseStart = start;
  table.NoiseEnd = start + uint64_t(period);
  table.NoiseSize = size;
  table.NoisePeriod = period;
  return CallHost(kRecordNoiseTable, start, size, period);
}

int32_t RegisterCoreRoutines(void*) { return InstallSuite(Suite::Core); }
int32_t RegisterBlendRoutines(void*) { return InstallSuite(Suite::Blend); }
int32_t RegisterConversionRoutines(void*) { return InstallSuite(Suite::Conversion); }
int32_t RegisterDisplayRoutines(void*) { return 1; }
int32_t RegisterFilterRoutines(void*) { return InstallSuite(Suite::Filter); }

int32_t RegisterMemoryRoutines(void* paramBlock) {
  Routine* liveMemo = LiveTable(Suite::Memory);
  Install(liveMemo, sse2::kMemoryRows, gFeatures);
  Install(liveMemo, ssse3::kMemoryRows, gFeatures);
  if (GateOpen(Gate::SSE41, gFeatures)) RegisterMemoryRoutinesSSE41(paramBlock, liveMemo);
  if (GateOpen(Gate::FastAVX, gFeatures)) RegisterMemoryRoutinesAVX(paramBlock, liveMemo);
  if (GateOpen(Gate::FastAVX2, gFeatures)) Install(liveMemo, avx2::kMemoryRows, gFeatures);
  return 1;
}

int32_t RegisterMemoryRoutinesSSE41(void*, Routine* liveMemo) {
  Install(liveMemo, sse41::kMemoryRows, gFeatures);
  return 1;
}

int32_t RegisterMemoryRoutinesAVX(void*, Routine* liveMemo) {
  Install(liveMemo, avx::kMemoryRows, gFeatures);
  return 1;
}

int32_t RegisterPaintingRoutines(void*) { return InstallSuite(Suite::Painting); }
int32_t RegisterResamplingRoutines(void*) { return InstallSuite(Suite::Resampling); }
int32_t RegisterSelectionRoutines(void*) { return InstallSuite(Suite::Selection); }

int32_t RegisterPathRoutines(void*) {
  uint64_t enabled = 0;
  const bool enabledKnown = CallLive(kRequest, kGestaltSignature, FourCharCode("pdbg"), &enabled) != 0;
  uint64_t guard = 0;
  const bool guardKnown = CallLive(kRequest, kGestaltSignature, FourCharCode("pdgv"), &guard) != 0;
  HostState& host = SharedHostState();
  host.PathDebugEnabled = enabled != 0;
  host.PathGuardValue = host.PathDebugEnabled ? uint32_t(guard) : 0;
  if (!enabledKnown && host.PathDebugEnabled)
    ReportInconsistency("Path debug enabled gestalt, 'pdbg' not recognized", 335);
  if (!guardKnown && host.PathDebugEnabled)
    ReportInconsistency("Path debug guard value gestalt, 'pdgv' not recognized", 336);
  if (int64_t(guard) >= int64_t(0xFFFFFFFF) && host.PathDebugEnabled)
    ReportInconsistency("Path debug guard value is bigger than expected", 337);
  Install(LiveTable(Suite::Path), host.PathDebugEnabled ? kPathCheckingRows : kPathRows, gFeatures);
  return 1;
}

}  // namespace fennick
