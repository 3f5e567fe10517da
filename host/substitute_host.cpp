#include "host/substitute_host.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <utility>

#include "frame/frame_slots.h"
#include "blend/blend_slots.h"
#include "memory/memory_slots.h"
#include "path/path_slots.h"

namespace fennick::host {
namespace {

constexpr int kOtherSuite = kSuiteCount;  // tables of codes the plug-in does not require
constexpr int32_t kExtraSlots = 64;
constexpr int32_t kOtherTableLength = 512;

constexpr int SuiteIndex(uint32_t code) {
  for (int i = 0; i < kSuiteCount; ++i)
    if (kRequiredSuites[i].code == code) return i;
  return kOtherSuite;
}

constexpr uint32_t kCore = FourCharCode("core");
constexpr uint32_t kMemo = FourCharCode("memo");
constexpr uint32_t kBlnd = FourCharCode("blnd");
constexpr uint32_t kPath = FourCharCode("path");

// --- records ------------------------------------------------------------------
constexpr size_t kMaxRecordedCalls = size_t(1) << 20;  // beyond this, calls are only counted

struct Records {
  std::mutex mutex;
  std::vector<RecordedCall> calls;
  std::vector<Report> reports;
  std::vector<SegmentRecord> segments;
  std::optional<NoiseRegistration> noise;
  std::array<std::atomic<uint64_t>, (kSuiteCount + 1) * kOtherTableLength> counts{};
};

Records& TheRecords() {
  static Records records;
  return records;
}

uint32_t CodeOf(int suite) { return suite < kSuiteCount ? kRequiredSuites[suite].code : 0; }

void RecordCall(uint32_t code, int32_t slot, std::array<uint64_t, kRecordedArguments> args) {
  Records& r = TheRecords();
  r.counts[SuiteIndex(code) * kOtherTableLength + slot].fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(r.mutex);
  if (r.calls.size() < kMaxRecordedCalls) {
    RecordedCall call{code, slot, {}};
    std::copy(args.begin(), args.end(), call.args);
    r.calls.push_back(call);
  }
}

template <class T>
uint64_t AsWord(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<uintptr_t>(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    uint32_t bits;
    const float f = float(value);
    std::memcpy(&bits, &f, 4);
    return bits;
  } else {
    return uint64_t(int64_t(value));
  }
}

template <class... T>
void Record(uint32_t code, int32_t slot, T... args) {
  std::array<uint64_t, kRecordedArguments> words{AsWord(args)...};
  RecordCall(code, slot, words);
}

// --- the host's default routines: one distinct recording function per slot ---
template <int Suite, int Slot>
uint64_t DefaultSlotRoutine(uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4, uint64_t a5,
                            uint64_t a6, uint64_t a7, uint64_t a8, uint64_t a9) {
  RecordCall(CodeOf(Suite), Slot, {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9});
  return 0;
}

template <int Suite, size_t... Slot>
constexpr std::array<Routine, sizeof...(Slot)> MakeDefaults(std::index_sequence<Slot...>) {
  return {reinterpret_cast<Routine>(&DefaultSlotRoutine<Suite, int(Slot)>)...};
}

constexpr int32_t LengthOf(int suite) {
  return suite < kSuiteCount ? kRequiredSuites[suite].privateSlots + kExtraSlots : kOtherTableLength;
}

template <int Suite>
const Routine* DefaultsOf() {
  static const auto defaults = MakeDefaults<Suite>(std::make_index_sequence<LengthOf(Suite)>());
  return defaults.data();
}

template <size_t... Suite>
const Routine* DefaultsFor(int suite, std::index_sequence<Suite...>) {
  const Routine* all[] = {DefaultsOf<int(Suite)>()...};
  return all[suite];
}

const Routine* Defaults(uint32_t code) {
  return DefaultsFor(SuiteIndex(code), std::make_index_sequence<kSuiteCount + 1>());
}

// --- the real host services -------------------------------------------------------
void CoreService0() { Record(kCore, 0); }

uint64_t HostRegisterNoiseTable(const uint8_t* start, uint32_t size, uint32_t period) {
  Record(kCore, 3, start, size, period);
  std::lock_guard lock(TheRecords().mutex);
  TheRecords().noise = NoiseRegistration{start, size, period};
  return kNoiseRegistrationResult;
}

uint8_t HostRequest(uint32_t signature, uint32_t selector, void* result) {
  Record(kCore, 5, signature, selector, result);
  SubstituteHost* host = SubstituteHost::Current();
  if (host == nullptr) return 0;
  if (signature == kRequestSignature) {
    const auto& requestable = host->Options().requestable;
    for (size_t i = 0; i < requestable.size(); ++i) {
      if (requestable[i].code != selector) continue;
      // The entry handed out lives beside the suite list, like the host's own.
      *static_cast<const SuiteEntry**>(result) = host->RequestEntry(i);
      return 1;
    }
    return 0;
  }
  if (signature == kGestaltSignature) {
    const auto found = host->Options().gestalt.find(selector);
    if (found == host->Options().gestalt.end()) return 0;
    *static_cast<uint64_t*>(result) = found->second.value;
    return found->second.recognised ? 1 : 0;
  }
  return 0;
}

void HostReport(const char* message, const char* file, int32_t line, uint8_t flag) {
  Record(kCore, 16, message, file, line, flag);
  std::lock_guard lock(TheRecords().mutex);
  TheRecords().reports.push_back({message, file, line, flag});
}

void HostBlockCopy(const void* source, void* destination, uint64_t count) {
  Record(kMemo, 0, source, destination, count);
  std::memmove(destination, source, count);
}

void HostRectCopy(const void* source, void* destination, int32_t rows, int32_t rowBytes, int32_t sourceStride,
                  int32_t destinationStride) {
  Record(kMemo, 1, source, destination, rows, rowBytes, sourceStride, destinationStride);
  const auto* from = static_cast<const uint8_t*>(source);
  auto* to = static_cast<uint8_t*>(destination);
  for (int32_t r = 0; r < rows && rowBytes > 0; ++r)
    std::memmove(to + int64_t(r) * destinationStride, from + int64_t(r) * sourceStride, size_t(rowBytes));
}

void HostByteFill(void* destination, int32_t count, uint8_t value) {
  Record(kMemo, 3, destination, count, value);
  if (count > 0) std::memset(destination, value, size_t(count));
}

void HostFloatFill(float* destination, int32_t rows, int32_t columns, int32_t stride, int32_t step, float value) {
  Record(kMemo, 110, destination, rows, columns, stride, step, value);
  for (int32_t r = 0; r < rows; ++r) {
    float* row = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(destination) + int64_t(r) * stride);
    for (int32_t c = 0; c < columns; ++c) row[int64_t(c) * step] = value;
  }
}

template <int Slot, bool Minimum>
void HostCombineFloatPlanes(const float* source, float* destination, int32_t rows, int32_t columns,
                            int32_t sourceStride, int32_t destinationStride) {
  Record(kBlnd, Slot, source, destination, rows, columns, sourceStride, destinationStride);
  for (int32_t r = 0; r < rows; ++r) {
    const float* s = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(source) + int64_t(r) * sourceStride);
    float* d = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(destination) + int64_t(r) * destinationStride);
    for (int32_t c = 0; c < columns; ++c) {
      if (Minimum)
        d[c] = d[c] < s[c] ? d[c] : s[c];
      else
        d[c] = d[c] > s[c] ? d[c] : s[c];
    }
  }
}

uint64_t HostSegment(void* context, const PathPoint* a, const PathPoint* b, const PathPoint* c, const PathPoint* d,
                     uint64_t userData) {
  Record(kPath, 30, context, a, b, c, d, userData);
  SegmentRecord segment{reinterpret_cast<uintptr_t>(context), userData, {a->v, a->h, b->v, b->h, c->v, c->h, d->v, d->h}};
  std::lock_guard lock(TheRecords().mutex);
  TheRecords().segments.push_back(segment);
  return 0;
}

struct Service {
  uint32_t code;
  int32_t slot;
  Routine routine;
};

template <class F>
Routine AsRoutine(F* function) {
  return reinterpret_cast<Routine>(function);
}

// The host's routine of a catalogue slot; one of another signature does not compile.
template <class Signature>
Service Serve(HostSlot<Signature> slot, std::type_identity_t<Signature>* routine) {
  return {Requirement(slot.suite).code, slot.slot, AsRoutine(routine)};
}

const Service kServices[] = {
    Serve(kCoreService0, &CoreService0),
    Serve(kRecordNoiseTable, &HostRegisterNoiseTable),
    Serve(kRequest, &HostRequest),
    Serve(kReport, &HostReport),
    Serve(kBlockCopy, &HostBlockCopy),
    Serve(kCopyRect, &HostRectCopy),
    Serve(kFillBytes, &HostByteFill),
    Serve(kFillFloatRect, &HostFloatFill),
    Serve(kMinPlanesFloat, &HostCombineFloatPlanes<291, true>),
    Serve(kMaxPlanesFloat, &HostCombineFloatPlanes<292, false>),
    Serve(kSegmentRoutine, &HostSegment),
};

std::atomic<SubstituteHost*> gCurrentHost{nullptr};

}  // namespace

std::vector<SuiteIdentity> StandardSuites() {
  std::vector<SuiteIdentity> suites;
  for (const SuiteRequirement& r : kRequiredSuites) suites.push_back({r.code, r.version, r.minimumRevision});
  return suites;
}

int32_t TableLength(uint32_t code) { return LengthOf(SuiteIndex(code)); }

Routine SubstituteHost::DefaultRoutine(uint32_t code, int32_t slot) {
  for (const Service& service : kServices)
    if (service.code == code && service.slot == slot) return service.routine;
  return Defaults(code)[slot];
}

SubstituteHost::SubstituteHost(HostOptions options) : options_(std::move(options)) {
  const size_t n = options_.entries.size();
  list_.assign(8 + 16 * std::max<size_t>(n, 1), 0);
  auto* list = SuiteListAddress();
  list->reserved = 0x484F5354;  // "HOST"
  list->entryCount = options_.entryCount.value_or(int32_t(n));
  auto makeTable = [this](uint32_t code) {
    const int32_t length = TableLength(code);
    auto table = std::make_unique<Routine[]>(size_t(length));
    for (int32_t slot = 0; slot < length; ++slot) table[slot] = DefaultRoutine(code, slot);
    tables_.push_back(std::move(table));
    return tables_.back().get();
  };
  for (size_t i = 0; i < n; ++i) {
    const SuiteIdentity& suite = options_.entries[i];
    list->entries[i] = SuiteEntry{suite.code, suite.version, suite.revision, makeTable(suite.code)};
  }
  for (const SuiteIdentity& suite : options_.requestable)
    requestEntries_.push_back(SuiteEntry{suite.code, suite.version, suite.revision, makeTable(suite.code)});
  std::mt19937 random(0x4E015E);
  noise_.resize(kNoiseSize);
  for (uint8_t& byte : noise_) byte = uint8_t(random());
  previous_ = gCurrentHost.exchange(this);
}

SubstituteHost::~SubstituteHost() { gCurrentHost.store(previous_); }

SubstituteHost* SubstituteHost::Current() { return gCurrentHost.load(); }

const SuiteEntry* SubstituteHost::RequestEntry(size_t i) const { return &requestEntries_[i]; }

Routine* SubstituteHost::Table(uint32_t code, int16_t version) const {
  for (size_t i = 0; i < options_.entries.size(); ++i)
    if (options_.entries[i].code == code && options_.entries[i].version == version) return tables_[i].get();
  return nullptr;
}

Routine* SubstituteHost::Table(Suite suite) const { return Table(Requirement(suite).code, Requirement(suite).version); }

std::vector<int32_t> SubstituteHost::ChangedSlots(uint32_t code, int16_t version) const {
  std::vector<int32_t> changed;
  const Routine* table = Table(code, version);
  if (table == nullptr) return changed;
  for (int32_t slot = 0; slot < TableLength(code); ++slot)
    if (table[slot] != DefaultRoutine(code, slot)) changed.push_back(slot);
  return changed;
}

bool SubstituteHost::AnySlotChanged() const {
  for (size_t i = 0; i < tables_.size(); ++i) {
    const uint32_t code = i < options_.entries.size() ? options_.entries[i].code
                                                      : options_.requestable[i - options_.entries.size()].code;
    for (int32_t slot = 0; slot < TableLength(code); ++slot)
      if (tables_[i][slot] != DefaultRoutine(code, slot)) return true;
  }
  return false;
}

uint64_t SubstituteHost::RegisterNoiseTable() {
  Routine* core = Table(Suite::Core);
  auto registerNoise = reinterpret_cast<uint64_t (*)(const uint8_t*, uint32_t, uint32_t)>(core[3]);
  return registerNoise(noise_.data(), kNoiseSize, kNoisePeriod);
}

std::vector<RecordedCall> Calls() {
  std::lock_guard lock(TheRecords().mutex);
  return TheRecords().calls;
}

uint64_t CallCount(uint32_t code, int32_t slot) {
  return TheRecords().counts[SuiteIndex(code) * kOtherTableLength + slot].load(std::memory_order_relaxed);
}

std::vector<Report> Reports() {
  std::lock_guard lock(TheRecords().mutex);
  return TheRecords().reports;
}

std::vector<SegmentRecord> Segments() {
  std::lock_guard lock(TheRecords().mutex);
  return TheRecords().segments;
}

std::optional<NoiseRegistration> LastNoiseRegistration() {
  std::lock_guard lock(TheRecords().mutex);
  return TheRecords().noise;
}

std::optional<IsaTier> ParseTier(const std::string& name) {
  for (IsaTier tier : {IsaTier::SSE2, IsaTier::SSSE3, IsaTier::SSE41, IsaTier::AVX, IsaTier::AVX2})
    if (name == IsaTierName(tier)) return tier;
  return std::nullopt;
}

FeatureMask FeatureMaskSetting() {
  const char* value = std::getenv("FENNICK_CPU_MASK");
  if (value == nullptr || *value == 0) return {};
  if (const auto tier = ParseTier(value)) return {tier, {}};
  return {std::nullopt, std::string("FENNICK_CPU_MASK: unknown tier '") + value +
                            "' (expected sse2, ssse3, sse41, avx or avx2)"};
}

void ClearRecords() {
  Records& r = TheRecords();
  std::lock_guard lock(r.mutex);
  r.calls.clear();
  r.reports.clear();
  r.segments.clear();
  r.noise.reset();
  for (auto& count : r.counts) count.store(0, std::memory_order_relaxed);
}

}  // namespace fennick::host
