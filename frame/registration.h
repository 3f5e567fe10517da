// Table-driven registration: each registrar is a list of {slot, gate, routine}
// rows in store order, walked by one Install function.
#pragma once

#include <cstdint>
#include <span>

#include "frame/cpu_features.h"
#include "frame/host_suites.h"

namespace fennick {

enum class Gate : uint8_t { Always, SSE, SSE2, SSSE3, SSE41, FastAVX };

struct RoutineRow {
  int32_t slot;
  Gate gate;
  Routine routine;
  const char* name;
};

using RoutineTable = std::span<const RoutineRow>;

#define FENNICK_ROW(slot, gate, routine) \
  ::fennick::RoutineRow { slot, ::fennick::Gate::gate, reinterpret_cast<::fennick::Routine>(&routine), #routine }

bool GateOpen(Gate gate, const CpuFeatures& features);

// Stores every row whose gate is open, in order; a slot written twice keeps
// the later routine.
void Install(Routine* liveTable, RoutineTable rows, const CpuFeatures& features);

// Each subsystem's rows, in store order (defined beside its routines).
extern const RoutineTable kBlendRoutines;
extern const RoutineTable kConversionRoutines;
extern const RoutineTable kFilterRoutines;
extern const RoutineTable kMemoryRoutines;       // SSE2 and SSSE3 rows
extern const RoutineTable kMemoryRoutinesSSE41;  // stored by RegisterMemoryRoutinesSSE41
extern const RoutineTable kMemoryRoutinesAVX;    // stored by RegisterMemoryRoutinesAVX
extern const RoutineTable kPaintingRoutines;
extern const RoutineTable kResamplingRoutines;
extern const RoutineTable kSelectionRoutines;
extern const RoutineTable kPathRoutines;          // slot 24 holds the plain fill-array operation
extern const RoutineTable kPathCheckingRoutines;  // slot 24 holds the checking variant
extern const RoutineTable kCoreRoutines;

// The rows that start-up stores into a suite for the given features and
// path-debug choice, in store order (for the probe and the tests).
struct SuiteRows {
  Suite suite;
  RoutineTable rows;
};
inline constexpr int kRegistrarCount = 12;
// Fills `out` with the tables of every registrar in the order they run.
int RegistrationPlan(SuiteRows (&out)[kRegistrarCount], bool pathDebugEnabled);

// Noise table last registered by the host through 'core' slot 3.
struct NoiseTableRecord {
  const uint8_t* NoiseStart;
  const uint8_t* NoiseEnd;
  uint32_t NoisePeriod;
  uint32_t NoiseSize;
};
extern NoiseTableRecord gNoiseTable;
uint64_t RecordNoiseTable(const uint8_t* start, uint32_t size, uint32_t period);

// Host settings that select the checking fill-array operation.
extern bool gPathDebugEnabled;
extern uint32_t gPathGuardValue;

// The registrars, run by start-up in this order; each returns 1.
int32_t RegisterCoreRoutines(void* paramBlock);
int32_t RegisterBlendRoutines(void* paramBlock);
int32_t RegisterConversionRoutines(void* paramBlock);
int32_t RegisterDisplayRoutines(void* paramBlock);
int32_t RegisterFilterRoutines(void* paramBlock);
int32_t RegisterMemoryRoutines(void* paramBlock);
int32_t RegisterMemoryRoutinesSSE41(void* paramBlock, Routine* liveMemo);
int32_t RegisterMemoryRoutinesAVX(void* paramBlock, Routine* liveMemo);
int32_t RegisterPaintingRoutines(void* paramBlock);
int32_t RegisterResamplingRoutines(void* paramBlock);
int32_t RegisterSelectionRoutines(void* paramBlock);
int32_t RegisterPathRoutines(void* paramBlock);

}  // namespace fennick
