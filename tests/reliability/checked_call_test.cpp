// The caller-state wrapper itself: arguments of every kind arrive intact, a
// routine that keeps the rules is clean, and each kind of broken rule is
// reported, alone, on the platform whose convention it breaks.
#include "reliability/checked_call.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <thread>

namespace fennick::test {
namespace {

extern "C" {
void fennick_plant_nothing();
void fennick_plant_clobber_rbx();
void fennick_plant_clobber_rbp();
void fennick_plant_clobber_r12();
void fennick_plant_clobber_r13();
void fennick_plant_clobber_r14();
void fennick_plant_clobber_r15();
void fennick_plant_clobber_rdi();
void fennick_plant_clobber_rsi();
void fennick_plant_clobber_xmm6();
void fennick_plant_clobber_xmm7();
void fennick_plant_clobber_xmm8();
void fennick_plant_clobber_xmm9();
void fennick_plant_clobber_xmm10();
void fennick_plant_clobber_xmm11();
void fennick_plant_clobber_xmm12();
void fennick_plant_clobber_xmm13();
void fennick_plant_clobber_xmm14();
void fennick_plant_clobber_xmm15();
void fennick_plant_round_toward_zero();
void fennick_plant_x87_rounding();
void fennick_plant_divide_by_zero();
void fennick_plant_direction_flag();
void fennick_plant_pop_stack_word();
void fennick_plant_mmx_without_emms();
void fennick_plant_dirty_upper_ymm();
}

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

struct PlantedFault {
  const char* name;
  void (*routine)();
  const char* fault;  // what the report names; null: nothing to report on this platform
  bool needsAvx = false;
};

const PlantedFault kPlantedFaults[] = {
    {"keeps every rule", &fennick_plant_nothing, nullptr},
    {"clobbers RBX", &fennick_plant_clobber_rbx, "RBX changed"},
    {"clobbers RBP", &fennick_plant_clobber_rbp, "RBP changed"},
    {"clobbers R12", &fennick_plant_clobber_r12, "R12 changed"},
    {"clobbers R13", &fennick_plant_clobber_r13, "R13 changed"},
    {"clobbers R14", &fennick_plant_clobber_r14, "R14 changed"},
    {"clobbers R15", &fennick_plant_clobber_r15, "R15 changed"},
    // RDI, RSI and XMM6-XMM15 belong to the callee on System V.
    {"clobbers RDI", &fennick_plant_clobber_rdi, kWindows ? "RDI changed" : nullptr},
    {"clobbers RSI", &fennick_plant_clobber_rsi, kWindows ? "RSI changed" : nullptr},
    {"clobbers XMM6", &fennick_plant_clobber_xmm6, kWindows ? "XMM6 changed" : nullptr},
    {"clobbers XMM7", &fennick_plant_clobber_xmm7, kWindows ? "XMM7 changed" : nullptr},
    {"clobbers XMM8", &fennick_plant_clobber_xmm8, kWindows ? "XMM8 changed" : nullptr},
    {"clobbers XMM9", &fennick_plant_clobber_xmm9, kWindows ? "XMM9 changed" : nullptr},
    {"clobbers XMM10", &fennick_plant_clobber_xmm10, kWindows ? "XMM10 changed" : nullptr},
    {"clobbers XMM11", &fennick_plant_clobber_xmm11, kWindows ? "XMM11 changed" : nullptr},
    {"clobbers XMM12", &fennick_plant_clobber_xmm12, kWindows ? "XMM12 changed" : nullptr},
    {"clobbers XMM13", &fennick_plant_clobber_xmm13, kWindows ? "XMM13 changed" : nullptr},
    {"clobbers XMM14", &fennick_plant_clobber_xmm14, kWindows ? "XMM14 changed" : nullptr},
    {"clobbers XMM15", &fennick_plant_clobber_xmm15, kWindows ? "XMM15 changed" : nullptr},
    {"leaves rounding toward zero", &fennick_plant_round_toward_zero,
     "MXCSR control bits changed"},
    {"turns the x87 rounding over", &fennick_plant_x87_rounding, "x87 control word changed"},
    {"divides by zero (a flag, not a fault)", &fennick_plant_divide_by_zero, nullptr},
    {"leaves the direction flag set", &fennick_plant_direction_flag, "direction flag left set"},
    {"pops a stack word on return", &fennick_plant_pop_stack_word, "stack pointer moved by 8 bytes"},
    {"leaves MMX state without EMMS", &fennick_plant_mmx_without_emms, "x87 register stack left in use"},
    {"leaves the upper vector halves dirty", &fennick_plant_dirty_upper_ymm, "upper halves", true},
};

TEST(CheckedCall, ReportsEachPlantedFaultAloneAndNothingElse) {
  CheckedCaller caller(0xC4EC);
  for (const PlantedFault& plant : kPlantedFaults) {
    SCOPED_TRACE(plant.name);
    if (plant.needsAvx && !ProcessorVectorSupport().avx) continue;  // the instruction would not run
    const uint32_t mxcsr = _mm_getcsr();
    const CallOutcome outcome = caller.Call(plant.routine);
    EXPECT_EQ(_mm_getcsr(), mxcsr) << "the wrapper restores the caller's own MXCSR";
    const bool expected = plant.fault != nullptr && (!plant.needsAvx || ProcessorVectorSupport().xinuse);
    if (expected) {
      EXPECT_EQ(outcome.faults.size(), 1u) << outcome.Describe();
      EXPECT_TRUE(outcome.Reports(plant.fault)) << outcome.Describe();
    } else {
      EXPECT_TRUE(outcome.Clean()) << outcome.Describe();
    }
    if (ProcessorVectorSupport().exceptionFlags) {
      EXPECT_EQ(outcome.raisedFlags, plant.routine == &fennick_plant_divide_by_zero ? 0x04u : 0u);
    }
  }
}

// What the callee received, for the argument tests.
struct Received {
  int32_t a0;
  float f1;
  const uint8_t* p2;
  double d3;
  uint8_t b4;
  float f5;
  int32_t i6;
  float f7, f8, f9, f10, f11, f12;
  int32_t i13;
  uint32_t u14;
  int32_t i15;
  int16_t s16;
  double d17;
  uint16_t w18;
  int64_t q19;
};
Received gReceived;

// Integers and floats interleaved, past the registers of both conventions.
float Interleaved(int32_t a0, float f1, const uint8_t* p2, double d3, uint8_t b4, float f5, int32_t i6, float f7,
                  float f8, float f9, float f10, float f11, float f12, int32_t i13, uint32_t u14, int32_t i15,
                  int16_t s16, double d17, uint16_t w18, int64_t q19) {
  gReceived = {a0, f1, p2, d3, b4, f5, i6, f7, f8, f9, f10, f11, f12, i13, u14, i15, s16, d17, w18, q19};
  return f1 + f12;
}

uint8_t ByteOf(int32_t value) { return uint8_t(value >> 1); }
uint16_t WordOf(int32_t value) { return uint16_t(value * 3); }
int64_t Widened(int32_t value) { return value; }

TEST(CheckedCall, DeliversEveryArgumentAndResult) {
  CheckedCaller caller(0xA59);
  const uint8_t bytes[4] = {};
  const CallOutcome outcome = caller.Call(&Interleaved, -5, 1.5f, bytes, -2.25, 200, 3.5f, -70000, 7.0f, 8.0f, 9.0f,
                                          10.0f, 11.0f, 12.5f, 13, 0xFFFFFFF0u, -15, -16, 17.75, 65535, -(int64_t(1) << 40));
  EXPECT_TRUE(outcome.Clean()) << outcome.Describe();
  EXPECT_EQ(CheckedCaller::Result<float>(outcome), 14.0f);
  const Received& r = gReceived;
  EXPECT_EQ(r.a0, -5);
  EXPECT_EQ(r.f1, 1.5f);
  EXPECT_EQ(r.p2, bytes);
  EXPECT_EQ(r.d3, -2.25);
  EXPECT_EQ(r.b4, 200);
  EXPECT_EQ(r.f5, 3.5f);
  EXPECT_EQ(r.i6, -70000);
  EXPECT_EQ(r.f7, 7.0f);
  EXPECT_EQ(r.f8, 8.0f);
  EXPECT_EQ(r.f9, 9.0f);
  EXPECT_EQ(r.f10, 10.0f);
  EXPECT_EQ(r.f11, 11.0f);
  EXPECT_EQ(r.f12, 12.5f);
  EXPECT_EQ(r.i13, 13);
  EXPECT_EQ(r.u14, 0xFFFFFFF0u);
  EXPECT_EQ(r.i15, -15);
  EXPECT_EQ(r.s16, -16);
  EXPECT_EQ(r.d17, 17.75);
  EXPECT_EQ(r.w18, 65535);
  EXPECT_EQ(r.q19, -(int64_t(1) << 40));

  EXPECT_EQ(CheckedCaller::Result<uint8_t>(caller.Call(&ByteOf, 301)), 150);
  EXPECT_EQ(CheckedCaller::Result<uint16_t>(caller.Call(&WordOf, 30000)), uint16_t(90000));
  // The upper half of a 32-bit argument is garbage; a sound callee extends it.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(CheckedCaller::Result<int64_t>(caller.Call(&Widened, -3 - i)), -3 - i);
}

TEST(CheckedCall, KeepsNoStateBetweenThreads) {
  const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
  std::vector<int> wrong(threads, 0);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([t, &wrong] {
      CheckedCaller caller(t);
      for (int i = 0; i < 2000; ++i) {
        const bool faulty = (i + t) % 2 == 0;
        const CallOutcome outcome =
            caller.Call(faulty ? &fennick_plant_clobber_r13 : &fennick_plant_round_toward_zero);
        if (faulty ? !(outcome.faults.size() == 1 && outcome.Reports("R13 changed"))
                   : !(outcome.faults.size() == 1 && outcome.Reports("MXCSR control bits")))
          ++wrong[t];
      }
    });
  for (std::thread& thread : pool) thread.join();
  for (unsigned t = 0; t < threads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace fennick::test
