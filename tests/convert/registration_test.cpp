// The 'conv' rows in store order with their gates, and what start-up leaves in
// the live table on this processor.
#include <gtest/gtest.h>

#include "convert/convert_routines.h"
#include "support/registration_checks.h"
#include "convert_test_support.h"

namespace fennick {
namespace {

template <class F>
Routine R(F* f) {
  return reinterpret_cast<Routine>(f);
}

TEST(ConversionRegistration, RowsInStoreOrder) {
  test::ExpectRows(sse2::kConversionRows, {test::Row(19, Gate::Always, RescaleRange16),
                                 test::Row(16, Gate::SSE2, Convert16To8Planes3),
                                 test::Row(17, Gate::SSE2, Convert16To8),
                                 test::Row(18, Gate::SSE2, Convert8To16),
                                 test::Row(58, Gate::SSE2, ConvertFloatTo8)});
}

TEST(ConversionRegistration, LiveTableHoldsTheRoutinesAndTheHostKeepsTheRest) {
  test::StartedHost();
  const bool sse2 = ProcessorFeatures().HasSSE2 != 0;
  const Routine* live = LiveTable(Suite::Conversion);
  auto host = [](int32_t slot) { return host::SubstituteHost::DefaultRoutine(test::kConv, slot); };
  EXPECT_EQ(live[19], R(RescaleRange16));
  EXPECT_EQ(live[16], sse2 ? R(Convert16To8Planes3) : host(16));
  EXPECT_EQ(live[17], sse2 ? R(Convert16To8) : host(17));
  EXPECT_EQ(live[18], sse2 ? R(Convert8To16) : host(18));
  EXPECT_EQ(live[58], sse2 ? R(ConvertFloatTo8) : host(58));
  for (int32_t slot = 0; slot < Requirement(Suite::Conversion).privateSlots; ++slot) {
    if (slot == 16 || slot == 17 || slot == 18 || slot == 19 || slot == 58) continue;
    EXPECT_EQ(live[slot], host(slot)) << "slot " << slot;
  }
  // The private copy still reaches the host's own routines of the five slots.
  for (int32_t slot : {16, 17, 18, 19, 58}) EXPECT_EQ(PrivateCopy(Suite::Conversion)[slot], host(slot));
}

}  // namespace
}  // namespace fennick
