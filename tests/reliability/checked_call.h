// Calls a routine the way a demanding host does (random values in every
// callee-saved register, its own MXCSR and x87 control word, garbage in the
// unused upper bits of 8-, 16- and 32-bit arguments) and reports every rule
// of the platform's calling convention the routine broke: a callee-saved
// register changed (RBX, RBP, R12-R15; on Windows also RDI, RSI and
// XMM6-XMM15), the MXCSR control bits or the x87 control word changed, the
// x87 register stack left in use (MMX without EMMS), the direction flag left
// set, the stack pointer moved, or, after 256-bit code, the upper halves of
// the vector registers left in use (no VZEROUPPER; seen through XGETBV with
// ECX = 1 where the processor has it). It also tells which MXCSR exception
// flags the call raised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "reliability/argument_words.h"
#include "reliability/checked_call_layout.h"

namespace fennick::test {

// What the assembly wrapper reads and writes (checked_call_layout.h).
struct CallRecord {
  uint64_t function;
  uint64_t gpr[6];
  uint64_t xmm[8];
  uint64_t stackCount;
  uint64_t stack[CC_MAX_STACK_WORDS];
  uint64_t fill[CC_SAVED_GPRS];
  uint8_t xmmFill[CC_SAVED_XMMS][16];
  uint32_t mxcsr;
  uint16_t fpuControl;
  uint16_t vectorFlags;
  uint64_t returnWord;
  uint64_t returnXmm;
  uint64_t after[CC_SAVED_GPRS];
  uint8_t xmmAfter[CC_SAVED_XMMS][16];
  uint32_t mxcsrAfter;
  uint16_t fpuControlAfter;
  uint16_t fpuTagAfter;
  uint64_t rflagsAfter;
  int64_t stackShift;
  uint64_t xinuseAfter;
  uint32_t mxcsrLoaded;
  uint16_t fpuControlLoaded;
  uint16_t padding;
};
static_assert(offsetof(CallRecord, gpr) == CC_GPR && offsetof(CallRecord, xmm) == CC_XMM);
static_assert(offsetof(CallRecord, stackCount) == CC_STACK_COUNT && offsetof(CallRecord, stack) == CC_STACK);
static_assert(offsetof(CallRecord, fill) == CC_FILL && offsetof(CallRecord, xmmFill) == CC_XMM_FILL);
static_assert(offsetof(CallRecord, mxcsr) == CC_MXCSR && offsetof(CallRecord, fpuControl) == CC_FPU_CONTROL);
static_assert(offsetof(CallRecord, vectorFlags) == CC_VECTOR_FLAGS && offsetof(CallRecord, returnWord) == CC_RETURN);
static_assert(offsetof(CallRecord, returnXmm) == CC_RETURN_XMM && offsetof(CallRecord, after) == CC_AFTER);
static_assert(offsetof(CallRecord, xmmAfter) == CC_XMM_AFTER && offsetof(CallRecord, mxcsrAfter) == CC_MXCSR_AFTER);
static_assert(offsetof(CallRecord, fpuControlAfter) == CC_FPU_CONTROL_AFTER);
static_assert(offsetof(CallRecord, fpuTagAfter) == CC_FPU_TAG_AFTER);
static_assert(offsetof(CallRecord, rflagsAfter) == CC_RFLAGS_AFTER && offsetof(CallRecord, stackShift) == CC_STACK_SHIFT);
static_assert(offsetof(CallRecord, xinuseAfter) == CC_XINUSE_AFTER && offsetof(CallRecord, mxcsrLoaded) == CC_MXCSR_LOADED);
static_assert(offsetof(CallRecord, fpuControlLoaded) == CC_FPU_CONTROL_LOADED && sizeof(CallRecord) == CC_RECORD_BYTES);

extern "C" void fennick_checked_call(CallRecord* record);

#ifdef _WIN32
inline constexpr int kArgumentRegisters = 4;  // by position: RCX RDX R8 R9 or XMM0-XMM3
inline constexpr int kCalleeSavedGprs = 8;
inline constexpr int kCalleeSavedXmms = 10;
#else
inline constexpr int kArgumentRegisters = 6;  // integer class; 8 for the float class
inline constexpr int kCalleeSavedGprs = 6;
inline constexpr int kCalleeSavedXmms = 0;
#endif
inline constexpr const char* kCalleeSavedNames[CC_SAVED_GPRS] = {"RBX", "RBP", "R12", "R13", "R14", "R15", "RDI", "RSI"};

// The state the caller sets before each call.
struct CallerState {
  // Rounding up, denormals as zero, every exception masked, the denormal flag
  // already raised (it cannot be raised again under denormals-as-zero).
  uint32_t mxcsr = 0x5FC2;
  // Rounding up, double precision, every exception masked.
  uint16_t fpuControl = 0x0A7F;
};

inline constexpr uint32_t kMxcsrControlBits = 0xFFC0;
inline constexpr uint32_t kMxcsrFlagBits = 0x003F;

// What one call left behind.
struct CallOutcome {
  std::vector<std::string> faults;  // every rule broken, in words
  uint32_t raisedFlags = 0;         // MXCSR exception flags set by the call
  bool upperStateChecked = false;   // the processor let XGETBV(1) look
  uint64_t returnWord = 0;
  uint64_t returnXmm = 0;

  bool Clean() const { return faults.empty(); }
  std::string Describe() const;
  // Whether a fault names `what` (for the tests of the checker itself).
  bool Reports(const std::string& what) const;
};

// What the processor (or the emulator the program runs in) lets the wrapper see.
struct VectorSupport {
  bool avx = false;             // VZEROUPPER may run (AVX and the OS saves its state)
  bool xinuse = false;          // XGETBV with ECX = 1 reports the registers in use
  bool exceptionFlags = true;   // MXCSR keeps the exception flags (valgrind drops them)
};
const VectorSupport& ProcessorVectorSupport();

// Whether the program runs under valgrind, which keeps no MXCSR exception
// flags, runs one thread at a time and maps no reservations of many GiB.
bool UnderValgrind();

class CheckedCaller {
 public:
  explicit CheckedCaller(uint64_t seed);

  CallerState& State() { return state_; }

  // Calls `routine` with `args` converted to its parameter types.
  template <class R, class... Params, class... Args>
  CallOutcome Call(R (*routine)(Params...), Args... args) {
    return Call(ArgumentWords(routine, args...));
  }
  // Calls the routine with the words placed as the platform's convention
  // places them, integers and floats interleaved.
  CallOutcome Call(const ArgumentWords& call);

  // The result of the last call as the routine's return type.
  template <class R>
  static R Result(const CallOutcome& outcome) {
    if constexpr (std::is_void_v<R>) {
      return;
    } else if constexpr (std::is_floating_point_v<R>) {
      R value;
      std::memcpy(&value, &outcome.returnXmm, sizeof value);
      return value;
    } else if constexpr (std::is_pointer_v<R>) {
      return reinterpret_cast<R>(outcome.returnWord);
    } else {
      return R(outcome.returnWord);
    }
  }

 private:
  CallOutcome Run(CallRecord& record);

  CallerState state_;
  std::mt19937_64 random_;
};

}  // namespace fennick::test
