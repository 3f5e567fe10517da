// Conversion routines beside their scalar oracles (-O2 without vectorisation
// and -O3) and OpenCV's cv::Mat::convertTo with the matching scale (the
// dithered conversion against OpenCV's undithered one).
#include <cstring>
#include <opencv2/core.hpp>

#include "bench_support.h"
#include "tier_forms.h"
#include "convert/convert_routines.h"
#define FENNICK_ORACLES "reference/convert_reference.h"
#include "both_oracles.h"
#include "frame/host_state.h"

namespace fennick::bench {
namespace {

enum Buffer { kBytes = 20, kWords, kFloats, kDestination, kDestination1, kDestination2, kInPlace, kBoundSource, kBoundDestination };

// Samples in each routine's range, prepared once per buffer and size.
template <class T, class Value>
T* Samples(Buffer which, size_t count, Value value) {
  static size_t prepared[kBoundDestination + 1] = {};
  T* p = reinterpret_cast<T*>(SharedBuffer(which, count * sizeof(T)));
  if (prepared[which] < count) {
    for (size_t i = 0; i < count; ++i) p[i] = value(i);
    prepared[which] = count;
  }
  return p;
}

struct Rect {
  const char* size;
  int32_t side;
  size_t Count() const { return size_t(side) * size_t(side); }
};
const Rect kRects[] = {{"256x256", kInCacheSide}, {"8192x8192", kOutOfCacheSide}};

uint16_t Word16(size_t i) { return uint16_t((i * 2654435761u >> 7) % 32769); }
float Unit(size_t i) { return float((i * 2654435761u >> 8) % 1201) / 1000.0f - 0.1f; }

void RegisterAll() {
  for (const Rect& rect : kRects) {
    const int32_t n = rect.side;
    const size_t count = rect.Count();
    auto bytes = [count] { return Samples<uint8_t>(kBytes, count, [](size_t i) { return uint8_t(i * 37 >> 3); }); };
    auto words = [count] { return Samples<uint16_t>(kWords, count, Word16); };
    auto floats = [count] { return Samples<float>(kFloats, count, Unit); };
    auto d8 = [count](Buffer b) { return SharedBuffer(b, count); };
    auto d16 = [count] { return reinterpret_cast<uint16_t*>(SharedBuffer(kDestination, 2 * count)); };

    // The bandwidth bound of a conversion: memcpy moving the bytes it reads
    // and writes, half of them read, half written.
    auto bound = [&](const char* routine, int64_t counted, int64_t moved) {
      Register(routine, "memcpy", rect.size, counted, [moved] {
        const size_t half = size_t(moved / 2);
        std::memcpy(SharedBuffer(kBoundDestination, half), SharedBuffer(kBoundSource, half), half);
      });
    };

    // 8-bit to 16-bit: bytes written.
    const int64_t wide = int64_t(count) * 2;
    RegisterForms(kConvert8To16.name, rect.size, wide, sse2::Convert8To16, avx2::Convert8To16,
                  [=](auto* form) { form(bytes(), d16(), n, n, n, 2 * n); });
    Register(kConvert8To16.name, "oracle_O2", rect.size, wide,
             [=] { ref::Convert8To16(bytes(), d16(), n, n, n, 2 * n); });
    Register(kConvert8To16.name, "oracle_O3", rect.size, wide,
             [=] { ref_o3::Convert8To16(bytes(), d16(), n, n, n, 2 * n); });
    if (Avx2Runs())
      Register(kConvert8To16.name, "oracle_O3_avx2", rect.size, wide,
               [=] { ref_o3_avx2::Convert8To16(bytes(), d16(), n, n, n, 2 * n); });
    Register(kConvert8To16.name, "opencv", rect.size, wide, [=] {
      cv::Mat destination(n, n, CV_16UC1, d16());
      cv::Mat(n, n, CV_8UC1, bytes()).convertTo(destination, CV_16U, 32768.0 / 255.0);
    });
    bound(kConvert8To16.name, wide, 3 * int64_t(count));

    // 16-bit to 8-bit, dithered with the host's noise table: source bytes.
    auto table = [] { return SharedHostState().noiseTable; };
    for (uint8_t dither : {1, 0})
      RegisterForms(
          kConvert16To8.name, rect.size, wide, sse2::Convert16To8, avx2::Convert16To8,
          [=](auto* form) { form(words(), d8(kDestination), n, n, 2 * n, n, dither); }, dither ? "" : "_rounded");
    Register(kConvert16To8.name, "oracle_O2", rect.size, wide, [=] {
      const NoiseTableRecord t = table();
      ref::Convert16To8(words(), d8(kDestination), n, n, 2 * n, n, t.NoiseStart, t.NoiseSize, t.NoisePeriod);
    });
    Register(kConvert16To8.name, "oracle_O3", rect.size, wide, [=] {
      const NoiseTableRecord t = table();
      ref_o3::Convert16To8(words(), d8(kDestination), n, n, 2 * n, n, t.NoiseStart, t.NoiseSize, t.NoisePeriod);
    });
    if (Avx2Runs())
      Register(kConvert16To8.name, "oracle_O3_avx2", rect.size, wide, [=] {
        const NoiseTableRecord t = table();
        ref_o3_avx2::Convert16To8(words(), d8(kDestination), n, n, 2 * n, n, t.NoiseStart, t.NoiseSize,
                                  t.NoisePeriod);
      });
    Register(kConvert16To8.name, "opencv_undithered", rect.size, wide, [=] {
      cv::Mat destination(n, n, CV_8UC1, d8(kDestination));
      cv::Mat(n, n, CV_16UC1, words()).convertTo(destination, CV_8U, 255.0 / 32768.0);
    });

    // Three planes at once (the same source three times): source bytes.
    const int64_t wide3 = 3 * wide;
    RegisterForms(kConvert16To8Planes3.name, rect.size, wide3, sse2::Convert16To8Planes3, avx2::Convert16To8Planes3,
                  [=](auto* form) {
                    form(words(), words(), words(), d8(kDestination), d8(kDestination1), d8(kDestination2), n, n,
                         2 * n, n, 1);
                  });
    for (auto [variant, oracle] : {std::pair{"oracle_O2", &ref::Convert16To8Planes3},
                                   std::pair{"oracle_O3", &ref_o3::Convert16To8Planes3},
                                   std::pair{"oracle_O3_avx2", &ref_o3_avx2::Convert16To8Planes3}})
      if (oracle != &ref_o3_avx2::Convert16To8Planes3 || Avx2Runs())
      Register(kConvert16To8Planes3.name, variant, rect.size, wide3, [=] {
        const NoiseTableRecord t = table();
        const uint16_t* in[3] = {words(), words(), words()};
        uint8_t* const out[3] = {d8(kDestination), d8(kDestination1), d8(kDestination2)};
        oracle(in, out, n, n, 2 * n, n, t.NoiseStart, t.NoiseSize, t.NoisePeriod);
      });
    Register(kConvert16To8Planes3.name, "opencv_undithered", rect.size, wide3, [=] {
      for (Buffer b : {kDestination, kDestination1, kDestination2}) {
        cv::Mat destination(n, n, CV_8UC1, d8(b));
        cv::Mat(n, n, CV_16UC1, words()).convertTo(destination, CV_8U, 255.0 / 32768.0);
      }
    });

    // Float to 8-bit: source bytes.
    const int64_t wide4 = int64_t(count) * 4;
    RegisterForms(kConvertFloatTo8.name, rect.size, wide4, sse2::ConvertFloatTo8, avx2::ConvertFloatTo8,
                  [=](auto* form) { form(floats(), d8(kDestination), n, n, 4 * n, n, 0); });
    Register(kConvertFloatTo8.name, "oracle_O2", rect.size, wide4,
             [=] { ref::ConvertFloatTo8(floats(), d8(kDestination), n, n, 4 * n, n); });
    Register(kConvertFloatTo8.name, "oracle_O3", rect.size, wide4,
             [=] { ref_o3::ConvertFloatTo8(floats(), d8(kDestination), n, n, 4 * n, n); });
    if (Avx2Runs())
      Register(kConvertFloatTo8.name, "oracle_O3_avx2", rect.size, wide4,
               [=] { ref_o3_avx2::ConvertFloatTo8(floats(), d8(kDestination), n, n, 4 * n, n); });
    Register(kConvertFloatTo8.name, "opencv", rect.size, wide4, [=] {
      cv::Mat destination(n, n, CV_8UC1, d8(kDestination));
      cv::Mat(n, n, CV_32FC1, floats()).convertTo(destination, CV_8U, 255.0);
    });
    bound(kConvertFloatTo8.name, wide4, 5 * int64_t(count));

    // 65535 -> 32768 in place: the work does not depend on the values, so
    // the plane is not refilled between calls.
    auto plane = [count] { return reinterpret_cast<uint16_t*>(SharedBuffer(kInPlace, 2 * count)); };
    RegisterForms(kRescaleRange16.name, rect.size, wide, scalar::RescaleRange16, avx2::RescaleRange16,
                  [=](auto* form) { form(plane(), 65535, 32768, n, n, 2 * n); });
    Register(kRescaleRange16.name, "oracle_O2", rect.size, wide,
             [=] { ref::RescaleRange16(plane(), 65535, 32768, n, n, 2 * n); });
    Register(kRescaleRange16.name, "oracle_O3", rect.size, wide,
             [=] { ref_o3::RescaleRange16(plane(), 65535, 32768, n, n, 2 * n); });
    if (Avx2Runs())
      Register(kRescaleRange16.name, "oracle_O3_avx2", rect.size, wide,
               [=] { ref_o3_avx2::RescaleRange16(plane(), 65535, 32768, n, n, 2 * n); });
    Register(kRescaleRange16.name, "opencv", rect.size, wide, [=] {
      cv::Mat m(n, n, CV_16UC1, plane());
      m.convertTo(m, CV_16U, 32768.0 / 65535.0);
    });
  }
}

const bool kRegistered = [] {
  RegisterAll();
  return true;
}();

}  // namespace
}  // namespace fennick::bench
