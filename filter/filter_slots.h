// The 'filt' slots the filter routines serve, with the host records their
// arguments point to. Strides are in bytes; 16-bit strides are even.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/host_suites.h"

namespace fennick {

// --- box means and local deviation ------------------------------------------------
// Arguments: source, destination, rows, columns, source stride, destination
// stride, then the radius r or the height n.

// Mean of the (2r + 1) x (2r + 1) window centred on each source sample; the
// source carries a margin of r samples on every side. r >= 128 (8-bit) and
// r >= 180 (16-bit) are left to the host's own routine of the slot.
inline constexpr HostSlot<void(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t)> kBoxMean8{
    Suite::Filter, 31, "BoxMean8"};
inline constexpr HostSlot<void(const uint16_t*, uint16_t*, int32_t, int32_t, int32_t, int32_t, int32_t)> kBoxMean16{
    Suite::Filter, 75, "BoxMean16"};
// Mean of the n samples from each source sample downward.
inline constexpr HostSlot<void(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t)>
    kBoxMeanVertical8{Suite::Filter, 34, "BoxMeanVertical8"};
// out = floor(sqrt((9 * sum p^2 - (sum p)^2) / 21)) over the nine samples
// around each source sample; the source carries a one-sample margin.
inline constexpr HostSlot<void(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t)> kLocalDeviation8{
    Suite::Filter, 12, "LocalDeviation8"};

// --- column convolution -------------------------------------------------------------

// The host's kernel record: the radius at byte 80 and 2r + 1 weights at byte
// 84, one per 32-bit word, of which the low 16 bits count (units of 1/256).
struct ColumnKernelRecord {
  uint8_t unread[80];
  uint32_t radius;
  uint32_t weights[1];  // 2 * radius + 1 words
};

// out = (128 + sum_k weight[k] * source(row - r + k)) >> 8, accumulated in
// 16 bits (8-bit samples) or 32 bits (16-bit samples) with wrap-around.
inline constexpr HostSlot<void(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t,
                               const ColumnKernelRecord*)>
    kConvolveColumns8{Suite::Filter, 28, "ConvolveColumns8"};
inline constexpr HostSlot<void(const uint16_t*, uint16_t*, int32_t, int32_t, int32_t, int32_t,
                               const ColumnKernelRecord*)>
    kConvolveColumns16{Suite::Filter, 74, "ConvolveColumns16"};

// --- shaped-kernel mean ---------------------------------------------------------------

// The host's kernel description.
struct ShapedKernel {
  uint32_t rows;          // H
  int32_t columns;        // W
  uint32_t weightStride;  // bytes between weight rows
  uint32_t reserved12;
  const uint8_t* weights;  // H rows of W weights
  uint32_t divisor;        // T
  uint32_t reserved28;
  const uint32_t* spans;  // H pairs (first, end) of the columns that may weigh
  // Per kernel row: a count c, then c pairs (column offset, weight change)
  // that turn the sum at one output into the sum at the next.
  const int16_t* differences;
};
static_assert(offsetof(ShapedKernel, weights) == 16 && offsetof(ShapedKernel, divisor) == 24 &&
              offsetof(ShapedKernel, spans) == 32 && offsetof(ShapedKernel, differences) == 40);

// The parameter record passed by the host; only the kernel address is read.
struct ShapedMeanRecord {
  uint8_t unread[24];
  const ShapedKernel* kernel;
};
static_assert(offsetof(ShapedMeanRecord, kernel) == 24);

// out = (T / 2 + sum w * source) / T over each output's window, whose top-left
// sample lies H / 2 rows above and W / 2 columns left of it.
inline constexpr HostSlot<void(const uint16_t*, uint16_t*, int32_t, int32_t, int32_t, int32_t,
                               const ShapedMeanRecord*)>
    kShapedMean16{Suite::Filter, 108, "ShapedMean16"};

// --- descriptor distances and matching --------------------------------------------------

inline constexpr int32_t kDescriptorBytes = 128;

// One pair appended by MatchDescriptors128; bytes 20..23 are never written.
struct MatchRecord {
  int64_t first;   // index in the first set
  int64_t second;  // index in the second set
  float score;
  uint32_t unset;
};
static_assert(sizeof(MatchRecord) == 24 && offsetof(MatchRecord, score) == 16);

// The caller's growable array of records. Its storage belongs to the host and
// comes from the process's global operator new; it is replaced only through
// operator new / operator delete.
struct MatchList {
  MatchRecord* first;       // first record
  MatchRecord* used;        // one past the last record in use
  MatchRecord* storageEnd;  // one past the last record of storage
};

// Sum of |a[i] - b[i]| over 128 bytes; `b` 16-byte aligned.
inline constexpr HostSlot<uint16_t(const uint8_t*, const uint8_t*)> kBlockDistance128{Suite::Filter, 190,
                                                                                      "BlockDistance128"};
// Sum of (max(a - b, 0) & ~mask) | (max(b - a, 0) & mask) over 128 bytes;
// `a` and `mask` 16-byte aligned.
inline constexpr HostSlot<uint16_t(const uint8_t*, const uint8_t*, const uint8_t*)> kMaskedBlockDistance128{
    Suite::Filter, 191, "MaskedBlockDistance128"};
// Pairs descriptors that are clearly closest to each other in both directions,
// appends one record per pair and returns how many it appended. Arguments:
// first set, its count, second set (16-byte aligned), its count, flags
// (first count + second count words), the list, the ratio.
inline constexpr HostSlot<uint32_t(const uint8_t*, uint32_t, const uint8_t*, uint32_t, uint32_t*, MatchList*, float)>
    kMatchDescriptors128{Suite::Filter, 199, "MatchDescriptors128"};

// --- float row convolution and transposition ----------------------------------------------

// input, output count N, phase kernel (4 x W floats, 16-byte aligned), two
// values that belong to the host's routine, output. Each routine computes
// outputs 0 .. W * floor(N / W) - (W - 4) - 1 itself and hands the rest to the
// host's own routine of its slot; nothing at all when N < W.
using ConvolveRowFloat = void(const float*, uint32_t, const float*, uint32_t, uint32_t, float*);
inline constexpr HostSlot<ConvolveRowFloat> kConvolveRowFloat8{Suite::Filter, 193, "ConvolveRowFloat8"};
inline constexpr HostSlot<ConvolveRowFloat> kConvolveRowFloat12{Suite::Filter, 194, "ConvolveRowFloat12"};
inline constexpr HostSlot<ConvolveRowFloat> kConvolveRowFloat16{Suite::Filter, 195, "ConvolveRowFloat16"};
inline constexpr HostSlot<ConvolveRowFloat> kConvolveRowFloat20{Suite::Filter, 196, "ConvolveRowFloat20"};

// destination (r, k) <- source (k, r) for r < rows, k < columns: destination,
// its stride, source, its stride, rows, columns.
inline constexpr HostSlot<void(void*, int32_t, const void*, int32_t, int32_t, int32_t)> kTranspose32{
    Suite::Filter, 197, "Transpose32"};

// --- range-weighted mean --------------------------------------------------------------------

// The host's parameter record; only these fields are read.
struct RangeWeightParameters {
  uint8_t unread0[8];
  int32_t radius;  // R: the window is (2R + 1) x (2R + 1)
  uint8_t unread1[4];
  int32_t range;  // t: differences up to floor(2.5 t + 0.99999) count in the histogram method
  uint8_t unread2[4];
  const float* weights;  // address of Wt[0] of Wt[-255 .. 255]
};
static_assert(offsetof(RangeWeightParameters, radius) == 8 && offsetof(RangeWeightParameters, range) == 16 &&
              offsetof(RangeWeightParameters, weights) == 24);

// Every output is sum(v x Wt[c - v]) / sum(Wt[c - v]) over the window around
// its centre c, rounded and clamped to 0..255; `source` is the centre of the
// first output and R rows and columns of margin around the block are read.
inline constexpr HostSlot<void(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t,
                               const RangeWeightParameters*)>
    kRangeWeightedMean8{Suite::Filter, 157, "RangeWeightedMean8"};

// --- row reprojection -------------------------------------------------------------------------

// Output column x of row y samples source row y at
// u = cxSource + fSource * tan(atan(t / fOutput) - theta), t = (x - cxOutput) * sec((y - cy) / sy),
// interpolating linearly; columns mapped outside the source receive the
// background (8-bit: its low byte, 16-bit: its low word, float: the signed
// 32-bit value converted). Arguments: source, destination, rows, source width,
// output width, source stride, destination stride, (unread), background,
// (unread), theta, (unread), cxSource, (unread), fSource, cy, cxOutput, sy,
// fOutput; the unread arguments belong to the host.
template <class T>
using ReprojectionRoutine = void(const T*, T*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, float, float,
                           float, float, float, float, float, float, float, float);
inline constexpr HostSlot<ReprojectionRoutine<uint8_t>> kReprojectRows8{Suite::Filter, 202, "ReprojectRows8"};
inline constexpr HostSlot<ReprojectionRoutine<uint16_t>> kReprojectRows16{Suite::Filter, 203, "ReprojectRows16"};
inline constexpr HostSlot<ReprojectionRoutine<float>> kReprojectRowsFloat{Suite::Filter, 204, "ReprojectRowsFloat"};

}  // namespace fennick
