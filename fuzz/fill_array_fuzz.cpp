// libFuzzer target: random path fill arrays (any counts, odd, negative and
// huge; any crossings, band limits, strides and operation codes; guard words
// on and off) through both fill-array variants. Each array is allocated to
// exactly what the host lays out, so the sanitizer faults on any access
// beyond it; both variants must leave the same rows, every row with pending
// crossings must end with N = 0 and S within the row's room, and the header
// and guard words must stay untouched.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "frame/plugin_main.h"
#include "frame/registration.h"
#include "host/substitute_host.h"
#include "path/path_routines.h"
#include "frame/host_state.h"

namespace {

using namespace fennick;

constexpr int32_t kHeaderWords = kFillArrayHeaderBytes / 4;

void StartOnce() {
  static host::SubstituteHost* host = [] {
    auto* substitute = new host::SubstituteHost();
    int16_t result = 1;
    intptr_t data = 0;
    StartPlugin(1, substitute->SuiteListAddress(), &data, &result);
    if (result != 0) std::abort();
    return substitute;
  }();
  (void)host;
}

struct Words {
  explicit Words(size_t count) : count(count), data(static_cast<uint32_t*>(std::malloc(count * 4 + 1))) {}
  ~Words() { std::free(data); }
  size_t count;
  uint32_t* data;
};

uint32_t Count(FuzzedDataProvider& input, int32_t stride) {
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: return input.ConsumeIntegral<uint32_t>();                                  // anything
    case 1: return uint32_t(-input.ConsumeIntegralInRange<int32_t>(1, 4));              // negative
    default: return input.ConsumeIntegralInRange<uint32_t>(0, uint32_t(std::max(stride, 2)));  // plausible
  }
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  StartOnce();
  FuzzedDataProvider input(bytes, size);
  const int32_t rows = input.ConsumeIntegralInRange(-2, 9);
  const int32_t stride = input.ConsumeIntegralInRange(-3, 48);
  const uint32_t guard = input.ConsumeBool() ? input.ConsumeIntegralInRange<uint32_t>(1, UINT32_MAX) : 0;
  const uint32_t operation = input.ConsumeBool() ? input.ConsumeIntegralInRange<uint32_t>(0, 5) : input.ConsumeIntegral<uint32_t>();
  const uint32_t nonzero = input.ConsumeBool() ? input.ConsumeIntegral<uint32_t>() : 0;
  int32_t top = input.ConsumeIntegralInRange<int32_t>(INT32_MIN + 2, INT32_MAX - 9);
  int32_t bottom = top + rows;
  if (input.ConsumeBool() && rows <= 0) top = INT32_MAX, bottom = INT32_MIN;  // limits far apart

  // What the host allocates: the rows it has, then the calc buffer.
  const int64_t rowWords = (stride >= 2 && rows > 0) ? int64_t(rows) * stride : 0;
  const int64_t calcPlain = stride > 2 ? stride - 2 : 0;
  const int64_t calcGuarded = stride >= 2 ? stride + 2 : 0;
  Words plain(size_t(kHeaderWords + rowWords + calcPlain));
  Words checked(size_t(kHeaderWords + rowWords + (guard != 0 ? calcGuarded : calcPlain)));
  for (size_t i = 0; i < plain.count; ++i) plain.data[i] = input.ConsumeIntegral<uint32_t>();
  std::memcpy(plain.data + 1, &top, 4);
  std::memcpy(plain.data + 3, &bottom, 4);
  std::memcpy(plain.data + 5, &stride, 4);
  for (int64_t r = 0; rowWords != 0 && r < rows; ++r) {
    uint32_t* row = plain.data + kHeaderWords + r * stride;
    row[0] = Count(input, stride);
    row[1] = Count(input, stride);
  }
  std::memcpy(checked.data, plain.data, size_t(kHeaderWords + rowWords) * 4);
  if (guard != 0 && stride >= 2) {
    checked.data[kHeaderWords + rowWords] = guard;
    checked.data[kHeaderWords + rowWords + stride + 1] = guard;
  }
  const std::vector<uint32_t> before(plain.data, plain.data + kHeaderWords + rowWords);

  SharedHostState().PathDebugEnabled = false;
  SharedHostState().PathGuardValue = 0;
  scalar::ApplyFillArrayOperation(plain.data, operation, nonzero);
  SharedHostState().PathDebugEnabled = true;
  SharedHostState().PathGuardValue = guard;
  scalar::ApplyFillArrayOperationChecked(checked.data, operation, nonzero);
  SharedHostState().PathDebugEnabled = false;
  SharedHostState().PathGuardValue = 0;
  host::ClearRecords();

  Check(std::memcmp(plain.data, before.data(), kHeaderWords * 4) == 0);
  Check(std::memcmp(checked.data, plain.data, size_t(kHeaderWords + rowWords) * 4) == 0);
  if (guard != 0 && stride >= 2) {
    Check(checked.data[kHeaderWords + rowWords] == guard);
    Check(checked.data[kHeaderWords + rowWords + stride + 1] == guard);
  }
  for (int64_t r = 0; rowWords != 0 && r < rows; ++r) {
    const uint32_t* row = plain.data + kHeaderWords + r * stride;
    const uint32_t* old = before.data() + kHeaderWords + r * stride;
    if (old[1] != 0) {
      Check(row[1] == 0 && row[0] <= uint32_t(stride - 2));
    } else {
      Check(row[1] == 0 && row[0] == (operation == kFillIntersect ? 0 : old[0]));
    }
  }
  return 0;
}
