// The host's suite list as the plug-in sees it, the ten suites it requires,
// and typed access to the slots of their live tables and private copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace fennick {

// A routine table holds 64-bit routine addresses; a slot is an index into it.
using Routine = void (*)();

// Four ASCII characters, the first in the most significant byte.
constexpr uint32_t FourCharCode(const char (&text)[5]) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

struct SuiteEntry {
  uint32_t code;
  int16_t version;
  uint16_t revision;
  Routine* table;
};
static_assert(sizeof(SuiteEntry) == 16 && offsetof(SuiteEntry, table) == 8);

struct SuiteList {
  uint32_t reserved;  // never read by the plug-in
  int32_t entryCount;
  SuiteEntry entries[1];  // entryCount entries, contiguous
};
static_assert(offsetof(SuiteList, entries) == 8);

// The required suites, in the order in which they are acquired.
enum class Suite : int { Blend, Conversion, Core, Display, Filter, Memory, Painting, Resampling, Selection, Path };
inline constexpr int kSuiteCount = 10;

struct SuiteRequirement {
  uint32_t code;
  int16_t version;
  uint16_t minimumRevision;
  int32_t privateSlots;
  const char* name;
};

inline constexpr SuiteRequirement kRequiredSuites[kSuiteCount] = {
    {FourCharCode("blnd"), 6, 109, 417, "blnd"}, {FourCharCode("conv"), 12, 15, 79, "conv"},
    {FourCharCode("core"), 4, 8, 18, "core"},    {FourCharCode("disp"), 7, 27, 77, "disp"},
    {FourCharCode("filt"), 9, 60, 352, "filt"},  {FourCharCode("memo"), 4, 36, 198, "memo"},
    {FourCharCode("pntg"), 11, 92, 151, "pntg"}, {FourCharCode("rsmp"), 5, 9, 62, "rsmp"},
    {FourCharCode("sele"), 6, 117, 139, "sele"}, {FourCharCode("path"), 16, 47, 53, "path"},
};

constexpr const SuiteRequirement& Requirement(Suite suite) { return kRequiredSuites[int(suite)]; }

inline constexpr uint32_t kRequestSignature = FourCharCode("QRZX");
inline constexpr uint32_t kGestaltSignature = FourCharCode("QRZK");

const SuiteEntry* FindSuite(const SuiteList* list, uint32_t code, int16_t version);
// 0 when all ten suites were found with their minimum revision, -1 otherwise.
int32_t AcquireSuites(const SuiteList* list);

// The host's own table of a suite, as recorded at start-up (null before).
Routine* LiveTable(Suite suite);
// The first slots of that table as the host delivered them.
const Routine* PrivateCopy(Suite suite);

// A host slot with the signature of the routine it holds and the name of
// the routine that serves it. Each subsystem declares its slots once, in its
// catalogue (<dir>/<dir>_slots.h).
template <class Signature>
struct HostSlot {
  using Function = Signature;
  Suite suite;
  int32_t slot;
  const char* name;
};

// The function type of a slot, to declare a routine from its slot:
// `SignatureOf<kScalePlane8> ScalePlane8;`.
template <const auto& slot>
using SignatureOf = typename std::remove_cvref_t<decltype(slot)>::Function;

// Calls whatever the live slot holds now (possibly one of the plug-in's routines).
template <class R, class... Params, class... Args>
inline R CallLive(HostSlot<R(Params...)> slot, Args... args) {
  auto routine = reinterpret_cast<R (*)(Params...)>(LiveTable(slot.suite)[slot.slot]);
  return routine(static_cast<Params>(args)...);
}

// Calls the host's own routine of the slot, from the private copy.
template <class R, class... Params, class... Args>
inline R CallHost(HostSlot<R(Params...)> slot, Args... args) {
  auto routine = reinterpret_cast<R (*)(Params...)>(PrivateCopy(slot.suite)[slot.slot]);
  return routine(static_cast<Params>(args)...);
}

}  // namespace fennick
