// The AVX2 forms of the filter passes: the 8-bit vertical pass 32 columns per
// step; the 8- and 16-bit horizontal passes for 2 and 4 taps from a plan of
// byte shuffles made once per call for every row where the windows lie close
// (else, for 16-bit samples, from 4- and 8-byte loads per window), for 8 taps
// from whole-window loads; the 16-bit pass for other counts up to 32 from
// windows of 4 or a multiple of 8 samples padded with zero weights (weights
// of all laid out once per call), its samples centred for the signed
// multiply-add; the float vertical pass 64 columns per step and the float
// horizontal pass for even tap counts up to 20 eight outputs per step, taps
// picked by lane from one load where eight windows lie close, every output by
// the same operations in the same order. Each gives exactly the results of
// the form it replaces and reads only bytes between the first and the last
// that form reads (whole-window loads read exactly it). Horizontal rows go in
// pairs sharing the loads of offsets and weights.
#include "simd/avx2.h"

#include <algorithm>
#include <utility>

#include "frame/registration.h"
#include "resample/filter_pass_kernels.h"

namespace fennick {
namespace {


// --- 16-bit horizontal ---------------------------------------------------------------

// Unsigned samples go through the signed multiply-add with their top bit
// flipped, that is as s - 32768: the pair sums are Σ w × (s - 32768), and the
// 32768 × Σ w they lack is part of each output's starting constant (below),
// all modulo 2^32 as the single outputs form the sums.
inline __m256i CenteredPairs16(__m256i samples, __m256i weights) {
  return MulAddEpi16(Xor(samples, Set1Epi16<__m256i>(int16_t(-32768))), weights);
}

// What an output's centred sum starts from: the rounding constant and 32768 × Σ w.
inline int32_t InitialSum16(const int16_t* w, int32_t taps) {
  uint32_t sum = 0;
  for (int32_t k = 0; k < taps; ++k) sum += uint32_t(int32_t(w[k]));
  return int32_t(uint32_t(kRounding) + (sum << 15));
}

// --- 16-bit horizontal, 4 taps ---------------------------------------------------

// Centred pair sums of four outputs: each window's four samples by one 8-byte load.
inline __m256i FourTapPairs16(const uint16_t* row, const int32_t* offsets, const int16_t* w) {
  const __m128i low = _mm_unpacklo_epi64(LoadLow(row + offsets[0]), LoadLow(row + offsets[1]));
  const __m128i high = _mm_unpacklo_epi64(LoadLow(row + offsets[2]), LoadLow(row + offsets[3]));
  return CenteredPairs16(_mm256_set_m128i(high, low), LoadUnaligned<__m256i>(w));
}

// Sixteen 16-bit outputs from the centred sums of outputs 0..7 and 8..15 in
// order and the constants they start from: (initial + sum) >> 14 clamped to
// 0..32768, below 0 by the unsigned narrowing, above 32768 by the minimum.
inline __m256i ClampedWords(__m256i low, __m256i high, const int32_t* initial) {
  const __m256i a = ShiftRightEpi32<14>(AddEpi32(low, LoadUnaligned<__m256i>(initial)));
  const __m256i b = ShiftRightEpi32<14>(AddEpi32(high, LoadUnaligned<__m256i>(initial + 8)));
  const __m256i words = _mm256_min_epu16(_mm256_packus_epi32(a, b), Set1Epi16<__m256i>(int16_t(-32768)));
  return _mm256_permute4x64_epi64(words, _MM_SHUFFLE(3, 1, 2, 0));
}

// The centred sums of eight 4-tap outputs from x, in order.
inline __m256i FourTapSums16(const uint16_t* row, const int32_t* offsets, const int16_t* w) {
  const __m256i pairs = _mm256_hadd_epi32(FourTapPairs16(row, offsets, w), FourTapPairs16(row, offsets + 4, w + 16));
  return _mm256_permute4x64_epi64(pairs, _MM_SHUFFLE(3, 1, 2, 0));
}

// The centred sums of eight 2-tap outputs from x: each window's two samples by one 4-byte load.
inline __m256i TwoTapSums16(const uint16_t* row, const int32_t* offsets, const int16_t* w) {
  return CenteredPairs16(LoadFourBytesAt(row, offsets), LoadUnaligned<__m256i>(w));
}

// The outputs of one step: 16 or 32 bytes of 8- or 16-bit samples, or eight floats.
inline void StoreStep(void* p, __m128i v) { StoreUnaligned(p, v); }
inline void StoreStep(void* p, __m256i v) { StoreUnaligned(p, v); }
inline void StoreStep(float* p, __m256 v) { _mm256_storeu_ps(p, v); }

// Outputs 0 .. outputs - 1 of every row, Step at a time by step(row, x),
// where row is the row's source already moved to its first tap and x the
// first output of the step. Rows go in pairs, both rows' steps made before
// either is stored, so that they share the loads of offsets and weights.
// Everything the steps call is inlined into the row loops.
template <int Step, class Sample, class StepRoutine>
[[gnu::flatten]] void RowsInPairs(const Sample* source, Sample* destination, int32_t rows, int32_t outputs, int32_t sourceStride,
                 int32_t destinationStride, StepRoutine step) {
  int32_t r = 0;
  for (; r + 2 <= rows; r += 2) {
    const Sample* first = RowAt(source, r, sourceStride);
    const Sample* second = RowAt(source, r + 1, sourceStride);
    Sample* out = RowAt(destination, r, destinationStride);
    Sample* next = RowAt(destination, r + 1, destinationStride);
    for (int32_t x = 0; x < outputs; x += Step) {
      const auto a = step(first, x), b = step(second, x);
      StoreStep(out + x, a);
      StoreStep(next + x, b);
    }
  }
  if (r < rows)
    for (int32_t x = 0; x < outputs; x += Step)
      StoreStep(RowAt(destination, r, destinationStride) + x, step(RowAt(source, r, sourceStride), x));
}

// Outputs of T taps in chunks whose weights are laid out once for all rows
// (T per output, in output order, kLaidOutWeights at a time), for 16-bit
// samples with the constant each output's centred sum starts from; every row
// in steps of Step outputs by step(row, offsets, laid weights, initial sums),
// which returns the step's outputs. Returns how many outputs of each row it
// made (a multiple of Step).
constexpr int32_t kLaidOutWeights = 8192;
template <int T, int Step, class Sample, class StepRoutine>
int32_t LaidOutRows(const Sample* source, Sample* destination, int32_t rows, int32_t width, const int32_t* offsets,
                    const uint8_t* phases, int32_t sourceStride, int32_t destinationStride, const int16_t* weights,
                    StepRoutine step) {
  constexpr int32_t kChunk = kLaidOutWeights / T;
  const int32_t origin = TapOrigin(T);
  const int32_t vectorWidth = width / Step * Step;
  alignas(32) int16_t laid[kLaidOutWeights];
  alignas(32) int32_t initial[std::same_as<Sample, uint16_t> ? kChunk : 1];
  for (int32_t x0 = 0; x0 < vectorWidth; x0 += kChunk) {
    const int32_t outputs = std::min(kChunk, vectorWidth - x0);
    for (int32_t x = 0; x < outputs; ++x) {
      const int16_t* w = PhaseWeights(weights, phases[x0 + x], T);
      std::memcpy(laid + T * x, w, T * sizeof(int16_t));
      if constexpr (std::same_as<Sample, uint16_t>) initial[x] = InitialSum16(w, T);
    }
    RowsInPairs<Step>(source + origin, destination + x0, rows, outputs, sourceStride, destinationStride,
                      [&](const Sample* row, int32_t x) {
                        return step(row, offsets + x0 + x, laid + T * x,
                                    std::same_as<Sample, uint16_t> ? initial + x : initial);
                      });
  }
  return vectorWidth;
}

// --- 8-bit horizontal, 8 taps ---------------------------------------------------

// Pair sums of two outputs: each window's eight bytes by one load, the first
// output's in the low half, the second's in the high half.
inline __m256i TwoWindows(const uint8_t* row, const int32_t* offsets, const int16_t* w) {
  const __m128i bytes = _mm_unpacklo_epi64(LoadLow(row + offsets[0]), LoadLow(row + offsets[1]));
  return MulAddEpi16(_mm256_cvtepu8_epi16(bytes), LoadUnaligned<__m256i>(w));
}
// The same for 16-bit samples (centred): each window's eight samples by one 16-byte load.
inline __m256i TwoWindows(const uint16_t* row, const int32_t* offsets, const int16_t* w) {
  const __m256i samples = _mm256_set_m128i(LoadUnaligned(row + offsets[1]), LoadUnaligned(row + offsets[0]));
  return CenteredPairs16(samples, LoadUnaligned<__m256i>(w));
}

// The sums (without the starting constant, modulo 2^32) of eight outputs of
// windows of 8 × Blocks samples, in order: the pair sums of each block of
// eight (its weights 64 entries after the last's) added before the lanes.
template <int Blocks = 1, class Sample>
inline __m256i EightTapSums(const Sample* row, const int32_t* offsets, const int16_t* w) {
  __m256i pairs[4];
  for (int i = 0; i < 4; ++i) {
    pairs[i] = TwoWindows(row, offsets + 2 * i, w + 16 * i);
    for (int b = 1; b < Blocks; ++b)
      pairs[i] = AddEpi32(pairs[i], TwoWindows(row + 8 * b, offsets + 2 * i, w + 64 * b + 16 * i));
  }
  const __m256i a = pairs[0], b = pairs[1], c = pairs[2], d = pairs[3];
  const __m256i ab = AddEpi32(_mm256_unpacklo_epi32(a, b), _mm256_unpackhi_epi32(a, b));
  const __m256i cd = AddEpi32(_mm256_unpacklo_epi32(c, d), _mm256_unpackhi_epi32(c, d));
  const __m256i sums = AddEpi32(_mm256_unpacklo_epi64(ab, cd), _mm256_unpackhi_epi64(ab, cd));  // outputs 0 2 4 6 | 1 3 5 7
  return _mm256_permutevar8x32_epi32(sums, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Sixteen 16-bit outputs of T taps from x by Sums (eight outputs at a time)
// from weights laid out T per output.
template <auto Sums, int T>
inline __m256i SixteenWords(const uint16_t* row, const int32_t* offsets, const int16_t* w, const int32_t* initial) {
  return ClampedWords(Sums(row, offsets, w), Sums(row, offsets + 8, w + 8 * T), initial);
}

// A step routine as a type, so that the row loops inline it.
template <auto Routine>
struct Inlined {
  template <class... Arguments>
  auto operator()(Arguments... arguments) const {
    return Routine(arguments...);
  }
};

// Eight outputs of T = 2 or 4 taps from byte shuffles of 16-byte halves of
// loads, each half holding P outputs whose windows lie in the 16 source bytes
// from its base, picked into the 16-bit lanes of their weights (two bytes
// per lane for 16-bit samples, one and a zero for 8-bit ones). With P = 4
// one load serves all eight outputs and vector v of the plan picks their taps
// 2v and 2v + 1, so the multiply-adds add up to the sums in output order;
// with P = 2 load l serves outputs 4l .. 4l + 3: for 4 taps vector v picks
// all taps of those of load v and the pair sums are added horizontally, for
// 2 taps shuffle l picks them into lanes the other leaves zero and one
// multiply-add takes both. Outputs whose windows do not fit (or whose 16
// bytes would pass the last sample any window reads) take the steps of one
// load per window.
template <int T, int P>
struct ShufflePlan {
  static constexpr int kLoads = 4 / P;
  static constexpr int kShuffles = T * P == 4 ? 2 : T / 2;
  __m256i shuffle[kShuffles];
  __m256i weights[T / 2];
  int32_t base[2 * kLoads];  // half h of load l: base[2l + h]
  bool fits;
};

// Outputs planned at a time: the plan stays in the first- or second-level cache.
constexpr int32_t kShuffleChunk = 2048;

// Whether the P windows of T taps from o lie in the 16 bytes from the lowest
// of them without those passing `readEnd`, one past the last sample any
// window of the call reads.
template <int T, int P, class Sample>
bool HalfFits(const int32_t* o, int64_t readEnd) {
  constexpr int32_t kHalfSamples = 16 / sizeof(Sample);
  const auto [base, top] = std::minmax_element(o, o + P);
  return int64_t(*top) + T - *base <= kHalfSamples && int64_t(*base) + kHalfSamples <= readEnd;
}

// The plan of the eight outputs from x, of Taps taps in windows of T (the
// others weighted zero and picked as zero).
template <int T, int P, class Sample, int Taps = T>
ShufflePlan<T, P> PlanEightOutputs(const int32_t* offsets, const uint8_t* phases, const int16_t* weights, int32_t x,
                                   int64_t readEnd) {
  constexpr int kShuffles = ShufflePlan<T, P>::kShuffles;
  alignas(32) uint8_t shuffle[kShuffles][32];
  alignas(32) int16_t laid[T / 2][16] = {};
  std::memset(shuffle, 0x80, sizeof shuffle);  // lanes a shuffle leaves to another: zero
  ShufflePlan<T, P> plan;
  plan.fits = true;
  for (int part = 0; part < 8 / P; ++part) {  // half part % 2 of load part / 2
    const int32_t* o = offsets + x + P * part;
    const int32_t base = *std::min_element(o, o + P);
    plan.base[part] = base;
    plan.fits = plan.fits && HalfFits<Taps, P, Sample>(o, readEnd);
    for (int j = 0; j < P; ++j) {
      const int16_t* w = PhaseWeights(weights, phases[x + P * part + j], Taps);
      for (int k = 0; k < Taps; ++k) {
        const int v = P == 4 ? k / 2 : part / 2;  // the shuffle
        const int lane = 8 * (part % 2) + (P == 4 ? 2 * j + k % 2 : T == 4 ? T * j + k : 4 * (part / 2) + 2 * j + k);
        const int32_t byte = (o[j] - base + k) * int32_t(sizeof(Sample));
        shuffle[v][2 * lane] = uint8_t(byte);
        shuffle[v][2 * lane + 1] = sizeof(Sample) == 1 ? 0x80 : uint8_t(byte + 1);
        laid[T * P == 4 ? 0 : v][lane] = w[k];
      }
    }
  }
  for (int v = 0; v < kShuffles; ++v) plan.shuffle[v] = Load<__m256i>(shuffle[v]);
  for (int v = 0; v < T / 2; ++v) plan.weights[v] = Load<__m256i>(laid[v]);
  return plan;
}

// The sums of the eight outputs, in order: for 8-bit samples without the
// rounding constant, for 16-bit ones centred.
template <int T, int P, class Sample>
inline __m256i EightSums(const ShufflePlan<T, P>& plan, const Sample* row, const int32_t* offsets,
                         const uint8_t* phases, const int16_t* weights) {
  constexpr bool kWords = sizeof(Sample) == 2;
  const auto load = [&](int l) {
    const __m256i bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(row + plan.base[2 * l + 1]),
                                              reinterpret_cast<const __m128i*>(row + plan.base[2 * l]));
    return kWords ? Xor(bytes, Set1Epi16<__m256i>(int16_t(-32768))) : bytes;  // centred, as CenteredPairs16
  };
  const auto pairs = [&](const __m256i& bytes, int v) {
    return MulAddEpi16(_mm256_shuffle_epi8(bytes, plan.shuffle[v]), plan.weights[v]);
  };
  if (!plan.fits) [[unlikely]] {
    if constexpr (!kWords) {
      return _mm256_set_m128i(FourSums<T>(row, offsets + 4, phases + 4, weights),
                              FourSums<T>(row, offsets, phases, weights));
    } else if constexpr (P == 2 && T == 4) {  // weights in output order
      return FourTapSums16(row, offsets, reinterpret_cast<const int16_t*>(plan.weights));
    } else if constexpr (P == 2) {  // weights of outputs 0 1 4 5 | 2 3 6 7
      const __m256i inOrder = _mm256_permute4x64_epi64(plan.weights[0], _MM_SHUFFLE(3, 1, 2, 0));
      return CenteredPairs16(LoadFourBytesAt(row, offsets), inOrder);
    } else {
      __m256i sums = CenteredPairs16(LoadFourBytesAt(row, offsets), plan.weights[0]);
      if constexpr (T == 4) sums = AddEpi32(sums, CenteredPairs16(LoadFourBytesAt(row + 2, offsets), plan.weights[1]));
      return sums;
    }
  }
  if constexpr (P == 4) {
    const __m256i bytes = load(0);
    __m256i sums = pairs(bytes, 0);
    if constexpr (T == 4) sums = AddEpi32(sums, pairs(bytes, 1));
    return sums;
  } else if constexpr (T == 2) {  // per half: outputs 0 1 4 5 | 2 3 6 7, then into order
    const __m256i lanes = Or(_mm256_shuffle_epi8(load(0), plan.shuffle[0]), _mm256_shuffle_epi8(load(1), plan.shuffle[1]));
    return _mm256_permute4x64_epi64(MulAddEpi16(lanes, plan.weights[0]), _MM_SHUFFLE(3, 1, 2, 0));
  } else {  // the same
    return _mm256_permute4x64_epi64(_mm256_hadd_epi32(pairs(load(0), 0), pairs(load(1), 1)), _MM_SHUFFLE(3, 1, 2, 0));
  }
}

// Sixteen outputs from two vectors of eight sums: (sum + 8192) >> 14 clamped to bytes.
inline __m128i PackSixteen(__m256i a, __m256i b) {
  const __m256i rounding = Set1Epi32<__m256i>(kRounding);
  const __m256i words =
      SaturatingNarrowEpi32(ShiftRightEpi32<14>(AddEpi32(a, rounding)), ShiftRightEpi32<14>(AddEpi32(b, rounding)));
  const __m256i bytes = NarrowEpu16(words, words);  // per half: a's four, b's four, twice
  return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5)));
}

// The pass for Taps taps in windows of T = 2 or 4 with P outputs per half:
// outputs in chunks, each chunk planned once for all rows (for 16-bit samples
// with the constants the centred sums start from), 16 outputs per step;
// returns how many outputs of each row it made. Maps fewer than half of whose
// first chunk's halves fit (windows far apart, as when reducing) are left to
// the caller at once (nothing made). Windows longer than their taps have no
// window loads to fall back on: such a pass stops before the first outputs
// that do not fit.
template <int T, int P, class Sample, int Taps = T>
int32_t ShuffledRows(const Sample* source, Sample* destination, int32_t rows, int32_t width, const int32_t* offsets,
                     const uint8_t* phases, int32_t sourceStride, int32_t destinationStride, const int16_t* weights) {
  constexpr bool kWords = sizeof(Sample) == 2;
  const int32_t origin = TapOrigin(Taps);
  const int64_t readEnd = int64_t(*std::max_element(offsets, offsets + width)) + Taps;
  const int32_t vectorWidth = width / 16 * 16;
  static_assert(sizeof(ShufflePlan<T, P>) * (kShuffleChunk / 8) <= 48 * 1024);
  ShufflePlan<T, P> plan[kShuffleChunk / 8];
  alignas(32) int32_t initial[kWords ? kShuffleChunk : 1];
  for (int32_t x0 = 0; x0 < vectorWidth; x0 += kShuffleChunk) {
    const int32_t outputs = std::min(kShuffleChunk, vectorWidth - x0);
    if (x0 == 0) {
      int32_t fitting = 0;
      for (int32_t x = 0; x < outputs; x += P) fitting += HalfFits<Taps, P, Sample>(offsets + x, readEnd) ? 1 : 0;
      if (2 * fitting < outputs / P) return 0;
    }
    int32_t planned = outputs;  // up to the first 16 outputs that do not fit, for padded windows
    for (int32_t g = 0; g < outputs / 8; ++g) {
      plan[g] = PlanEightOutputs<T, P, Sample, Taps>(offsets, phases, weights, x0 + 8 * g, readEnd);
      if (Taps < T && !plan[g].fits) planned = std::min(planned, g / 2 * 16);
    }
    if constexpr (kWords)
      for (int32_t x = 0; x < planned; ++x)
        initial[x] = InitialSum16(PhaseWeights(weights, phases[x0 + x], Taps), Taps);
    for (int32_t r = 0; r < rows; ++r) {
      const Sample* row = RowAt(source, r, sourceStride) + origin;
      Sample* out = RowAt(destination, r, destinationStride) + x0;
      const ShufflePlan<T, P>* group = plan;
      for (int32_t x = 0; x < planned; x += 16, group += 2) {
        const int32_t* o = offsets + x0 + x;
        const uint8_t* p = phases + x0 + x;
        const __m256i first = EightSums(group[0], row, o, p, weights);
        const __m256i second = EightSums(group[1], row, o + 8, p + 8, weights);
        if constexpr (kWords)
          StoreStep(out + x, ClampedWords(first, second, initial + x));
        else
          StoreStep(out + x, PackSixteen(first, second));
      }
    }
    if (planned < outputs) return x0 + planned;
  }
  return vectorWidth;
}

// --- 16-bit horizontal, other tap counts -------------------------------------------

// Window lengths of the padded form: 4 samples for 1 and 3 taps, else the tap
// count rounded up to a multiple of 8 (up to 32).
constexpr int32_t PaddedWindow(int32_t taps) { return taps <= 4 ? 4 : (taps + 7) / 8 * 8; }

// Where tap t (0 .. R - 1) of output x of a chunk goes in the chunk's laid
// weights: for R = 4, four per output in output order (as FourTapSums16
// reads them); otherwise per eight outputs, per eight taps, eight per output
// (as EightTapSums reads them).
template <int R>
constexpr int32_t PaddedIndex(int32_t x, int32_t t) {
  if constexpr (R == 4) {
    return x * 4 + t;
  } else {
    return (x / 8) * 8 * R + (t / 8) * 64 + (x % 8) * 8 + t % 8;
  }
}

// Outputs of 1 to 32 taps 16 per step from windows of R samples: each
// output's window starts at its first tap, or ends at the last sample any
// window of the call reads where that comes first, and its weights are laid
// out once per call in their places in the window, zero elsewhere (zero
// weights add nothing to the sums, modulo 2^32 as the single outputs form
// them). So every load lies between the first and the last sample the call
// reads; calls whose windows span fewer than R samples in all are left to the
// SSE form. Returns how many outputs of each row it made (a multiple of 16).
template <int R>
int32_t PaddedWindowRows(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t width,
                         const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                         int32_t destinationStride, int32_t taps, const int16_t* weights) {
  constexpr int32_t kChunk = kLaidOutWeights / R / 16 * 16;
  const auto [lowest, highest] = std::minmax_element(offsets, offsets + width);
  const int64_t lastStart = int64_t(*highest) + taps - R;
  if (lastStart < *lowest) return 0;
  const int32_t origin = TapOrigin(taps);
  const int32_t vectorWidth = width / 16 * 16;
  alignas(32) int16_t laid[kLaidOutWeights];
  alignas(32) int32_t initial[kChunk];
  int32_t starts[kChunk];
  for (int32_t x0 = 0; x0 < vectorWidth; x0 += kChunk) {
    const int32_t outputs = std::min(kChunk, vectorWidth - x0);
    std::memset(laid, 0, sizeof(int16_t) * size_t(outputs) * R);
    for (int32_t x = 0; x < outputs; ++x) {
      const int32_t offset = offsets[x0 + x];
      starts[x] = int32_t(std::min<int64_t>(offset, lastStart));
      const int16_t* w = PhaseWeights(weights, phases[x0 + x], taps);
      for (int32_t k = 0; k < taps; ++k) laid[PaddedIndex<R>(x, offset - starts[x] + k)] = w[k];
      initial[x] = InitialSum16(w, taps);
    }
    const auto eightSums = [&](const uint16_t* row, int32_t x) {
      if constexpr (R == 4) {
        return FourTapSums16(row, starts + x, laid + 4 * x);
      } else {
        return EightTapSums<R / 8>(row, starts + x, laid + R * x);
      }
    };
    RowsInPairs<16>(source + origin, destination + x0, rows, outputs, sourceStride, destinationStride,
                    [&](const uint16_t* row, int32_t x) {
                      return ClampedWords(eightSums(row, x), eightSums(row, x + 8), initial + x);
                    });
  }
  return vectorWidth;
}

// --- float horizontal, 4 taps -----------------------------------------------------

// Outputs whose weights are laid out at a time, as floats, per tap for eight outputs.
constexpr int32_t kFloatChunk = 2048;

// The dot products of eight outputs from their four tap vectors and the
// weights laid out per tap, each as the SSE4.1 dot product makes it:
// (p0 + p1) + (p2 + p3).
inline __m256 DotsOfFour(const __m256 (&tap)[4], const float* w) {
  __m256 product[4];
  for (int k = 0; k < 4; ++k) product[k] = MulPs(tap[k], _mm256_loadu_ps(w + 8 * k));
  return AddPs(AddPs(product[0], product[1]), AddPs(product[2], product[3]));
}
// The same of two taps, as the dot product of two lanes makes it: (p0 + p1) + (+0 + +0).
inline __m256 DotsOfTwo(__m256 first, __m256 second, const float* w) {
  return AddPs(AddPs(MulPs(first, _mm256_loadu_ps(w)), MulPs(second, _mm256_loadu_ps(w + 8))), Set1Ps<__m256>(0.0f));
}

// The dot products of four taps from k of eight outputs, the windows
// transposed into tap vectors.
inline __m256 FourTapDots(const float* row, const int32_t* offsets, const float* w) {
  const auto windows = [&](int i) { return _mm256_loadu2_m128(row + offsets[i + 4], row + offsets[i]); };
  const __m256 a = windows(0), b = windows(1), c = windows(2), d = windows(3);
  const __m256 ab = _mm256_unpacklo_ps(a, b), cd = _mm256_unpacklo_ps(c, d);
  const __m256 abHigh = _mm256_unpackhi_ps(a, b), cdHigh = _mm256_unpackhi_ps(c, d);
  const __m256 tap[4] = {_mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(1, 0, 1, 0)), _mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 2, 3, 2)),
                         _mm256_shuffle_ps(abHigh, cdHigh, _MM_SHUFFLE(1, 0, 1, 0)),
                         _mm256_shuffle_ps(abHigh, cdHigh, _MM_SHUFFLE(3, 2, 3, 2))};
  return DotsOfFour(tap, w);
}

// The dot products of two taps of eight outputs, each tap's lanes loaded one by
// one: an eight-lane gather is slower on these processors (about 20 cycles
// against 8), and QEMU 7.2's Haswell model gathered wrong lanes here.
inline __m256 TwoTapDots(const float* row, const int32_t* offsets, const float* w) {
  const auto tap = [&](int t) {
    return _mm256_setr_ps(row[offsets[0] + t], row[offsets[1] + t], row[offsets[2] + t], row[offsets[3] + t],
                          row[offsets[4] + t], row[offsets[5] + t], row[offsets[6] + t], row[offsets[7] + t]);
  };
  return DotsOfTwo(tap(0), tap(1), w);
}

// The dot products of four (or two) taps from k of eight outputs whose
// windows all lie in the eight samples from `from`: tap t of every output
// picked from one load at from + k by the lane indices of tap 0 plus t.
inline __m256 PickedTap(const float* from, __m256i index, int t) {
  return _mm256_permutevar8x32_ps(_mm256_loadu_ps(from), AddEpi32(index, Set1Epi32<__m256i>(t)));
}
inline __m256 PickedFourTapDots(const float* from, __m256i index, const float* w) {
  const __m256 tap[4] = {PickedTap(from, index, 0), PickedTap(from, index, 1), PickedTap(from, index, 2),
                         PickedTap(from, index, 3)};
  return DotsOfFour(tap, w);
}
inline __m256 PickedTwoTapDots(const float* from, __m256i index, const float* w) {
  return DotsOfTwo(PickedTap(from, index, 0), PickedTap(from, index, 1), w);
}

// Eight outputs of T (even) taps, each as the SSE4.1 form makes it: +0 plus
// the dot products of four taps in order, then of the last two, times the
// weight unit; dots(taps, k, w) makes those of the four or two taps from k.
template <int T, class Dots>
inline __m256 EightFloatOutputs(const float* w, Dots dots) {
  __m256 sum = Set1Ps<__m256>(0.0f);
  int k = 0;
  for (; k + 4 <= T; k += 4) sum = AddPs(sum, dots(std::integral_constant<int, 4>(), k, w + 8 * k));
  if constexpr (T % 4 == 2) sum = AddPs(sum, dots(std::integral_constant<int, 2>(), k, w + 8 * k));
  return MulPs(sum, Set1Ps<__m256>(kWeightUnit));
}

// The float pass for T taps, eight outputs per step with the weights laid out
// as floats once per chunk (per eight outputs: tap 0 of each, then tap 1, ...).
// Eight outputs whose windows (of up to four taps from each k) lie in the
// eight samples from their lowest, and whose loads from there pass no sample
// the call reads, pick the taps by lane indices laid out with the weights;
// others load and transpose every window. The last width mod 8 outputs of
// every row by the SSE4.1 form.
template <int T>
void EightFloatOutputRows(const float* source, float* destination, int32_t rows, int32_t width, const int32_t* offsets,
                          const uint8_t* phases, int32_t sourceStride, int32_t destinationStride,
                          const int16_t* weights) {
  constexpr int32_t kChunk = kFloatChunk * 4 / T / 8 * 8;
  constexpr int32_t kLastLoad = T % 4 == 2 ? T - 2 : T - 4;  // where the last tap group's load starts
  const int32_t origin = TapOrigin(T);
  const int32_t vectorWidth = width / 8 * 8;
  const int64_t readEnd = int64_t(*std::max_element(offsets, offsets + width)) + T;
  alignas(32) float laid[kChunk * T];
  __m256i index[kChunk / 8];
  int32_t base[kChunk / 8];
  bool close[kChunk / 8];
  for (int32_t x0 = 0; x0 < vectorWidth; x0 += kChunk) {
    const int32_t outputs = std::min(kChunk, vectorWidth - x0);
    for (int32_t x = 0; x < outputs; ++x)
      for (int k = 0; k < T; ++k) laid[(x & ~7) * T + 8 * k + (x & 7)] = float(PhaseWeights(weights, phases[x0 + x], T)[k]);
    bool anyClose = false;
    for (int32_t g = 0; g < outputs / 8; ++g) {
      const int32_t* o = offsets + x0 + 8 * g;
      const auto [lowest, highest] = std::minmax_element(o, o + 8);
      base[g] = *lowest;
      index[g] = SubEpi32(LoadUnaligned<__m256i>(o), Set1Epi32<__m256i>(*lowest));
      close[g] = int64_t(*highest) + std::min(T, 4) - *lowest <= 8 && int64_t(*lowest) + kLastLoad + 8 <= readEnd;
      anyClose = anyClose || close[g];
    }
    const auto perWindow = [&](const float* row, int32_t x) {
      return EightFloatOutputs<T>(laid + T * x, [&](auto taps, int k, const float* w) {
        return taps == 4 ? FourTapDots(row + k, offsets + x0 + x, w) : TwoTapDots(row + k, offsets + x0 + x, w);
      });
    };
    if (!anyClose) {  // windows far apart, as when reducing
      RowsInPairs<8>(source + origin, destination + x0, rows, outputs, sourceStride, destinationStride, perWindow);
      continue;
    }
    RowsInPairs<8>(source + origin, destination + x0, rows, outputs, sourceStride, destinationStride,
                   [&](const float* row, int32_t x) {
                     const int32_t g = x / 8;
                     if (!close[g]) return perWindow(row, x);
                     return EightFloatOutputs<T>(laid + T * x, [&](auto taps, int k, const float* w) {
                       return taps == 4 ? PickedFourTapDots(row + base[g] + k, index[g], w)
                                        : PickedTwoTapDots(row + base[g] + k, index[g], w);
                     });
                   });
  }
  _mm256_zeroupper();
  if (vectorWidth < width)
    sse41::FilterHorizontalFloat(source, destination + vectorWidth, rows, width - vectorWidth, offsets + vectorWidth,
                                 phases + vectorWidth, sourceStride, destinationStride, T, weights);
}

using FloatRowsRoutine = void (*)(const float*, float*, int32_t, int32_t, const int32_t*, const uint8_t*, int32_t,
                                  int32_t, const int16_t*);

// The eight-output form for the even tap counts 2 .. 20 the SSE4.1 form has
// row loops for (nullptr for the others).
template <int... I>
FloatRowsRoutine EightFloatOutputRowsFor(int32_t taps, std::integer_sequence<int, I...>) {
  FloatRowsRoutine routine = nullptr;
  ((routine = taps == 2 * I + 2 ? EightFloatOutputRows<2 * I + 2> : routine), ...);
  return routine;
}

// --- float vertical -----------------------------------------------------------------

// Columns of a float output row in blocks of eight vectors (64 columns) whose
// taps go in order with one weight converted and broadcast per tap for the
// block, eight sums in flight; the rest by eight, then four columns per step,
// then singly. Every column gets the sum of the one-vector form, tap by tap.
constexpr int32_t kWideColumns = 64;
void VerticalRowFloatWide(const float* first, int64_t stride, float* out, int32_t width, int32_t taps,
                          const int16_t* w) {
  constexpr int kVectors = kWideColumns / 8;
  const __m256 unit = Set1Ps<__m256>(kWeightUnit);
  int32_t x = 0;
  for (; x + kWideColumns <= width; x += kWideColumns) {
    __m256 sum[kVectors];
    for (__m256& s : sum) s = Set1Ps<__m256>(0.0f);
    const float* tapRow = first + x;
    for (int32_t k = 0; k < taps; ++k, tapRow += stride) {
      const __m256 weight = Set1Ps<__m256>(float(w[k]));
      for (int v = 0; v < kVectors; ++v) sum[v] = AddPs(sum[v], MulPs(weight, LoadUnalignedPs<__m256>(tapRow + 8 * v)));
    }
    for (int v = 0; v < kVectors; ++v) StoreUnalignedPs(out + x + 8 * v, MulPs(sum[v], unit));
  }
  VerticalRowFloat<4, __m256>(first + x, stride, out + x, width - x, taps, w);
}

}  // namespace

namespace avx2 {

void FilterHorizontal16(const uint16_t* source, uint16_t* destination, int32_t rows, int32_t width,
                        const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                        int32_t destinationStride, int16_t taps, const int16_t* weights) {
  if (taps < 1 || taps > 32) {
    sse::FilterHorizontal16(source, destination, rows, width, offsets, phases, sourceStride, destinationStride, taps,
                            weights);
    return;
  }
  if (rows <= 0 || width <= 0) return;
  const auto rowsOf = [&](auto step, auto tapCount) {
    return LaidOutRows<decltype(tapCount)::value, 16>(source, destination, rows, width, offsets, phases, sourceStride,
                                                     destinationStride, weights, step);
  };
  const auto padded = [&](auto windowLength, int32_t from) {  // outputs from `from`
    if (from == width) return from;
    return from + PaddedWindowRows<decltype(windowLength)::value>(source, destination + from, rows, width - from,
                                                                  offsets + from, phases + from, sourceStride,
                                                                  destinationStride, taps, weights);
  };
  const auto shuffledThreeTaps = [&] {  // in windows of 4
    const auto shuffled = [&](auto routine) {
      return routine(source, destination, rows, width, offsets, phases, sourceStride, destinationStride, weights);
    };
    const int32_t four = shuffled(ShuffledRows<4, 4, uint16_t, 3>);
    return four > 0 ? four : shuffled(ShuffledRows<4, 2, uint16_t, 3>);
  };
  const int32_t window = PaddedWindow(taps);
  const auto shuffledOr = [&](auto tapCount, auto step) {
    constexpr int T = decltype(tapCount)::value;
    int32_t shuffled = ShuffledRows<T, 4>(source, destination, rows, width, offsets, phases, sourceStride,
                                          destinationStride, weights);
    if (shuffled == 0)
      shuffled = ShuffledRows<T, 2>(source, destination, rows, width, offsets, phases, sourceStride, destinationStride,
                                    weights);
    return shuffled > 0 ? shuffled : rowsOf(step, tapCount);
  };
  const int32_t done = taps == 2     ? shuffledOr(std::integral_constant<int, 2>(), Inlined<SixteenWords<TwoTapSums16, 2>>())
                       : taps == 4   ? shuffledOr(std::integral_constant<int, 4>(), Inlined<SixteenWords<FourTapSums16, 4>>())
                       : taps == 8   ? rowsOf(Inlined<SixteenWords<EightTapSums<1, uint16_t>, 8>>(), std::integral_constant<int, 8>())
                       : taps == 3   ? padded(std::integral_constant<int, 4>(), shuffledThreeTaps())
                       : window == 4 ? padded(std::integral_constant<int, 4>(), 0)
                       : window == 8 ? padded(std::integral_constant<int, 8>(), 0)
                       : window == 16 ? padded(std::integral_constant<int, 16>(), 0)
                       : window == 24 ? padded(std::integral_constant<int, 24>(), 0)
                                      : padded(std::integral_constant<int, 32>(), 0);
  if (done < width)  // the last width mod 16 outputs of every row
    sse::FilterHorizontal16(source, destination + done, rows, width - done, offsets + done, phases + done,
                            sourceStride, destinationStride, taps, weights);
  _mm256_zeroupper();
}

void FilterHorizontal8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                       const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                       int32_t destinationStride, int16_t taps, const int16_t* weights) {
  if (taps != 2 && taps != 4 && taps != 8) {
    sse2::FilterHorizontal8(source, destination, rows, width, offsets, phases, sourceStride, destinationStride, taps,
                            weights);
    return;
  }
  if (rows <= 0 || width <= 0) return;
  if (taps == 8) {
    const int32_t done = LaidOutRows<8, 16>(source, destination, rows, width, offsets, phases, sourceStride,
                                            destinationStride, weights,
                                            [](const uint8_t* row, const int32_t* o, const int16_t* w, const int32_t*) {
                                              return PackSixteen(EightTapSums(row, o, w), EightTapSums(row, o + 8, w + 64));
                                            });
    for (int32_t r = 0; r < rows && done < width; ++r)  // the last width mod 16 outputs of every row
      HorizontalRow8<8>(RowAt(source, r, sourceStride) + TapOrigin(8), RowAt(destination, r, destinationStride) + done,
                        width - done, offsets + done, phases + done, weights);
  } else {
    const auto shuffled = [&](auto routine) {
      return routine(source, destination, rows, width, offsets, phases, sourceStride, destinationStride, weights);
    };
    int32_t done = shuffled(taps == 2 ? ShuffledRows<2, 4, uint8_t> : ShuffledRows<4, 4, uint8_t>);
    if (taps == 4 && done == 0) done = shuffled(ShuffledRows<4, 2, uint8_t>);
    for (int32_t r = 0; r < rows && done < width; ++r)  // the last width mod 16 outputs of every row
      (taps == 2 ? HorizontalRow8<2> : HorizontalRow8<4>)(RowAt(source, r, sourceStride) + TapOrigin(taps),
                                                          RowAt(destination, r, destinationStride) + done,
                                                          width - done, offsets + done, phases + done, weights);
  }
  _mm256_zeroupper();
}

void FilterVertical8(const uint8_t* source, uint8_t* destination, int32_t rows, int32_t width,
                     const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                     int32_t destinationStride, int16_t taps, const int16_t* weights) {
  FilterVertical8With(DedicatedVerticalRow8<__m256i>(taps), source, destination, rows, width, rowIndices, phases,
                      sourceStride, destinationStride, taps, weights);
  _mm256_zeroupper();
}

void FilterVerticalFloat(const float* source, float* destination, int32_t rows, int32_t width,
                         const uint32_t* rowIndices, const uint8_t* phases, int32_t sourceStride,
                         int32_t destinationStride, int16_t taps, const int16_t* weights) {
  if (rows <= 0 || width <= 0) return;
  const int64_t stride = sourceStride >> 2;
  const int32_t origin = TapOrigin(taps);
  for (int32_t r = 0; r < rows; ++r)
    VerticalRowFloatWide(RowAt(source, int64_t(rowIndices[r]) + origin, sourceStride), stride,
                         RowAt(destination, r, destinationStride), width, taps, PhaseWeights(weights, phases[r], taps));
  _mm256_zeroupper();
}

void FilterHorizontalFloat(const float* source, float* destination, int32_t rows, int32_t width,
                           const int32_t* offsets, const uint8_t* phases, int32_t sourceStride,
                           int32_t destinationStride, int16_t taps, const int16_t* weights) {
  const FloatRowsRoutine rowsOf = EightFloatOutputRowsFor(taps, std::make_integer_sequence<int, 10>());
  if (rowsOf == nullptr) {
    sse41::FilterHorizontalFloat(source, destination, rows, width, offsets, phases, sourceStride, destinationStride,
                                 taps, weights);
    return;
  }
  if (rows <= 0 || width <= 0) return;
  rowsOf(source, destination, rows, width, offsets, phases, sourceStride, destinationStride, weights);
}

namespace {
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, FilterHorizontal8>(kFilterHorizontal8),
    Row<Gate::FastAVX2, FilterVertical8>(kFilterVertical8),
    Row<Gate::FastAVX2, FilterHorizontal16>(kFilterHorizontal16),
    Row<Gate::FastAVX2, FilterVerticalFloat>(kFilterVerticalFloat),
    Row<Gate::FastAVX2, FilterHorizontalFloat>(kFilterHorizontalFloat),
};
}  // namespace

constinit const RoutineTable kResamplingRows{kRowList};

}  // namespace avx2

}  // namespace fennick
