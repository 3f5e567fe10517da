// The fill-array operation on a band of 1,024 rows with 8, 64 and 512 pending
// crossings per row under both rules, against the straightforward oracle
// (std::sort and std::vector per row). Each run restores the band first, so
// every variant pays the same copy.
#include <cstring>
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

struct Band {
  test::FillArray pristine;
  test::FillArray work;
};

std::shared_ptr<Band> MakeBand(uint32_t pending) {
  const int32_t stride = int32_t(2 + kOldBoundaries + pending);
  auto band = std::make_shared<Band>(Band{test::FillArray(kBandRows, stride), test::FillArray(kBandRows, stride)});
  std::mt19937 random(pending);
  for (int32_t r = 0; r < kBandRows; ++r) {
    std::vector<uint32_t> old;
    for (uint32_t i = 0; i < kOldBoundaries; ++i) old.push_back(uint32_t(i * 500 + random() % 400));
    band->pristine.SetSpans(r, old);
    for (uint32_t i = 0; i < pending; ++i) band->pristine.AddPending(r, test::Crossing(random() % 4096, i % 2 == 0));
  }
  return band;
}

void RegisterFillArrayBenchmarks() {
  using Operation = void (*)(void*, uint32_t, uint32_t);
  const std::pair<const char*, Operation> variants[] = {
      {"fennick", &scalar::ApplyFillArrayOperation},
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

const int kRegistered = (RegisterFillArrayBenchmarks(), 0);

}  // namespace
}  // namespace fennick::bench
