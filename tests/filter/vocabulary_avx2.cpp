// The vector vocabulary at 256 bits against its 128-bit helpers (see
// vocabulary_halves.h): compiled for AVX2, run only where AVX2 is present.
#include "simd/avx2.h"

#include <cstring>

#include "vocabulary_halves.h"

namespace fennick::test {
namespace {

using namespace simd;

__m128i Half(__m256i v, int h) { return h == 0 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1); }
__m128 Half(__m256 v, int h) { return h == 0 ? _mm256_castps256_ps128(v) : _mm256_extractf128_ps(v, 1); }
template <class V128>
bool SameBits(V128 a, V128 b) {
  return std::memcmp(&a, &b, sizeof(V128)) == 0;
}

// Compares op(a, b, c) at both widths over every round; notes the first mismatch.
class Comparison {
 public:
  Comparison(const VocabularyRound* rounds, int count, HalvesMismatch* mismatch)
      : rounds_(rounds), count_(count), mismatch_(mismatch) {}
  bool Agreed() const { return mismatch_->helper == nullptr; }

  template <class Op>
  void Halves(const char* name, Op op) {
    for (int r = 0; r < count_ && Agreed(); ++r) {
      const __m256i a = Load<__m256i>(rounds_[r].a), b = Load<__m256i>(rounds_[r].b), c = Load<__m256i>(rounds_[r].c);
      const auto wide = op(a, b, c);
      for (int h = 0; h < 2 && Agreed(); ++h)
        if (!SameBits(Half(wide, h), op(Half(a, h), Half(b, h), Half(c, h)))) *mismatch_ = {name, r, h};
    }
  }
  // A test of all bytes: the 256-bit answer joins the halves' answers by
  // `all` (both) or not (either).
  template <class Op>
  void JoinedHalves(const char* name, bool all, Op op) {
    for (int r = 0; r < count_ && Agreed(); ++r) {
      const __m256i a = Load<__m256i>(rounds_[r].a), b = Load<__m256i>(rounds_[r].b), c = Load<__m256i>(rounds_[r].c);
      const bool low = op(Half(a, 0), Half(b, 0), Half(c, 0));
      const bool high = op(Half(a, 1), Half(b, 1), Half(c, 1));
      if (op(a, b, c) != (all ? low && high : low || high)) *mismatch_ = {name, r, 0};
    }
  }

 private:
  const VocabularyRound* rounds_;
  int count_;
  HalvesMismatch* mismatch_;
};

// At each offset: the 256-bit load against two 128-bit loads of the halves,
// and the 256-bit store of it against the 128-bit stores of its halves.
template <int kOffsets, class LoadAt, class StoreAt>
void CompareAccess(const uint8_t* source, const int (&offsets)[kOffsets], const char* loadName, const char* storeName,
                   HalvesMismatch* mismatch, LoadAt load, StoreAt store) {
  alignas(32) uint8_t wide[64], narrow[64];
  for (int offset : offsets) {
    const __m256i v = load(source + offset, __m256i{});
    for (int h = 0; h < 2; ++h) {
      if (!SameBits(Half(v, h), load(source + offset + 16 * h, __m128i{})) && mismatch->helper == nullptr)
        *mismatch = {loadName, offset, h};
    }
    std::memset(wide, 0, sizeof wide), std::memset(narrow, 0, sizeof narrow);
    store(wide + offset, v);
    for (int h = 0; h < 2; ++h) store(narrow + offset + 16 * h, Half(v, h));
    if (std::memcmp(wide, narrow, sizeof wide) != 0 && mismatch->helper == nullptr) *mismatch = {storeName, offset, 0};
  }
}

#define FENNICK_HALVES(expression) compare.Halves(#expression, [](auto a, auto b, auto c) { \
    (void)b, (void)c;                                                                \
    return expression;                                                               \
  })

}  // namespace

bool VocabularyHalvesAgree(const VocabularyRound* rounds, int count, HalvesMismatch* mismatch) {
  *mismatch = {};
  Comparison compare(rounds, count, mismatch);
  // width primitives
  FENNICK_HALVES(And(a, b));
  FENNICK_HALVES(Or(a, b));
  FENNICK_HALVES(Xor(a, b));
  FENNICK_HALVES(AndNot(a, b));
  FENNICK_HALVES(AddEpi8(a, b));
  FENNICK_HALVES(SubEpi8(a, b));
  FENNICK_HALVES(AddEpi16(a, b));
  FENNICK_HALVES(SubEpi16(a, b));
  FENNICK_HALVES(AddEpi32(a, b));
  FENNICK_HALVES(SubEpi32(a, b));
  FENNICK_HALVES(SaturatingSubEpu8(a, b));
  FENNICK_HALVES(SaturatingSubEpu16(a, b));
  FENNICK_HALVES(MulLowEpi16(a, b));
  FENNICK_HALVES(MulHighEpu16(a, b));
  FENNICK_HALVES(AverageEpu16(a, b));
  FENNICK_HALVES(MaxEpu8(a, b));
  FENNICK_HALVES(MinEpi16(a, b));
  FENNICK_HALVES(MaxEpi16(a, b));
  FENNICK_HALVES(EqualEpi8(a, b));
  FENNICK_HALVES(EqualEpi16(a, b));
  FENNICK_HALVES(GreaterEpi8(a, b));
  FENNICK_HALVES(GreaterEpi16(a, b));
  FENNICK_HALVES(ShiftRightEpu16<3>(a));
  FENNICK_HALVES(ShiftRightEpu32<9>(a));
  FENNICK_HALVES(ShiftRightEpi32<5>(a));
  FENNICK_HALVES(ShiftLeftEpi32<7>(a));
  FENNICK_HALVES(ShiftLeftEpi64<32>(a));
  FENNICK_HALVES(ShiftLeftBytes<6>(a));
  FENNICK_HALVES(ShuffleEpi32<_MM_SHUFFLE(0, 3, 1, 2)>(a));
  FENNICK_HALVES(ShuffleHighEpi16<_MM_SHUFFLE(2, 2, 0, 3)>(a));
  FENNICK_HALVES(InterleaveLowEpi8(a, b));
  FENNICK_HALVES(InterleaveHighEpi8(a, b));
  FENNICK_HALVES(InterleaveLowEpi16(a, b));
  FENNICK_HALVES(InterleaveHighEpi16(a, b));
  FENNICK_HALVES(SaturatingNarrowEpi16(a, b));
  FENNICK_HALVES(SaturatingNarrowEpi32(a, b));
  FENNICK_HALVES(ToFloat(a));
  FENNICK_HALVES(ToInteger(ToFloat(ShiftRightEpi32<4>(a))));
  FENNICK_HALVES(AddPs(ToFloat(a), ToFloat(b)));
  FENNICK_HALVES(MulPs(ToFloat(a), ToFloat(b)));
  FENNICK_HALVES(DivPs(ToFloat(a), ToFloat(b)));
  FENNICK_HALVES(AndPs(ToFloat(a), ToFloat(b)));
  FENNICK_HALVES(OrPs(ToFloat(a), ToFloat(b)));
  FENNICK_HALVES(AndNotPs(ToFloat(a), ToFloat(b)));
  // Constants: every lane, or every 16-byte block, the same.
  FENNICK_HALVES(Or(a, Zero<decltype(a)>()));
  FENNICK_HALVES(Xor(a, Set1Epi8<decltype(a)>(-93)));
  FENNICK_HALVES(Xor(a, Set1Epi16<decltype(a)>(-12345)));
  FENNICK_HALVES(Xor(a, Set1Epi32<decltype(a)>(0x7F3E2D1C)));
  FENNICK_HALVES(Xor(a, SetBlockEpi32<decltype(a)>(1, -2, 3, -4)));
  FENNICK_HALVES(AddPs(ToFloat(a), Set1Ps<decltype(ToFloat(a))>(0.75f)));
  compare.JoinedHalves("AnyTopBitSet", false, [](auto a, auto, auto) { return AnyTopBitSet(a); });
  compare.JoinedHalves("AllTopBitsSet", true, [](auto a, auto b, auto) { return AllTopBitsSet(EqualEpi8(a, b)); });
  // shared formulas
  FENNICK_HALVES(Select(a, b, c));
  FENNICK_HALVES(Complement(a));
  FENNICK_HALVES(ZeroEpu8(And(a, b)));
  FENNICK_HALVES(ZeroEpu16(And(a, b)));
  FENNICK_HALVES(HighEpu8(a));
  FENNICK_HALVES(WidenLowEpu8(a));
  FENNICK_HALVES(WidenHighEpu8(a));
  FENNICK_HALVES(WidenLowEpi16(a));
  FENNICK_HALVES(WidenHighEpi16(a));
  FENNICK_HALVES(NarrowEpu16(a, b));
  FENNICK_HALVES(NarrowEpu32(ShiftRightEpu32<16>(a), ShiftRightEpu32<16>(b)));
  FENNICK_HALVES(NarrowWrapEpi32(a, b));
  FENNICK_HALVES(PrefixSumEpi16(a));
  FENNICK_HALVES(PrefixSumEpi32(a));
  FENNICK_HALVES(BroadcastLastEpi16(a));
  FENNICK_HALVES(BroadcastLastEpi32(a));
  FENNICK_HALVES(Round255Epu16(a));
  FENNICK_HALVES(MulRound255Epu16(a, b));
  FENNICK_HALVES(MixRound255Epu16(a, b, c));
  FENNICK_HALVES(PerWordEpu8(a, b, MulRound255Epu16));
  FENNICK_HALVES(PerWordEpu8(a, b, c, [](auto x, auto y, auto z) { return AddEpi16(x, MulLowEpi16(y, z)); }));
  FENNICK_HALVES(MulRound255Epu8(a, b));
  FENNICK_HALVES(ScreenEpu8(a, b));
  FENNICK_HALVES(ScreenEpu16(a, b));
  FENNICK_HALVES(MultiplyOrScreenEpu16(a, b, c));
  FENNICK_HALVES(HardLightEpu16(a, b));
  FENNICK_HALVES(OverlayEpu16(a, b));
  FENNICK_HALVES(TowardEpu16(a, b, c));
  FENNICK_HALVES(InvertQ15(a));
  FENNICK_HALVES(MulQ15Epu16(a, b));
  FENNICK_HALVES(UnionQ15Epu16(a, b));
  FENNICK_HALVES(MulLowWideEpu16(a, b));
  FENNICK_HALVES(MulHighWideEpu16(a, b));
  FENNICK_HALVES(MixQ15Epu16(a, b, c));
  FENNICK_HALVES(MinEpu16(a, b));
  FENNICK_HALVES(MaxEpu16(a, b));
  FENNICK_HALVES(DitherScale255Epu16(a, b));
  FENNICK_HALVES(DitherMulEpu8(a, b, c));
  FENNICK_HALVES(AbsDiffEpu8(a, b));
  FENNICK_HALVES(AbsDiffEpu16(a, b));
  FENNICK_HALVES(AtLeastEpu8(a, b));
  FENNICK_HALVES(AtLeastEpu16(a, b));
  FENNICK_HALVES(MoveTowardEpu8(a, b, c));
  FENNICK_HALVES(MoveTowardEpu16(a, b, c));
  FENNICK_HALVES(Divide255Epu32(ShiftRightEpu32<8>(a)));
  FENNICK_HALVES(WidenLowEpu16Ps(a));
  FENNICK_HALVES(WidenHighEpu16Ps(a));
  FENNICK_HALVES(Quotient255Epu16(a, b));
  FENNICK_HALVES(SaturatingQuotient255Epu8(a, b));
  FENNICK_HALVES(SaturatingQuotientQ15Epu16(a, b));
  FENNICK_HALVES(SelectPs(ToFloat(a), ToFloat(b), ToFloat(c)));
  FENNICK_HALVES(AbsPs(ToFloat(a)));
  compare.JoinedHalves("SameBytes", true, [](auto a, auto b, auto) { return SameBytes(a, b); });
  return compare.Agreed();
}

bool VocabularyLoadsAndStoresAgree(const uint8_t* source, HalvesMismatch* mismatch) {
  *mismatch = {};
  const int kAnyOffsets[] = {0, 1, 7, 16, 31, 32}, kAlignedOffsets[] = {0, 32};
  CompareAccess(source, kAnyOffsets, "LoadUnaligned", "StoreUnaligned", mismatch,
                [](const void* p, auto width) { return LoadUnaligned<decltype(width)>(p); },
                [](void* p, auto v) { StoreUnaligned(p, v); });
  CompareAccess(source, kAlignedOffsets, "Load", "Store", mismatch,
                [](const void* p, auto width) { return Load<decltype(width)>(p); }, [](void* p, auto v) { Store(p, v); });
  CompareAccess(source, kAlignedOffsets, "Load", "StoreStreaming", mismatch,
                [](const void* p, auto width) { return Load<decltype(width)>(p); },
                [](void* p, auto v) {
                  StoreStreaming(p, v);
                  FenceStores();
                });
  return mismatch->helper == nullptr;
}

}  // namespace fennick::test
