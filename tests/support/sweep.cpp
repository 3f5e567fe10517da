#include "support/sweep.h"

#include <emmintrin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

namespace fennick::test {
namespace {

constexpr size_t kPad = 64;  // canary bytes before the first and after the last row

uint32_t BaseSeed() {
  const char* text = std::getenv("FENNICK_SEED");
  return text != nullptr ? uint32_t(std::strtoul(text, nullptr, 0)) : 0x5EEDu;
}

}  // namespace

bool ReducedSweep() {
  const char* text = std::getenv("FENNICK_SWEEP");
  return text != nullptr && std::string(text) == "reduced";
}

std::string SweepCase::Describe() const {
  std::ostringstream out;
  out << "columns " << columns << ", rows " << rows << ", alignment " << alignment << ", gap " << gapBytes
      << (negativeStride ? ", negative stride" : ", positive stride") << ", seed " << seed
      << " (FENNICK_SEED=" << BaseSeed() << ")";
  return out.str();
}

std::vector<SweepCase> SweepCases(const SweepOptions& options) {
  const bool reduced = ReducedSweep();
  std::set<int32_t> widths(options.extraWidths.begin(), options.extraWidths.end());
  for (int32_t b : options.blockLengths) {
    for (int32_t w : {0, 1, b - 1, b, b + 1, 2 * b + 3}) widths.insert(std::max(w, 0));
  }
  widths.insert(100);
  if (!reduced) widths.insert(1000);

  std::vector<int> alignments;
  const int step = options.alignmentStep > 0 ? options.alignmentStep : options.elementSize;
  for (int a = 0; a < options.maxAlignment; a += step) {
    if (!reduced || a == 0 || a == step || a == 7 * step % options.maxAlignment || a == options.maxAlignment - step ||
        a == options.maxAlignment / 2 + step)
      alignments.push_back(a);
  }

  std::vector<int32_t> gaps = {3 * options.elementSize + 32};
  if (options.contiguous) gaps.push_back(0);

  std::vector<SweepCase> cases;
  uint32_t serial = 0;
  for (int32_t rows : options.rows)
    for (int32_t columns : widths)
      for (int alignment : alignments)
        for (int32_t gap : gaps)
          for (bool negative : {false, true}) {
            if (negative && !options.negativeStrides) continue;
            const uint32_t seed = BaseSeed() * 2654435761u + ++serial;
            cases.push_back({alignment, columns, rows, gap, negative, seed, options.maxAlignment, options.elementSize});
          }
  return cases;
}

TestPlane::TestPlane(const SweepCase& c, int plane, int elementSize)
    : TestPlane(elementSize != 0 ? elementSize : c.elementSize, c.rows, c.columns, c.gapBytes, c.Alignment(plane),
                c.negativeStride) {}

TestPlane::TestPlane(int elementSize, int32_t rows, int32_t columns, int32_t gapBytes, int alignment,
                     bool negativeStride)
    : elementSize_(elementSize), rows_(rows), columns_(columns) {
  const int64_t rowBytes = int64_t(columns) * elementSize;
  const int64_t pitch = rowBytes + gapBytes;
  stride_ = int32_t(negativeStride ? -pitch : pitch);
  const int64_t span = rows > 0 ? pitch * (rows - 1) + rowBytes : 0;
  size_ = size_t(kPad + span + kPad);
  firstOffset_ = size_t(kPad + (negativeStride && rows > 0 ? pitch * (rows - 1) : 0));
  Allocate(alignment);
}

void TestPlane::Allocate(int alignment) {
  alignment_ = alignment;
  storage_.assign(size_ + 128, 0);
  // Put the first element `alignment` bytes past a 64-byte boundary.
  const uintptr_t first = reinterpret_cast<uintptr_t>(storage_.data()) + firstOffset_;
  shift_ = size_t((alignment - int(first % 64) + 128) % 64);
}

TestPlane::TestPlane(const TestPlane& other)
    : elementSize_(other.elementSize_),
      rows_(other.rows_),
      columns_(other.columns_),
      stride_(other.stride_),
      firstOffset_(other.firstOffset_),
      size_(other.size_) {
  Allocate(other.alignment_);
  std::memcpy(data(), other.data(), size_);
}

TestPlane& TestPlane::operator=(const TestPlane& other) {
  if (this != &other) {
    TestPlane copy(other);
    std::swap(elementSize_, copy.elementSize_);
    std::swap(rows_, copy.rows_);
    std::swap(columns_, copy.columns_);
    std::swap(stride_, copy.stride_);
    std::swap(firstOffset_, copy.firstOffset_);
    std::swap(size_, copy.size_);
    std::swap(shift_, copy.shift_);
    std::swap(alignment_, copy.alignment_);
    std::swap(storage_, copy.storage_);
  }
  return *this;
}

void TestPlane::FillRandom(std::mt19937& random) {
  uint8_t* bytes = data();
  for (size_t i = 0; i < size_; ++i) bytes[i] = uint8_t(random() >> 24);
}

std::string TestPlane::Locate(size_t byteOffset) const {
  std::ostringstream out;
  const int64_t fromFirst = int64_t(byteOffset) - int64_t(firstOffset_);
  const int64_t pitch = stride_ < 0 ? -int64_t(stride_) : stride_;
  for (int32_t r = 0; r < rows_ && pitch > 0; ++r) {
    const int64_t rowStart = int64_t(r) * stride_;
    const int64_t inRow = fromFirst - rowStart;
    if (inRow >= 0 && inRow < int64_t(columns_) * elementSize_) {
      out << "row " << r << " column " << inRow / elementSize_ << " (byte " << inRow % elementSize_ << ")";
      return out.str();
    }
  }
  out << "canary byte at offset " << fromFirst << " from the first element";
  return out.str();
}

bool SamePlanes(const TestPlane& actual, const TestPlane& expected, const SweepCase& c, const char* what) {
  const uint8_t* a = actual.Bytes();
  const uint8_t* e = expected.Bytes();
  for (size_t i = 0; i < actual.Size(); ++i) {
    if (a[i] == e[i]) continue;
    ADD_FAILURE() << what << " differs at " << actual.Locate(i) << ": got " << int(a[i]) << ", expected "
                  << int(e[i]) << "; " << c.Describe();
    return false;
  }
  return true;
}

void ForEachSweepCase(const SweepOptions& options, const std::function<bool(const SweepCase&, std::mt19937&)>& body) {
  for (const SweepCase& c : SweepCases(options)) {
    std::mt19937 random(c.seed);
    if (!body(c, random)) return;
  }
}

void SweepInPlace(const SweepOptions& options, const InPlaceRoutine& routine, const InPlaceRoutine& oracle) {
  ForEachSweepCase(options, [&](const SweepCase& c, std::mt19937& random) {
    TestPlane actual(c, 0);
    actual.FillRandom(random);
    TestPlane expected = actual;
    const uint32_t parameter = uint32_t(random());
    routine(actual, parameter);
    oracle(expected, parameter);
    _mm_sfence();
    return SamePlanes(actual, expected, c);
  });
}

}  // namespace fennick::test
