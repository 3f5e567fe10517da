// The path slots and the 'core' hook: fill arrays laid out by the path tests'
// builder, subpaths of point records from the path tests' outline helpers,
// and the noise-table hook called with the host's own table.
#include <cmath>
#include <numbers>
#include <random>

#include "frame/frame_slots.h"
#include "frame/registration.h"
#include "path/fill_array_builder.h"
#include "path/outline.h"
#include "reliability/typed_slot.h"

namespace fennick::test {
namespace {

constexpr int32_t kBandRows = 6, kRowWords = 40, kTop = 100;
constexpr int kPoints = 9;

// A band of kBandRows rows, each with two spans and a few pending crossings.
void BuildFillArray(PlaneSet& set, std::mt19937& random) {
  FillArray array(kBandRows, kRowWords, 0, kTop);
  for (int32_t r = 0; r < kBandRows; ++r) {
    array.SetSpans(r, {10, 30, 50, 90});
    for (int k = 0; k < 6; ++k) array.AddPending(r, Crossing(uint32_t(random() % 120), k % 2 == 0));
  }
  std::memcpy(set[0].First(), array.Words().data(), array.Words().size() * 4);
}
int32_t FillArrayWords() { return kHeaderWords + kBandRows * kRowWords + kRowWords - 2; }

// A closed subpath around a wobbly circle: the records in plane 0, their
// addresses in plane 1.
void BuildSubpath(PlaneSet& set, std::mt19937& random) {
  auto* records = reinterpret_cast<PathPointRecord*>(set[0].First());
  auto** addresses = reinterpret_cast<const PathPointRecord**>(set[1].First());
  std::uniform_real_distribution<double> wobble(-3.0, 3.0);
  for (int i = 0; i < kPoints; ++i) {
    const double a = 2 * std::numbers::pi * i / kPoints, v = 20 + 15 * std::sin(a), h = 40 + 30 * std::cos(a);
    records[i] = MakePoint({v, h}, {v + wobble(random), h + wobble(random)}, {v + wobble(random), h + wobble(random)});
    addresses[i] = &records[i];
  }
}

const auto kSubpathPlanes = std::vector<PlaneLayout>{{1, 1, int32_t(kPoints * sizeof(PathPointRecord)), 0, 0, 0, false, 0},
                                                   {8, 1, kPoints, 0, 0, 0, false, 0}};

std::vector<SlotCase> PathCases() {
  std::vector<SlotCase> c;
  // Without rows or columns: an array whose band holds no row.
  c.push_back(Typed(kApplyFillArrayOperation, &scalar::ApplyFillArrayOperation,
                    {{4, 1, FillArrayWords(), 0, 0, 0, false, 0}},
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      if (rows > 0 && columns > 0) return call(f, p[0]->First(), uint32_t(kFillExclusiveOr), 1u);
                      FillArray empty(0, kRowWords, 0, kTop);
                      call(f, empty.Address(), uint32_t(kFillUnion), 0u);
                    },
                    BuildFillArray));
  // rows: the band's height; columns: whether there are points at all
  c.push_back(Typed(kCountBandDirectionChanges, &scalar::CountBandDirectionChanges, kSubpathPlanes,
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, 10, 10 + rows, reinterpret_cast<const PathPointRecord* const*>(p[1]->First()),
                           uint32_t(columns > 0 ? kPoints : 0), uint8_t(1));
                    },
                    BuildSubpath));
  c.back().emptyResult = std::nullopt;
  c.push_back(Typed(kEmitBandSegments, &scalar::EmitBandSegments, kSubpathPlanes,
                    [](auto& call, auto* f, Views& p, int32_t rows, int32_t columns) {
                      call(f, p[0]->First(), 10, 10 + rows, uint64_t(0x5E6), 
                           reinterpret_cast<const PathPointRecord* const*>(p[1]->First()),
                           uint32_t(columns > 0 ? kPoints : 0), uint8_t(0));
                    },
                    BuildSubpath));
  // The hook records the table for the whole process: called with the host's
  // own table, it changes nothing. Hosts register their table from one
  // thread; the record it writes is not built for concurrent registration.
  c.push_back(Typed(kRecordNoiseTable, &RecordNoiseTable, {},
                    [](auto& call, auto* f, Views&, int32_t, int32_t) {
                      const host::SubstituteHost& host = StartedHost();
                      call(f, host.NoiseTable(), host::SubstituteHost::kNoiseSize, host::SubstituteHost::kNoisePeriod);
                    }));
  c.back().emptyResult = std::nullopt;
  c.back().concurrent = false;
  return c;
}

}  // namespace

std::vector<SlotCase> PathSlotCases() { return PathCases(); }

}  // namespace fennick::test
