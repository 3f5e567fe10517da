// fennick-probe: loads a built plug-in the way the host does, runs its start-up
// against the substitute host and reports what it installed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "host/plugin_module.h"
#include "host/substitute_host.h"
#include "tools/module_file.h"

namespace {

using namespace fennick;

#ifdef _WIN32
constexpr const char* kModuleName = "Fennick.dll";
#else
constexpr const char* kModuleName = "Fennick.so";
#endif

int Usage() {
  std::fprintf(stderr,
               "usage: fennick-probe [--plugin PATH] [--without-suite CODE] [--expect-features NAME=VALUE,...]\n"
               "  --plugin PATH          the module to load (default: the plug-in beside the probe)\n"
               "  --without-suite CODE   leave the four-character suite CODE out of the host's suite list\n"
               "  --expect-features      check the sampled values: NAME is a feature flag (HasSSE41, ...),\n"
               "                         signature (CPUID leaf 1 EAX), AVX (leaf 1 ECX bit 28) or\n"
               "                         osSavesVectorState\n");
  return 2;
}

// The sampled value of a feature flag or of a processor-record field it derives from.
std::optional<uint32_t> FeatureValue(const std::string& name, const CpuFeatures& f, const ProcessorInfoRecord& info) {
  const std::pair<const char*, uint32_t> values[] = {
      {"HasMMX", f.HasMMX},
      {"HasSSEControl", f.HasSSEControl},
      {"HasSSE", f.HasSSE},
      {"HasHyperThreading", f.HasHyperThreading},
      {"HasSSE2", f.HasSSE2},
      {"HasSSE3", f.HasSSE3},
      {"HasSSSE3", f.HasSSSE3},
      {"HasSSE41", f.HasSSE41},
      {"HasFastAVX", f.HasFastAVX},
      {"HasFastAVX2", f.HasFastAVX2},
      {"signature", info.signature},
      {"AVX", (info.featuresA >> 28) & 1},
      {"osSavesVectorState", info.osSavesVectorState},
  };
  for (const auto& [known, value] : values)
    if (name == known) return value;
  return std::nullopt;
}

// Compares "NAME=VALUE,..." with what was sampled; prints each difference.
// Returns the number of differences, or -1 for a malformed list.
int CheckExpectedFeatures(const std::string& list, const CpuFeatures& f, const ProcessorInfoRecord& info) {
  int differences = 0;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(',', start), list.size());
    const std::string item = list.substr(start, end - start);
    start = end + 1;
    const size_t equals = item.find('=');
    if (equals == std::string::npos) return -1;
    const std::string name = item.substr(0, equals), text = item.substr(equals + 1);
    char* rest = nullptr;
    const unsigned long expected = std::strtoul(text.c_str(), &rest, 0);
    const auto value = FeatureValue(name, f, info);
    if (!value || text.empty() || *rest != '\0') return -1;
    if (*value != expected) {
      std::fprintf(stderr, "fennick-probe: %s is 0x%X, expected 0x%lX\n", name.c_str(), *value, expected);
      ++differences;
    }
  }
  return differences;
}

// The routine names start-up stores into each slot for these features: the
// last open row of a slot is the one in force.
std::map<int32_t, const char*> ExpectedSlots(Suite suite, const CpuFeatures& features, bool pathDebug) {
  std::map<int32_t, const char*> slots;
  for (const SuiteRows& step : RegistrationPlan(pathDebug)) {
    if (step.suite != suite) continue;
    for (const RoutineRow& row : step.rows)
      if (GateOpen(row.gate, features)) slots[row.slot] = row.name;
  }
  return slots;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = (std::filesystem::path(argv[0]).parent_path() / kModuleName).string();
  host::HostOptions options;
  std::optional<std::string> expectedFeatures;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plugin") == 0 && i + 1 < argc) {
      path = argv[++i];
    } else if (std::strcmp(argv[i], "--without-suite") == 0 && i + 1 < argc && std::strlen(argv[i + 1]) == 4) {
      const char* name = argv[++i];
      const uint32_t code = FourCharCode({name[0], name[1], name[2], name[3], 0});
      std::erase_if(options.entries, [code](const host::SuiteSpec& s) { return s.code == code; });
    } else if (std::strcmp(argv[i], "--expect-features") == 0 && i + 1 < argc) {
      expectedFeatures = argv[++i];
    } else {
      return Usage();
    }
  }

  std::string error;
  const auto properties = tools::ReadPropertyList(path, error);
  if (!properties) {
    std::fprintf(stderr, "fennick-probe: %s\n", error.c_str());
    return 1;
  }
  std::printf("module: %s\nproperty list (%zu bytes):\n%s\n", path.c_str(), properties->size(), properties->c_str());

  auto module = host::PluginModule::Load(path, error);
  if (module == nullptr) {
    std::fprintf(stderr, "fennick-probe: %s\n", error.c_str());
    return 1;
  }

  host::SubstituteHost substitute(options);
  const int16_t result = module->Call(1, substitute.SuiteListAddress());
  std::printf("start-up result: %d\n", result);
  if (result != 0) {
    std::fprintf(stderr, "fennick-probe: start-up failed with result %d\n", result);
    return 1;
  }

  const ProcessorInfoRecord& info = ProcessorInfo();
  std::printf("processor: signature=0x%08X leaf1.ecx=0x%08X leaf1.edx=0x%08X leaf7.ebx=0x%08X osSavesVectorState=%u\n",
              info.signature, info.featuresA, info.featuresB, info.leaf7Features, info.osSavesVectorState);
  const CpuFeatures& f = ProcessorFeatures();
  std::printf("features: HasMMX=%u HasSSEControl=%u HasSSE=%u HasHyperThreading=%u HasSSE2=%u HasSSE3=%u "
              "HasSSSE3=%u HasSSE41=%u HasFastAVX=%u HasFastAVX2=%u\n",
              f.HasMMX, f.HasSSEControl, f.HasSSE, f.HasHyperThreading, f.HasSSE2, f.HasSSE3, f.HasSSSE3, f.HasSSE41,
              f.HasFastAVX, f.HasFastAVX2);

  if (expectedFeatures) {
    const int differences = CheckExpectedFeatures(*expectedFeatures, f, info);
    if (differences < 0) return Usage();
    if (differences > 0) {
      std::fprintf(stderr, "fennick-probe: %d feature(s) differ from the expected ones\n", differences);
      return 1;
    }
  }

  int mismatches = 0;
  int total = 0;
  for (int s = 0; s < kSuiteCount; ++s) {
    const Suite suite = Suite(s);
    const SuiteRequirement& required = Requirement(suite);
    const auto expected = ExpectedSlots(suite, f, false);
    const auto changed = substitute.ChangedSlots(required.code, required.version);
    std::printf("'%s' %zu slot%s:", required.name, changed.size(), changed.size() == 1 ? "" : "s");
    std::set<int32_t> seen;
    for (int32_t slot : changed) {
      const auto name = expected.find(slot);
      std::printf(" %d=%s", slot, name != expected.end() ? name->second : "UNEXPECTED");
      if (name == expected.end()) ++mismatches;
      seen.insert(slot);
    }
    for (const auto& [slot, name] : expected) {
      if (seen.count(slot) != 0) continue;
      std::printf(" %d=MISSING(%s)", slot, name);
      ++mismatches;
    }
    std::printf("\n");
    total += int(changed.size());
  }
  std::printf("installed slots: %d\n", total);
  if (mismatches != 0) {
    std::fprintf(stderr, "fennick-probe: %d slot(s) differ from the registration tables\n", mismatches);
    return 1;
  }
  return 0;
}
