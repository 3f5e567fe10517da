// Routines that store only what changes leave other memory unwritten: the
// unchanged part of each plane lies on a read-only page, where any store
// faults, while samples before and after it (head, body and tail) change.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "blend_cases.h"
#include "frame/registration.h"
#include "support/guarded_buffer.h"
#include "support/started_host.h"

namespace fennick::test {
namespace {

struct StoreCase {
  const char* routine;
  // Fills source (or mask) and destination bytes: `keep` true where the
  // routine must leave the destination as it is.
  void (*fill)(uint8_t* source, uint8_t* destination, int elementSize, bool keep, std::mt19937& random);
};

// Max: a source no greater than the destination changes nothing.
void FillForMax(uint8_t* source, uint8_t* destination, int, bool keep, std::mt19937& random) {
  *destination = uint8_t(random() % 200 + 28);
  *source = keep ? uint8_t(*destination - random() % 28) : uint8_t(*destination + 1 + random() % 27);
}
// Min: a source no smaller than the destination changes nothing.
void FillForMin(uint8_t* source, uint8_t* destination, int, bool keep, std::mt19937& random) {
  *destination = uint8_t(random() % 200 + 28);
  *source = keep ? uint8_t(*destination + random() % 28) : uint8_t(*destination - 1 - random() % 27);
}
// Masked fill: only zero mask samples are filled (16-bit samples: both bytes).
void FillForMaskZero(uint8_t* mask, uint8_t* destination, int elementSize, bool keep, std::mt19937& random) {
  for (int b = 0; b < elementSize; ++b) {
    destination[b] = uint8_t(random());
    mask[b] = keep ? uint8_t(b == 0 ? 1 + random() % 255 : random()) : 0;
  }
}

const StoreCase kStoreCases[] = {
    {"MaxPlanes8", FillForMax},
    {"MinPlanes8", FillForMin},
    {"FillWhereMaskZero8", FillForMaskZero},
    {"FillWhereMaskZero16", FillForMaskZero},
};
// The 256-bit forms store the same 16-byte blocks, where they run.
const StoreCase kWideStoreCases[] = {
    {"MaxPlanes8_avx2", FillForMax},
    {"MinPlanes8_avx2", FillForMin},
    {"FillWhereMaskZero8_avx2", FillForMaskZero},
    {"FillWhereMaskZero16_avx2", FillForMaskZero},
};
std::vector<StoreCase> StoreCases() {
  std::vector<StoreCase> cases(std::begin(kStoreCases), std::end(kStoreCases));
  if (GateOpen(Gate::FastAVX2, ProcessorFeatures()))
    cases.insert(cases.end(), std::begin(kWideStoreCases), std::end(kWideStoreCases));
  return cases;
}

class BlendStores : public ::testing::TestWithParam<StoreCase> {
 protected:
  void SetUp() override { StartedHost(); }
};

// Rows of three pages less a little, each starting `lead` bytes before a page
// that nothing may change: the samples around that page change. `shift`
// moves the kept page by whole 16-byte blocks against the blocks of the body,
// so that its edges fall at every block of a group of vectors that is tested
// at once.
void RunAroundReadOnlyPages(const StoreCase& store, const BlendCase& blend, int32_t rows, bool wholePlaneKept,
                            int shift = 0) {
  const int size = blend.elementSize;
  GuardedBuffer probe(1);
  const size_t page = probe.PageBytes();
  const size_t lead = 37 * size + 16 * size_t(shift);  // head and first body blocks change before the kept page
  const size_t rowBytes = page + lead + 45 * size;  // then the rest of the body and the tail change after it
  const size_t pitch = 3 * page;
  GuardedBuffer destination(pitch * rows), source(pitch * rows);
  std::vector<uint8_t> expectedSource(pitch * rows), expected(pitch * rows), original(pitch * rows);
  std::mt19937 random(0x570E);
  for (size_t at = 0; at < pitch * rows; at += size) {
    const size_t inRow = at % pitch;
    const bool keep = wholePlaneKept || (inRow >= page && inRow < 2 * page);
    store.fill(source.Begin() + at, destination.Begin() + at, size, keep, random);
  }
  std::memcpy(expectedSource.data(), source.Begin(), expectedSource.size());
  std::memcpy(expected.data(), destination.Begin(), expected.size());
  std::memcpy(original.data(), destination.Begin(), original.size());
  for (int32_t r = 0; r < rows; ++r) destination.MakePagesReadOnly(size_t(r) * 3 + 1, 1);
  if (wholePlaneKept) destination.MakeReadOnly();

  uint8_t* first = destination.Begin() + page - lead;
  uint8_t* sourceFirst = source.Begin() + page - lead;
  const int32_t columns = int32_t(rowBytes / size);
  uint8_t* planes[kMaxPlanes] = {sourceFirst, first};
  int32_t strides[kMaxPlanes] = {int32_t(pitch), int32_t(pitch)};
  const uint8_t value = 0x5B;
  blend.routine(planes, strides, rows, columns, value);  // a store into a kept page faults

  uint8_t* expectedPlanes[kMaxPlanes] = {expectedSource.data() + page - lead, expected.data() + page - lead};
  blend.oracle(expectedPlanes, strides, rows, columns, value);
  destination.MakeWritable();
  EXPECT_EQ(std::memcmp(destination.Begin(), expected.data(), expected.size()), 0) << blend.name;
  // the samples around the kept pages did change
  EXPECT_EQ(std::memcmp(destination.Begin(), original.data(), original.size()) == 0, wholePlaneKept) << blend.name;
}

TEST_P(BlendStores, LeaveUnchangedBlocksUnwritten) {
  const StoreCase& store = GetParam();
  for (int32_t rows : {1, 3})
    for (int shift = 0; shift < 8; ++shift)
      RunAroundReadOnlyPages(store, FindBlendCase(store.routine), rows, false, shift);
}

TEST_P(BlendStores, WriteNothingWhenNothingChanges) {
  const StoreCase& store = GetParam();
  RunAroundReadOnlyPages(store, FindBlendCase(store.routine), 2, true);
}

// Calls larger than the caches take another path (the masked fills fetch the
// destination ahead while blocks change): rows alternate between nothing,
// scattered samples, every hundredth sample and everything changing, and both
// planes end at a guard page.
TEST_P(BlendStores, LargeCallsMatchTheOracle) {
  const StoreCase& store = GetParam();
  const BlendCase& blend = FindBlendCase(store.routine);
  const int size = blend.elementSize;
  const int32_t rows = 520, columns = 2048;
  const size_t bytes = size_t(rows) * columns * size;
  GuardedBuffer destination(bytes), source(bytes);
  uint8_t* first = destination.FlushEnd(bytes);
  uint8_t* sourceFirst = source.FlushEnd(bytes);
  std::mt19937 random(0x1A26E);
  for (size_t at = 0; at < bytes; at += size) {
    const size_t sample = at / size, row = sample / columns;
    const bool change = row % 4 == 1 ? random() % 64 == 0 : row % 4 == 2 ? sample % 100 == 0 : row % 4 == 3;
    store.fill(sourceFirst + at, first + at, size, !change, random);
  }
  std::vector<uint8_t> expectedSource(sourceFirst, sourceFirst + bytes), expected(first, first + bytes);
  uint8_t* planes[kMaxPlanes] = {sourceFirst, first};
  int32_t strides[kMaxPlanes] = {columns * size, columns * size};
  blend.routine(planes, strides, rows, columns, 0x5B);
  uint8_t* expectedPlanes[kMaxPlanes] = {expectedSource.data(), expected.data()};
  blend.oracle(expectedPlanes, strides, rows, columns, 0x5B);
  EXPECT_EQ(std::memcmp(first, expected.data(), bytes), 0) << blend.name;
}

INSTANTIATE_TEST_SUITE_P(Blend, BlendStores, ::testing::ValuesIn(StoreCases()),
                         [](const ::testing::TestParamInfo<StoreCase>& info) { return info.param.routine; });

}  // namespace
}  // namespace fennick::test
