/*
 * Plain sample-by-sample versions of plane arithmetic on 8- and 16-bit samples: scaling, products,
 * mixing through a mask or opacity, minimum and maximum, erasing and conditional fills. Public
 * functions supply a formula for one sample, and ForEachSample walks the rows and columns, often
 * by way of CombinePlanes, MixPlanes or MixValue, which fetch the samples and store the result.
 * Full scale is 255 for 8-bit samples and 32768 for 16-bit ones. Strides count bytes for both
 * widths. Nothing is kept between calls, so the functions can be called in any order.
 */
#include "reference/blend_reference.h"

#include <type_traits>

#include "reference/frame_reference.h"

namespace fennick::FENNICK_REFERENCE_NAMESPACE {
namespace {

// Full scale of a 16-bit sample, a power of two so that a product is brought back with a shift by
// 15. Samples must stay in 0..32768: the differences kFull - x below are mostly unsigned and would
// wrap for a larger x.
constexpr int32_t kFull = 32768;

// Sample c of row r of a plane with a byte stride.
template <class T>
T& At(T* first, int32_t stride, int32_t r, int32_t c) {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  // The row offset is applied to a byte pointer, and only then is the column counted in samples:
  // for uint16_t with stride 10, row 2, column 3 lies at byte 20 + 6 = 26. The 64-bit product
  // keeps a large row times stride from overflowing, and a negative stride walks upward in memory.
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(first) + int64_t(r) * stride)[c];
}

// Calls f row by row, left to right. A zero or negative count gives no calls, so the planes are
// then not touched.
template <class F>
void ForEachSample(int32_t rows, int32_t columns, F f) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) f(r, c);
}

// m * delta / 255 rounded to nearest, symmetric about zero
int32_t SignedMul8(int32_t m, int32_t delta) {
  // The sign is taken off first because the factors are passed as unsigned; a negative delta cast
  // directly would become a huge number.
  const int32_t magnitude = Mul8(uint32_t(m), uint32_t(delta < 0 ? -delta : delta));
  return delta < 0 ? -magnitude : magnitude;
}

// Moves d toward target by the fraction m / 255, in either direction. With d = 200, target = 100,
// m = 128 the step is 12800 / 255, rounded to 50, giving 150. Target is not clamped here, and the
// cast keeps only the low byte.
uint8_t Blend8(int32_t d, int32_t target, int32_t m) { return uint8_t(d + SignedMul8(m, target - d)); }
// Moves d toward target only when that lowers it. The comparison also guarantees that the
// difference given to Mul8 is positive.
uint8_t Darken8(int32_t d, int32_t target, int32_t m) {
  return d > target ? uint8_t(d - Mul8(m, d - target)) : uint8_t(d);
}
// Mirror of Darken8: d changes only when target is above it, so a negative target leaves it alone.
uint8_t Lighten8(int32_t d, int32_t target, int32_t m) {
  return target > d ? uint8_t(d + Mul8(m, target - d)) : uint8_t(d);
}
// Mixes d with its product by s, rounding twice: for d = 200, s = 128, m = 128 the product is 100,
// the step is 128 * 100 / 255, rounded to 50, and the result 150. The product cannot exceed d for
// s up to 255, so the inner difference is not negative.
uint8_t MultiplyMix8(int32_t d, int32_t s, int32_t m) { return uint8_t(d - Mul8(m, d - Mul8(s, d))); }

// The destination updated from (d, s, m) planes.
template <class T, class F>
void MixPlanes(const T* source, T* destination, const T* mask, int32_t rows, int32_t columns, int32_t sourceStride,
               int32_t destinationStride, int32_t maskStride, F mix) {
  ForEachSample(rows, columns, [&](int32_t r, int32_t c) {
    T& d = At(destination, destinationStride, r, c);
    // The formula receives the old destination sample first, then source, then mask; formulas
    // passed in must keep this order, since swapping d and s would still compile.
    d = mix(d, At(source, sourceStride, r, c), At(mask, maskStride, r, c));
  });
}

// The destination from (a, b) planes.
template <class T, class F>
void CombinePlanes(const T* a, const T* b, T* destination, int32_t rows, int32_t columns, int32_t aStride,
                   int32_t bStride, int32_t destinationStride, F combine) {
  ForEachSample(rows, columns, [&](int32_t r, int32_t c) {
    // Both inputs are read at a position before it is written, so the destination may be the very
    // plane passed as a or b. The in-place functions rely on this.
    At(destination, destinationStride, r, c) = combine(At(a, aStride, r, c), At(b, bStride, r, c));
  });
}

// The destination updated from a value and a mask plane.
template <class F>
void MixValue(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
              int32_t destinationStride, int32_t maskStride, F mix) {
  ForEachSample(rows, columns, [&](int32_t r, int32_t c) {
    uint8_t& d = At(destination, destinationStride, r, c);
    // The value is widened with its sign and not cut to a byte, so the formula decides what
    // happens outside 0..255.
    d = mix(d, int32_t(value), At(mask, maskStride, r, c));
  });
}

}  // namespace

void ScalePlane8(uint8_t* plane, uint32_t rows, uint32_t columns, int32_t stride, int16_t factor) {
  ForEachSample(int32_t(rows), int32_t(columns), [&](int32_t r, int32_t c) {
    uint8_t& x = At(plane, stride, r, c);
    // The factor must not be negative, as the cast to unsigned would turn it into a huge
    // multiplier.
    x = Mul8(uint32_t(factor), x);
  });
}

void ScalePlane16(uint16_t* plane, uint32_t rows, int32_t columns, int32_t stride, uint16_t factor) {
  ForEachSample(int32_t(rows), columns, [&](int32_t r, int32_t c) {
    uint16_t& x = At(plane, stride, r, c);
    x = Mul16(x, factor);
  });
}

void MultiplyInPlace8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                      int32_t destinationStride) {
  // The destination is passed both as second input and as output, with its stride given twice.
  CombinePlanes(source, destination, destination, rows, columns, sourceStride, destinationStride, destinationStride,
                [](uint32_t s, uint32_t d) { return Mul8(s, d); });
}

void MultiplyInPlace16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride) {
  CombinePlanes(source, destination, destination, rows, columns, sourceStride, destinationStride, destinationStride,
                [](uint32_t s, uint32_t d) { return Mul16(s, d); });
}

void MultiplyPlanes8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows, int32_t columns,
                     int32_t aStride, int32_t destinationStride, int32_t bStride) {
  CombinePlanes(a, b, destination, rows, columns, aStride, bStride, destinationStride,
                [](uint32_t x, uint32_t y) { return Mul8(x, y); });
}

void MultiplyPlanes16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                      int32_t aStride, int32_t destinationStride, int32_t bStride) {
  CombinePlanes(a, b, destination, rows, columns, aStride, bStride, destinationStride,
                [](uint32_t x, uint32_t y) { return Mul16(x, y); });
}

void ComplementMultiply8(const uint8_t* a, uint8_t* destination, const uint8_t* b, int32_t rows, int32_t columns,
                         int32_t aStride, int32_t destinationStride, int32_t bStride) {
  // Only x is complemented, so swapping a and b changes the result. With x = 55, y = 128: 200 *
  // 128 / 255 rounds to 100, giving 155. Where y is 0 the result is 255 whatever x is.
  CombinePlanes(a, b, destination, rows, columns, aStride, bStride, destinationStride,
                [](uint32_t x, uint32_t y) { return uint8_t(255 - Mul8(255 - x, y)); });
}

void ComplementMultiply16(const uint16_t* a, uint16_t* destination, const uint16_t* b, int32_t rows, int32_t columns,
                          int32_t aStride, int32_t destinationStride, int32_t bStride) {
  CombinePlanes(a, b, destination, rows, columns, aStride, bStride, destinationStride,
                [](uint32_t x, uint32_t y) { return uint16_t(kFull - Mul16(kFull - x, y)); });
}

void MultiplyWithInversions8(const uint8_t* a, const uint8_t* b, uint8_t* destination, int32_t rows, int32_t columns,
                             int32_t aStride, int32_t bStride, int32_t destinationStride, uint8_t invertA,
                             uint8_t invertB, uint8_t invertResult) {
  // Any nonzero flag inverts, not just 1.
  const auto invert = [](uint32_t x, uint8_t flag) { return flag != 0 ? 255 - x : x; };
  CombinePlanes(a, b, destination, rows, columns, aStride, bStride, destinationStride, [&](uint32_t x, uint32_t y) {
    // Inputs are inverted before the product and the result after it. All three flags set give a
    // screen: x = y = 100 becomes 155 * 155 / 255, rounded to 94, then 161. Only invertA and
    // invertResult set give the formula of ComplementMultiply8.
    return uint8_t(invert(Mul8(invert(x, invertA), invert(y, invertB)), invertResult));
  });
}

void MultiplyWithInversions16(const uint16_t* a, const uint16_t* b, uint16_t* destination, int32_t rows,
                              int32_t columns, int32_t aStride, int32_t bStride, int32_t destinationStride,
                              uint8_t invertA, uint8_t invertB, uint8_t invertResult) {
  const auto invert = [](uint32_t x, uint8_t flag) { return flag != 0 ? kFull - x : x; };
  CombinePlanes(a, b, destination, rows, columns, aStride, bStride, destinationStride, [&](uint32_t x, uint32_t y) {
    // Same order of inversions as the 8-bit version, with the complement taken from 32768.
    return uint16_t(invert(Mul16(invert(x, invertA), invert(y, invertB)), invertResult));
  });
}

void BlendThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                       int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  MixPlanes(source, destination, mask, rows, columns, sourceStride, destinationStride, maskStride, Blend8);
}

void BlendThroughMask16(const uint16_t* source, uint16_t* destination, const uint16_t* mask, int32_t rows,
                        int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  // One rounding for the whole weighted sum, unlike Blend8, which rounds the step. The weights add
  // up to 32768, so the sum stays near 2^30 and fits 32 bits. Halves go up: d = 0, s = 1, m =
  // 16384 gives 32768 >> 15 = 1.
  MixPlanes(source, destination, mask, rows, columns, sourceStride, destinationStride, maskStride,
            [](uint32_t d, uint32_t s, uint32_t m) { return uint16_t(((kFull - m) * d + m * s + 16384) >> 15); });
}

void BlendValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                            int32_t destinationStride, int32_t maskStride) {
  MixValue(value, destination, mask, rows, columns, destinationStride, maskStride, Blend8);
}

void MultiplyThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                          int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  MixPlanes(source, destination, mask, rows, columns, sourceStride, destinationStride, maskStride, MultiplyMix8);
}

void MultiplyThroughMask16(const uint16_t* source, uint16_t* destination, const uint16_t* mask, int32_t rows,
                           int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  MixPlanes(source, destination, mask, rows, columns, sourceStride, destinationStride, maskStride,
            [](uint32_t d, uint32_t s, uint32_t m) {
              // The product is rounded to a sample before mixing. Folding it into the sum below
              // would drop this rounding and could change the last bit.
              const uint32_t p = Mul16(s, d);
              return uint16_t(((kFull - m) * d + 16384 + p * m) >> 15);
            });
}

void MultiplyWithOpacity8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                          int32_t sourceStride, int32_t destinationStride, uint8_t opacity) {
  // The opacity acts as a mask that is the same everywhere. CombinePlanes hands over source then
  // destination, so the lambda swaps them for MultiplyMix8.
  CombinePlanes(source, destination, destination, rows, columns, sourceStride, destinationStride, destinationStride,
                [&](int32_t s, int32_t d) { return MultiplyMix8(d, s, opacity); });
}

void DarkenThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  MixPlanes(source, destination, mask, rows, columns, sourceStride, destinationStride, maskStride, Darken8);
}

void DarkenValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                             int32_t destinationStride, int32_t maskStride) {
  // A value of 255 or more is never below a sample, so it leaves the plane unchanged.
  MixValue(value, destination, mask, rows, columns, destinationStride, maskStride, Darken8);
}

void LightenThroughMask8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows,
                         int32_t columns, int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  MixPlanes(source, destination, mask, rows, columns, sourceStride, destinationStride, maskStride, Lighten8);
}

void LightenValueThroughMask8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                              int32_t destinationStride, int32_t maskStride) {
  MixValue(value, destination, mask, rows, columns, destinationStride, maskStride, Lighten8);
}

void MaxPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                int32_t destinationStride) {
  ForEachSample(rows, columns, [&](int32_t r, int32_t c) {
    const uint8_t s = At(source, sourceStride, r, c);
    uint8_t& d = At(destination, destinationStride, r, c);
    if (s > d) d = s;
  });
}

void MinPlanes8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                int32_t destinationStride) {
  ForEachSample(rows, columns, [&](int32_t r, int32_t c) {
    const uint8_t s = At(source, sourceStride, r, c);
    uint8_t& d = At(destination, destinationStride, r, c);
    if (s < d) d = s;
  });
}

void SoftMinimum8(const uint8_t* a, const uint8_t* b, uint8_t* destination, int32_t rows, int32_t columns,
                  int32_t aStride, int32_t bStride, int32_t destinationStride) {
  CombinePlanes(a, b, destination, rows, columns, aStride, bStride, destinationStride, [](uint32_t x, uint32_t y) {
    const uint32_t lo = x < y ? x : y, hi = x < y ? y : x;
    // Lowers the minimum toward the product, the more so the further apart the inputs are. For 100
    // and 200 the product is 78, the correction 100 * 22 / 255 rounds to 9, and the result is 91.
    // Equal inputs, or one input at 255, give the plain minimum, and the order of the inputs does
    // not matter.
    return uint8_t(lo - Mul8(hi - lo, lo - Mul8(x, y)));
  });
}

void SoftMinimum16(const uint16_t* a, const uint16_t* b, uint16_t* destination, int32_t rows, int32_t columns,
                   int32_t aStride, int32_t bStride, int32_t destinationStride) {
  CombinePlanes(a, b, destination, rows, columns, aStride, bStride, destinationStride, [](uint32_t x, uint32_t y) {
    const uint32_t lo = x < y ? x : y, hi = x < y ? y : x;
    // The correction is rounded by adding half of 32768 before the shift; with samples in range
    // its product stays below 2^30.
    return uint16_t(lo - (((hi - lo) * (lo - Mul16(x, y)) + 16384) >> 15));
  });
}

// Updates both planes: b is reduced by the coverage in a, and a is left at either 0 or 255. Where
// a is 0, neither sample changes.
void EraseThroughMask8(uint8_t* a, uint8_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride) {
  ForEachSample(rows, columns, [&](int32_t r, int32_t c) {
    uint8_t& x = At(a, aStride, r, c);
    uint8_t& y = At(b, bStride, r, c);
    // Full coverage clears b and keeps a at 255, even if b was already 0. This must be tested
    // before the next branch, which would reset a.
    if (x == 255) {
      y = 0;
    } else if (x != 0 && y == 0) {
      x = 0;
    } else if (x != 0) {
      // The new y needs the old x, so it is computed before x is overwritten. x then records
      // whether y vanished: x = 128, y = 200 leaves y = 100 and x = 0, while x = 254, y = 100
      // rounds y to 0 and sets x to 255.
      y = Mul8(255 - x, y);
      x = y == 0 ? 255 : 0;
    }
  });
}

void EraseThroughMask16(uint16_t* a, uint16_t* b, int32_t rows, int32_t columns, int32_t aStride, int32_t bStride) {
  ForEachSample(rows, columns, [&](int32_t r, int32_t c) {
    uint16_t& x = At(a, aStride, r, c);
    uint16_t& y = At(b, bStride, r, c);
    if (x == kFull) {
      y = 0;
    } else if (x != 0 && y == 0) {
      x = 0;
    } else if (x != 0) {
      // Rounding decides the flag here too: with x = 32767, y = 16383 becomes 0 and x turns to
      // 32768, whereas y = 16384 becomes 1 and x turns to 0.
      y = uint16_t(((kFull - x) * uint32_t(y) + 16384) >> 15);
      x = y == 0 ? kFull : 0;
    }
  });
}

void CopyWhereMaskHigh8(const uint8_t* source, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                        int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  // A hard threshold without mixing: mask 127 keeps the destination, 128 takes the source sample
  // whole.
  MixPlanes(source, destination, mask, rows, columns, sourceStride, destinationStride, maskStride,
            [](uint8_t d, uint8_t s, uint8_t m) { return m >= 128 ? s : d; });
}

void FillWhereMaskHigh8(int16_t value, uint8_t* destination, const uint8_t* mask, int32_t rows, int32_t columns,
                        int32_t destinationStride, int32_t maskStride) {
  // Only the low byte of the value is stored, so -1 writes 255 and 256 writes 0.
  MixValue(value, destination, mask, rows, columns, destinationStride, maskStride,
           [](uint8_t d, int32_t v, uint8_t m) { return m >= 128 ? uint8_t(v & 0xFF) : d; });
}

void FillWhereMaskZero8(const uint8_t* mask, uint8_t* destination, int32_t rows, int32_t columns, int32_t maskStride,
                        int32_t destinationStride, uint8_t value) {
  ForEachSample(rows, columns, [&](int32_t r, int32_t c) {
    // Only an exact zero in the mask triggers the write; a mask of 1 already protects the sample.
    if (At(mask, maskStride, r, c) == 0) At(destination, destinationStride, r, c) = value;
  });
}

void FillWhereMaskZero16(const uint16_t* mask, uint16_t* destination, int32_t rows, int32_t columns, int32_t maskStride,
                         int32_t destinationStride, uint16_t value) {
  ForEachSample(rows, columns, [&](int32_t r, int32_t c) {
    // Same exact-zero test on 16-bit samples; the value is stored as given, without limiting it to
    // 32768.
    if (At(mask, maskStride, r, c) == 0) At(destination, destinationStride, r, c) = value;
  });
}

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
