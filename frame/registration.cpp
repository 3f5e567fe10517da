#include "frame/registration.h"

namespace fennick {

NoiseTableRecord gNoiseTable;
bool gPathDebugEnabled = false;
uint32_t gPathGuardValue = 0;

namespace {

const RoutineRow kCoreRows[] = {
    FENNICK_ROW(3, Always, RecordNoiseTable),
};

int32_t InstallSuite(Suite suite, RoutineTable rows) {
  Install(LiveTable(suite), rows, gFeatures);
  return 1;
}

void ReportInconsistency(const char* message, int32_t line) { CallLive(kReport, message, "", line, uint8_t(1)); }

}  // namespace

const RoutineTable kCoreRoutines{kCoreRows};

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
  }
  return false;
}

void Install(Routine* liveTable, RoutineTable rows, const CpuFeatures& features) {
  for (const RoutineRow& row : rows) {
    if (GateOpen(row.gate, features)) liveTable[row.slot] = row.routine;
  }
}

int RegistrationPlan(SuiteRows (&out)[kRegistrarCount], bool pathDebugEnabled) {
  int n = 0;
  out[n++] = {Suite::Core, kCoreRoutines};
  out[n++] = {Suite::Blend, kBlendRoutines};
  out[n++] = {Suite::Conversion, kConversionRoutines};
  out[n++] = {Suite::Display, {}};
  out[n++] = {Suite::Filter, kFilterRoutines};
  out[n++] = {Suite::Memory, kMemoryRoutines};
  out[n++] = {Suite::Memory, kMemoryRoutinesSSE41};
  out[n++] = {Suite::Memory, kMemoryRoutinesAVX};
  out[n++] = {Suite::Painting, kPaintingRoutines};
  out[n++] = {Suite::Resampling, kResamplingRoutines};
  out[n++] = {Suite::Selection, kSelectionRoutines};
  out[n++] = {Suite::Path, pathDebugEnabled ? kPathCheckingRoutines : kPathRoutines};
  return n;
}

uint64_t RecordNoiseTable(const uint8_t* start, uint32_t size, uint32_t period) {
  gNoiseTable.NoiseStart = start;
  gNoiseTable.NoiseEnd = start + uint64_t(period);
  gNoiseTable.NoiseSize = size;
  gNoiseTable.NoisePeriod = period;
  return CallHost(kRegisterNoiseTable, start, size, period);
}

int32_t RegisterCoreRoutines(void*) { return InstallSuite(Suite::Core, kCoreRoutines); }
int32_t RegisterBlendRoutines(void*) { return InstallSuite(Suite::Blend, kBlendRoutines); }
int32_t RegisterConversionRoutines(void*) { return InstallSuite(Suite::Conversion, kConversionRoutines); }
int32_t RegisterDisplayRoutines(void*) { return 1; }
int32_t RegisterFilterRoutines(void*) { return InstallSuite(Suite::Filter, kFilterRoutines); }

int32_t RegisterMemoryRoutines(void* paramBlock) {
  Routine* liveMemo = LiveTable(Suite::Memory);
  Install(liveMemo, kMemoryRoutines, gFeatures);
  if (gFeatures.HasSSE41) RegisterMemoryRoutinesSSE41(paramBlock, liveMemo);
  if (gFeatures.HasFastAVX) RegisterMemoryRoutinesAVX(paramBlock, liveMemo);
  return 1;
}

int32_t RegisterMemoryRoutinesSSE41(void*, Routine* liveMemo) {
  Install(liveMemo, kMemoryRoutinesSSE41, gFeatures);
  return 1;
}

int32_t RegisterMemoryRoutinesAVX(void*, Routine* liveMemo) {
  Install(liveMemo, kMemoryRoutinesAVX, gFeatures);
  return 1;
}

int32_t RegisterPaintingRoutines(void*) { return InstallSuite(Suite::Painting, kPaintingRoutines); }
int32_t RegisterResamplingRoutines(void*) { return InstallSuite(Suite::Resampling, kResamplingRoutines); }
int32_t RegisterSelectionRoutines(void*) { return InstallSuite(Suite::Selection, kSelectionRoutines); }

int32_t RegisterPathRoutines(void*) {
  uint64_t enabled = 0;
  const bool enabledKnown = CallLive(kRequest, kGestaltSignature, FourCharCode("pdbg"), &enabled) != 0;
  uint64_t guard = 0;
  const bool guardKnown = CallLive(kRequest, kGestaltSignature, FourCharCode("pdgv"), &guard) != 0;
  gPathDebugEnabled = enabled != 0;
  gPathGuardValue = gPathDebugEnabled ? uint32_t(guard) : 0;
  if (!enabledKnown && gPathDebugEnabled) ReportInconsistency("Path debug enabled gestalt, 'pdbg' not recognized", 335);
  if (!guardKnown && gPathDebugEnabled)
    ReportInconsistency("Path debug guard value gestalt, 'pdgv' not recognized", 336);
  if (int64_t(guard) >= int64_t(0xFFFFFFFF) && gPathDebugEnabled)
    ReportInconsistency("Path debug guard value is bigger than expected", 337);
  return InstallSuite(Suite::Path, gPathDebugEnabled ? kPathCheckingRoutines : kPathRoutines);
}

}  // namespace fennick
