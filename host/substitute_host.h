// A substitute for the host application: the suite list laid out as the host
// lays it out, the ten suites with a distinct recording routine in every slot,
// and the host services the plug-in relies on. For development and tests only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/cpu_features.h"
#include "frame/host_suites.h"

namespace fennick::host {

struct SuiteIdentity {
  uint32_t code;
  int16_t version;
  uint16_t revision;
};

// The ten required suites at their versions and minimum revisions.
std::vector<SuiteIdentity> StandardSuites();

// How the host answers one gestalt selector: it stores `value` and returns
// `recognised` (a host may store a value and still answer false).
struct GestaltAnswer {
  uint64_t value;
  bool recognised = true;
};

struct HostOptions {
  std::vector<SuiteIdentity> entries = StandardSuites();  // the suite list, in order
  std::optional<int32_t> entryCount;                  // written instead of entries.size()
  std::vector<SuiteIdentity> requestable;                 // answered by a 'QRZX' request
  // Gestalt settings the host knows ('QRZK'); for any other it stores nothing
  // and answers false.
  std::map<uint32_t, GestaltAnswer> gestalt = {{FourCharCode("pdbg"), {0}}, {FourCharCode("pdgv"), {0}}};
};

// The host's default routines record their first ten integer arguments (the
// words a caller passes in registers or on the stack; words it did not pass
// read as whatever lies there). Float arguments are not seen.
inline constexpr int kRecordedArguments = 10;

struct RecordedCall {
  uint32_t code;  // suite code of the table the routine sits in
  int32_t slot;
  uint64_t args[kRecordedArguments];
};

struct Report {
  std::string message;
  std::string file;
  int32_t line;
  uint8_t flag;
};

struct SegmentRecord {
  uint64_t context;
  uint64_t userData;
  double points[8];  // (v, h) of the four control points
};

// Slots per table: every table is longer than the range the plug-in copies.
int32_t TableLength(uint32_t code);

class SubstituteHost {
 public:
  explicit SubstituteHost(HostOptions options = {});
  ~SubstituteHost();
  SubstituteHost(const SubstituteHost&) = delete;
  SubstituteHost& operator=(const SubstituteHost&) = delete;

  // What PluginMain receives as its paramBlock.
  SuiteList* SuiteListAddress() { return reinterpret_cast<SuiteList*>(list_.data()); }

  // The table of the i-th entry of the list (or of the i-th requestable suite).
  Routine* EntryTable(size_t i) { return tables_[i].get(); }
  Routine* RequestableTable(size_t i) { return tables_[options_.entries.size() + i].get(); }
  // The table of the first entry with this code and version, or null.
  Routine* Table(uint32_t code, int16_t version) const;
  // The table of a required suite.
  Routine* Table(Suite suite) const;

  // What the slot held when the host was built.
  static Routine DefaultRoutine(uint32_t code, int32_t slot);
  // The slots of a table that no longer hold the host's routine.
  std::vector<int32_t> ChangedSlots(uint32_t code, int16_t version) const;
  bool AnySlotChanged() const;

  // Registers the host's noise table through its live 'core' slot 3.
  uint64_t RegisterNoiseTable();
  const uint8_t* NoiseTable() const { return noise_.data(); }
  static constexpr uint32_t kNoisePeriod = 12288;
  static constexpr uint32_t kNoiseSize = 13312;

  const HostOptions& Options() const { return options_; }
  void SetGestalt(std::map<uint32_t, GestaltAnswer> gestalt) { options_.gestalt = std::move(gestalt); }
  // The entry handed out for the i-th requestable suite.
  const SuiteEntry* RequestEntry(size_t i) const;
  static SubstituteHost* Current();

 private:
  HostOptions options_;
  std::vector<uint8_t> list_;
  std::vector<SuiteEntry> requestEntries_;
  std::vector<std::unique_ptr<Routine[]>> tables_;
  std::vector<uint8_t> noise_;
  SubstituteHost* previous_;
};

// Process-wide record of calls into host slots and of reports.
std::vector<RecordedCall> Calls();
uint64_t CallCount(uint32_t code, int32_t slot);
std::vector<Report> Reports();
std::vector<SegmentRecord> Segments();
// The arguments of the host's most recent noise-table registration.
struct NoiseRegistration {
  const uint8_t* start;
  uint32_t size;
  uint32_t period;
};
std::optional<NoiseRegistration> LastNoiseRegistration();
void ClearRecords();

// The processor-feature mask of development runs: FENNICK_CPU_MASK names the
// highest tier (sse2, ssse3, sse41, avx or avx2) that start-ups of the plug-in
// code linked into this program may use. Nothing when unset; an unknown
// name is an error (message in `error`).
struct FeatureMask {
  std::optional<IsaTier> ceiling;
  std::string error;
};
FeatureMask FeatureMaskSetting();
// Parses one tier name.
std::optional<IsaTier> ParseTier(const std::string& name);

// The value the host's own 'core' slot 3 routine returns.
inline constexpr uint64_t kNoiseRegistrationResult = 0x5EED0003;

}  // namespace fennick::host
