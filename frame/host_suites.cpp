#include "frame/host_suites.h"

#include <cstring>

#include "frame/frame_slots.h"

namespace fennick {
namespace {

constexpr int32_t TotalPrivateSlots() {
  int32_t total = 0;
  for (const SuiteRequirement& suite : kRequiredSuites) total += suite.privateSlots;
  return total;
}

constexpr int32_t PrivateOffset(Suite suite) {
  int32_t offset = 0;
  for (int i = 0; i < int(suite); ++i) offset += kRequiredSuites[i].privateSlots;
  return offset;
}

Routine gPrivateCopies[TotalPrivateSlots()];
Routine* gLiveTables[kSuiteCount];

}  // namespace

const SuiteEntry* FindSuite(const SuiteList* list, uint32_t code, int16_t version) {
  const int32_t count = list->entryCount;
  if (count < 1) return nullptr;
  const SuiteEntry* lastCore4 = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    const SuiteEntry& entry = list->entries[i];
    if (entry.code == code && entry.version == version) return &entry;
    if (entry.code == Requirement(Suite::Core).code && entry.version == 4) lastCore4 = &entry;
  }
  if (lastCore4 == nullptr || lastCore4->revision < 5) return nullptr;
  const SuiteEntry* answer = nullptr;
  auto request = reinterpret_cast<uint8_t (*)(uint32_t, uint32_t, void*)>(lastCore4->table[kRequest.slot]);
  if (!request(kRequestSignature, code, &answer) || answer == nullptr) return nullptr;
  return answer->version == version ? answer : nullptr;
}

int32_t AcquireSuites(const SuiteList* list) {
  for (int i = 0; i < kSuiteCount; ++i) {
    const SuiteRequirement& required = kRequiredSuites[i];
    const SuiteEntry* entry = FindSuite(list, required.code, required.version);
    if (entry == nullptr || entry->revision < required.minimumRevision) return -1;
    std::memcpy(&gPrivateCopies[PrivateOffset(Suite(i))], entry->table, sizeof(Routine) * required.privateSlots);
    gLiveTables[i] = entry->table;
  }
  return 0;
}

Routine* LiveTable(Suite suite) { return gLiveTables[int(suite)]; }

const Routine* PrivateCopy(Suite suite) { return &gPrivateCopies[PrivateOffset(suite)]; }

}  // namespace fennick
