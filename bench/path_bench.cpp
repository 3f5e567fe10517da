// The fill-array operation (plain and checking variants) on a band of 1,024
// rows with 8, 64 and 512 pending crossings per row under both rules, against
// the straightforward oracle (std::sort and std::vector per row). Each run
// restores the band first, so every variant pays the same copy. The band
// walkers on a many-pointed star, for bands across the whole of it and across
// a slice (no oracle exists for them: they are measured alone).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "bench_support.h"
#include "path/fill_array_builder.h"
#include "path/path_routines.h"
#define FENNICK_ORACLES "reference/path_reference.h"
#include "both_oracles.h"


namespace fennick::bench {
namespace {

constexpr int32_t kBandRows = 1024;
constexpr uint32_t kOldBoundaries = 8;

// MakeBand fills pristine once and the benchmarks then only read it; work has the same dimensions
// and takes the changes, so one band serves every variant.
struct Band {
  test::FillArray pristine;
  test::FillArray work;
};

std::shared_ptr<Band> MakeBand(uint32_t pending) {
  // A row gets room for the 8 boundaries, all pending crossings and 2 more, so 512 pending
  // crossings give a stride of 522.
  const int32_t stride = int32_t(2 + kOldBoundaries + pending);
  auto band = std::make_shared<Band>(Band{test::FillArray(kBandRows, stride), test::FillArray(kBandRows, stride)});
  std::mt19937 random(pending);
  for (int32_t r = 0; r < kBandRows; ++r) {
    std::vector<uint32_t> old;
    // Boundary i falls in 500 * i to 500 * i + 399, so the list ascends without sorting and
    // neighbours lie at least 101 apart; the last is at most 3899.
    for (uint32_t i = 0; i < kOldBoundaries; ++i) old.push_back(uint32_t(i * 500 + random() % 400));
    band->pristine.SetSpans(r, old);
    // Crossings arrive unsorted in 0..4095 and may coincide; the flag alternates, and as the
    // counts are even each row holds as many true as false ones.
    for (uint32_t i = 0; i < pending; ++i) band->pristine.AddPending(r, test::Crossing(random() % 4096, i % 2 == 0));
  }
  return band;
}

void RegisterFillArrayBenchmarks() {
  using Operation = void (*)(void*, uint32_t, uint32_t);
  const std::pair<const char*, Operation> variants[] = {
      {"fennick_scalar", &scalar::ApplyFillArrayOperation},
      {"fennick_scalar_checking", &scalar::ApplyFillArrayOperationChecked},
      {"oracle_O2", &ref::ApplyFillArrayOperation},
      {"oracle_O3", &ref_o3::ApplyFillArrayOperation},
  };
  for (const uint32_t pending : {8u, 64u, 512u}) {
    for (const uint32_t nonzero : {0u, 1u}) {
      const std::shared_ptr<Band> band = MakeBand(pending);
      const std::string size = "1024x" + std::to_string(pending) + (nonzero ? "_nonzero" : "_evenodd");
      const int64_t bytes = int64_t(band->pristine.Words().size()) * 4;
      for (const auto& [name, operation] : variants) {
        Register("ApplyFillArrayOperation", name, size, bytes, [band, operation = operation, nonzero] {
          std::memcpy(band->work.Words().data(), band->pristine.Words().data(), band->pristine.Words().size() * 4);
          operation(band->work.Address(), kFillUnion, nonzero);
        });
      }
    }
  }
}

// A closed star of `points` cubic points, 4,096 units across.
std::vector<PathPointRecord> Star(int32_t points) {
  std::vector<PathPointRecord> star;
  for (int32_t i = 0; i < points; ++i) {
    const double angle = 2 * std::numbers::pi * i / points, radius = i % 2 == 0 ? 2048 : 1200;
    const PathPoint anchor{2048 + radius * std::sin(angle), 2048 + radius * std::cos(angle)};
    const PathPoint in{anchor.v - 9 * std::cos(angle), anchor.h + 9 * std::sin(angle)};
    const PathPoint out{anchor.v + 9 * std::cos(angle), anchor.h - 9 * std::sin(angle)};
    const PathPointRecord p{in,     anchor, out, std::min(in.v, anchor.v), 0, std::max(in.v, anchor.v), 0,
                            std::min(anchor.v, out.v), 0, std::max(anchor.v, out.v)};
    star.push_back(p);
  }
  return star;
}

// The segment routine the emitting walker calls while measured: it counts the
// segments in its context (the host's own routine records every one).
uint64_t CountSegment(void* context, const PathPoint*, const PathPoint*, const PathPoint*, const PathPoint*, uint64_t) {
  ++*static_cast<uint64_t*>(context);
  return 0;
}

// A subpath as the walkers take it: the records and the list of their
// addresses, kept together for as long as a benchmark may run.
struct Subpath {
  explicit Subpath(std::vector<PathPointRecord> points) : records(std::move(points)) {
    for (const PathPointRecord& p : records) addresses.push_back(&p);
  }
  std::vector<PathPointRecord> records;
  std::vector<const PathPointRecord*> addresses;
};

void RegisterBandWalkerBenchmarks() {
  for (const int32_t points : {64, 4096}) {
    const auto subpath = std::make_shared<const Subpath>(Star(points));
    const auto* addresses = &subpath->addresses;
    for (auto [top, bottom, band] : {std::tuple{0, 4096, "whole"}, {1900, 1964, "slice"}}) {
      const std::string size = std::to_string(points) + "points_" + band;
      const int64_t bytes = int64_t(points) * int64_t(sizeof(PathPointRecord));
      Register("CountBandDirectionChanges", "fennick_scalar", size, bytes, [=, top = top, bottom = bottom] {
        (void)subpath;  // holds the records that `addresses` points at
        benchmark::DoNotOptimize(scalar::CountBandDirectionChanges(top, bottom, addresses->data(),
                                                                   uint32_t(addresses->size()), 1));
      });
      Register("EmitBandSegments", "fennick_scalar", size, bytes, [=, top = top, bottom = bottom] {
        (void)subpath;  // holds the records that `addresses` points at
        EnsureStarted();
        Routine& slot = LiveTable(Suite::Path)[kSegmentRoutine.slot];
        const Routine host = slot;
        slot = reinterpret_cast<Routine>(&CountSegment);
        uint64_t segments = 0;
        scalar::EmitBandSegments(&segments, top, bottom, 0, addresses->data(), uint32_t(addresses->size()), 1);
        slot = host;
        benchmark::DoNotOptimize(segments);
      });
    }
  }
}

const int kRegistered = (RegisterFillArrayBenchmarks(), RegisterBandWalkerBenchmarks(), 0);

}  // namespace
}  // namespace fennick::bench
