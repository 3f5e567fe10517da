// Compositing of 32-bit float layers described by the host's record: the
// entries check the record, take the host's shortcuts, and pick a worker for
// the plain, opacity and mask cases, else run the general worker. Every worker
// rounds toward zero for its duration; every entry gives the caller back its
// MXCSR unchanged, also after the host routines it calls.
// Rows run as the other blend rows do: single samples up to the first
// 16-byte-aligned destination sample, blocks of four floats, single samples.
// Written once over the vector width: a unit defines FENNICK_BLEND_TIER (the
// tier namespace) and `Vector` in it (__m128i or __m256i; the float vectors
// are of its width), includes its vocabulary (simd/sse2.h or simd/avx2.h),
// then this header (blend/tier_sse2.h or blend/tier_avx2.h do the first three).
// Every width evaluates the same operations in the same order.
#include <cmath>

#include "blend/blend_routines.h"
#include "blend/row_walk.h"
#include "frame/host_suites.h"

namespace fennick {

using namespace blend;
using namespace simd;

namespace {

constexpr uint32_t kFloatFormat = 3;
constexpr uint32_t kContiguousStep = 4;

// A float plane with its byte stride rounded down to whole samples.
inline Plane<float> FloatPlane(float* first, int32_t stride) { return {first, (stride >> 2) * 4}; }
inline Plane<const float> FloatPlane(const float* first, int32_t stride) { return {first, (stride >> 2) * 4}; }

// The float vector of the width of V, at p.
template <class V>
inline FloatOf<V> LoadFloats(const float* p) {
  return LoadUnalignedPs<FloatOf<V>>(p);
}

// The vector step of a walk of float rows from `result(V{}, k, d, p...)`, the
// floats of destination row d from k: a group of vectors computes all its
// results before it stores any, so that no load of the group waits behind a
// store of it.
template <class Result>
inline auto StoreFloats(Result result) {
  return [=]<class V>(V, int32_t k, float* d, const auto*... p) {
    if constexpr (requires { typename V::Vector; }) {
      using U = typename V::Vector;
      constexpr int32_t n = int32_t(sizeof(U) / sizeof(float));
      FloatOf<U> results[V::kCount];
      for (int j = 0; j < V::kCount; ++j) results[j] = result(U{}, k + j * n, d, p...);
      for (int j = 0; j < V::kCount; ++j) StoreUnalignedPs(d + k + j * n, results[j]);
    } else {
      StoreUnalignedPs(d + k, result(V{}, k, d, p...));
    }
  };
}

// The row walk of the float routines: blocks of four floats, in groups of the
// tier's width.
template <class Scalar, class Result, class... P>
inline void WalkFloatRows(Scalar scalar, Result result, int32_t rows, int32_t columns, Plane<float> destination,
                          Plane<P>... planes) {
  WalkRowsOver<FENNICK_BLEND_TIER::Vector, 4, RowStart::AlignedBody, FENNICK_BLEND_TIER::kGroupVectors>(
      scalar, StoreFloats(result), rows, columns, destination, planes...);
}

// o = opacity / 255, exactly 1 for 255
inline float Opacity(uint8_t opacity) { return float(opacity) / 255.0f; }

// Each mode: the weighted update of d toward source s by weight w, in scalar
// and vector form, evaluated in the order written.
struct Lighten {
  // s > d ? (s - d) * w + d : d
  static float Weighted(float d, float s, float w) { return s > d ? (s - d) * w + d : d; }
  template <FloatVector F>
  static F Weighted(F d, F s, F w) {
    return SelectPs(GreaterPs(s, d), AddPs(MulPs(SubPs(s, d), w), d), d);
  }
};
struct Darken {
  // d > s ? (s - d) * w + d : d
  static float Weighted(float d, float s, float w) { return d > s ? (s - d) * w + d : d; }
  template <FloatVector F>
  static F Weighted(F d, F s, F w) {
    return SelectPs(GreaterPs(d, s), AddPs(MulPs(SubPs(s, d), w), d), d);
  }
};
struct Add {
  // s + d
  static float Plain(float d, float s) { return s + d; }
  template <FloatVector F>
  static F Plain(F d, F s) {
    return AddPs(s, d);
  }
  // w * s + d
  static float Weighted(float d, float s, float w) { return w * s + d; }
  template <FloatVector F>
  static F Weighted(F d, F s, F w) {
    return AddPs(MulPs(w, s), d);
  }
};
struct Overlay {
  // d >= 0.5 ? 1 - (2 * (1 - d)) * (1 - s) : (s * d) * 2
  static float Plain(float d, float s) { return d >= 0.5f ? 1.0f - (2.0f * (1.0f - d)) * (1.0f - s) : (s * d) * 2.0f; }
  template <FloatVector F>
  static F Plain(F d, F s) {
    const F one = Set1Ps<F>(1.0f), two = Set1Ps<F>(2.0f);
    const F screen = SubPs(one, MulPs(MulPs(two, SubPs(one, d)), SubPs(one, s)));
    const F multiply = MulPs(MulPs(s, d), two);
    return SelectPs(AtLeastPs(d, Set1Ps<F>(0.5f)), screen, multiply);
  }
  // (t - d) * w + d
  static float Weighted(float d, float s, float w) { return (Plain(d, s) - d) * w + d; }
  template <FloatVector F>
  static F Weighted(F d, F s, F w) {
    return AddPs(MulPs(SubPs(Plain(d, s), d), w), d);
  }
};
struct Difference {
  // (abs(s - d) - d) * w + d
  static float Weighted(float d, float s, float w) {
    return (std::fabs(s - d) - d) * w + d;
  }
  template <FloatVector F>
  static F Weighted(F d, F s, F w) {
    return AddPs(MulPs(SubPs(AbsPs(SubPs(s, d)), d), w), d);
  }
};

// d = Plain(d, s) over the planes.
template <class Mode>
void PlainWorker(const float* source, float* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                 int32_t destinationStride) {
  const RoundTowardZero rounding;
  WalkFloatRows(
      [](int32_t i, float* d, const float* s) { d[i] = Mode::Plain(d[i], s[i]); },
      []<class V>(V, int32_t i, float* d, const float* s) {
        return Mode::Plain(LoadFloats<V>(d + i), LoadFloats<V>(s + i));
      },
      rows, columns, FloatPlane(destination, destinationStride), FloatPlane(source, sourceStride));
}

// d = Weighted(d, s, opacity / 255) over the planes.
template <class Mode>
void OpacityWorker(const float* source, float* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                   int32_t destinationStride, uint8_t opacity) {
  const RoundTowardZero rounding;
  const float o = Opacity(opacity);
  WalkFloatRows(
      [&](int32_t i, float* d, const float* s) { d[i] = Mode::Weighted(d[i], s[i], o); },
      [&]<class V>(V, int32_t i, float* d, const float* s) {
        const auto weight = Set1Ps<FloatOf<V>>(o);
        return Mode::Weighted(LoadFloats<V>(d + i), LoadFloats<V>(s + i), weight);
      },
      rows, columns, FloatPlane(destination, destinationStride), FloatPlane(source, sourceStride));
}

// d = Weighted(d, s, m) over the planes.
template <class Mode>
void MaskWorker(const float* source, float* destination, const float* mask, int32_t rows, int32_t columns,
                int32_t sourceStride, int32_t destinationStride, int32_t maskStride) {
  const RoundTowardZero rounding;
  WalkFloatRows(
      [](int32_t i, float* d, const float* s, const float* m) { d[i] = Mode::Weighted(d[i], s[i], m[i]); },
      []<class V>(V, int32_t i, float* d, const float* s, const float* m) {
        return Mode::Weighted(LoadFloats<V>(d + i), LoadFloats<V>(s + i), LoadFloats<V>(m + i));
      },
      rows, columns, FloatPlane(destination, destinationStride), FloatPlane(source, sourceStride),
      FloatPlane(mask, maskStride));
}

// Every combination: s the source sample or the constant, w = o * m with a
// mask or o without; every plane read as contiguous floats, any stride sign.
template <class Mode, bool kSource, bool kMask>
void GeneralRows(const FloatBlendRecord& r) {
  const float o = Opacity(r.opacity);
  // planes that are absent are walked as the destination and never read
  const float* source = kSource ? r.source : r.destination;
  const float* mask = kMask ? r.mask : r.destination;
  const int32_t sourceStride = kSource ? r.sourceStride : r.destinationStride;
  const int32_t maskStride = kMask ? r.maskStride : r.destinationStride;
  WalkFloatRows(
      [&](int32_t i, float* d, const float* s, const float* m) {
        d[i] = Mode::Weighted(d[i], kSource ? s[i] : r.constant, kMask ? o * m[i] : o);
      },
      [&]<class V>(V, int32_t i, float* d, const float* s, const float* m) {
        using F = FloatOf<V>;
        const F opacity = Set1Ps<F>(o), constant = Set1Ps<F>(r.constant);
        const F w = kMask ? MulPs(opacity, LoadFloats<V>(m + i)) : opacity;
        return Mode::Weighted(LoadFloats<V>(d + i), kSource ? LoadFloats<V>(s + i) : constant, w);
      },
      int32_t(r.rows), int32_t(r.columns), FloatPlane(r.destination, r.destinationStride),
      FloatPlane(source, sourceStride), FloatPlane(mask, maskStride));
}

template <class Mode>
void GeneralWorker(const FloatBlendRecord& r) {
  const RoundTowardZero rounding;
  if (r.source != nullptr)
    r.mask != nullptr ? GeneralRows<Mode, true, true>(r) : GeneralRows<Mode, true, false>(r);
  else
    r.mask != nullptr ? GeneralRows<Mode, false, true>(r) : GeneralRows<Mode, false, false>(r);
}

// Records that describe nothing to do: another format, no destination, an
// empty rectangle or opacity 0.
bool NothingToDo(const FloatBlendRecord& r) {
  return r.format != kFloatFormat || r.destination == nullptr || r.rows == 0 || r.columns == 0 || r.opacity == 0;
}

bool ContiguousLayout(const FloatBlendRecord& r) {
  const auto fits = [](const void* plane, uint32_t step, int32_t stride) {
    return plane == nullptr || (step == kContiguousStep && stride >= 0);
  };
  return fits(r.source, r.sourceStep, r.sourceStride) && fits(r.destination, r.destinationStep, r.destinationStride) &&
         fits(r.mask, r.maskStep, r.maskStride);
}

// The worker dispatch after the entry's own checks; `plain` runs the case of a
// source without mask at full opacity.
template <class Mode, class Plain>
void Dispatch(const FloatBlendRecord& r, Plain plain) {
  if (!ContiguousLayout(r)) return GeneralWorker<Mode>(r);
  const int32_t rows = int32_t(r.rows), columns = int32_t(r.columns);
  const int code = (r.source != nullptr ? 4 : 0) + (r.mask != nullptr ? 2 : 0) + (r.opacity < 255 ? 1 : 0);
  switch (code) {
    case 4:
      return plain(r.source, r.destination, rows, columns, r.sourceStride, r.destinationStride);
    case 5:
      return OpacityWorker<Mode>(r.source, r.destination, rows, columns, r.sourceStride, r.destinationStride,
                                 r.opacity);
    case 6:
      return MaskWorker<Mode>(r.source, r.destination, r.mask, rows, columns, r.sourceStride, r.destinationStride,
                              r.maskStride);
    default:
      return GeneralWorker<Mode>(r);
  }
}

}  // namespace

namespace FENNICK_BLEND_TIER {

void LightenFloat(const FloatBlendRecord* record) {
  const KeepControlRegister keep;
  const FloatBlendRecord& r = *record;
  if (NothingToDo(r)) return;
  Dispatch<Lighten>(r, [](auto... args) { CallLive(kMaxPlanesFloat, args...); });
}

void DarkenFloat(const FloatBlendRecord* record) {
  const KeepControlRegister keep;
  const FloatBlendRecord& r = *record;
  if (NothingToDo(r)) return;
  if (r.source == nullptr && r.constant == 0.0f && r.opacity == 255 && r.mask == nullptr) {
    CallLive(kFillFloatRect, r.destination, int32_t(r.rows), int32_t(r.columns), r.destinationStride,
             int32_t(r.destinationStep / 4), 0.0f);
    return;
  }
  Dispatch<Darken>(r, [](auto... args) { CallLive(kMinPlanesFloat, args...); });
}

void AddFloat(const FloatBlendRecord* record) {
  const KeepControlRegister keep;
  const FloatBlendRecord& r = *record;
  if (NothingToDo(r) || (r.source == nullptr && r.constant == 0.0f)) return;
  Dispatch<Add>(r, PlainWorker<Add>);
}

// A constant source of 1.0 is composited like any other value.
void OverlayFloat(const FloatBlendRecord* record) {
  const KeepControlRegister keep;
  const FloatBlendRecord& r = *record;
  if (NothingToDo(r)) return;
  Dispatch<Overlay>(r, PlainWorker<Overlay>);
}

void DifferenceFloat(const FloatBlendRecord* record) {
  const KeepControlRegister keep;
  const FloatBlendRecord& r = *record;
  if (NothingToDo(r) || (r.source == nullptr && r.constant == 0.0f)) return;
  GeneralWorker<Difference>(r);
}

void MinPlanesFloat(const float* source, float* destination, int32_t rows, int32_t columns, int32_t sourceStride,
                    int32_t destinationStride) {
  const RoundTowardZero rounding;
  WalkFloatRows(
      [](int32_t i, float* d, const float* s) { d[i] = d[i] < s[i] ? d[i] : s[i]; },
      []<class V>(V, int32_t i, float* d, const float* s) {
        return MinPs(LoadFloats<V>(d + i), LoadFloats<V>(s + i));
      },
      rows, columns, FloatPlane(destination, destinationStride), FloatPlane(source, sourceStride));
}

}  // namespace FENNICK_BLEND_TIER

}  // namespace fennick
