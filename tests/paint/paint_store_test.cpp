// Routines that skip blocks that do not change leave them unwritten: the
// unchanged stretch of the destination row lies on a read-only page, where any
// store faults, while the samples before and after it (head, body and tail)
// change. Results are compared with the oracle on the same addresses.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "paint_cases.h"
#include "support/guarded_buffer.h"
#include "support/started_host.h"

namespace fennick::test {
namespace {

constexpr uint32_t kValue8 = 91, kValue16 = 777, kThreshold8 = 128, kThreshold16 = 16384;

struct StoreCase {
  const char* routine;
  // Fills one sample of destination d and of the mask (or source) m; `keep`:
  // the routine must leave d as it is.
  void (*fill)(uint8_t* d, uint8_t* m, bool keep, std::mt19937& random);
};

void Put16(uint8_t* at, uint32_t v) {
  const uint16_t w = uint16_t(v);
  std::memcpy(at, &w, 2);
}

const StoreCase kStoreCases[] = {
    {kLightenColor8.name,
     [](uint8_t* d, uint8_t* m, bool keep, std::mt19937& random) {
       *d = uint8_t(keep ? kValue8 + random() % (256 - kValue8) : random() % kValue8);
       *m = uint8_t(random() % 2 == 0 ? 255 : random());
     }},
    {kRaiseAboveThreshold8.name,
     [](uint8_t* d, uint8_t* m, bool keep, std::mt19937& random) {
       const bool high = !keep || random() % 2 == 0;
       *m = uint8_t(high ? kThreshold8 + random() % 128 : random() % kThreshold8);
       *d = uint8_t(keep && high ? kValue8 + random() % (256 - kValue8) : random() % kValue8);
     }},
    {kFillAboveThreshold8.name,
     [](uint8_t* d, uint8_t* m, bool keep, std::mt19937& random) {
       const bool high = !keep || random() % 2 == 0;
       *m = uint8_t(high ? kThreshold8 + random() % 128 : random() % kThreshold8);
       *d = uint8_t(keep && high ? kValue8 : kValue8 + 1 + random() % 100);
     }},
    {kFillAboveThreshold16.name,
     [](uint8_t* d, uint8_t* m, bool keep, std::mt19937& random) {
       const bool high = !keep || random() % 2 == 0;
       Put16(m, high ? kThreshold16 + random() % 16385 : random() % kThreshold16);
       Put16(d, keep && high ? kValue16 : kValue16 + 1 + random() % 1000);
     }},
    {kFadePlanes8.name,  // m is the source
     [](uint8_t* d, uint8_t* s, bool keep, std::mt19937& random) {
       *d = uint8_t(random());
       *s = keep ? *d : uint8_t(*d ^ (1 + random() % 255));
     }},
};

class PaintStores : public ::testing::TestWithParam<StoreCase> {
 protected:
  void SetUp() override { StartedHost(); }
};

// The slot's forms that start-up may install: the SSE2 form, and the AVX2 form
// where this processor has it.
std::vector<const PaintCase*> FormsOf(const char* name) {
  std::vector<const PaintCase*> forms{&FindPaintCase(name)};
  for (const PaintCase& wide : Avx2PaintCases())
    if (std::strcmp(wide.name, name) == 0 && GateOpen(wide.gate, StartUpFeatures())) forms.push_back(&wide);
  return forms;
}

// `lead` bytes of the row lie before the kept page: 37 samples put the page
// boundaries at 32-byte steps from the first 16-byte-aligned sample, 16 bytes
// more in the middle of such a step.
TEST_P(PaintStores, LeaveUnchangedBlocksUnwritten) {
  const StoreCase& store = GetParam();
  for (const PaintCase* form : FormsOf(store.routine))
    for (const size_t extra : {size_t(0), size_t(16)}) {
      const PaintCase& paint = *form;
      SCOPED_TRACE(std::string(paint.name) + (paint.gate == Gate::FastAVX2 ? " avx2" : " sse2") + ", lead +" +
                   std::to_string(extra));
      const bool fade = paint.kind == Kind::Fade;
      const int size = paint.elementSize;
      const ScopedNoiseTable noise(12288, 8192);
      GuardedBuffer probe(1);
      const size_t page = probe.PageBytes();
      const size_t lead = 37 * size + extra, rowBytes = page + lead + 45 * size;
      // plane 0 (mask or source) in pages 0-2, plane 1 (the destination) in pages 3-5
      GuardedBuffer planes(6 * page);
      uint8_t* source = planes.Begin() + page - lead;
      uint8_t* destination = source + 3 * page;
      std::mt19937 random(0x570E);
      for (size_t at = 0; at < rowBytes; at += size_t(size)) {
        const bool keep = at >= lead && at < lead + page;
        store.fill(destination + at, source + at, keep, random);
      }
      const std::vector<uint8_t> original(planes.Begin(), planes.Begin() + 6 * page);

      std::vector<uint8_t> record(kPlaneSetBytesRead);
      uint8_t* base = source;
      const int32_t rowStride = int32_t(6 * page);
      const uint32_t planeStride = uint32_t(3 * page);
      std::memcpy(record.data() + kPlaneSetBaseOffset, &base, 8);
      std::memcpy(record.data() + kPlaneSetRowStrideOffset, &rowStride, 4);
      std::memcpy(record.data() + kPlaneSetPlaneStrideOffset, &planeStride, 4);
      PaintArgs a;
      a.maskPlane = 0;
      a.sourcePlane = 0;
      a.destinationPlane = 1;
      a.planeCount = 1;
      a.rows = 1;
      a.width = int32_t(rowBytes / size);
      a.destinations[0] = fade ? nullptr : destination;
      a.stride = rowStride;
      a.values[0] = int32_t(size == 1 ? kValue8 : kValue16);
      a.threshold = size == 1 ? kThreshold8 : kThreshold16;
      a.opacity = 150;
      a.planeSet = reinterpret_cast<const PlaneSetRecord*>(record.data());

      planes.MakePagesReadOnly(4, 1);
      paint.routine(a);  // a store into the kept page faults
      planes.MakeWritable();
      const std::vector<uint8_t> result(planes.Begin(), planes.Begin() + 6 * page);
      std::memcpy(planes.Begin(), original.data(), original.size());
      paint.oracle(a);
      EXPECT_TRUE(std::equal(result.begin(), result.end(), planes.Begin())) << paint.name;
      EXPECT_NE(result, original) << paint.name << " changed nothing around the kept page";
    }
}

INSTANTIATE_TEST_SUITE_P(Paint, PaintStores, ::testing::ValuesIn(kStoreCases),
                         [](const ::testing::TestParamInfo<StoreCase>& info) { return info.param.routine; });

}  // namespace
}  // namespace fennick::test
