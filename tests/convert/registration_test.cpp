// The 'conv' rows in store order with their gates, and what start-up leaves in
// the live table on this processor.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "convert/convert_routines.h"
#include "convert_test_support.h"
#include "support/registration_checks.h"

namespace fennick {
namespace {

template <class F>
Routine R(F* f) {
  return reinterpret_cast<Routine>(f);
}

TEST(ConversionRegistration, RowsInStoreOrder) {
  test::ExpectRows(sse2::kConversionRows, {test::Row(kRescaleRange16, Gate::Always, scalar::RescaleRange16),
                                           test::Row(kConvert16To8Planes3, Gate::SSE2, sse2::Convert16To8Planes3),
                                           test::Row(kConvert16To8, Gate::SSE2, sse2::Convert16To8),
                                           test::Row(kConvert8To16, Gate::SSE2, sse2::Convert8To16),
                                           test::Row(kConvertFloatTo8, Gate::SSE2, sse2::ConvertFloatTo8)});
  test::ExpectRows(avx2::kDepthConversionRows, {test::Row(kRescaleRange16, Gate::FastAVX2, avx2::RescaleRange16),
                                                test::Row(kConvert8To16, Gate::FastAVX2, avx2::Convert8To16),
                                                test::Row(kConvertFloatTo8, Gate::FastAVX2, avx2::ConvertFloatTo8)});
  test::ExpectRows(avx2::kDitheredConversionRows,
                   {test::Row(kConvert16To8Planes3, Gate::FastAVX2, avx2::Convert16To8Planes3),
                    test::Row(kConvert16To8, Gate::FastAVX2, avx2::Convert16To8)});
}

TEST(ConversionRegistration, LiveTableHoldsTheRoutinesAndTheHostKeepsTheRest) {
  test::StartedHost();
  const bool sse2 = ProcessorFeatures().HasSSE2 != 0;
  const Routine* live = LiveTable(Suite::Conversion);
  auto host = [](int32_t slot) { return host::SubstituteHost::DefaultRoutine(test::kConv, slot); };
  const bool avx2 = GateOpen(Gate::FastAVX2, gFeatures);
  auto sse2Or = [&](auto slot, Routine routine) { return sse2 ? routine : host(slot.slot); };
  // the AVX2 form where start-up saw fast AVX2, else the SSE-tier routine
  auto tiered = [&](Routine avx2Form, Routine other) { return avx2 ? avx2Form : other; };
  EXPECT_EQ(live[kRescaleRange16.slot], tiered(R(avx2::RescaleRange16), R(scalar::RescaleRange16)));
  EXPECT_EQ(live[kConvert16To8Planes3.slot],
            tiered(R(avx2::Convert16To8Planes3), sse2Or(kConvert16To8Planes3, R(sse2::Convert16To8Planes3))));
  EXPECT_EQ(live[kConvert16To8.slot], tiered(R(avx2::Convert16To8), sse2Or(kConvert16To8, R(sse2::Convert16To8))));
  EXPECT_EQ(live[kConvert8To16.slot], tiered(R(avx2::Convert8To16), sse2Or(kConvert8To16, R(sse2::Convert8To16))));
  EXPECT_EQ(live[kConvertFloatTo8.slot],
            tiered(R(avx2::ConvertFloatTo8), sse2Or(kConvertFloatTo8, R(sse2::ConvertFloatTo8))));
  const int32_t served[] = {kConvert16To8Planes3.slot, kConvert16To8.slot, kConvert8To16.slot, kRescaleRange16.slot,
                            kConvertFloatTo8.slot};
  for (int32_t slot = 0; slot < Requirement(Suite::Conversion).privateSlots; ++slot) {
    if (std::find(std::begin(served), std::end(served), slot) != std::end(served)) continue;
    EXPECT_EQ(live[slot], host(slot)) << "slot " << slot;
  }
  // The private copy still reaches the host's own routines of the five slots.
  for (int32_t slot : served) EXPECT_EQ(PrivateCopy(Suite::Conversion)[slot], host(slot));
}

}  // namespace
}  // namespace fennick
