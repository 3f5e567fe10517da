// The smallest rectangle holding every byte that differs from a value. Whole
// rows are scanned only until the top and bottom rows are known; the rows
// between them only outside the span found so far.
#include <smmintrin.h>

#include "frame/registration.h"
#include "memory/memory_slots.h"

namespace fennick {
namespace {

// 16 bytes 0x00, 16 bytes 0xFF, 16 bytes 0x00: 16 bytes read from 16 - s
// exclude the first s bytes of a vector, from 32 - e keep its first e bytes.
alignas(16) constexpr uint8_t kVectorMasks[48] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
};

constexpr int32_t kNone = -1;

// A span [start, end) of one row, scanned in 32-byte steps of aligned 16-byte
// loads. Only vectors that hold a byte of the span are read.
class SpanScan {
 public:
  // A span that would end before it starts is empty (no columns, or a
  // negative count): its end is never placed before the row, where for a row
  // below 2 GiB it would wrap around the address space.
  SpanScan(const uint8_t* row, int32_t from, int32_t to, __m128i value)
      : row_(row), start_(row + from), end_(row + (to > from ? to : from)), value_(value) {}

  // Column of the first differing byte of the span, or kNone.
  int32_t First() const {
    if (start_ >= end_) return kNone;
    for (const uint8_t* step = AlignDown(start_); step < end_; step += 32) {
      const uint32_t bits = DifferingBits(step);
      if (bits != 0) return int32_t(step - row_) + __builtin_ctz(bits);
    }
    return kNone;
  }

  // Column of the last differing byte of the span, or kNone.
  int32_t Last() const {
    if (start_ >= end_) return kNone;
    for (const uint8_t* step = AlignDown(end_ + 15) - 32; step + 32 > start_; step -= 32) {
      const uint32_t bits = DifferingBits(step);
      if (bits != 0) return int32_t(step - row_) + 31 - __builtin_clz(bits);
    }
    return kNone;
  }

 private:
  static const uint8_t* AlignDown(const uint8_t* p) {
    return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(15));
  }

  // Bit i set when byte step + i lies in the span and differs from the value.
  uint32_t DifferingBits(const uint8_t* step) const {
    return VectorBits(step) | VectorBits(step + 16) << 16;
  }

  uint32_t VectorBits(const uint8_t* vector) const {
    if (vector + 16 <= start_ || vector >= end_) return 0;  // outside the span: not read
    const __m128i equal = _mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(vector)), value_);
    uint32_t bits = uint32_t(_mm_movemask_epi8(equal)) ^ 0xFFFF;
    if (vector < start_ || vector + 16 > end_) {
      const int64_t skip = vector < start_ ? start_ - vector : 0;
      const int64_t keep = vector + 16 > end_ ? end_ - vector : 16;
      const __m128i mask = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kVectorMasks + 16 - skip)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(kVectorMasks + 32 - keep)));
      bits &= uint32_t(_mm_movemask_epi8(mask));
    }
    return bits;
  }

  const uint8_t* row_;
  const uint8_t* start_;
  const uint8_t* end_;
  __m128i value_;
};

}  // namespace

namespace sse41 {

DifferingBounds* FindDifferingBounds8(const uint8_t* source, int32_t rows, int32_t columns, int32_t stride,
                                      uint8_t value, DifferingBounds* bounds) {
  const __m128i pattern = _mm_set1_epi8(char(value));
  auto row = [&](int32_t r) { return source + int64_t(r) * stride; };
  auto scan = [&](int32_t r, int32_t from, int32_t to) { return SpanScan(row(r), from, to, pattern); };
  DifferingBounds found{uint16_t(rows), uint16_t(columns), 0, 0};

  int32_t top = 0, left = kNone;
  for (; top < rows && left == kNone; ++top) left = scan(top, 0, columns).First();
  if (left != kNone) {
    --top;
    int32_t right = scan(top, left, columns).Last() + 1;
    int32_t bottom = rows - 1;
    for (; bottom > top; --bottom) {
      const int32_t first = scan(bottom, 0, columns).First();
      if (first == kNone) continue;
      left = first < left ? first : left;
      const int32_t last = scan(bottom, first, columns).Last() + 1;
      right = last > right ? last : right;
      break;
    }
    for (int32_t r = top + 1; r < bottom && (left > 0 || right < columns); ++r) {
      if (left > 0) {
        const int32_t first = scan(r, 0, left).First();
        if (first != kNone) left = first;
      }
      if (right < columns) {
        const int32_t last = scan(r, right, columns).Last();
        if (last != kNone) right = last + 1;
      }
    }
    found = {uint16_t(top), uint16_t(left), uint16_t(bottom + 1), uint16_t(right)};
  }
  if (bounds != nullptr) *bounds = found;
  return bounds;
}

constinit const RoutineRow kRowList[] = {
    Row<Gate::SSE41, FindDifferingBounds8>(kFindDifferingBounds8),
};
constinit const RoutineTable kMemoryRows{kRowList};

}  // namespace sse41
}  // namespace fennick
