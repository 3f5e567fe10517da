// Memory routines, their SSE2 and AVX2 forms side by side, beside their
// scalar oracles (-O2 without vectorisation, -O3 and -O3 -mavx2) and the routines a user would call instead: glibc memset, memcpy and
// memcmp, OpenCV flip, transpose and rotate.
#include <emmintrin.h>

#include <cstring>
#include <opencv2/core.hpp>
#include <span>
#include <tuple>

#include "bench_support.h"
#include "tier_forms.h"
#include "frame/cpu_features.h"
#include "frame/host_suites.h"
#include "memory/memory_routines.h"
// This must stay ahead of the include below it, as both_oracles.h can only see macros that are
// already defined.
#define FENNICK_ORACLES "reference/memory_reference.h"
#include "both_oracles.h"

namespace fennick::bench {
namespace {

// Shared buffers: destinations, sources, uniform planes and their twins.
enum Buffer { kDestination, kSource, kUniform, kUniformTwin, kBoundsPlane };
// The wider fills use 0x4242 and 0x42424242, the same byte repeated. That lets memset produce
// identical memory and serve as a peer for each element size.
constexpr uint8_t kValue = 0x42;
constexpr int32_t kGap = 64;  // bytes between the rows of a rectangle

// A buffer whose bytes all hold kValue (prepared once per size).
uint8_t* Uniform(Buffer which, size_t bytes) {
  // One entry per Buffer value holds the largest size filled so far. The array is sized by the
  // last enumerator, so a new one added after kBoundsPlane has to replace it here.
  static size_t prepared[kBoundsPlane + 1] = {};
  uint8_t* p = SharedBuffer(which, bytes);
  // Only a request larger than any before it fills the buffer, and then from the start. Once 64
  // MiB are prepared, a later call for 64 KiB skips the memset, so the timed calls do not pay for
  // it. This relies on nobody else writing to these buffers, apart from the block in
  // RegisterDifferingBounds, which is rewritten on each call.
  if (prepared[which] < bytes) {
    std::memset(p, kValue, bytes);
    prepared[which] = bytes;
  }
  return p;
}

struct Run {
  const char* size;
  int64_t bytes;
};
const Run kRuns[] = {{"64KiB", kInCacheRun}, {"64MiB", kOutOfCacheRun}};

// A rows x columns rectangle of elements of `elementSize` bytes, rows kGap
// bytes apart beyond their length (square, as in an image).
struct Rect {
  const char* size;
  int32_t side;
  // The stride is in bytes. 256 elements of 2 bytes give 512 + 64 = 576. The gap is a multiple of
  // 1, 2 and 4, so rows stay aligned to the element and the stride divides evenly into elements.
  int32_t Stride(int elementSize) const { return side * elementSize + kGap; }
  // This counts the elements alone and is what the throughput is based on. Footprint() includes
  // the gaps and is what a buffer must hold: 65536 against 81920 bytes for 256 x 256 single bytes.
  int64_t Bytes(int elementSize) const { return int64_t(side) * side * elementSize; }
  size_t Footprint(int elementSize) const { return size_t(Stride(elementSize)) * size_t(side); }
};
const Rect kRects[] = {{"256x256", kInCacheSide}, {"8192x8192", kOutOfCacheSide}};
// The transpositions also on a plane whose source and destination both stay in
// the first-level cache, where the kernels rather than the cache decide.
const Rect kTurnRects[] = {{"64x64", 64}, {"256x256", kInCacheSide}, {"8192x8192", kOutOfCacheSide}};

bool HasAVX() { return ProcessorFeatures().HasFastAVX != 0; }

// Each routine over `rows` rows of `rowBytes`, as memset/memcpy/memcmp peers do it.
template <class Row>
void EachRow(int32_t rows, int32_t stride, Row row) {
  // The callback gets a byte offset and not a pointer, so one loop can serve memset on one plane
  // as well as memcpy and memcmp on two.
  for (int32_t r = 0; r < rows; ++r) row(int64_t(r) * stride);
}

// The -O2, -O3 and -O3 -mavx2 oracles of one call (the last where it runs).
template <class F, class Call>
void RegisterOracles(const std::string& routine, const char* size, int64_t bytes, F* o2, F* o3, F* o3Avx2,
                     Call call) {
  // The three oracles share the type F, so they must have one signature. `call` receives the
  // chosen function and supplies the arguments, which keeps the variants of a routine on identical
  // input.
  Register(routine, "oracle_O2", size, bytes, [=] { call(o2); });
  Register(routine, "oracle_O3", size, bytes, [=] { call(o3); });
  if (Avx2Runs()) Register(routine, "oracle_O3_avx2", size, bytes, [=] { call(o3Avx2); });
}

// The shapes of the rectangle fills: square planes in and out of cache, and
// rows shorter than one vector, where the cost of a row's ends decides.
struct FillShape {
  const char* size;
  int32_t rows, columns;
  int32_t Stride(int elementSize) const { return columns * elementSize + kGap; }
};
const FillShape kFillShapes[] = {
    {"256x256", kInCacheSide, kInCacheSide}, {"8192x8192", kOutOfCacheSide, kOutOfCacheSide}, {"4096x12", 4096, 12}};

void RegisterFills() {
  // Each generic lambda in this loop fixes the arguments of one routine and takes only the
  // function to run. The SSE2, AVX and AVX2 forms and the oracles thus differ in nothing but the
  // code called.
  for (const Run& run : kRuns) {
    const int64_t n = run.bytes;
    auto d = [n] { return SharedBuffer(kDestination, size_t(n)); };
    auto bytes = [=](auto* fill) { fill(d(), int32_t(n), kValue); };
    RegisterForms("FillBytes", run.size, n, sse2::FillBytes, avx2::FillBytes, bytes);
    if (HasAVX()) Register("FillBytes", "fennick_avx", run.size, n, [=] { bytes(avx::FillBytes); });
    RegisterOracles("FillBytes", run.size, n, ref::FillBytes, ref_o3::FillBytes, ref_o3_avx2::FillBytes, bytes);
    Register("FillBytes", "memset", run.size, n, [=] { std::memset(d(), kValue, size_t(n)); });

    // The count is in elements while the reported size stays n bytes: 64 KiB are 32768 words here
    // and 16384 dwords further down. Passing n itself would write past the buffer.
    auto words = [=](auto* fill) { fill(reinterpret_cast<uint16_t*>(d()), int32_t(n / 2), 0x4242); };
    RegisterForms("FillWords", run.size, n, sse2::FillWords, avx2::FillWords, words);
    RegisterOracles("FillWords", run.size, n, ref::FillWords, ref_o3::FillWords, ref_o3_avx2::FillWords, words);
    Register("FillWords", "memset", run.size, n, [=] { std::memset(d(), kValue, size_t(n)); });

    auto dwords = [=](auto* fill) { fill(d(), int32_t(n / 4), 0x42424242); };
    RegisterForms("FillDwords", run.size, n, sse2::FillDwords, avx2::FillDwords, dwords);
    if (HasAVX()) Register("FillDwords", "fennick_avx", run.size, n, [=] { dwords(avx::FillDwords); });
    RegisterOracles("FillDwords", run.size, n, ref::FillDwords, ref_o3::FillDwords, ref_o3_avx2::FillDwords, dwords);
    Register("FillDwords", "memset", run.size, n, [=] { std::memset(d(), kValue, size_t(n)); });
  }
  for (const FillShape& shape : kFillShapes) {
    const int32_t rows = shape.rows, columns = shape.columns;
    // The buffer is sized for 4-byte elements whatever the element size, because the three passes
    // of the loop below share this lambda. The narrower fills use only the front of it.
    auto d = [shape] { return SharedBuffer(kDestination, size_t(shape.Stride(4)) * size_t(shape.rows)); };
    for (int size : {1, 2, 4}) {
      // Twelve columns give strides of 76, 88 and 112 bytes for the three element sizes, so the
      // gap is larger than the filled part of each row.
      const int32_t stride = shape.Stride(size);
      const int64_t bytes = int64_t(rows) * columns * size;
      auto memsetRows = [=] {
        uint8_t* first = d();  // looked up once per call, as our routines are
        EachRow(rows, stride, [&](int64_t at) { std::memset(first + at, kValue, size_t(columns) * size); });
      };
      if (size == 1) {
        auto fill = [=](auto* f) { f(d(), rows, columns, stride, kValue); };
        RegisterForms("FillByteRect", shape.size, bytes, sse2::FillByteRect, avx2::FillByteRect, fill);
        if (HasAVX()) Register("FillByteRect", "fennick_avx", shape.size, bytes, [=] { fill(avx::FillByteRect); });
        RegisterOracles("FillByteRect", shape.size, bytes, ref::FillByteRect, ref_o3::FillByteRect,
                        ref_o3_avx2::FillByteRect, fill);
        Register("FillByteRect", "memset", shape.size, bytes, memsetRows);
      } else if (size == 2) {
        // Only the pointer changes type for words. The stride stays in bytes, as in the byte and
        // dword fills.
        auto fill = [=](auto* f) { f(reinterpret_cast<uint16_t*>(d()), rows, columns, stride, 0x4242); };
        RegisterForms("FillWordRect", shape.size, bytes, sse2::FillWordRect, avx2::FillWordRect, fill);
        RegisterOracles("FillWordRect", shape.size, bytes, ref::FillWordRect, ref_o3::FillWordRect,
                        ref_o3_avx2::FillWordRect, fill);
        Register("FillWordRect", "memset", shape.size, bytes, memsetRows);
      } else if (HasAVX()) {
        // This branch has no SSE2 form to register. Without AVX the whole FillDwordRect group is
        // skipped, its oracles and memset included.
        auto fill = [=](auto* f) { f(d(), rows, columns, stride, 0x42424242); };
        Register("FillDwordRect", "fennick_avx", shape.size, bytes, [=] { fill(avx::FillDwordRect); });
        if (Avx2Runs()) Register("FillDwordRect", "fennick_avx2", shape.size, bytes, [=] { fill(avx2::FillDwordRect); });
        RegisterOracles("FillDwordRect", shape.size, bytes, ref::FillDwordRect, ref_o3::FillDwordRect,
                        ref_o3_avx2::FillDwordRect, fill);
        Register("FillDwordRect", "memset", shape.size, bytes, memsetRows);
      }
    }
  }
}

// A rectangle test through one signature: source, rows, columns, stride.
using RectTest = int64_t (*)(const uint8_t*, int32_t, int32_t, int32_t);
// The routine is a template argument, so each instantiation is a plain function that fits
// RectTest. Routines whose value arguments differ in type can then sit in one table, with their
// results widened to int64_t.
template <auto Routine>
int64_t BytesTest(const uint8_t* p, int32_t rows, int32_t columns, int32_t stride) {
  return Routine(p, rows, columns, stride, kValue);
}
template <auto Routine>
int64_t WordsTest(const uint8_t* p, int32_t rows, int32_t columns, int32_t stride) {
  return Routine(reinterpret_cast<const uint16_t*>(p), rows, columns, stride, 0x4242);
}
// These routines take no value to compare with, so only the pointer is adapted.
template <auto Routine>
int64_t UniformTest(const uint8_t* p, int32_t rows, int32_t columns, int32_t stride) {
  return Routine(reinterpret_cast<const uint16_t*>(p), rows, columns, stride);
}
// The routine's last argument is passed as null, so the benchmark takes its answer from the return
// value alone.
template <auto Routine>
int64_t UniformWithoutFlag(const uint8_t* p, int32_t rows, int32_t columns, int32_t stride) {
  return Routine(reinterpret_cast<const uint32_t*>(p), rows, columns, stride, nullptr);
}

void RegisterTests() {
  for (const Run& run : kRuns) {
    const int64_t n = run.bytes;
    // Every byte holds the value being tested for, so a routine finds no mismatch at which it
    // could stop early and has to look at the whole buffer.
    auto s = [n] { return Uniform(kUniform, size_t(n)); };
    auto twin = [n] { return Uniform(kUniformTwin, size_t(n)); };
    auto test = [=](auto* routine) { benchmark::DoNotOptimize(routine(s(), int32_t(n), kValue)); };
    RegisterForms("AllBytesEqual", run.size, n, sse2::AllBytesEqual, avx2::AllBytesEqual, test);
    RegisterOracles("AllBytesEqual", run.size, n, ref::AllBytesEqual, ref_o3::AllBytesEqual,
                    ref_o3_avx2::AllBytesEqual, test);
    // The two sides are separate buffers with equal contents, so memcmp reads 2n bytes where the
    // routines read n. Both are credited with n, the amount of data checked.
    Register("AllBytesEqual", "memcmp", run.size, n,
             [=] { benchmark::DoNotOptimize(std::memcmp(s(), twin(), size_t(n))); });
  }
  struct TestRoutine {
    const char* name;
    int elementSize;
    RectTest sse2Form, avxForm, avx2Form, o2, o3, o3Avx2;  // forms a tier lacks are null
  };
  // The entries follow the field order: SSE2, AVX, AVX2, then the three oracles. UniformValue32
  // has only an AVX form, so its first and third pointers are null and are skipped when the
  // variants are registered.
  const TestRoutine routines[] = {
      {"AllBytesEqualRect", 1, BytesTest<sse2::AllBytesEqualRect>, nullptr, BytesTest<avx2::AllBytesEqualRect>,
       BytesTest<ref::AllBytesEqualRect>, BytesTest<ref_o3::AllBytesEqualRect>,
       BytesTest<ref_o3_avx2::AllBytesEqualRect>},
      {"AllWordsEqualRect", 2, WordsTest<sse2::AllWordsEqualRect>, nullptr, WordsTest<avx2::AllWordsEqualRect>,
       WordsTest<ref::AllWordsEqualRect>, WordsTest<ref_o3::AllWordsEqualRect>,
       WordsTest<ref_o3_avx2::AllWordsEqualRect>},
      {"UniformValue16", 2, UniformTest<sse2::UniformValue16>, nullptr, UniformTest<avx2::UniformValue16>,
       UniformTest<ref::UniformValue16>, UniformTest<ref_o3::UniformValue16>,
       UniformTest<ref_o3_avx2::UniformValue16>},
      {"UniformValue32", 4, nullptr, UniformWithoutFlag<avx::UniformValue32>, nullptr,
       UniformWithoutFlag<ref::UniformValue32>, UniformWithoutFlag<ref_o3::UniformValue32>,
       UniformWithoutFlag<ref_o3_avx2::UniformValue32>},
  };
  for (const TestRoutine& t : routines) {
    for (const Rect& rect : kRects) {
      const int32_t side = rect.side, stride = rect.Stride(t.elementSize);
      const int64_t bytes = rect.Bytes(t.elementSize);
      const size_t footprint = rect.Footprint(t.elementSize);
      auto s = [footprint] { return Uniform(kUniform, footprint); };
      auto twin = [footprint] { return Uniform(kUniformTwin, footprint); };
      auto test = [=](RectTest routine) { benchmark::DoNotOptimize(routine(s(), side, side, stride)); };
      const bool avx2 = Avx2Runs();
      // The first entry spells out std::tuple to fix the element type, and the braced ones after
      // it are converted to that. A variant is registered only if its pointer is set and the
      // processor can run it.
      for (auto [variant, routine, runs] : {std::tuple{"fennick_sse2", t.sse2Form, true},
                                            {"fennick_avx", t.avxForm, HasAVX()},
                                            {"fennick_avx2", t.avx2Form, avx2},
                                            {"oracle_O2", t.o2, true},
                                            {"oracle_O3", t.o3, true},
                                            {"oracle_O3_avx2", t.o3Avx2, avx2}})
        if (routine != nullptr && runs) Register(t.name, variant, rect.size, bytes, [=] { test(routine); });
      const size_t rowBytes = size_t(side) * size_t(t.elementSize);
      Register(t.name, "memcmp", rect.size, bytes, [=] {
        // The results are combined with OR and the loop never stops early, so each row is
        // compared. `rowBytes` leaves out the gap, which the routines are not asked to check
        // either.
        int differ = 0;
        const uint8_t *first = s(), *second = twin();
        EachRow(side, stride, [&](int64_t at) { differ |= std::memcmp(first + at, second + at, rowBytes); });
        benchmark::DoNotOptimize(differ);
      });
    }
  }
}

// A stepped copy of a square plane and the OpenCV call that does the same.
struct SteppedShape {
  // Element (r, c) is read at r * srs + c * scs and written at offset + r * drs + c * dcs, counted
  // in elements. A negative step walks backwards, and the offset then has to start at the far end
  // so that no address falls before the plane.
  const char* name;
  // Steps for a side x side plane with the given row strides in elements;
  // `offset` is where element (0, 0) lies in the destination, in elements.
  void (*steps)(int64_t side, int64_t stride, int32_t& srs, int32_t& drs, int32_t& scs, int32_t& dcs,
                int64_t& offset);
  void (*opencv)(const cv::Mat& source, cv::Mat& destination);
  // This selects kTurnRects, which adds the 64 x 64 plane, in place of kRects.
  bool transposes;
};

const SteppedShape kSteppedShapes[] = {
    {"transpose",
     [](int64_t, int64_t stride, int32_t& srs, int32_t& drs, int32_t& scs, int32_t& dcs, int64_t& offset) {
       // Moving down a source row moves one element right in the destination, and moving right
       // moves one row down, so (r, c) lands at (c, r).
       srs = int32_t(stride), scs = 1, drs = 1, dcs = int32_t(stride), offset = 0;
     },
     [](const cv::Mat& s, cv::Mat& d) { cv::transpose(s, d); },
     true},
    {"turn_clockwise",
     [](int64_t side, int64_t stride, int32_t& srs, int32_t& drs, int32_t& scs, int32_t& dcs, int64_t& offset) {
       // With side 256 and stride 320, element (0, 0) goes to offset 255, the end of the first
       // row. Element (0, 1) goes to 255 + 320 = 575, one row below it. The first source row
       // becomes the last column.
       srs = int32_t(stride), scs = 1, drs = -1, dcs = int32_t(stride), offset = side - 1;
     },
     [](const cv::Mat& s, cv::Mat& d) { cv::rotate(s, d, cv::ROTATE_90_CLOCKWISE); },
     true},
    {"turn_anticlockwise",
     [](int64_t side, int64_t stride, int32_t& srs, int32_t& drs, int32_t& scs, int32_t& dcs, int64_t& offset) {
       // The start is the first element of the last row, 255 * 320 = 81600 for that plane. Moving
       // right in the source climbs one row, so the first source row becomes the first column,
       // read upwards.
       srs = int32_t(stride), scs = 1, drs = 1, dcs = -int32_t(stride), offset = (side - 1) * stride;
     },
     [](const cv::Mat& s, cv::Mat& d) { cv::rotate(s, d, cv::ROTATE_90_COUNTERCLOCKWISE); },
     true},
    {"flip_horizontal",
     [](int64_t side, int64_t stride, int32_t& srs, int32_t& drs, int32_t& scs, int32_t& dcs, int64_t& offset) {
       // The rows keep their order, and each is written from its last element back to its first.
       srs = int32_t(stride), scs = 1, drs = int32_t(stride), dcs = -1, offset = side - 1;
     },
     [](const cv::Mat& s, cv::Mat& d) { cv::flip(s, d, 1); },
     false},
    {"flip_vertical",
     [](int64_t side, int64_t stride, int32_t& srs, int32_t& drs, int32_t& scs, int32_t& dcs, int64_t& offset) {
       // The rows are written from the last to the first while the elements within a row keep
       // their order. This is the one shape whose two column steps are both 1.
       srs = int32_t(stride), scs = 1, drs = -int32_t(stride), dcs = 1, offset = (side - 1) * stride;
     },
     [](const cv::Mat& s, cv::Mat& d) { cv::flip(s, d, 0); },
     false},
    {"turn_half",
     [](int64_t side, int64_t stride, int32_t& srs, int32_t& drs, int32_t& scs, int32_t& dcs, int64_t& offset) {
       // Both steps are negative, so the start is the very last element, 81600 + 255 = 81855. The
       // last source element then lands at 81855 - 255 * 320 - 255 = 0.
       srs = int32_t(stride), scs = 1, drs = -int32_t(stride), dcs = -1, offset = (side - 1) * stride + side - 1;
     },
     [](const cv::Mat& s, cv::Mat& d) { cv::rotate(s, d, cv::ROTATE_180); },
     false},
};

// T and cvType describe the same element twice and have to agree: the callers pair uint8_t with
// CV_8UC1 and uint16_t with CV_16UC1. A mismatch would make OpenCV move a different number of
// bytes.
template <class T>
void RegisterSteppedCopies(const char* routine,
                           void (*fennick)(const T*, T*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t),
                           void (*fennickAvx2)(const T*, T*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t),
                           void (*o2)(const T*, T*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t),
                           void (*o3)(const T*, T*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t),
                           void (*o3Avx2)(const T*, T*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t),
                           int cvType) {
  // The two tables have different lengths and so different types. Wrapping both in a span gives
  // the conditional one common type to iterate over.
  for (const SteppedShape& shape : kSteppedShapes)
    for (const Rect& rect : shape.transposes ? std::span<const Rect>(kTurnRects) : std::span<const Rect>(kRects)) {
      const int32_t side = rect.side;
      const int32_t strideBytes = rect.Stride(sizeof(T));
      // The steps count elements, so the byte stride is divided by the element size: 576 bytes are
      // 288 words. This is exact because kGap is a multiple of that size.
      const int64_t stride = strideBytes / int64_t(sizeof(T));
      int32_t srs, drs, scs, dcs;
      int64_t offset;
      shape.steps(side, stride, srs, drs, scs, dcs, offset);
      const size_t footprint = rect.Footprint(sizeof(T));
      auto s = [footprint] { return reinterpret_cast<const T*>(SharedBuffer(kSource, footprint)); };
      // The pointer returned is already moved to where element (0, 0) lands. Users that need the
      // start of the plane have to undo this or ask for the buffer directly, as the OpenCV and
      // memcpy peers do.
      auto d = [footprint, offset] { return reinterpret_cast<T*>(SharedBuffer(kDestination, footprint)) + offset; };
      const std::string name = std::string(routine) + "_" + shape.name;
      const int64_t bytes = rect.Bytes(sizeof(T));
      RegisterForms(name, rect.size, bytes, fennick, fennickAvx2,
                    [=](auto* copy) { copy(s(), d(), side, side, srs, drs, scs, dcs); });
      // Only the entry holding the AVX2 oracle is subject to the processor check, which the
      // comparison with `o3Avx2` picks out.
      for (auto [variant, copy] : {std::pair{"oracle_O2", o2}, {"oracle_O3", o3}, {"oracle_O3_avx2", o3Avx2}})
        if (copy != o3Avx2 || Avx2Runs())
        Register(name, variant, rect.size, bytes, [=] {
          copy(s(), d(), side, side, srs, drs, scs, dcs);
        });
      // A vertical flip is a plain copy, which goes through the live 'memo'
      // slot 1 and from there through the host's block copy, one call per row
      // in row order: the same calls made here directly are its bound.
      if (scs == 1 && dcs == 1)
        Register(name, "host_row_copies", rect.size, bytes, [=] {
          const T* from = s();
          T* to = d();
          // `drs` is negative here and `to` points at the last row, so source row r lands at row
          // side - 1 - r.
          for (int64_t r = 0; r < side; ++r)
            std::memmove(to + r * drs, from + r * srs, size_t(side) * sizeof(T));
        });
      // Out of cache, memcpy moving the plane's bytes in one call is the
      // bandwidth bound of every shape.
      if (side == kOutOfCacheSide)
        Register(name, "memcpy", rect.size, bytes, [=] {
          // This moves the element bytes as one solid block without gaps, so it is shorter than
          // the footprint and its result is not the shape's layout.
          std::memcpy(SharedBuffer(kDestination, footprint), s(), size_t(bytes));
        });
      auto opencv = shape.opencv;
      Register(name, "opencv", rect.size, bytes, [=] {
        // The cast is needed because the constructor takes a non-const pointer. The header is
        // const and serves only as the source of the call.
        const cv::Mat source(side, side, cvType, const_cast<T*>(s()), size_t(strideBytes));
        // OpenCV addresses the plane from its first byte, so the offset is taken off again. The
        // planes are square, so a transposed result has the same size and type, and OpenCV writes
        // here without allocating.
        cv::Mat destination(side, side, cvType, d() - offset, size_t(strideBytes));
        opencv(source, destination);
      });
    }
}

void RegisterCopies() {
  for (const Rect& rect : kRects) {
    const int32_t side = rect.side, stride = rect.Stride(1);
    const size_t footprint = rect.Footprint(1);
    auto s = [footprint] { return SharedBuffer(kSource, footprint); };
    auto d = [footprint] { return SharedBuffer(kDestination, footprint); };
    const int64_t bytes = rect.Bytes(1);
    Register("CopyRect", "fennick", rect.size, bytes, [=] {
      sse2::CopyRect(s(), d(), side, side, stride, stride);
    });
    Register("CopyRect", "oracle_O2", rect.size, bytes, [=] { ref::CopyRect(s(), d(), side, side, stride, stride); });
    Register("CopyRect", "oracle_O3", rect.size, bytes, [=] { ref_o3::CopyRect(s(), d(), side, side, stride, stride); });
    Register("CopyRect", "memcpy", rect.size, bytes,
             [=] {
               // Both pointers are looked up once, ahead of the rows, so the peer does as much
               // buffer lookup per call as the routine does.
               uint8_t* to = d();
               const uint8_t* from = s();
               EachRow(side, stride, [&](int64_t at) { std::memcpy(to + at, from + at, size_t(side)); });
             });
  }
  RegisterSteppedCopies<uint8_t>("CopySteppedBytes", sse2::CopySteppedBytes, avx2::CopySteppedBytes, ref::CopySteppedBytes,
                                 ref_o3::CopySteppedBytes, ref_o3_avx2::CopySteppedBytes, CV_8UC1);
  RegisterSteppedCopies<uint16_t>("CopySteppedWords", sse2::CopySteppedWords, avx2::CopySteppedWords, ref::CopySteppedWords,
                                  ref_o3::CopySteppedWords, ref_o3_avx2::CopySteppedWords, CV_16UC1);
}

// A 4096 x 4096 plane of one value with a differing 16 x 16 block in its middle.
void RegisterDifferingBounds() {
  // Without SSE4.1 the oracles are left out as well, since there would be no routine to set beside
  // them.
  if (!ProcessorFeatures().HasSSE41) return;
  constexpr int32_t kSide = 4096;
  auto plane = [] {
    // Uniform() fills the plane only the first time, but the block is written on every call,
    // always with the same bytes. It covers rows and columns 2040 to 2055. These 256 bytes are
    // part of the timed call, which is little beside the 16 MiB plane.
    uint8_t* p = Uniform(kBoundsPlane, size_t(kSide) * kSide);
    for (int32_t r = kSide / 2 - 8; r < kSide / 2 + 8; ++r) std::memset(p + int64_t(r) * kSide + kSide / 2 - 8, 7, 16);
    return p;
  };
  const int64_t bytes = int64_t(kSide) * kSide;
  Register("FindDifferingBounds8", "fennick", "4096x4096", bytes, [=] {
    DifferingBounds bounds;
    benchmark::DoNotOptimize(sse41::FindDifferingBounds8(plane(), kSide, kSide, kSide, kValue, &bounds));
  });
  Register("FindDifferingBounds8", "oracle_O2", "4096x4096", bytes, [=] {
    // The oracles report through four plain 16-bit values instead of the DifferingBounds
    // structure. In each variant the result is passed to DoNotOptimize so that the search cannot
    // be removed.
    uint16_t bounds[4];
    ref::FindDifferingBounds8(plane(), kSide, kSide, kSide, kValue, bounds);
    benchmark::DoNotOptimize(bounds);
  });
  Register("FindDifferingBounds8", "oracle_O3", "4096x4096", bytes, [=] {
    uint16_t bounds[4];
    ref_o3::FindDifferingBounds8(plane(), kSide, kSide, kSide, kValue, bounds);
    benchmark::DoNotOptimize(bounds);
  });
}

// Static objects within a file are initialised from top to bottom, so this has to stay below the
// tables that the functions read. The name is local to the file and does not clash with the same
// one in filter_means_bench.cpp.
const bool kRegistered = [] {
  RegisterFills();
  RegisterTests();
  RegisterCopies();
  RegisterDifferingBounds();
  return true;
}();

}  // namespace
}  // namespace fennick::bench
