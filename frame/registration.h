// Table-driven registration: each subsystem lists, tier by tier, the rows
// {slot, gate, routine} it stores, in store order, and one Install function
// walks them. The same tables tell the probe and the tests what start-up
// stores. Subsystems include this header only in their table units.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "frame/cpu_features.h"
#include "frame/host_suites.h"

namespace fennick {

// The flag test that guards a row. Each gate names the tier whose code the
// row stores: scalar code (always), the SSE and SSE2 tiers (fennick::sse,
// fennick::sse2), then ssse3, sse41, avx and avx2.
enum class Gate : uint8_t { Always, SSE, SSE2, SSSE3, SSE41, FastAVX, FastAVX2 };

// "scalar", "sse", "sse2", "ssse3", "sse41", "avx" or "avx2".
const char* TierName(Gate gate);

// Rows are constant data, so that loading the module runs no code: the rows
// of a higher tier live in a unit built for that instruction set, and code
// the compiler made there to fill them in would run at load on processors
// without it. A row therefore holds the address of a constant that holds the
// typed routine, not the routine converted to the host's slot type.
template <auto routine>
inline constexpr auto kRowRoutine = routine;

struct RoutineRow {
  int32_t slot;
  Gate gate;
  const void* typedRoutine;  // the address of a kRowRoutine
  const char* name;          // the slot's routine, as its catalogue names it

  // The routine, as the host's table holds it.
  Routine routine() const;
};

using RoutineTable = std::span<const RoutineRow>;

// A row storing `routine` into `slot`; a routine whose signature differs
// from the slot's does not compile.
template <Gate G, auto routine, class Signature>
  requires std::is_same_v<decltype(routine), Signature*>
constexpr RoutineRow Row(HostSlot<Signature> slot) {
  return RoutineRow{slot.slot, G, &kRowRoutine<routine>, slot.name};
}

bool GateOpen(Gate gate, const CpuFeatures& features);

// Stores every row whose gate is open, in order; a slot written twice keeps
// the later routine.
void Install(Routine* liveTable, RoutineTable rows, const CpuFeatures& features);

// Each subsystem's rows, tier by tier, in store order (defined beside the
// code of their tier).
namespace sse2 {
extern const RoutineTable kBlendRows;   // the SSE group, then the SSE2 group
extern const RoutineTable kConversionRows;
extern const RoutineTable kFilterRows;  // scalar, SSE and SSE2 groups
extern const RoutineTable kMemoryRows;
extern const RoutineTable kPaintingRows;
extern const RoutineTable kResamplingRows;  // SSE group, then SSE2 group
extern const RoutineTable kSelectionRows;   // the scalar row, then the SSE2 group
}  // namespace sse2
namespace ssse3 {
extern const RoutineTable kMemoryRows;
}
namespace sse41 {
extern const RoutineTable kFilterRows;
extern const RoutineTable kMemoryRows;  // stored by RegisterMemoryRoutinesSSE41
extern const RoutineTable kResamplingRows;
}  // namespace sse41
namespace avx {
extern const RoutineTable kMemoryRows;  // stored by RegisterMemoryRoutinesAVX
}
namespace avx2 {
// blend: stored after the SSE and SSE2 rows, one table per unit
extern const RoutineTable kBlendMaskCombinationRows;
extern const RoutineTable kBlendFloatRows;
extern const RoutineTable kBlendProductRows;
extern const RoutineTable kBlendCoverageDivisionRows;
extern const RoutineTable kBlendMaskMixingRows;
extern const RoutineTable kBlendPlaneScalingRows;
extern const RoutineTable kBlendScreenLightOverlayRows;
// filter
extern const RoutineTable kBoxMeanRows;
extern const RoutineTable kColumnConvolutionRows;
extern const RoutineTable kDescriptorMatchingRows;
extern const RoutineTable kRangeWeightedMeanRows;
extern const RoutineTable kRowConvolutionRows;
extern const RoutineTable kShapedMeanRows;
extern const RoutineTable kLocalDeviationRows;
// conversion, selection, memory and painting tables
extern const RoutineTable kDepthConversionRows;
extern const RoutineTable kDitheredConversionRows;
extern const RoutineTable kSelectionMaskRows;
extern const RoutineTable kMemoryRows;  // stored by RegisterMemoryRoutines after the AVX table
extern const RoutineTable kFadeRows;
extern const RoutineTable kCoverageRows;
extern const RoutineTable kMaskedPaintingRows;
extern const RoutineTable kResamplingRows;  // the filter passes
extern const RoutineTable kSamplingRows;    // sampling at listed positions
extern const RoutineTable kBoxReductionRows;  // row runs and boxes
extern const RoutineTable kRowRescalingRows;
}  // namespace avx2
extern const RoutineTable kCoreRows;
extern const RoutineTable kPathRows;          // slot 24 holds the plain fill-array operation
extern const RoutineTable kPathCheckingRows;  // slot 24 holds the checking variant

// The registrars, run by start-up in the order of Registrars(); each returns 1.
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

// A registrar, the suite it fills and the row tables it stores there, in
// store order. The path registrar stores kPathCheckingRows instead of
// kPathRows when the host enables path debugging.
struct Registrar {
  int32_t (*run)(void* paramBlock);
  Suite suite;
  std::span<const RoutineTable* const> tables;
};

// Every registrar, in the order start-up runs them: the one list of that order.
std::span<const Registrar> Registrars();

// The rows one registrar stores, table by table, for the path-debug choice.
struct SuiteRows {
  Suite suite;
  RoutineTable rows;
};
// Every (suite, rows) pair start-up stores, in order (for the probe and the tests).
std::vector<SuiteRows> RegistrationPlan(bool pathDebugEnabled);

// The hook installed in 'core' slot 3.
uint64_t RecordNoiseTable(const uint8_t* start, uint32_t size, uint32_t period);

}  // namespace fennick
