// The installed slots as the reliability checks call them: for each slot, a
// builder of read-only inputs (which any number of calls may share) and of
// calls that write into outputs of their own. The families build them from
// their own test case tables.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/host_suites.h"
#include "reliability/checked_call.h"

namespace fennick::test {

// What a moved call is compared in with the plain one.
struct MovedResults {
  bool planes = true;  // false: the results depend on where the outputs lie
  bool result = true;  // false: the routine returns an address
};

// One prepared call of one slot.
class SlotCall {
 public:
  virtual ~SlotCall() = default;
  // Calls the routine the live slot holds with the prepared arguments.
  virtual void Invoke() = 0;
  // The same with the row and column counts replaced.
  virtual void InvokeWithCounts(int32_t rows, int32_t columns) = 0;
  // The same call made by the caller-state wrapper itself, with the
  // routine's own argument list (nothing compiled in between).
  virtual CallOutcome InvokeChecked(CheckedCaller& caller) = 0;
  // Every byte the call may write, whole allocations with their canaries.
  virtual std::vector<uint8_t> Outputs() const = 0;
  virtual void SetOutputs(const std::vector<uint8_t>& bytes) = 0;
  // Every byte the call reads and must leave alone (shared inputs included).
  virtual std::vector<uint8_t> Inputs() const = 0;
  // What the last Invoke returned (0 for routines that return nothing).
  virtual uint64_t Result() const { return 0; }
  // Calls whose planes can be moved: flush against inaccessible pages (at
  // the back, then at the front), and with row strides past 2^30 so that
  // row offsets overflow 32 bits. Each returns "" when the call gave the
  // result of the plain call, else what differed.
  virtual bool Movable() const { return false; }
  virtual bool Stretchable() const { return Movable(); }  // may take the huge strides
  virtual std::string RunFlushAgainstGuardPages(const MovedResults&) { return "not movable"; }
  virtual std::string RunWithHugeStrides(const MovedResults&) { return "not movable"; }
  // The call with the counts replaced and every plane below 2 GiB; "" when
  // it wrote nothing (or, with `writesRecord`, nothing but a record).
  virtual std::string RunBelow2GiB(int32_t, int32_t, bool) { return "not movable"; }
};

using SharedInputs = std::shared_ptr<const void>;

struct SlotCase {
  SlotCase(Suite suite, int32_t slot, std::string name, Routine routine)
      : suite(suite), slot(slot), name(std::move(name)), routine(routine) {}
  Suite suite;
  int32_t slot;
  std::string name;
  Routine routine;  // what the live slot must hold for the case to call it
  std::function<SharedInputs(uint32_t seed)> makeInputs;
  std::function<std::unique_ptr<SlotCall>(const SharedInputs& inputs, uint32_t seed)> makeCall;
  // A call of `routine` instead, of the same signature (another form of the
  // slot, or the same routine in another loaded copy of the plug-in).
  std::function<std::unique_ptr<SlotCall>(const SharedInputs& inputs, Routine routine)> makeCallOf;
  // For no rows or no columns: the documented result (nullopt: an address),
  // and whether the routine then writes a documented empty record.
  std::optional<uint64_t> emptyResult = 0;
  bool emptyWritesRecord = false;
  bool concurrent = true;     // false: not called from several threads at once (the case says why)
  bool signedCounts = true;   // false: rows or columns are unsigned, so no count is negative
  MovedResults moved;
  bool readsNoise = false;    // dithers with the host's registered noise table
  // MXCSR exception flags the call may raise: none for routines that compute
  // in integers or restore MXCSR whole; inexact and invalid for floating-point
  // arithmetic (NaN inputs, rounded products, quotients and roots).
  uint32_t mayRaise = 0;
};

inline constexpr uint32_t kFloatArithmeticFlags = 0x21;  // precision and invalid

// A case whose routine computes in floating point.
inline SlotCase ComputesInFloat(SlotCase c) {
  c.mayRaise = kFloatArithmeticFlags;
  return c;
}

std::vector<SlotCase> BlendSlotCases();
std::vector<SlotCase> PaintSlotCases();
std::vector<SlotCase> TypedSlotCases();
std::vector<SlotCase> FilterSlotCases();
std::vector<SlotCase> ResamplingSlotCases();
std::vector<SlotCase> PathSlotCases();

// Every family's cases.
std::vector<SlotCase> AllSlotCases();
// Further calls of installed routines with their optional addresses null.
std::vector<SlotCase> OptionalAddressSlotCases();

// Rows and columns of the calls the checks make.
inline constexpr int32_t kSlotRows = 5;
inline constexpr int32_t kSlotColumns = 147;  // a head, whole vector blocks and a tail at every width

}  // namespace fennick::test
