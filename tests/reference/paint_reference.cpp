/*
 * Repaints pixel rectangles one pixel at a time, giving plain reference results for masked
 * painting, threshold fills, lightening, fading and coverage accumulation on 8-bit and 16-bit
 * planes. A call copies the base and strides out of the plane set record, then reads the mask, and
 * where needed the source, at (row + y, col + x), while a separate destination pointer is indexed
 * from (0, 0). Blending and accumulation in 8 bits round with noise from a shared table, so
 * UseNoiseTable has to run before them; the 16-bit versions round arithmetically with 32768 as
 * full scale. The Planes3 and Planes4 forms repeat the single-plane routine once per destination.
 */
#include "reference/paint_reference.h"

#include <cstring>

namespace fennick::FENNICK_REFERENCE_NAMESPACE {
namespace {

// Shared by the dithered 8-bit routines and set by UseNoiseTable. Only the pointer is kept, so the
// table has to outlive the calls that read it.
const uint8_t* gNoiseStart = nullptr;
// Wrap length of the noise offset, in bytes. Rows are read without wrapping, so the table needs
// readable bytes beyond this length; see Window.
uint32_t gNoisePeriod = 0;

// The record's base (byte 0), row stride (byte 16) and plane stride (byte 24).
struct Set {
  // Address of plane 0, row 0, column 0. Both strides below are in bytes, for 16-bit samples too.
  uint8_t* base;
  int32_t rowStride;
  uint32_t planeStride;
};

// Copies fields by byte offset instead of by member name, so a change to the record's layout must
// be mirrored here. The 8-byte copy into a pointer assumes a 64-bit build.
Set ReadSet(const PlaneSetRecord* record) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(record);
  Set set;
  std::memcpy(&set.base, bytes, 8);
  std::memcpy(&set.rowStride, bytes + 16, 4);
  std::memcpy(&set.planeStride, bytes + 24, 4);
  return set;
}

template <class T>
T& InSet(const Set& set, int32_t plane, int32_t y, int32_t x) {
  // Plane and row offsets are widened to 64 bits before multiplying, so large sets do not overflow
  // 32 bits and a negative row stride steps backwards correctly. Only x is scaled by the sample
  // size.
  return *reinterpret_cast<T*>(set.base + int64_t(plane) * set.planeStride + int64_t(y) * set.rowStride +
                               int64_t(x) * int64_t(sizeof(T)));
}

template <class T>
T& InPlane(T* first, int32_t stride, int32_t y, int32_t x) {
  // The stride is in bytes, hence the cast to a byte pointer before adding it; adding it to a
  // 16-bit pointer would move twice as far.
  return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(first) + int64_t(y) * stride + int64_t(x) * int64_t(sizeof(T)));
}

// Unsigned arithmetic wraps modulo 2^32, which the hash relies on. The shift drops the three
// lowest bits, leaving a result below 2^29.
uint32_t Lcg(uint32_t h) { return (h * 1103515245u + 12345u) >> 3; }

// The noise window of a call: it starts at a hash of column, row and the
// written plane's first address modulo 12281 and advances by its length
// after each row, less the period once when it reaches the period's end.
class Window {
 public:
  // The length is the number of noise bytes one row uses: the width, or twice the width under the
  // two-byte rule. It must not exceed the period, or a single subtraction in NextRow could not
  // bring the offset back into range.
  Window(int32_t col, int32_t row, const void* written, uint32_t length) : length_(length) {
    uint32_t h = Lcg(uint32_t(col));
    h = Lcg(h ^ uint32_t(row));
    // Only the low 32 bits of the address enter the hash. Painting the same pixels into a buffer
    // at another address generally picks other noise, so results are comparable only when the
    // written address matches as well.
    h = Lcg(h ^ uint32_t(reinterpret_cast<uintptr_t>(written)));
    // The start is below 12281 whatever the period is, so the period has to be at least 12281 for
    // the offset to begin inside it.
    offset_ = h % 12281;
  }
  // A row reads `length_` consecutive bytes from here even when that runs past the period. With
  // the offset at most period - 1, the table must hold at least period + length - 1 bytes.
  const uint8_t* Bytes() const { return gNoiseStart + offset_; }
  void NextRow() {
    offset_ += length_;
    // The remainder is kept instead of restarting at zero: with period 20000, offset 19990 and
    // length 30, the next row starts at 20.
    if (offset_ >= gNoisePeriod) offset_ -= gNoisePeriod;
  }

 private:
  uint32_t offset_;
  uint32_t length_;
};

// The two noise bytes of pixel x of a row whose first written sample is at
// `rowStart`: window bytes 2x and 2x + 1 before the first 16-byte-aligned
// address and after the last whole block of 16; in the block from k,
// 2k + i and 2k + 16 + i for pixel k + i.
void TwoNoiseBytes(const uint8_t* window, const void* rowStart, int32_t width, int32_t x, uint32_t& n0,
                   uint32_t& n1) {
  // Alignment is taken from the row's own address, so with a stride that is not a multiple of 16
  // the split into head, blocks and tail changes from row to row.
  const int32_t misalignment = int32_t(reinterpret_cast<uintptr_t>(rowStart) % 16);
  int32_t head = misalignment == 0 ? 0 : 16 - misalignment;
  // A row that ends before the first aligned address is all head; without the clamp, the block
  // count would be computed from a negative remainder.
  if (head > width) head = width;
  // Integer division keeps whole blocks only. For width 40 and misalignment 12, head is 4 and
  // blocksEnd is 4 + 36 / 16 * 16 = 36, leaving pixels 36 to 39 as the tail.
  const int32_t blocksEnd = head + (width - head) / 16 * 16;
  if (x >= head && x < blocksEnd) {
    // Start of the block holding x. Continuing the example, x = 5 gives k = 4 and window bytes 9
    // and 25, while x = 38 falls in the tail and takes 76 and 77. Both layouts use each of the 2 *
    // width window bytes once, so neither reads beyond the row's window.
    const int32_t k = head + (x - head) / 16 * 16;
    n0 = window[2 * k + (x - k)];
    n1 = window[2 * k + 16 + (x - k)];
  } else {
    n0 = window[2 * x];
    n1 = window[2 * x + 1];
  }
}

// Moves d by r in the direction of t. It does not clamp, so r must not exceed the distance between
// them; the scaled distances passed in keep to that for masks and opacities up to 255.
uint32_t Toward(uint32_t d, uint32_t t, uint32_t r) { return t > d ? d + r : t < d ? d - r : d; }
// Absolute difference without going through a negative number, which would wrap in unsigned
// arithmetic.
uint32_t Distance(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

// Target of pixel (y, x): the value, or the source plane's sample.
template <class T>
struct Target {
  // Used only when sourcePlane is negative, and then cut to the sample type: 300 acts as 44 for
  // 8-bit samples.
  int32_t value;
  // Borrowed, not owned: the Set has to live as long as the painting call that uses this target.
  const Set* set;
  int32_t sourcePlane;  // -1: the value
  int32_t row, col;

  uint32_t At(int32_t y, int32_t x) const {
    // The source is read at the same (row + y, col + x) as the mask, not at the destination's
    // zero-based position.
    return sourcePlane < 0 ? uint32_t(T(value)) : InSet<T>(*set, sourcePlane, row + y, col + x);
  }
};

// 8-bit dithered painting of one destination; `twoBytes` selects the
// two-noise-byte rule with the opacity.
void Dithered8(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint8_t* destination,
               int32_t stride, const Target<uint8_t>& target, bool twoBytes, uint32_t opacity, const Set& set) {
  // The width test matters beyond skipping work: a negative width converted to uint32_t would
  // become a huge window length.
  if (rows < 1 || width <= 0) return;
  // The seed is the destination's first address. Under the two-byte rule each row takes 2 * width
  // bytes, so the following row starts twice as far along the table.
  Window noise(col, row, destination, uint32_t(width) * (twoBytes ? 2 : 1));
  // The window advances in the loop header, so a row whose mask is entirely zero still uses up its
  // noise and later rows keep their positions.
  for (int32_t y = 0; y < rows; ++y, noise.NextRow()) {
    const uint8_t* window = noise.Bytes();
    for (int32_t x = 0; x < width; ++x) {
      uint8_t& d = InPlane(destination, stride, y, x);
      const uint32_t m = InSet<uint8_t>(set, maskPlane, row + y, col + x);
      // Leaves the pixel unwritten. Noise is looked up by x rather than drawn in turn, so skipping
      // a pixel does not shift the noise of its neighbours.
      if (m == 0) continue;
      const uint32_t t = target.At(y, x);
      uint32_t r;
      if (twoBytes) {
        uint32_t n0, n1;
        TwoNoiseBytes(window, &InPlane(destination, stride, y, 0), width, x, n0, n1);
        // Scales by the mask first and by the opacity second, rounding with a separate noise byte
        // at each step. Swapping the steps or the bytes would change individual results.
        r = DitherScale255(DitherScale255(Distance(t, d) * m, n0) * opacity, n1);
      } else {
        r = DitherScale255(Distance(t, d) * m, window[x]);
      }
      d = uint8_t(Toward(d, t, r));
    }
  }
}

// 16-bit painting: d = ((32768 - k) * d + t * k + 16384) >> 15 with k = weight(m).
template <class Weight>
void Weighted16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint16_t* destination,
                int32_t stride, const Target<uint16_t>& target, const Set& set, Weight weight) {
  // The weight runs from 0 to 32768 and must not exceed that, since 32768 - k is unsigned. A
  // weight of 0 gives back d exactly, so masked-out pixels need no special case, and 32768 gives
  // the target.
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint16_t& d = InPlane(destination, stride, y, x);
      const uint32_t k = weight(uint32_t(InSet<uint16_t>(set, maskPlane, row + y, col + x)));
      // Adding 16384, half of 32768, rounds to nearest. With d = 1000, t = 3000 and k = 8192 (a
      // quarter), the sum is 49168384 and the result 1500. Samples and weights within range keep
      // the sum inside 32 bits.
      d = uint16_t(((32768 - k) * d + target.At(y, x) * k + 16384) >> 15);
    }
}

template <class T>
void FillAbove(int32_t maskPlane, uint32_t threshold, int32_t row, int32_t col, int32_t rows, int32_t width,
               T* destination, int32_t stride, int32_t value, const Set& set) {
  // The comparison includes the threshold itself, so threshold 0 fills the whole rectangle. T
  // comes from the destination pointer, which means the mask is read at the destination's sample
  // size.
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (InSet<T>(set, maskPlane, row + y, col + x) >= threshold) InPlane(destination, stride, y, x) = T(value);
}

}  // namespace

// Has to be called before any dithered 8-bit routine. The period should be at least 12281 and at
// least the longest window length, with readable bytes past its end as Window needs.
void UseNoiseTable(const uint8_t* start, uint32_t period) {
  gNoiseStart = start;
  gNoisePeriod = period;
}

// Divides p by 255 and uses n, 0 to 255, to decide whether the fraction rounds up. For p up to 255
// * 255, p = 255 * D gives exactly D and p = 0 gives 0 whatever the noise, so full and empty masks
// are not disturbed.
uint32_t DitherScale255(uint32_t p, uint32_t n) {
  const uint32_t t = 257 * p;
  // This is p / 255 in units of 1/256. For p = 12800 it is 12850, or 50 and 50/256, so the
  // function returns 50 for n up to 205 and 51 from 206 on.
  const uint32_t rounded = (t + 128 + (t >> 16)) >> 8;
  return (rounded + n) >> 8;
}

// --- PaintColorOpacity -----------------------------------------------------------

void PaintColorOpacity8(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                        uint8_t* destination, int32_t destinationStride, int32_t value, uint16_t opacity,
                        const PlaneSetRecord* planeSet) {
  // Returns before the record is read, so an empty call does not touch planeSet.
  if (rows < 1) return;
  const Set set = ReadSet(planeSet);
  // The -1 selects the constant value as target. Only the low byte of the opacity counts, so 255
  // is full strength and 256 acts as 0, which leaves the destination unchanged.
  Dithered8(maskPlane, row, col, rows, width, destination, destinationStride, {value, &set, -1, row, col}, true,
            opacity & 255u, set);
}
// Each plane is a separate call seeded from its own destination address, so the planes generally
// get different noise even at the same pixel. One stride serves them all.
void PaintColorOpacity8Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                               uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                               int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                               uint16_t opacity, const PlaneSetRecord* planeSet) {
  uint8_t* d[] = {destination0, destination1, destination2};
  const int32_t v[] = {value0, value1, value2};
  for (int p = 0; p < 3; ++p)
    PaintColorOpacity8(maskPlane, row, col, rows, width, d[p], destinationStride, v[p], opacity, planeSet);
}
void PaintColorOpacity8Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                               uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                               uint8_t* destination3, int32_t destinationStride, int32_t value0, int32_t value1,
                               int32_t value2, int32_t value3, uint16_t opacity, const PlaneSetRecord* planeSet) {
  uint8_t* d[] = {destination0, destination1, destination2, destination3};
  const int32_t v[] = {value0, value1, value2, value3};
  for (int p = 0; p < 4; ++p)
    PaintColorOpacity8(maskPlane, row, col, rows, width, d[p], destinationStride, v[p], opacity, planeSet);
}
void PaintColorOpacity16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                         uint16_t* destination, int32_t destinationStride, int32_t value, uint16_t opacity,
                         const PlaneSetRecord* planeSet) {
  if (rows < 1) return;
  const Set set = ReadSet(planeSet);
  // The weight is mask times opacity, rounded, with 32768 as full scale for both: mask 16384 and
  // opacity 16384 give 8192, a quarter.
  Weighted16(maskPlane, row, col, rows, width, destination, destinationStride, {value, &set, -1, row, col}, set,
             [opacity](uint32_t m) { return (m * opacity + 16384) >> 15; });
}
void PaintColorOpacity16Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                                uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                                int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                                uint16_t opacity, const PlaneSetRecord* planeSet) {
  uint16_t* d[] = {destination0, destination1, destination2};
  const int32_t v[] = {value0, value1, value2};
  for (int p = 0; p < 3; ++p)
    PaintColorOpacity16(maskPlane, row, col, rows, width, d[p], destinationStride, v[p], opacity, planeSet);
}
void PaintColorOpacity16Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                                uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                                uint16_t* destination3, int32_t destinationStride, int32_t value0, int32_t value1,
                                int32_t value2, int32_t value3, uint16_t opacity, const PlaneSetRecord* planeSet) {
  uint16_t* d[] = {destination0, destination1, destination2, destination3};
  const int32_t v[] = {value0, value1, value2, value3};
  for (int p = 0; p < 4; ++p)
    PaintColorOpacity16(maskPlane, row, col, rows, width, d[p], destinationStride, v[p], opacity, planeSet);
}

// --- PaintColor ------------------------------------------------------------------

void PaintColor8(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint8_t* destination,
                 int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet) {
  if (rows < 1) return;
  const Set set = ReadSet(planeSet);
  // Uses one noise byte per pixel, and the opacity argument 0 is ignored. This is not
  // interchangeable with PaintColorOpacity8 at opacity 255, which takes its noise from other
  // window positions and may round differently.
  Dithered8(maskPlane, row, col, rows, width, destination, destinationStride, {value, &set, -1, row, col}, false, 0,
            set);
}
void PaintColor8Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                        uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                        int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                        const PlaneSetRecord* planeSet) {
  uint8_t* d[] = {destination0, destination1, destination2};
  const int32_t v[] = {value0, value1, value2};
  for (int p = 0; p < 3; ++p) PaintColor8(maskPlane, row, col, rows, width, d[p], destinationStride, v[p], planeSet);
}
void PaintColor8Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                        uint8_t* destination0, uint8_t* destination1, uint8_t* destination2, uint8_t* destination3,
                        int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2, int32_t value3,
                        const PlaneSetRecord* planeSet) {
  uint8_t* d[] = {destination0, destination1, destination2, destination3};
  const int32_t v[] = {value0, value1, value2, value3};
  for (int p = 0; p < 4; ++p) PaintColor8(maskPlane, row, col, rows, width, d[p], destinationStride, v[p], planeSet);
}
void PaintColor16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint16_t* destination,
                  int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet) {
  if (rows < 1) return;
  const Set set = ReadSet(planeSet);
  // The mask sample is itself the weight, so 32768 in the mask replaces the destination
  // completely.
  Weighted16(maskPlane, row, col, rows, width, destination, destinationStride, {value, &set, -1, row, col}, set,
             [](uint32_t m) { return m; });
}
void PaintColor16Planes3(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                         uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                         int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                         const PlaneSetRecord* planeSet) {
  uint16_t* d[] = {destination0, destination1, destination2};
  const int32_t v[] = {value0, value1, value2};
  for (int p = 0; p < 3; ++p) PaintColor16(maskPlane, row, col, rows, width, d[p], destinationStride, v[p], planeSet);
}
void PaintColor16Planes4(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                         uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                         uint16_t* destination3, int32_t destinationStride, int32_t value0, int32_t value1,
                         int32_t value2, int32_t value3, const PlaneSetRecord* planeSet) {
  uint16_t* d[] = {destination0, destination1, destination2, destination3};
  const int32_t v[] = {value0, value1, value2, value3};
  for (int p = 0; p < 4; ++p) PaintColor16(maskPlane, row, col, rows, width, d[p], destinationStride, v[p], planeSet);
}

// --- FillAboveThreshold -------------------------------------------------------------

void FillAboveThreshold8(int32_t maskPlane, uint8_t threshold, int32_t row, int32_t col, int32_t rows, int32_t width,
                         uint8_t* destination, int32_t destinationStride, int32_t value,
                         const PlaneSetRecord* planeSet) {
  if (rows < 1) return;
  // No noise is involved, so unlike the painting routines the result does not depend on the
  // destination's address.
  FillAbove(maskPlane, threshold, row, col, rows, width, destination, destinationStride, value, ReadSet(planeSet));
}
void FillAboveThreshold8Planes3(int32_t maskPlane, uint8_t threshold, int32_t row, int32_t col, int32_t rows,
                                int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                                int32_t destinationStride, int32_t value0, int32_t value1, int32_t value2,
                                const PlaneSetRecord* planeSet) {
  uint8_t* d[] = {destination0, destination1, destination2};
  const int32_t v[] = {value0, value1, value2};
  for (int p = 0; p < 3; ++p)
    FillAboveThreshold8(maskPlane, threshold, row, col, rows, width, d[p], destinationStride, v[p], planeSet);
}
void FillAboveThreshold8Planes4(int32_t maskPlane, uint8_t threshold, int32_t row, int32_t col, int32_t rows,
                                int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                                uint8_t* destination3, int32_t destinationStride, int32_t value0, int32_t value1,
                                int32_t value2, int32_t value3, const PlaneSetRecord* planeSet) {
  uint8_t* d[] = {destination0, destination1, destination2, destination3};
  const int32_t v[] = {value0, value1, value2, value3};
  for (int p = 0; p < 4; ++p)
    FillAboveThreshold8(maskPlane, threshold, row, col, rows, width, d[p], destinationStride, v[p], planeSet);
}
void FillAboveThreshold16(int32_t maskPlane, uint16_t threshold, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* destination, int32_t destinationStride, int32_t value,
                          const PlaneSetRecord* planeSet) {
  if (rows < 1) return;
  FillAbove(maskPlane, threshold, row, col, rows, width, destination, destinationStride, value, ReadSet(planeSet));
}
void FillAboveThreshold16Planes3(int32_t maskPlane, uint16_t threshold, int32_t row, int32_t col, int32_t rows,
                                 int32_t width, uint16_t* destination0, uint16_t* destination1,
                                 uint16_t* destination2, int32_t destinationStride, int32_t value0, int32_t value1,
                                 int32_t value2, const PlaneSetRecord* planeSet) {
  uint16_t* d[] = {destination0, destination1, destination2};
  const int32_t v[] = {value0, value1, value2};
  for (int p = 0; p < 3; ++p)
    FillAboveThreshold16(maskPlane, threshold, row, col, rows, width, d[p], destinationStride, v[p], planeSet);
}
void FillAboveThreshold16Planes4(int32_t maskPlane, uint16_t threshold, int32_t row, int32_t col, int32_t rows,
                                 int32_t width, uint16_t* destination0, uint16_t* destination1,
                                 uint16_t* destination2, uint16_t* destination3, int32_t destinationStride,
                                 int32_t value0, int32_t value1, int32_t value2, int32_t value3,
                                 const PlaneSetRecord* planeSet) {
  uint16_t* d[] = {destination0, destination1, destination2, destination3};
  const int32_t v[] = {value0, value1, value2, value3};
  for (int p = 0; p < 4; ++p)
    FillAboveThreshold16(maskPlane, threshold, row, col, rows, width, d[p], destinationStride, v[p], planeSet);
}

// --- PaintSourceOpacity ---------------------------------------------------------------

void PaintSourceOpacity8(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* destination, int32_t destinationStride, uint16_t opacity,
                         const PlaneSetRecord* planeSet) {
  if (rows < 1) return;
  const Set set = ReadSet(planeSet);
  // The leading 0 is a placeholder: Target ignores it as long as sourcePlane is not negative. A
  // negative plane number would paint the constant 0 instead.
  Dithered8(maskPlane, row, col, rows, width, destination, destinationStride, {0, &set, sourcePlane, row, col}, true,
            opacity & 255u, set);
}
// Sources are consecutive planes of the set starting at sourcePlane, paired in order with the
// destination pointers; the one mask plane serves them all.
void PaintSourceOpacity8Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                                int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                                int32_t destinationStride, uint16_t opacity, const PlaneSetRecord* planeSet) {
  uint8_t* d[] = {destination0, destination1, destination2};
  for (int p = 0; p < 3; ++p)
    PaintSourceOpacity8(maskPlane, sourcePlane + p, row, col, rows, width, d[p], destinationStride, opacity, planeSet);
}
void PaintSourceOpacity8Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                                int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                                uint8_t* destination3, int32_t destinationStride, uint16_t opacity,
                                const PlaneSetRecord* planeSet) {
  uint8_t* d[] = {destination0, destination1, destination2, destination3};
  for (int p = 0; p < 4; ++p)
    PaintSourceOpacity8(maskPlane, sourcePlane + p, row, col, rows, width, d[p], destinationStride, opacity, planeSet);
}
void PaintSourceOpacity16(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* destination, int32_t destinationStride, uint16_t opacity,
                          const PlaneSetRecord* planeSet) {
  if (rows < 1) return;
  const Set set = ReadSet(planeSet);
  // Same rounded mask-times-opacity weight as PaintColorOpacity16, so the two differ only in where
  // the target sample comes from.
  Weighted16(maskPlane, row, col, rows, width, destination, destinationStride, {0, &set, sourcePlane, row, col}, set,
             [opacity](uint32_t m) { return (m * opacity + 16384) >> 15; });
}
void PaintSourceOpacity16Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                                 int32_t width, uint16_t* destination0, uint16_t* destination1,
                                 uint16_t* destination2, int32_t destinationStride, uint16_t opacity,
                                 const PlaneSetRecord* planeSet) {
  uint16_t* d[] = {destination0, destination1, destination2};
  for (int p = 0; p < 3; ++p)
    PaintSourceOpacity16(maskPlane, sourcePlane + p, row, col, rows, width, d[p], destinationStride, opacity, planeSet);
}
void PaintSourceOpacity16Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                                 int32_t width, uint16_t* destination0, uint16_t* destination1,
                                 uint16_t* destination2, uint16_t* destination3, int32_t destinationStride,
                                 uint16_t opacity, const PlaneSetRecord* planeSet) {
  uint16_t* d[] = {destination0, destination1, destination2, destination3};
  for (int p = 0; p < 4; ++p)
    PaintSourceOpacity16(maskPlane, sourcePlane + p, row, col, rows, width, d[p], destinationStride, opacity, planeSet);
}

// --- PaintSource ------------------------------------------------------------------------

void PaintSource8(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                  uint8_t* destination, int32_t destinationStride, const PlaneSetRecord* planeSet) {
  if (rows < 1) return;
  const Set set = ReadSet(planeSet);
  // One noise byte per pixel as in PaintColor8; the 0 in the opacity position is not used.
  Dithered8(maskPlane, row, col, rows, width, destination, destinationStride, {0, &set, sourcePlane, row, col}, false,
            0, set);
}
void PaintSource8Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                         int32_t destinationStride, const PlaneSetRecord* planeSet) {
  uint8_t* d[] = {destination0, destination1, destination2};
  for (int p = 0; p < 3; ++p)
    PaintSource8(maskPlane, sourcePlane + p, row, col, rows, width, d[p], destinationStride, planeSet);
}
void PaintSource8Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* destination0, uint8_t* destination1, uint8_t* destination2,
                         uint8_t* destination3, int32_t destinationStride, const PlaneSetRecord* planeSet) {
  uint8_t* d[] = {destination0, destination1, destination2, destination3};
  for (int p = 0; p < 4; ++p)
    PaintSource8(maskPlane, sourcePlane + p, row, col, rows, width, d[p], destinationStride, planeSet);
}
void PaintSource16(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows, int32_t width,
                   uint16_t* destination, int32_t destinationStride, const PlaneSetRecord* planeSet) {
  if (rows < 1) return;
  const Set set = ReadSet(planeSet);
  Weighted16(maskPlane, row, col, rows, width, destination, destinationStride, {0, &set, sourcePlane, row, col}, set,
             [](uint32_t m) { return m; });
}
void PaintSource16Planes3(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                          int32_t destinationStride, const PlaneSetRecord* planeSet) {
  uint16_t* d[] = {destination0, destination1, destination2};
  for (int p = 0; p < 3; ++p)
    PaintSource16(maskPlane, sourcePlane + p, row, col, rows, width, d[p], destinationStride, planeSet);
}
void PaintSource16Planes4(int32_t maskPlane, int32_t sourcePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* destination0, uint16_t* destination1, uint16_t* destination2,
                          uint16_t* destination3, int32_t destinationStride, const PlaneSetRecord* planeSet) {
  uint16_t* d[] = {destination0, destination1, destination2, destination3};
  for (int p = 0; p < 4; ++p)
    PaintSource16(maskPlane, sourcePlane + p, row, col, rows, width, d[p], destinationStride, planeSet);
}

// --- lightening, raising and fading ---------------------------------------------------

void LightenColor8(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint8_t* destination,
                   int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet) {
  // Both tests come before the window is built, because the width becomes its unsigned row length.
  if (rows < 1 || width <= 0) return;
  const Set set = ReadSet(planeSet);
  const uint32_t v = uint8_t(value);
  Window noise(col, row, destination, uint32_t(width));
  for (int32_t y = 0; y < rows; ++y, noise.NextRow()) {
    const uint8_t* window = noise.Bytes();
    for (int32_t x = 0; x < width; ++x) {
      uint8_t& d = InPlane(destination, destinationStride, y, x);
      const uint32_t m = InSet<uint8_t>(set, maskPlane, row + y, col + x);
      // The v > d test does two jobs: it keeps pixels from getting darker, and it keeps the
      // unsigned v - d from wrapping. The scaled step is at most v - d, so the result never passes
      // v.
      if (m != 0 && v > d) d = uint8_t(d + DitherScale255((v - d) * m, window[x]));
    }
  }
}

void LightenColor16(int32_t maskPlane, int32_t row, int32_t col, int32_t rows, int32_t width, uint16_t* destination,
                    int32_t destinationStride, int32_t value, const PlaneSetRecord* planeSet) {
  if (rows < 1) return;
  const Set set = ReadSet(planeSet);
  // Kept at full width rather than cut to 16 bits, so the value is expected to lie within 0 to
  // 32768.
  const uint32_t v = uint32_t(value);
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint16_t& d = InPlane(destination, destinationStride, y, x);
      const uint32_t m = InSet<uint16_t>(set, maskPlane, row + y, col + x);
      // The step is rounded to nearest: d = 1000, v = 3000 and m = 8192 add 500 and give 1500.
      if (m != 0 && v > d) d = uint16_t(d + ((m * (v - d) + 16384) >> 15));
    }
}

void RaiseAboveThreshold8(int32_t maskPlane, int32_t threshold, int32_t row, int32_t col, int32_t rows, int32_t width,
                          uint8_t* destination, int32_t destinationStride, int32_t value,
                          const PlaneSetRecord* planeSet) {
  if (rows < 1) return;
  const Set set = ReadSet(planeSet);
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t& d = InPlane(destination, destinationStride, y, x);
      // Acts as a maximum of d and the value wherever the mask reaches the threshold, inclusive.
      // Threshold and value are both cut to their low byte before comparing.
      if (InSet<uint8_t>(set, maskPlane, row + y, col + x) >= uint8_t(threshold) && d < uint8_t(value))
        d = uint8_t(value);
    }
}

void FadePlanes8(int32_t sourcePlane, int32_t destinationPlane, int32_t planeCount, int32_t row, int32_t col,
                 int32_t rows, int32_t width, int32_t opacity, const PlaneSetRecord* planeSet) {
  // Opacity 255 and above is a no-op just like 0: this routine does not copy the source at full
  // strength.
  if (opacity <= 0 || opacity >= 255 || planeCount < 1 || rows < 1 || width <= 0) return;
  const Set set = ReadSet(planeSet);
  // one window sequence over all planes
  Window noise(col, row, &InSet<uint8_t>(set, destinationPlane, row, col), uint32_t(width));
  // The window is seeded once, from the first destination plane, and is not reset between planes.
  // With 10 rows, row 0 of the second plane uses the eleventh window, so the planes must be
  // visited in this order.
  for (int32_t p = 0; p < planeCount; ++p)
    for (int32_t y = 0; y < rows; ++y, noise.NextRow()) {
      const uint8_t* window = noise.Bytes();
      for (int32_t x = 0; x < width; ++x) {
        uint8_t& d = InSet<uint8_t>(set, destinationPlane + p, row + y, col + x);
        const uint32_t s = InSet<uint8_t>(set, sourcePlane + p, row + y, col + x);
        d = uint8_t(Toward(d, s, DitherScale255(Distance(s, d) * uint32_t(opacity), window[x])));
      }
    }
}

void FadePlanes16(int32_t sourcePlane, int32_t destinationPlane, int32_t planeCount, int32_t row, int32_t col,
                  int32_t rows, int32_t width, int32_t opacity, const PlaneSetRecord* planeSet) {
  // Opacity stays on the 0 to 255 scale although the samples are 16-bit, with the same no-op at
  // both ends as FadePlanes8.
  if (opacity <= 0 || opacity >= 255 || planeCount < 1 || rows < 1) return;
  const Set set = ReadSet(planeSet);
  for (int32_t p = 0; p < planeCount; ++p)
    for (int32_t y = 0; y < rows; ++y)
      for (int32_t x = 0; x < width; ++x) {
        uint16_t& d = InSet<uint16_t>(set, destinationPlane + p, row + y, col + x);
        const uint32_t s = InSet<uint16_t>(set, sourcePlane + p, row + y, col + x);
        // Adding 127 before dividing by 255 rounds to nearest. With s = 3000, d = 1000 and opacity
        // 51, r is 102127 / 255 = 400 and d becomes 1400.
        const uint32_t r = (Distance(s, d) * uint32_t(opacity) + 127) / 255;
        d = uint16_t(s >= d ? d + r : d - r);
      }
}

// --- coverage accumulation -----------------------------------------------------------------

void AccumulateCoverage8(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col, int32_t rows,
                         int32_t width, uint8_t* coverage, int32_t coverageStride, const PlaneSetRecord* planeSet) {
  if (rows < 1 || width <= 0) return;
  const Set set = ReadSet(planeSet);
  // Seeded from the coverage address; the share plane's address has no influence on the noise.
  Window noise(col, row, coverage, uint32_t(width));
  for (int32_t y = 0; y < rows; ++y, noise.NextRow()) {
    const uint8_t* window = noise.Bytes();
    for (int32_t x = 0; x < width; ++x) {
      uint8_t& d = InPlane(coverage, coverageStride, y, x);
      uint8_t& share = InSet<uint8_t>(set, sharePlane, row + y, col + x);
      const uint32_t m = InSet<uint8_t>(set, maskPlane, row + y, col + x);
      if (m == 0) {
        // An empty mask adds nothing, so coverage stays as it is, but the share is still written
        // to clear what the plane held before.
        share = 0;
        continue;
      }
      // Multiplies the two uncovered parts and inverts the product, so coverage can only grow. The
      // scaled product is at most 255 - m, hence covered is at least m and never 0 at the division
      // below.
      const uint32_t covered = 255 - DitherScale255((255 - m) * (255 - d), window[x]);
      d = uint8_t(covered);
      // The share is the mask's part of the new coverage, rounded, with 255 as the whole. For m =
      // 128, d = 128 and noise below 192, covered is 192 and the share 170; on coverage that was 0
      // the share is 255.
      share = uint8_t(covered <= m ? 255 : (m * 255 + covered / 2) / covered);
    }
  }
}

void AccumulateCoverage16(int32_t maskPlane, int32_t sharePlane, int32_t row, int32_t col, int32_t rows,
                          int32_t width, uint16_t* coverage, int32_t coverageStride, const PlaneSetRecord* planeSet) {
  if (rows < 1) return;
  const Set set = ReadSet(planeSet);
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint16_t& d = InPlane(coverage, coverageStride, y, x);
      uint16_t& share = InSet<uint16_t>(set, sharePlane, row + y, col + x);
      const uint32_t m = InSet<uint16_t>(set, maskPlane, row + y, col + x);
      if (m == 0) {
        share = 0;
        continue;
      }
      // The union of both coverages, sum minus rounded product, with 32768 as full. For samples
      // within that range it is at least m, which keeps the division below away from zero.
      const uint32_t covered = uint16_t(d + m - ((d * m + 16384) >> 15));
      d = uint16_t(covered);
      // With m = 16384 and d = 16384, covered is 24576 and the share (536870912 + 12288) / 24576 =
      // 21845, two thirds of 32768. Adding covered / 2 is what rounds the quotient to nearest.
      share = uint16_t(covered <= m ? 32768 : ((m << 15) + covered / 2) / covered);
    }
}

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
