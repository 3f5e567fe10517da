// fennick-probe: loads a built plug-in the way the host does, runs its start-up
// against the substitute host and reports what it installed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/cpu_features.h"
#include "frame/frame_slots.h"
#include "frame/plugin_main.h"
#include "frame/registration.h"
#include "host/plugin_module.h"
#include "host/substitute_host.h"
#include "tools/module_file.h"
#include "tools/probe_bench.h"
#include "tools/probe_demo.h"

namespace {

using namespace fennick;

#ifdef _WIN32
constexpr const char* kModuleName = "Fennick.dll";
#else
constexpr const char* kModuleName = "Fennick.so";
#endif

constexpr const char* kUsage =
    "usage: fennick-probe [--plugin PATH] [--without-suite CODE] [--suite-revision CODE=REVISION]\n"
    "                     [--expect-features NAME=VALUE,...] [--bench [--size WxH] [--repeat N] [--json FILE]]\n"
    "                     [--demo DIR] [--help]\n"
    "Reads the property list from the module file, loads the module, runs its start-up against the\n"
    "substitute host and prints the result, the processor features and, per suite, the installed slots\n"
    "with their routine names, checked against the registration tables.\n"
    "  --plugin PATH                  the module to load (default: the plug-in beside the probe, else\n"
    "                                 ../lib/fennick/ from the probe)\n"
    "  --without-suite CODE           leave the suite CODE (blnd, conv, core, disp, filt, memo, pntg,\n"
    "                                 rsmp, sele, path) out of the host's suite list\n"
    "  --suite-revision CODE=REVISION offer the suite CODE at this revision instead of its minimum\n"
    "  --expect-features NAME=VALUE,...\n"
    "                                 after start-up, compare the sampled values with the expected\n"
    "                                 ones and fail on any difference; NAME is a feature flag\n"
    "                                 (HasMMX, HasSSEControl, HasSSE, HasHyperThreading, HasSSE2,\n"
    "                                 HasSSE3, HasSSSE3, HasSSE41, HasFastAVX, HasFastAVX2), signature\n"
    "                                 (CPUID leaf 1 EAX), AVX (leaf 1 ECX bit 28) or osSavesVectorState;\n"
    "                                 VALUE is decimal or 0x-hexadecimal\n"
    "  --bench                        after the cross-check, time every installed slot's routine against\n"
    "                                 its scalar definition (built without vectorisation, standing for\n"
    "                                 the host's own routine) on the same buffers, check that both give\n"
    "                                 the same bytes, and print a table with a summary\n"
    "  --size WxH                     the area of each timed call (default 256x256)\n"
    "  --repeat N                     timed calls per routine and side; the median counts (default 9)\n"
    "  --json FILE                    also write the table's rows to FILE\n"
    "  --demo DIR                     after the cross-check, run photographs through the host's tables\n"
    "                                 (box mean, blends through a mask, dithered conversion, resize,\n"
    "                                 path filling, selection dilation) and write PNGs and index.html\n"
    "                                 into DIR\n"
    "  --help                         print this text\n"
    "FENNICK_CPU_MASK=TIER (sse2, ssse3, sse41, avx or avx2) lowers the processor features start-up\n"
    "may use to that tier. A loaded module samples the processor itself, so with the mask set the\n"
    "probe says so and runs the start-up of the plug-in code linked into the probe instead of the\n"
    "module's PluginMain (the module file is still read and loaded), then cross-checks the installed\n"
    "slots against the registration tables at the masked features.\n"
    "Exit status: 0 when start-up succeeded and every installed slot is the expected one, 1 on a bad\n"
    "module, a failed start-up or any difference, 2 on a bad command line.\n";

struct ProbeOptions {
  std::string path;
  host::HostOptions host;
  std::optional<std::string> expectedFeatures;
  std::optional<std::string> demo;
  bool bench = false;
  tools::BenchOptions benchOptions;
  bool help = false;
};

// The required suite named by four characters, or null.
const SuiteRequirement* RequiredSuite(const std::string& name) {
  for (const SuiteRequirement& suite : kRequiredSuites)
    if (name == suite.name) return &suite;
  return nullptr;
}

// The plug-in beside the probe, or in ../lib/fennick where an installation
// puts it on Linux.
std::string DefaultModule(const char* probe) {
  const std::filesystem::path directory = std::filesystem::path(probe).parent_path();
  const std::filesystem::path beside = directory / kModuleName;
  const std::filesystem::path installed = directory / ".." / "lib" / "fennick" / kModuleName;
  std::error_code ignored;
  if (!std::filesystem::exists(beside, ignored) && std::filesystem::exists(installed, ignored))
    return installed.lexically_normal().string();
  return beside.string();
}

// Reads the command line; nothing with `error` set when it is malformed.
std::optional<ProbeOptions> ParseOptions(int argc, char** argv, std::string& error) {
  ProbeOptions options;
  options.path = DefaultModule(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h" || flag == "--bench") {
      (flag == "--bench" ? options.bench : options.help) = true;
      continue;
    }
    if (flag != "--plugin" && flag != "--without-suite" && flag != "--suite-revision" &&
        flag != "--expect-features" && flag != "--demo" && flag != "--size" && flag != "--repeat" && flag != "--json") {
      error = "unknown option '" + flag + "'";
      return std::nullopt;
    }
    if (i + 1 >= argc) {
      error = "option " + flag + " needs a value";
      return std::nullopt;
    }
    const std::string value = argv[++i];
    if (flag == "--plugin") {
      options.path = value;
    } else if (flag == "--expect-features") {
      options.expectedFeatures = value;
    } else if (flag == "--demo") {
      options.demo = value;
    } else if (flag == "--json") {
      options.benchOptions.json = value;
    } else if (flag == "--size") {
      int width = 0, height = 0;
      char end = 0;
      if (std::sscanf(value.c_str(), "%dx%d%c", &width, &height, &end) != 2 || width < 1 || height < 1 ||
          width > 16384 || height > 16384) {
        error = "--size needs WxH with sides of 1 to 16384, not '" + value + "'";
        return std::nullopt;
      }
      options.benchOptions.area = {width, height};
    } else if (flag == "--repeat") {
      char* rest = nullptr;
      const long repeat = std::strtol(value.c_str(), &rest, 10);
      if (value.empty() || *rest != '\0' || repeat < 1 || repeat > 1000) {
        error = "--repeat needs a count of 1 to 1000, not '" + value + "'";
        return std::nullopt;
      }
      options.benchOptions.repeat = int(repeat);
    } else {
      const std::string name = value.substr(0, value.find('='));
      const SuiteRequirement* suite = RequiredSuite(name);
      if (suite == nullptr) {
        error = "unknown suite code '" + name + "' (the suites are blnd, conv, core, disp, filt, memo, pntg, "
                "rsmp, sele, path)";
        return std::nullopt;
      }
      auto& entries = options.host.entries;
      const auto is = [suite](const host::SuiteIdentity& s) { return s.code == suite->code; };
      if (flag == "--without-suite") {
        std::erase_if(entries, is);
        continue;
      }
      char* rest = nullptr;
      const std::string text = name.size() < value.size() ? value.substr(name.size() + 1) : "";
      const unsigned long revision = std::strtoul(text.c_str(), &rest, 0);
      if (text.empty() || *rest != '\0' || revision > 0xFFFF) {
        error = "--suite-revision needs CODE=REVISION with a revision of 0 to 65535, not '" + value + "'";
        return std::nullopt;
      }
      for (host::SuiteIdentity& entry : entries)
        if (is(entry)) entry.revision = uint16_t(revision);
    }
  }
  return options;
}

// Why start-up refused this suite list: the first required suite, in the order
// start-up seeks them, that is missing or too old.
std::string RefusedSuite(const SuiteList* list) {
  for (const SuiteRequirement& required : kRequiredSuites) {
    const SuiteEntry* entry = FindSuite(list, required.code, required.version);
    char text[160];
    if (entry == nullptr) {
      std::snprintf(text, sizeof text, "suite '%s' version %d is missing from the host's suite list", required.name,
                    required.version);
      return text;
    }
    if (entry->revision < required.minimumRevision) {
      std::snprintf(text, sizeof text, "suite '%s' version %d has revision %u, older than the required %u",
                    required.name, required.version, entry->revision, required.minimumRevision);
      return text;
    }
  }
  return "every required suite is present";
}

// The sampled value of a feature flag or of a processor-record field it derives from.
std::optional<uint32_t> FeatureValue(const std::string& name, const CpuFeatures& f, const ProcessorInfoRecord& info) {
  // Names match exactly, case included. The last three entries come from the processor record
  // rather than the flags: signature is the whole value, while AVX is cut down to one bit, so
  // featuresA 0x10000000 gives 1 and 0x0FFFFFFF gives 0.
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
  // The test is <= so that an empty item is still parsed and rejected. For "HasSSE2=1," the size
  // is 10 and the comma is at 9, so start becomes 10, the next item is empty and the result is -1.
  // After a last item with no comma, start is size + 1 and the loop ends.
  while (start <= list.size()) {
    // With no comma left, find gives npos, which min turns into the end of the list.
    const size_t end = std::min(list.find(',', start), list.size());
    const std::string item = list.substr(start, end - start);
    start = end + 1;
    const size_t equals = item.find('=');
    if (equals == std::string::npos) return -1;
    const std::string name = item.substr(0, equals), text = item.substr(equals + 1);
    char* rest = nullptr;
    // Base 0 takes decimal, hexadecimal after 0x and octal after a leading 0: "0x10" is 16 and
    // "010" is 8.
    const unsigned long expected = std::strtoul(text.c_str(), &rest, 0);
    const auto value = FeatureValue(name, f, info);
    // An unknown name, an empty value or trailing characters make the whole list malformed, even
    // when differences in earlier items have already been printed.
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

// Every slot start-up stored, suite by suite, with the routine in force and
// its instruction set.
std::vector<tools::InstalledSlot> InstalledSlots(const host::SubstituteHost& substitute, const CpuFeatures& features) {
  const std::vector<SuiteRows> plan = RegistrationPlan(false);
  std::vector<tools::InstalledSlot> installed;
  for (int s = 0; s < kSuiteCount; ++s) {
    const SuiteRequirement& required = Requirement(Suite(s));
    std::map<int32_t, const RoutineRow*> last;
    for (const SuiteRows& step : plan)
      if (step.suite == Suite(s))
        for (const RoutineRow& row : step.rows)
          if (GateOpen(row.gate, features)) last[row.slot] = &row;
    const Routine* table = substitute.Table(required.code, required.version);
    for (const auto& [slot, row] : last)
      installed.push_back({required.code, required.name, slot, row->name, TierName(row->gate), table[slot]});
  }
  return installed;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto parsed = ParseOptions(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "fennick-probe: %s (fennick-probe --help lists the options)\n", error.c_str());
    return 2;
  }
  if (parsed->help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::string& path = parsed->path;
  const host::HostOptions& options = parsed->host;

  const auto properties = tools::ReadPropertyList(path, error);
  if (!properties) {
    std::fprintf(stderr, "fennick-probe: %s\n", error.c_str());
    return 1;
  }
  std::printf("module: %s\nproperty list (%zu bytes):\n%s\n", path.c_str(), properties->size(), properties->c_str());

  // An absolute path, so that the loader opens this file rather than searching
  // its library path for the name.
  auto module = host::PluginModule::Load(std::filesystem::absolute(path).string(), error);
  if (module == nullptr) {
    std::fprintf(stderr, "fennick-probe: %s\n", error.c_str());
    return 1;
  }

  const host::FeatureMask mask = host::FeatureMaskSetting();
  if (!mask.error.empty()) {
    std::fprintf(stderr, "fennick-probe: %s\n", mask.error.c_str());
    return 2;
  }
  host::SubstituteHost substitute(options);
  int16_t result = 0;
  if (mask.ceiling) {
    if (*mask.ceiling > HighestTier(ProcessorFeatures())) {
      std::fprintf(stderr, "fennick-probe: FENNICK_CPU_MASK=%s: this processor lacks that tier\n",
                   IsaTierName(*mask.ceiling));
      return 1;
    }
    std::printf("FENNICK_CPU_MASK=%s: the module samples the processor itself, so start-up runs the plug-in code "
                "linked into the probe, limited to %s, instead of the module's PluginMain\n",
                IsaTierName(*mask.ceiling), IsaTierName(*mask.ceiling));
    SetFeatureCeiling(*mask.ceiling);
    intptr_t data = 0;
    StartPlugin(1, substitute.SuiteListAddress(), &data, &result);
  } else {
    result = module->Call(1, substitute.SuiteListAddress());
  }
  std::printf("start-up result: %d\n", result);
  if (result != 0) {
    std::fprintf(stderr, "fennick-probe: start-up failed with result %d: %s\n", result,
                 RefusedSuite(substitute.SuiteListAddress()).c_str());
    return 1;
  }

  const ProcessorInfoRecord& info = ProcessorInfo();
  std::printf("processor: signature=0x%08X leaf1.ecx=0x%08X leaf1.edx=0x%08X leaf7.ebx=0x%08X osSavesVectorState=%u\n",
              info.signature, info.featuresA, info.featuresB, info.leaf7Features, info.osSavesVectorState);
  // What start-up sampled: the processor's features, below the mask's tier when one is set.
  const CpuFeatures f = mask.ceiling ? LimitToTier(ProcessorFeatures(), *mask.ceiling) : ProcessorFeatures();
  std::printf("features: HasMMX=%u HasSSEControl=%u HasSSE=%u HasHyperThreading=%u HasSSE2=%u HasSSE3=%u "
              "HasSSSE3=%u HasSSE41=%u HasFastAVX=%u HasFastAVX2=%u\n",
              f.HasMMX, f.HasSSEControl, f.HasSSE, f.HasHyperThreading, f.HasSSE2, f.HasSSE3, f.HasSSSE3, f.HasSSE41,
              f.HasFastAVX, f.HasFastAVX2);

  if (parsed->expectedFeatures) {
    const int differences = CheckExpectedFeatures(*parsed->expectedFeatures, f, info);
    if (differences < 0) {
      std::fprintf(stderr, "fennick-probe: --expect-features needs NAME=VALUE,... with known names, not '%s'\n",
                   parsed->expectedFeatures->c_str());
      return 2;
    }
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
  std::printf("cross-check: all %d installed slots are the routines the registration tables choose for these "
              "features\n", total);
  if (parsed->bench) {
    // A noise table for the dithering routines, through the live 'core' slot 3,
    // with room for windows of two bytes per pixel past its period.
    constexpr uint32_t kPeriod = 12288;
    std::vector<uint8_t> noise(kPeriod + std::max<size_t>(2048, 4 * size_t(parsed->benchOptions.area.width)));
    std::mt19937 random(0x4E015E);
    for (uint8_t& byte : noise) byte = uint8_t(random());
    const Routine* core = substitute.Table(Suite::Core);
    reinterpret_cast<SignatureOf<kRecordNoiseTable>*>(core[kRecordNoiseTable.slot])(noise.data(),
                                                                                 uint32_t(noise.size()), kPeriod);
    if (tools::RunBench(InstalledSlots(substitute, f), parsed->benchOptions) != 0) return 1;
  }
  if (parsed->demo) return tools::RunDemo(substitute, *parsed->demo);
  return 0;
}
