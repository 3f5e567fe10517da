#include "reliability/checked_call.h"

#include <cpuid.h>
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

#include <cstdio>
#include <stdexcept>

namespace fennick::test {
namespace {

std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

uint64_t ReadXcr0() {
  uint32_t low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (uint64_t(high) << 32) | low;
}

VectorSupport ReadVectorSupport() {
  VectorSupport support;
  support.exceptionFlags = !UnderValgrind();
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return support;
  const bool osxsave = (ecx & (1u << 27)) != 0;
  if (!osxsave) return support;  // XGETBV itself would fault
  support.avx = (ecx & (1u << 28)) != 0 && (ReadXcr0() & 0x6) == 0x6;
  if (__get_cpuid_max(0, nullptr) >= 0xD) {
    __cpuid_count(0xD, 1, eax, ebx, ecx, edx);
    support.xinuse = support.avx && (eax & (1u << 2)) != 0;
  }
  return support;
}

}  // namespace

bool UnderValgrind() {
#ifdef RUNNING_ON_VALGRIND
  return RUNNING_ON_VALGRIND != 0;
#else
  return false;
#endif
}

const VectorSupport& ProcessorVectorSupport() {
  static const VectorSupport support = ReadVectorSupport();
  return support;
}

std::string CallOutcome::Describe() const {
  std::string text;
  for (const std::string& fault : faults) text += (text.empty() ? "" : "; ") + fault;
  return text.empty() ? "no fault" : text;
}

bool CallOutcome::Reports(const std::string& what) const {
  for (const std::string& fault : faults)
    if (fault.find(what) != std::string::npos) return true;
  return false;
}

CheckedCaller::CheckedCaller(uint64_t seed) : random_(seed) {}

CallOutcome CheckedCaller::Call(const ArgumentWords& call) {
  CallRecord record{};
  record.function = call.Function();
  const auto push = [&record](uint64_t word) {
    if (record.stackCount == CC_MAX_STACK_WORDS) throw std::length_error("too many stack arguments");
    record.stack[record.stackCount++] = word;
  };
  [[maybe_unused]] int position = 0, gprs = 0, xmms = 0;
  for (const ArgumentWord& argument : call.Words()) {
    // Bits a callee may not rely on are random.
    const uint64_t word = argument.narrow ? random_() << 32 | (argument.bits & 0xFFFFFFFF) : argument.bits;
#ifdef _WIN32
    if (position < kArgumentRegisters)
      (argument.isFloat ? record.xmm : record.gpr)[position] = word;
    else
      push(word);
#else
    if (argument.isFloat && xmms < 8)
      record.xmm[xmms++] = word;
    else if (!argument.isFloat && gprs < kArgumentRegisters)
      record.gpr[gprs++] = word;
    else
      push(word);
#endif
    ++position;
  }
  return Run(record);
}

CallOutcome CheckedCaller::Run(CallRecord& record) {
  for (uint64_t& value : record.fill) value = random_();
  for (auto& xmm : record.xmmFill)
    for (int half = 0; half < 2; ++half) {
      const uint64_t value = random_();
      std::memcpy(xmm + 8 * half, &value, 8);
    }
  record.mxcsr = state_.mxcsr;
  record.fpuControl = state_.fpuControl;
  const VectorSupport& vectors = ProcessorVectorSupport();
  record.vectorFlags = uint16_t((vectors.avx ? 1 : 0) | (vectors.xinuse ? 2 : 0));

  fennick_checked_call(&record);

  CallOutcome outcome;
  outcome.returnWord = record.returnWord;
  outcome.returnXmm = record.returnXmm;
  outcome.upperStateChecked = vectors.xinuse;
  auto& faults = outcome.faults;
  for (int i = 0; i < kCalleeSavedGprs; ++i)
    if (record.after[i] != record.fill[i])
      faults.push_back(std::string(kCalleeSavedNames[i]) + " changed from " + Hex(record.fill[i]) + " to " +
                       Hex(record.after[i]));
  for (int i = 0; i < kCalleeSavedXmms; ++i)
    if (std::memcmp(record.xmmAfter[i], record.xmmFill[i], 16) != 0)
      faults.push_back("XMM" + std::to_string(6 + i) + " changed");
  // Compared with what the registers held at the call, which under an
  // emulator may be less than what was loaded.
  if ((record.mxcsrAfter & kMxcsrControlBits) != (record.mxcsrLoaded & kMxcsrControlBits))
    faults.push_back("MXCSR control bits changed from " + Hex(record.mxcsrLoaded & kMxcsrControlBits) + " to " +
                     Hex(record.mxcsrAfter & kMxcsrControlBits));
  if (record.fpuControlAfter != record.fpuControlLoaded)
    faults.push_back("x87 control word changed from " + Hex(record.fpuControlLoaded) + " to " +
                     Hex(record.fpuControlAfter));
  if (record.fpuTagAfter != 0xFFFF)
    faults.push_back("x87 register stack left in use (tag word " + Hex(record.fpuTagAfter) + "; MMX without EMMS?)");
  if (record.rflagsAfter & (1u << 10)) faults.push_back("direction flag left set");
  if (record.stackShift != 0)
    faults.push_back("stack pointer moved by " + std::to_string(record.stackShift) + " bytes");
  if (vectors.xinuse && (record.xinuseAfter & 0x4) != 0)
    faults.push_back("upper halves of the vector registers left in use (no VZEROUPPER)");
  outcome.raisedFlags = record.mxcsrAfter & ~record.mxcsrLoaded & kMxcsrFlagBits;
  return outcome;
}

}  // namespace fennick::test
