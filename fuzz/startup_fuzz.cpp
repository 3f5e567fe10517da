// libFuzzer target: PluginMain under hostile suite lists. Every field of every
// entry is drawn from the input (codes, versions and revisions near the
// required ones and anywhere else), entry counts run from negative through
// exact to far larger than the described entries (the rest of the list then
// holds filler), routine tables are as short as the host's promise allows or
// missing where nothing may read them, the host answers suite requests and
// gestalt queries as the input says, and the selector is sometimes not 1.
//
// The list and every table are allocated to exactly their size, so the
// sanitizer faults on any read beyond them. The host keeps one promise: a
// table whose entry matches a required suite at its minimum revision or
// above has at least the slots copied from it, and a 'core' version 4 table
// whose revision allows requests has its request slot.
//
// Invariant: no crash, and either
//   - result 0 and exactly what a start-up on the standard host installs
//     (same slots, same routines) in the tables that a model of the suite
//     search picks, the private copies taken from them before any store,
//     flush-to-zero set, and every other table untouched; or
//   - result -1 exactly when the model finds a suite missing or too old (or
//     0 / -30300 for the other selectors), with no table changed and the
//     calling thread's MXCSR unchanged.
//
// Start-up succeeds only once per process, so inputs that the model says
// will succeed start up in a forked child, which checks and exits; all
// others run in the fuzzer's own process, where a failed start-up leaves
// nothing that a later one depends on.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "frame/host_suites.h"
#include "frame/plugin_main.h"
#include "host/substitute_host.h"

extern "C" void PluginMain(int16_t selector, void* paramBlock, intptr_t* data, int16_t* result);

namespace {

using namespace fennick;

constexpr uint32_t kCore = FourCharCode("core");
constexpr int32_t kRequestSlot = 5;
constexpr int32_t kLargeFiller = 1 << 16;

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "startup_fuzz: %s\n", what);
  std::abort();
}

void Check(bool condition, const char* what) {
  if (!condition) Broken(what);
}

// The slots a start-up on the standard host changes, per suite, and the
// routines it stores there; one set without and one with path debugging.
struct Installed {
  int32_t slot;
  uintptr_t routine;
};
using InstalledSets = std::array<std::vector<Installed>, kSuiteCount>;
InstalledSets gReference[2];

// What changed in `table` (of `length` slots) against `before`.
std::vector<Installed> Changes(const Routine* table, const std::vector<Routine>& before) {
  std::vector<Installed> changed;
  for (size_t slot = 0; slot < before.size(); ++slot)
    if (table[slot] != before[slot]) changed.push_back({int32_t(slot), reinterpret_cast<uintptr_t>(table[slot])});
  return changed;
}

// Runs one standard start-up in a child and reads back what it installed.
InstalledSets ReferenceStartUp(bool pathDebug) {
  int pipeEnds[2];
  Check(pipe(pipeEnds) == 0, "no pipe");
  const pid_t child = fork();
  Check(child >= 0, "no fork");
  if (child == 0) {
    host::HostOptions options;
    options.gestalt[FourCharCode("pdbg")] = {pathDebug ? 1u : 0u};
    host::SubstituteHost substitute(options);
    std::vector<std::vector<Routine>> before;
    for (int s = 0; s < kSuiteCount; ++s) {
      const Routine* table = substitute.Table(Suite(s));
      before.emplace_back(table, table + host::TableLength(Requirement(Suite(s)).code));
    }
    int16_t result = 0x7777;
    intptr_t data = 0;
    PluginMain(1, substitute.SuiteListAddress(), &data, &result);
    if (result != 0) _exit(3);
    for (int s = 0; s < kSuiteCount; ++s) {
      const std::vector<Installed> changed = Changes(substitute.Table(Suite(s)), before[s]);
      const uint32_t count = uint32_t(changed.size());
      if (write(pipeEnds[1], &count, 4) != 4) _exit(4);
      const ssize_t bytes = ssize_t(changed.size() * sizeof(Installed));
      if (bytes != 0 && write(pipeEnds[1], changed.data(), size_t(bytes)) != bytes) _exit(4);
    }
    _exit(0);
  }
  close(pipeEnds[1]);
  InstalledSets sets;
  FILE* from = fdopen(pipeEnds[0], "rb");
  for (auto& set : sets) {
    uint32_t count = 0;
    Check(std::fread(&count, 4, 1, from) == 1, "reference start-up sent nothing");
    set.resize(count);
    Check(std::fread(set.data(), sizeof(Installed), count, from) == count, "reference start-up cut short");
  }
  std::fclose(from);
  int status = 0;
  waitpid(child, &status, 0);
  Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "reference start-up failed");
  return sets;
}

// One hostile host: the list, the tables of its entries, and the substitute
// host that answers requests and gestalt queries.
struct HostileHost {
  std::unique_ptr<host::SubstituteHost> services;
  std::unique_ptr<uint8_t[]> list;
  int32_t entryCount = 0;
  size_t entriesPresent = 0;
  std::vector<std::unique_ptr<Routine[]>> tables;  // one per described entry (null: no table)
  std::vector<int32_t> lengths;

  SuiteEntry* Entries() { return reinterpret_cast<SuiteEntry*>(list.get() + 8); }
};

const SuiteRequirement* RequirementOf(uint32_t code, int16_t version) {
  for (const SuiteRequirement& r : kRequiredSuites)
    if (r.code == code && r.version == version) return &r;
  return nullptr;
}

// The fewest slots a table may have under the host's promise.
int32_t PromisedLength(const SuiteEntry& entry) {
  int32_t length = 0;
  if (const SuiteRequirement* r = RequirementOf(entry.code, entry.version); r && entry.revision >= r->minimumRevision)
    length = r->privateSlots;
  if (entry.code == kCore && entry.version == 4 && entry.revision >= 5) length = std::max(length, kRequestSlot + 1);
  return length;
}

int16_t DrawVersion(FuzzedDataProvider& input, int16_t wanted) {
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: return wanted;
    case 1: return int16_t(wanted + input.ConsumeIntegralInRange(-2, 2));
    case 2: return int16_t(wanted | 0x8000);  // negative when read as signed
    default: return input.ConsumeIntegral<int16_t>();
  }
}

uint16_t DrawRevision(FuzzedDataProvider& input, uint16_t minimum) {
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: return minimum;
    case 1: return uint16_t(minimum - input.ConsumeIntegralInRange(1, 3));
    case 2: return uint16_t(minimum + input.ConsumeIntegralInRange(1, 3));
    default: return input.ConsumeIntegral<uint16_t>();
  }
}

uint32_t DrawCode(FuzzedDataProvider& input, int standardIndex) {
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: return kRequiredSuites[standardIndex % kSuiteCount].code;
    case 1: return kRequiredSuites[input.ConsumeIntegralInRange(0, kSuiteCount - 1)].code;
    case 2: return kCore;
    default: return input.ConsumeIntegral<uint32_t>();
  }
}

const SuiteRequirement& Nearest(uint32_t code) {
  for (const SuiteRequirement& r : kRequiredSuites)
    if (r.code == code) return r;
  return kRequiredSuites[int(Suite::Core)];
}

// An entry before its table is made.
struct Draft {
  SuiteEntry entry;
  int32_t length;
  bool present;
};

Draft DrawEntry(FuzzedDataProvider& input, int standardIndex) {
  Draft draft{};
  draft.entry.code = DrawCode(input, standardIndex);
  const SuiteRequirement& r = Nearest(draft.entry.code);
  draft.entry.version = DrawVersion(input, r.version);
  draft.entry.revision = DrawRevision(input, r.minimumRevision);
  draft.length = host::TableLength(draft.entry.code);
  draft.present = true;
  return draft;
}

void DrawTable(FuzzedDataProvider& input, Draft& draft) {
  switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0: draft.present = true; draft.length = input.ConsumeIntegralInRange(0, host::TableLength(draft.entry.code)); break;
    case 1: draft.present = true; draft.length = input.ConsumeIntegralInRange(0, 8); break;
    default: draft.present = false; draft.length = 0;  // drawn again later, the table may come back
  }
}

// Either the standard list with a few edits (zero bytes leave it standard),
// or, now and then, a list of entries drawn field by field.
std::vector<Draft> DrawEntries(FuzzedDataProvider& input) {
  std::vector<Draft> drafts;
  if (input.ConsumeIntegralInRange(0, 7) == 7) {
    const int count = input.ConsumeIntegralInRange(0, 24);
    for (int i = 0; i < count; ++i) {
      drafts.push_back(DrawEntry(input, i));
      if (input.ConsumeBool()) DrawTable(input, drafts.back());
    }
    return drafts;
  }
  for (const SuiteRequirement& r : kRequiredSuites)
    drafts.push_back({{r.code, r.version, r.minimumRevision, nullptr}, host::TableLength(r.code), true});
  const int edits = input.ConsumeIntegralInRange(0, 6);
  for (int e = 0; e < edits; ++e) {
    const int kind = input.ConsumeIntegralInRange(0, 7);
    const int size = int(drafts.size());
    if (size == 0 && kind != 4) continue;
    const int i = size == 0 ? 0 : input.ConsumeIntegralInRange(0, size - 1);
    switch (kind) {
      case 0: drafts[i].entry.code = DrawCode(input, i + 1); drafts[i].length = std::min(drafts[i].length, host::TableLength(drafts[i].entry.code)); break;
      case 1: drafts[i].entry.version = DrawVersion(input, Nearest(drafts[i].entry.code).version); break;
      case 2: drafts[i].entry.revision = DrawRevision(input, Nearest(drafts[i].entry.code).minimumRevision); break;
      case 3: DrawTable(input, drafts[i]); break;
      case 4: drafts.insert(drafts.begin() + input.ConsumeIntegralInRange(0, size), DrawEntry(input, i)); break;
      case 5: drafts.erase(drafts.begin() + i); break;
      case 6: std::swap(drafts[i], drafts[input.ConsumeIntegralInRange(0, size - 1)]); break;
      default: {  // the same suite again, at another revision
        Draft copy = drafts[i];
        copy.entry.revision = DrawRevision(input, Nearest(copy.entry.code).minimumRevision);
        drafts.insert(drafts.begin() + input.ConsumeIntegralInRange(0, size), copy);
      }
    }
  }
  return drafts;
}

void BuildHost(FuzzedDataProvider& input, HostileHost& h) {
  host::HostOptions options;
  options.entries.clear();
  options.gestalt.clear();
  for (const uint32_t selector : {FourCharCode("pdbg"), FourCharCode("pdgv")}) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
      case 0: options.gestalt[selector] = {0}; break;
      case 1: options.gestalt[selector] = {1}; break;
      case 2: break;  // unknown to the host
      default: options.gestalt[selector] = {input.ConsumeIntegral<uint64_t>(), input.ConsumeBool()};
    }
  }
  const int requestable = input.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < requestable; ++i) {
    const uint32_t code = DrawCode(input, input.ConsumeIntegralInRange(0, kSuiteCount - 1));
    const SuiteRequirement& r = Nearest(code);
    options.requestable.push_back({code, DrawVersion(input, r.version), DrawRevision(input, r.minimumRevision)});
  }
  h.services = std::make_unique<host::SubstituteHost>(options);

  std::vector<SuiteEntry> entries;
  for (Draft& draft : DrawEntries(input)) {
    // The host keeps its promise of slots, whatever the input asked for.
    const int32_t promised = PromisedLength(draft.entry);
    if (draft.length < promised) draft.length = promised, draft.present = true;
    Check(draft.present || draft.length == 0, "the hostile host gave a missing table a length");
    std::unique_ptr<Routine[]> table;
    if (draft.present) {
      table.reset(new Routine[size_t(draft.length)]);
      for (int32_t slot = 0; slot < draft.length; ++slot)
        table[slot] = host::SubstituteHost::DefaultRoutine(draft.entry.code, slot);
    }
    draft.entry.table = table.get();
    entries.push_back(draft.entry);
    h.tables.push_back(std::move(table));
    h.lengths.push_back(draft.length);
  }
  const int32_t described = int32_t(entries.size());

  // The count the list declares, and filler that makes the list that long.
  int32_t count = described;
  int64_t filler = 0;
  switch (input.ConsumeIntegralInRange(0, 6)) {
    case 0: break;
    case 1: count = -1; break;
    case 2: count = 0; break;
    case 3: count = input.ConsumeIntegralInRange(-1, described); break;
    case 4: count = input.ConsumeIntegralInRange(INT32_MIN, -1); break;
    case 5: filler = input.ConsumeIntegralInRange(1, 64); break;
    default: filler = input.ConsumeIntegralInRange(1, kLargeFiller); break;
  }
  if (filler != 0) count = int32_t(described + filler);
  const bool fillerFirst = filler != 0 && input.ConsumeBool();
  const SuiteEntry fill{input.ConsumeIntegral<uint32_t>(), input.ConsumeIntegral<int16_t>(), 0, nullptr};
  // Revision 0 is below every minimum and below the request threshold, so
  // the filler's missing table is never read, whatever its code.
  h.entriesPresent = size_t(described + filler);
  h.entryCount = count;
  h.list.reset(new uint8_t[8 + 16 * h.entriesPresent]);
  const uint32_t reserved = input.ConsumeIntegral<uint32_t>();
  std::memcpy(h.list.get(), &reserved, 4);
  std::memcpy(h.list.get() + 4, &count, 4);
  size_t at = 0;
  if (fillerFirst)
    for (int64_t i = 0; i < filler; ++i) h.Entries()[at++] = fill;
  for (const SuiteEntry& entry : entries) h.Entries()[at++] = entry;
  if (!fillerFirst)
    for (int64_t i = 0; i < filler; ++i) h.Entries()[at++] = fill;
}

// A model of the suite search: the entries start-up must pick, or false
// when a suite is missing or too old.
bool ModelAcquisition(HostileHost& h, std::array<const SuiteEntry*, kSuiteCount>& found) {
  const auto& requestable = h.services->Options().requestable;
  for (int s = 0; s < kSuiteCount; ++s) {
    const SuiteRequirement& r = kRequiredSuites[s];
    const SuiteEntry* match = nullptr;
    const SuiteEntry* lastCore = nullptr;
    for (int32_t i = 0; i < h.entryCount && match == nullptr; ++i) {
      const SuiteEntry& e = h.Entries()[i];
      if (e.code == r.code && e.version == r.version) match = &e;
      else if (e.code == kCore && e.version == 4) lastCore = &e;
    }
    if (match == nullptr && lastCore != nullptr && lastCore->revision >= 5) {
      for (size_t i = 0; i < requestable.size(); ++i) {
        if (requestable[i].code != r.code) continue;
        if (requestable[i].version == r.version) match = h.services->RequestEntry(i);
        break;  // the host hands out the first suite of that code
      }
    }
    if (match == nullptr || match->revision < r.minimumRevision) return false;
    found[s] = match;
  }
  return true;
}

struct Snapshot {
  const Routine* table;
  std::vector<Routine> before;
};

std::vector<Snapshot> TakeSnapshots(HostileHost& h) {
  std::vector<Snapshot> snapshots;
  for (size_t i = 0; i < h.tables.size(); ++i)
    if (h.tables[i]) snapshots.push_back({h.tables[i].get(), {h.tables[i].get(), h.tables[i].get() + h.lengths[i]}});
  for (size_t i = 0; i < h.services->Options().requestable.size(); ++i) {
    const SuiteEntry* entry = h.services->RequestEntry(i);
    snapshots.push_back({entry->table, {entry->table, entry->table + host::TableLength(entry->code)}});
  }
  return snapshots;
}

bool PathDebugRequested(const HostileHost& h) {
  const auto& gestalt = h.services->Options().gestalt;
  const auto found = gestalt.find(FourCharCode("pdbg"));
  return found != gestalt.end() && found->second.value != 0;  // a stored value counts, recognised or not
}

// In a child: start up, check everything, exit 0 when all holds.
void StartUpInChild(HostileHost& h, const std::array<const SuiteEntry*, kSuiteCount>& found,
                    const std::vector<Snapshot>& snapshots) {
  const pid_t child = fork();
  Check(child >= 0, "no fork");
  if (child == 0) {
    int16_t result = 0x7777;
    intptr_t data = 0;
    PluginMain(1, h.list.get(), &data, &result);
    Check(result == 0, "start-up failed where every suite was there");
    Check((_mm_getcsr() & 0x8000u) != 0, "flush-to-zero not set after start-up");
    const InstalledSets& reference = gReference[PathDebugRequested(h) ? 1 : 0];
    for (const Snapshot& snapshot : snapshots) {
      int suite = -1;
      for (int s = 0; s < kSuiteCount; ++s)
        if (found[s]->table == snapshot.table) suite = s;
      const std::vector<Installed> changed = Changes(snapshot.table, snapshot.before);
      if (suite < 0) {
        Check(changed.empty(), "a table start-up did not pick was written");
        continue;
      }
      Check(LiveTable(Suite(suite)) == snapshot.table, "the live table is not the one the search should pick");
      Check(changed.size() == reference[suite].size(), "another number of slots installed than on the standard host");
      for (size_t k = 0; k < changed.size(); ++k)
        Check(changed[k].slot == reference[suite][k].slot && changed[k].routine == reference[suite][k].routine,
              "another slot or routine installed than on the standard host");
      const int32_t copied = kRequiredSuites[suite].privateSlots;
      Check(std::memcmp(PrivateCopy(Suite(suite)), snapshot.before.data(), size_t(copied) * sizeof(Routine)) == 0,
            "the private copy is not the picked table as the host delivered it");
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Broken("the start-up child failed (see its message above)");
}

// How the inputs went, printed when the fuzzer stops.
uint64_t gStartedInChild = 0, gRefused = 0, gFailedAcquisitions = 0, gRequestedSuites = 0, gLongLists = 0;

void PrintOutcomes() {
  std::fprintf(stderr,
               "startup_fuzz: %llu start-ups succeeded (in children, %llu of them with a suite given by request), "
               "%llu failed acquisitions, %llu other selectors, %llu lists longer than 1000 entries\n",
               (unsigned long long)gStartedInChild, (unsigned long long)gRequestedSuites,
               (unsigned long long)gFailedAcquisitions, (unsigned long long)gRefused, (unsigned long long)gLongLists);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gReference[0] = ReferenceStartUp(false);
  gReference[1] = ReferenceStartUp(true);
  std::atexit(PrintOutcomes);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider input(bytes, size);
  int16_t selector = 1;
  switch (input.ConsumeIntegralInRange(0, 15)) {
    case 12: selector = 0; break;
    case 13: selector = 2; break;
    case 14: selector = -1; break;
    case 15: selector = input.ConsumeIntegral<int16_t>(); break;
    default: break;
  }
  HostileHost h;
  BuildHost(input, h);
  std::array<const SuiteEntry*, kSuiteCount> found{};
  const bool complete = ModelAcquisition(h, found);
  const std::vector<Snapshot> snapshots = TakeSnapshots(h);

  if (h.entryCount > 1000) ++gLongLists;
  if (selector == 1 && complete) {
    StartUpInChild(h, found, snapshots);
    ++gStartedInChild;
    for (const SuiteEntry* entry : found)
      if (reinterpret_cast<const uint8_t*>(entry) < h.list.get() ||
          reinterpret_cast<const uint8_t*>(entry) >= h.list.get() + 8 + 16 * h.entriesPresent) {
        ++gRequestedSuites;
        break;
      }
  } else {
    ++(selector == 1 ? gFailedAcquisitions : gRefused);
    const uint32_t mxcsr = _mm_getcsr();
    int16_t result = 0x7777;
    intptr_t data = 0;
    PluginMain(selector, h.list.get(), &data, &result);
    const int16_t expected = selector == 1 ? -1 : (selector == 0 || selector == 2) ? 0 : -30300;
    Check(result == expected, "another result than the model's");
    Check(_mm_getcsr() == mxcsr, "MXCSR changed by a start-up that installed nothing");
    for (const Snapshot& snapshot : snapshots)
      Check(Changes(snapshot.table, snapshot.before).empty(), "a table was written by a start-up that failed");
  }
  host::ClearRecords();
  return 0;
}
