// Local deviation in vectors: every output from its nine samples, as many
// outputs per step as the vector holds bytes (32 in 256-bit vectors, 16 in
// 128-bit ones for rows of 16 to 31 outputs). Samples widen to 16-bit lanes
// within each 16-byte block (so the two narrowings at the end put the outputs
// back in order); S in 16 bits, Q and 9Q - S^2 in 32, divided by 21 with the
// exact reciprocal, then the root and its truncation in single precision as
// one output at a time takes them. Rows narrower than 16 outputs, one at a time.
// The vocabulary first: the shared body is written in it.
#include "simd/avx2.h"

#include "filter/filter_routines.h"
#include "filter/local_deviation.h"
#include "filter/window_division.h"
#include "frame/registration.h"

// The vector types lose their may_alias attribute as template arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace fennick {
namespace {

// floor(sqrt(floor((9Q - S^2) / 21))) of the 32-bit lanes of S and of the
// pair sums of squares `pairs` (five vectors), as 32-bit integers.
template <class V>
V DeviationLanes(V sums, const V (&pairs)[5], const WindowDivision::Lanes<V>& by21) {
  const V squares = AddEpi32(AddEpi32(AddEpi32(pairs[0], pairs[1]), AddEpi32(pairs[2], pairs[3])), pairs[4]);
  const V nine = AddEpi32(ShiftLeftEpi32<3>(squares), squares);
  const V variance = WindowDivision::Reciprocal(SubEpi32(nine, MulAddEpi16(sums, sums)), by21);
  return TruncateToInteger(SqrtPs(ToFloat(variance)));
}

// The outputs of one vector of centre samples at `here + x`.
template <class V>
V DeviationVector(const uint8_t* above, const uint8_t* here, const uint8_t* below, int32_t x,
                  const WindowDivision::Lanes<V>& by21) {
  V low[9], high[9];  // the nine samples of every output in 16-bit lanes
  const uint8_t* rows[3] = {above, here, below};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const V bytes = LoadUnaligned<V>(rows[i] + x + j - 1);
      low[3 * i + j] = WidenLowEpu8(bytes), high[3 * i + j] = WidenHighEpu8(bytes);
    }
  auto half = [&](const V (&p)[9]) {
    V sum = p[0];
    for (int k = 1; k < 9; ++k) sum = AddEpi16(sum, p[k]);
    // Q in pairs of squares: (p0, p1), (p2, p3), (p4, p5), (p6, p7), (p8, 0)
    V first[5], second[5];
    for (int k = 0; k < 4; ++k) {
      first[k] = MulAddEpi16(InterleaveLowEpi16(p[2 * k], p[2 * k + 1]), InterleaveLowEpi16(p[2 * k], p[2 * k + 1]));
      second[k] = MulAddEpi16(InterleaveHighEpi16(p[2 * k], p[2 * k + 1]), InterleaveHighEpi16(p[2 * k], p[2 * k + 1]));
    }
    first[4] = MulAddEpi16(InterleaveLowEpi16(p[8], Zero<V>()), InterleaveLowEpi16(p[8], Zero<V>()));
    second[4] = MulAddEpi16(InterleaveHighEpi16(p[8], Zero<V>()), InterleaveHighEpi16(p[8], Zero<V>()));
    // S as (S, 0) pairs, whose multiply-add with themselves is S^2
    return SaturatingNarrowEpi32(DeviationLanes(InterleaveLowEpi16(sum, Zero<V>()), first, by21),
                                 DeviationLanes(InterleaveHighEpi16(sum, Zero<V>()), second, by21));
  };
  return SaturatingNarrowEpi16(half(low), half(high));
}

// Outputs 0 .. columns - 1 of one row, vectors of V while they fit, the last
// one moved back to end at the last output.
template <class V>
void DeviationRow(const uint8_t* above, const uint8_t* here, const uint8_t* below, uint8_t* out, int32_t columns) {
  constexpr int32_t kStep = int32_t(sizeof(V));
  const WindowDivision::Lanes<V> by21 = WindowDivision(21).ReciprocalLanes<V>();
  int32_t x = 0;
  for (; x + kStep <= columns; x += kStep) StoreUnaligned(out + x, DeviationVector<V>(above, here, below, x, by21));
  if (x < columns)
    StoreUnaligned(out + columns - kStep, DeviationVector<V>(above, here, below, columns - kStep, by21));
}

}  // namespace

namespace avx2 {

void LocalDeviation8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t columns,
                     int32_t sourceStride, int32_t destinationStride) {
  DeviationRows(source, destination, rows, columns, sourceStride, destinationStride,
                [columns](const uint8_t* above, const uint8_t* here, const uint8_t* below, uint8_t* out) {
                  if (columns >= 32)
                    DeviationRow<__m256i>(above, here, below, out, columns);
                  else if (columns >= 16)
                    DeviationRow<__m128i>(above, here, below, out, columns);
                  else
                    DeviationRun(above, here, below, out, 0, columns);
                });
  _mm256_zeroupper();
}

// Stored after the SSE4.1 rows of the filter subsystem.
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, LocalDeviation8>(kLocalDeviation8),
};
constinit const RoutineTable kLocalDeviationRows{kRowList};

}  // namespace avx2
}  // namespace fennick

#pragma GCC diagnostic pop
