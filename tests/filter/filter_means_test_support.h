// Pieces shared by the tests of the box means, local deviation, column
// convolution and shaped-kernel mean: routines that read a source block with
// a margin around the outputs, run against their oracles over the sweep,
// between guard pages and on several threads at once.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frame/host_suites.h"
#include "support/guarded_buffer.h"
#include "support/started_host.h"
#include "support/sweep.h"

namespace fennick::test {

inline constexpr uint32_t kFiltCode = FourCharCode("filt");
inline constexpr uint32_t kMemoCode = FourCharCode("memo");
inline constexpr uint32_t kCoreCode = FourCharCode("core");

inline uint64_t Address(const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }

// Source rows and columns read beyond the outputs' own.
struct Margin {
  int32_t top, left, bottom, right;
};
inline Margin Around(int32_t r) { return {r, r, r, r}; }

// One routine (or oracle) on a source whose first pointer is the sample under
// (or, for vertical windows, above) the first output; strides in bytes.
template <class T>
using PlaneCall = std::function<void(const T* source, int32_t sourceStride, T* destination,
                                     int32_t destinationStride, int32_t rows, int32_t columns)>;

template <class T>
struct WindowedRoutine {
  std::string name;
  Margin margin;
  PlaneCall<T> routine, oracle;
  T lo = 0, hi = T(~T(0));  // source samples drawn from lo..hi
};

template <class T>
const T* Offset(const uint8_t* block, int32_t stride, const Margin& m) {
  return reinterpret_cast<const T*>(block + int64_t(m.top) * stride) + m.left;
}

// Maps random samples into lo..hi (cheaper than drawing each afresh).
template <class T>
void LimitSamples(TestPlane& plane, T lo, T hi) {
  const uint64_t range = uint64_t(hi) - lo + 1;
  if (range > T(~T(0))) return;
  for (int32_t r = 0; r < plane.Rows(); ++r)
    for (int32_t c = 0; c < plane.Columns(); ++c) plane.At<T>(r, c) = T(lo + plane.At<T>(r, c) % range);
}

// Routine and oracle on the same random source (with its margin) into random
// destinations; every destination byte (canaries included) and the source
// must agree. Cases wider than maxColumns are left out (costly oracles).
template <class T>
void SweepAgainstOracle(SweepOptions options, const WindowedRoutine<T>& k, int32_t maxColumns = INT32_MAX) {
  options.elementSize = sizeof(T);
  const Margin& m = k.margin;
  for (const SweepCase& c : SweepCases(options)) {
    if (c.columns > maxColumns) continue;
    std::mt19937 random(c.seed);
    TestPlane source(sizeof(T), c.rows + m.top + m.bottom, c.columns + m.left + m.right, c.gapBytes, c.Alignment(0),
                     c.negativeStride);
    source.FillRandom(random);
    LimitSamples(source, k.lo, k.hi);
    const TestPlane original = source;
    TestPlane actual(c, 1);
    actual.FillRandom(random);
    TestPlane expected = actual;
    const T* first = Offset<T>(source.First(), source.Stride(), m);
    k.routine(first, source.Stride(), reinterpret_cast<T*>(actual.First()), actual.Stride(), c.rows, c.columns);
    k.oracle(first, source.Stride(), reinterpret_cast<T*>(expected.First()), expected.Stride(), c.rows, c.columns);
    const std::string what = k.name + " destination";
    if (!SamePlanes(actual, expected, c, what.c_str()) || !SamePlanes(source, original, c, "source")) return;
  }
}

// Random samples in lo..hi for `count` elements.
template <class T>
void FillRandomSamples(T* first, size_t count, std::mt19937& random, T lo, T hi) {
  std::uniform_int_distribution<int64_t> pick{int64_t(lo), int64_t(hi)};
  for (size_t i = 0; i < count; ++i) first[i] = T(pick(random));
}

// The source block (outputs plus margin) with tight rows, flush against the
// front and then the back guard page, and the destination rows flush against
// a guard page at either end: any access beyond the margin or the outputs faults.
template <class T>
void RunBetweenGuardPages(const WindowedRoutine<T>& k, int32_t rows, int32_t columns) {
  const Margin& m = k.margin;
  const int32_t blockColumns = columns + m.left + m.right, blockRows = rows + m.top + m.bottom;
  const size_t sourceBytes = size_t(blockColumns) * blockRows * sizeof(T);
  const size_t destinationBytes = size_t(columns) * rows * sizeof(T);
  const int32_t sourceStride = int32_t(blockColumns * sizeof(T)), destinationStride = int32_t(columns * sizeof(T));
  std::mt19937 random(uint32_t(rows * 7919 + columns));
  std::vector<T> samples(sourceBytes / sizeof(T)), expected(destinationBytes / sizeof(T));
  FillRandomSamples(samples.data(), samples.size(), random, k.lo, k.hi);
  k.oracle(Offset<T>(reinterpret_cast<const uint8_t*>(samples.data()), sourceStride, m), sourceStride,
           expected.data(), destinationStride, rows, columns);
  GuardedBuffer sourceBuffer(sourceBytes), destinationBuffer(destinationBytes);
  for (bool flushEnd : {false, true}) {
    uint8_t* block = flushEnd ? sourceBuffer.FlushEnd(sourceBytes) : sourceBuffer.Begin();
    uint8_t* out = flushEnd ? destinationBuffer.Begin() : destinationBuffer.FlushEnd(destinationBytes);
    std::memcpy(block, samples.data(), sourceBytes);
    std::memset(out, 0xA5, destinationBytes);
    k.routine(Offset<T>(block, sourceStride, m), sourceStride, reinterpret_cast<T*>(out), destinationStride, rows,
              columns);
    EXPECT_EQ(std::memcmp(out, expected.data(), destinationBytes), 0)
        << k.name << " " << rows << " x " << columns << (flushEnd ? ", source at the back" : ", source at the front");
  }
}

// Four threads filtering their own planes at once give what one thread gives.
template <class T>
void RunOnFourThreads(const WindowedRoutine<T>& k, int32_t rows, int32_t columns) {
  const Margin& m = k.margin;
  const int32_t blockColumns = columns + m.left + m.right, blockRows = rows + m.top + m.bottom;
  const int32_t sourceStride = int32_t(blockColumns * sizeof(T)), destinationStride = int32_t(columns * sizeof(T));
  constexpr int kThreads = 4;
  std::vector<std::vector<T>> sources(kThreads), alone(kThreads), together(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    std::mt19937 random(uint32_t(t + 1));
    sources[t].resize(size_t(blockColumns) * blockRows);
    FillRandomSamples(sources[t].data(), sources[t].size(), random, k.lo, k.hi);
    alone[t].assign(size_t(columns) * rows, 0);
    together[t].assign(size_t(columns) * rows, 0);
  }
  auto run = [&](int t, std::vector<T>& out) {
    k.routine(Offset<T>(reinterpret_cast<const uint8_t*>(sources[t].data()), sourceStride, m), sourceStride,
              out.data(), destinationStride, rows, columns);
  };
  for (int t = 0; t < kThreads; ++t) run(t, alone[t]);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int repeat = 0; repeat < 4; ++repeat) run(t, together[t]);
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(together[t] == alone[t]) << k.name << " thread " << t;
}

// What a test routine put into a live slot received: one list of arguments per call.
using CallList = std::vector<std::vector<uint64_t>>;
inline CallList gRecordedCalls;

// Stands in for the live byte fill: records (address, count, value) and fills.
inline void RecordByteFill(void* destination, int32_t count, uint8_t value) {
  gRecordedCalls.push_back({Address(destination), uint64_t(int64_t(count)), value});
  if (count > 0) std::memset(destination, value, size_t(count));
}

}  // namespace fennick::test
