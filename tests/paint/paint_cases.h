// Every painting routine beside its oracle, the planes a call works on (a
// plane set holding mask, sources or shares, and destination planes with their
// own stride), and the noise tables the tests register with the host.
#pragma once

#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <vector>

#include "frame/cpu_features.h"
#include "frame/host_suites.h"
#include "frame/registration.h"
#include "paint_invoke.h"
#include "support/sweep.h"

namespace fennick::test {

enum class Kind : uint8_t {
  Color,      // toward a value per destination
  Source,     // toward source planes sourcePlane + i
  Threshold,  // a value where the mask reaches a threshold
  Fade,       // planes of the set toward other planes of the set
  Coverage,   // coverage plane and share plane
};

struct PaintCase {
  const char* name;
  int32_t slot;
  Routine address;
  PaintInvoke routine, oracle;
  int elementSize;
  int destinations;  // planes painted per call
  Kind kind;
  int noiseBytes;    // per pixel: 0 for routines without noise
  bool opacity;      // takes an opacity
  Gate gate = Gate::SSE2;  // the tier of the routine: start-up's gate for its row
};

inline void PrintTo(const PaintCase& paint, std::ostream* out) { *out << paint.name; }

std::span<const PaintCase> PaintCases();
// The AVX2 forms, with the oracles of their slots, in the store order of their rows.
std::span<const PaintCase> Avx2PaintCases();
// Skips the running test where start-up would not install the case's routine.
#define FENNICK_SKIP_CLOSED_GATE(paint) \
  if (!::fennick::GateOpen((paint).gate, ::fennick::StartUpFeatures())) GTEST_SKIP() << "tier not on this processor"
const PaintCase& FindPaintCase(const char* name);

// A noise table registered through the live 'core' slot 3 (and given to the
// oracles) for the life of the object; then the host's own table is
// registered again. Unless given, its bytes tell their position apart.
class ScopedNoiseTable {
 public:
  // `period` + `slack` bytes from `start`, as the caller filled them.
  ScopedNoiseTable(const uint8_t* start, uint32_t period, uint32_t slack);
  explicit ScopedNoiseTable(uint32_t period = 12288, uint32_t slack = 2048);
  ~ScopedNoiseTable();
  ScopedNoiseTable(const ScopedNoiseTable&) = delete;
  ScopedNoiseTable& operator=(const ScopedNoiseTable&) = delete;
  const uint8_t* Start() const { return start_; }

  // The byte at position i of a position-telling table.
  static uint8_t PositionByte(uint32_t i);
  static void FillPositions(uint8_t* start, uint32_t size);

 private:
  std::vector<uint8_t> owned_;
  const uint8_t* start_;
};

// The planes of one call: the plane set (planes stacked at a plane stride,
// `row` and `col` past its origin) and the destination planes, with canaries.
class PaintScene {
 public:
  // For sweep case c: rows x width samples per plane.
  PaintScene(const PaintCase& paint, const SweepCase& c, std::mt19937& random);
  PaintScene(const PaintScene&) = delete;  // the arguments point into the scene
  PaintScene& operator=(const PaintScene&) = delete;

  PaintArgs& Args() { return args_; }
  const PaintCase& Case() const { return paint_; }
  // Runs the routine and its oracle on the same addresses (the noise depends
  // on them) and compares every byte; false after a reported difference.
  bool RoutineMatchesOracle(const SweepCase& c);

  // The address whose low 32 bits choose the noise window of destination k.
  const void* WrittenAddress(int k);
  // Plane p of the set, row y of the call, as a byte address.
  uint8_t* SetRow(int32_t plane, int32_t y);
  int32_t SetPlanes() const { return setPlanes_; }
  std::vector<TestPlane>& Destinations() { return destinations_; }
  TestPlane& Set() { return set_; }

 private:
  std::vector<std::vector<uint8_t>> Snapshot() const;
  void Restore(const std::vector<std::vector<uint8_t>>& bytes);

  const PaintCase& paint_;
  int32_t setPlanes_, rowsPerPlane_;
  TestPlane set_;
  std::vector<TestPlane> destinations_;
  alignas(8) uint8_t record_[32];
  PaintArgs args_;
};

}  // namespace fennick::test
