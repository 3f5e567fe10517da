// The routine test sweep: planes with random contents and canary bytes around
// every row, walked over every start alignment, widths around the block
// lengths, row counts 0, 1 and 3, contiguous and gapped, positive and negative
// strides. A test runs the routine on one copy and its oracle on another and
// compares every byte of both allocations.
//
// FENNICK_SWEEP=reduced runs a smaller sweep of the same tests (sanitizers,
// Wine, QEMU); FENNICK_SEED=N changes the random contents.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace fennick::test {

bool ReducedSweep();

struct SweepOptions {
  std::vector<int32_t> blockLengths = {16};  // B in elements: widths 0, 1, B-1, B, B+1, 2B+3, 100, 1000
  int elementSize = 1;                       // bytes per element (row gaps and alignments keep to it)
  int maxAlignment = 16;                     // 16 for 128-bit code, 32 for 256-bit code
  std::vector<int32_t> rows = {0, 1, 3};
  bool negativeStrides = true;
  bool contiguous = true;  // also rows with stride equal to the row length
  std::vector<int32_t> extraWidths;
  int alignmentStep = 0;  // bytes between start alignments tried; 0: the element size
};

struct SweepCase {
  int alignment;  // of the first element of plane 0, in bytes from a 64-byte boundary
  int32_t columns;
  int32_t rows;
  int32_t gapBytes;  // between the end of one row and the start of the next
  bool negativeStride;
  uint32_t seed;
  int maxAlignment;
  int elementSize;

  // Plane i gets its own alignment, so sources and destinations are offset
  // from each other in every combination the sweep reaches.
  int Alignment(int plane) const {
    return (alignment + plane * 5 * elementSize) % maxAlignment;
  }
  std::string Describe() const;
};

std::vector<SweepCase> SweepCases(const SweepOptions& options);

// A rows x columns plane of elementSize-byte elements in its own allocation,
// with random canary bytes before, between and after its rows.
class TestPlane {
 public:
  TestPlane(const SweepCase& c, int plane, int elementSize = 0);
  TestPlane(int elementSize, int32_t rows, int32_t columns, int32_t gapBytes, int alignment, bool negativeStride);
  TestPlane(const TestPlane& other);
  TestPlane& operator=(const TestPlane& other);

  uint8_t* First() { return data() + firstOffset_; }
  const uint8_t* First() const { return data() + firstOffset_; }
  int32_t Stride() const { return stride_; }
  int32_t Rows() const { return rows_; }
  int32_t Columns() const { return columns_; }
  int ElementSize() const { return elementSize_; }

  template <class T>
  T* Row(int32_t r) {
    return reinterpret_cast<T*>(First() + int64_t(r) * stride_);
  }
  template <class T>
  T& At(int32_t r, int32_t c) {
    return Row<T>(r)[c];
  }

  // Every byte (canaries included) random.
  void FillRandom(std::mt19937& random);
  // Every element random in lo..hi (canaries random bytes).
  template <class T>
  void FillSamples(std::mt19937& random, T lo, T hi) {
    FillRandom(random);
    std::uniform_int_distribution<int64_t> pick{int64_t(lo), int64_t(hi)};
    for (int32_t r = 0; r < rows_; ++r)
      for (int32_t c = 0; c < columns_; ++c) {
        const T value = T(pick(random));
        std::memcpy(Row<uint8_t>(r) + int64_t(c) * sizeof(T), &value, sizeof(T));
      }
  }

  // Where a byte of the allocation lies: "row r column c" or "canary ...".
  std::string Locate(size_t byteOffset) const;
  size_t Size() const { return size_; }
  const uint8_t* Bytes() const { return data(); }
  // The whole allocation, canaries included, for restoring contents in place.
  uint8_t* Bytes() { return data(); }

 private:
  void Allocate(int alignment);
  uint8_t* data() { return storage_.data() + shift_; }
  const uint8_t* data() const { return storage_.data() + shift_; }

  int elementSize_;
  int32_t rows_, columns_, stride_;
  size_t firstOffset_ = 0, size_ = 0, shift_ = 0;
  int alignment_ = 0;
  std::vector<uint8_t> storage_;
};

// Compares every byte of two planes of the same shape; on a difference, fails
// the current test with the case, the seed and where the byte lies.
bool SamePlanes(const TestPlane& actual, const TestPlane& expected, const SweepCase& c, const char* what = "plane");

// Runs `body` for every case; stops at the first case that returns false.
void ForEachSweepCase(const SweepOptions& options, const std::function<bool(const SweepCase&, std::mt19937&)>& body);

// A routine that works on one plane in place, with a parameter (a fill value).
using InPlaceRoutine = std::function<void(TestPlane& plane, uint32_t parameter)>;

// For every case: runs `routine` on a random plane and `oracle` on a copy of it
// with the same random parameter, fences streaming stores, and compares every
// byte of the two allocations (canaries included).
void SweepInPlace(const SweepOptions& options, const InPlaceRoutine& routine, const InPlaceRoutine& oracle);

}  // namespace fennick::test
