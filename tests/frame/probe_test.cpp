// The main job: fennick-probe against the built plug-in, and every way its
// command line or its module can be wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "frame/cpu_features.h"
#include "frame/registration.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr const char* kDiscardErrors = " 2>NUL";
#else
constexpr const char* kDiscardErrors = " 2>/dev/null";
#endif

struct ProbeRun {
  int status;  // the probe's exit status
  std::string output;
};

// Sets FENNICK_CPU_MASK for the probes started meanwhile (unset for an empty
// value), whatever the test program itself was started with.
class CpuMask {
 public:
  explicit CpuMask(const std::string& value) {
    if (const char* old = std::getenv(kName)) saved_ = old;
    Set(value);
  }
  ~CpuMask() { Set(saved_); }

 private:
  static constexpr const char* kName = "FENNICK_CPU_MASK";
  static void Set(const std::string& value) {
#ifdef _WIN32
    _putenv_s(kName, value.c_str());
#else
    value.empty() ? unsetenv(kName) : setenv(kName, value.c_str(), 1);
#endif
  }
  std::string saved_;
};

// Runs the probe, on the module's own start-up unless `mask` names a tier;
// `withErrors` also captures what it writes to stderr.
ProbeRun RunProbe(const std::string& arguments, bool withErrors = true, const std::string& mask = "") {
  const CpuMask scoped(mask);
  const std::string command =
      std::string(FENNICK_PROBE_PATH) + " " + arguments + (withErrors ? " 2>&1" : kDiscardErrors);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, "cannot start the probe"};
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
#ifdef _WIN32
  return {status, output};
#else
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), output};
#endif
}

const std::string kPlugin = std::string("--plugin ") + FENNICK_PLUGIN_PATH;

// A scratch directory with the odd files the probe may be pointed at.
class ProbeInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("fennick-probe-test-" + std::to_string(std::random_device()()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "empty.so").close();
    std::ofstream(dir_ / "text.so") << "not a module\n";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST(Probe, ReportsAStartedPlugin) {
  const ProbeRun run = RunProbe(kPlugin);
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* expected : {"\"Kind\": \"Extension\"", "\"CodeEntryPointWin64\": \"PluginMain\"",
                               "start-up result: 0", "HasSSE2=1", "'core' 1 slot: 3=RecordNoiseTable",
                               "cross-check: all "})
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
  EXPECT_EQ(run.output.find("UNEXPECTED"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("MISSING"), std::string::npos) << run.output;
}

TEST(Probe, HelpGoesToStandardOutput) {
  for (const char* flag : {"--help", "-h"}) {
    const ProbeRun run = RunProbe(flag, false);
    EXPECT_EQ(run.status, 0) << flag;
    for (const char* expected : {"usage: fennick-probe", "--plugin PATH", "--without-suite CODE",
                                 "--suite-revision CODE=REVISION", "--expect-features NAME=VALUE", "HasFastAVX2",
                                 "osSavesVectorState", "Exit status"})
      EXPECT_NE(run.output.find(expected), std::string::npos) << flag << ": " << expected << "\n" << run.output;
  }
}

TEST_F(ProbeInputs, FailsClearly) {
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  };
  std::vector<Case> cases = {
      // the module file
      {"--plugin /nonexistent/Fennick.so", 1, "cannot open /nonexistent/Fennick.so"},
      {"--plugin " + dir_.string(), 1, dir_.string() + " is a directory, not a module file"},
      {"--plugin " + Path("empty.so"), 1, "empty.so: not a module this probe can read"},
      {"--plugin " + Path("text.so"), 1, "text.so: not a module this probe can read"},
      {std::string("--plugin ") + FENNICK_NO_ENTRY_MODULE, 1, "exports no PluginMain"},
      // start-up refused
      {kPlugin + " --without-suite path", 1,
       "start-up failed with result -1: suite 'path' version 16 is missing from the host's suite list"},
      {kPlugin + " --without-suite core", 1, "suite 'core' version 4 is missing"},
      {kPlugin + " --suite-revision blnd=108", 1,
       "suite 'blnd' version 6 has revision 108, older than the required 109"},
      {kPlugin + " --expect-features HasSSE2=0", 1, "HasSSE2 is 0x1, expected 0x0"},
      // the command line
      {"--frobnicate", 2, "unknown option '--frobnicate'"},
      {"--plugin", 2, "option --plugin needs a value"},
      {"--without-suite xyzw", 2, "unknown suite code 'xyzw'"},
      {"--without-suite blnda", 2, "unknown suite code 'blnda'"},
      {"--suite-revision blnd", 2, "--suite-revision needs CODE=REVISION"},
      {"--suite-revision blnd=70000", 2, "--suite-revision needs CODE=REVISION"},
      {"--suite-revision abcd=1", 2, "unknown suite code 'abcd'"},
      {kPlugin + " --expect-features HasSSE2=1,HasSSE5=1", 2, "--expect-features needs NAME=VALUE"},
      {kPlugin + " --expect-features HasSSE2", 2, "--expect-features needs NAME=VALUE"},
  };
#ifndef _WIN32
  // A fifo would make a plain open wait for a writer; /proc/self/mem opens
  // but every read of its first page fails.
  ASSERT_EQ(mkfifo(Path("fifo.so").c_str(), 0600), 0);
  cases.push_back({"--plugin " + Path("fifo.so"), 1, "fifo.so is a fifo, not a module file"});
  cases.push_back({"--plugin /dev/null", 1, "/dev/null is a character device, not a module file"});
  cases.push_back({"--plugin /proc/self/mem", 1, "cannot read /proc/self/mem: Input/output error"});
  if (geteuid() != 0) {  // root reads a file whatever its mode
    const std::string locked = Path("locked.so");
    fs::copy_file(FENNICK_PLUGIN_PATH, locked);
    fs::permissions(locked, fs::perms::none);
    cases.push_back({"--plugin " + locked, 1, "cannot open " + locked + ": Permission denied"});
  }
#endif
  for (const Case& c : cases) {
    const ProbeRun run = RunProbe(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    EXPECT_EQ(run.output.find("cross-check: all"), std::string::npos) << c.arguments;
  }
}

TEST_F(ProbeInputs, DemoWritesPicturesAndAPage) {
  const std::string directory = Path("demo");
  const ProbeRun run = RunProbe(kPlugin + " --demo " + directory);
  if (run.output.find("--demo is not available") != std::string::npos) GTEST_SKIP() << "no picture codecs";
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("demo: 8 results"), std::string::npos) << run.output;
  std::ifstream page(dir_ / "demo" / "index.html");
  const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  int pictures = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "demo")) {
    if (entry.path().extension() != ".png") continue;
    ++pictures;
    EXPECT_NE(html.find("src=\"" + entry.path().filename().string() + "\""), std::string::npos) << entry.path();
    std::ifstream png(entry.path(), std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << entry.path();
  }
  EXPECT_GE(pictures, 12);
  for (const char* routine : {"BoxMean8", "MultiplyThroughMask8", "ScreenValueThroughMask8", "Convert16To8",
                              "FilterHorizontal8", "EmitBandSegments", "ApplyFillArrayOperation",
                              "DilateMarksVertically"})
    EXPECT_NE(html.find(routine), std::string::npos) << routine;

  const ProbeRun refused = RunProbe(kPlugin + " --demo " + Path("text.so") + "/demo");
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("cannot create the demo directory"), std::string::npos) << refused.output;
}

TEST_F(ProbeInputs, BenchTimesEveryInstalledSlotAgainstItsOracle) {
  const std::string json = Path("bench.json");
  const ProbeRun run = RunProbe(kPlugin + " --bench --size 48x5 --repeat 1 --json " + json);
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* expected : {"per-slot speed, 48 x 5", "geometric mean speed-up per suite:", "slowest five:",
                               " 0 with differing output", "blnd      74  MultiplyPlanes8"})
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
  EXPECT_EQ(run.output.find(" NO\n"), std::string::npos) << run.output;
  std::ifstream file(json);
  const std::string rows((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t slots = 0;
  for (size_t at = rows.find("\"slot\":"); at != std::string::npos; at = rows.find("\"slot\":", at + 1)) ++slots;
  EXPECT_EQ(slots, size_t(150)) << rows;
  // The form is the module's own choice on this processor (sse2 or avx2).
  const size_t multiply = rows.find("\"routine\": \"MultiplyPlanes8\", \"form\": \"");
  ASSERT_NE(multiply, std::string::npos) << rows;
  const std::string line = rows.substr(multiply, rows.find('\n', multiply) - multiply);
  EXPECT_NE(line.find("\"timed\": true"), std::string::npos) << line;
  for (const char* bad : {"--size 0x5", "--size 48", "--repeat 0", "--repeat x"}) {
    const ProbeRun refused = RunProbe(kPlugin + " --bench " + bad);
    EXPECT_EQ(refused.status, 2) << bad << "\n" << refused.output;
  }
}

// Per suite, the slots the registration tables store at these features.
std::map<std::string, std::set<int32_t>> PlannedSlots(const fennick::CpuFeatures& features) {
  std::map<std::string, std::set<int32_t>> slots;
  for (const fennick::SuiteRows& step : fennick::RegistrationPlan(false))
    for (const fennick::RoutineRow& row : step.rows)
      if (fennick::GateOpen(row.gate, features)) slots[fennick::Requirement(step.suite).name].insert(row.slot);
  return slots;
}

// The slot numbers the probe lists for each suite.
std::map<std::string, std::set<int32_t>> ListedSlots(const std::string& output) {
  std::map<std::string, std::set<int32_t>> slots;
  for (const fennick::SuiteRequirement& suite : fennick::kRequiredSuites) {
    const std::string head = std::string("'") + suite.name + "' ";
    const size_t at = output.find(head);
    if (at == std::string::npos) continue;
    size_t p = output.find(':', at) + 1;
    const size_t end = output.find('\n', at);
    std::set<int32_t>& listed = slots[suite.name];
    while (p < end) {
      const size_t number = output.find(' ', p) + 1;
      if (number == 0 || number >= end) break;
      listed.insert(std::atoi(output.c_str() + number));
      p = output.find('=', number);
    }
    if (listed.empty()) slots.erase(suite.name);
  }
  return slots;
}

TEST(Probe, StartsTheLinkedCodeBelowAMaskedTier) {
  // Under qemu-user the probe, started as a child, runs on the real processor,
  // not on the emulated model this test sees.
  if (std::getenv("QEMU_CPU") != nullptr) GTEST_SKIP() << "the probe runs outside the emulated processor";
  using fennick::IsaTier;
  const fennick::CpuFeatures processor = fennick::ProcessorFeatures();
  for (IsaTier tier : {IsaTier::SSE2, IsaTier::SSSE3, IsaTier::SSE41, IsaTier::AVX, IsaTier::AVX2}) {
    const std::string name = fennick::IsaTierName(tier);
    const ProbeRun run = RunProbe(kPlugin, true, name);
    if (tier > fennick::HighestTier(processor)) {
      EXPECT_EQ(run.status, 1) << name << "\n" << run.output;
      EXPECT_NE(run.output.find("this processor lacks that tier"), std::string::npos) << run.output;
      continue;
    }
    EXPECT_EQ(run.status, 0) << name << "\n" << run.output;
    EXPECT_NE(run.output.find("FENNICK_CPU_MASK=" + name + ": the module samples the processor itself, so start-up "
                              "runs the plug-in code linked into the probe"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("cross-check: all "), std::string::npos) << run.output;
    EXPECT_EQ(ListedSlots(run.output), PlannedSlots(fennick::LimitToTier(processor, tier))) << name;
  }
  const ProbeRun sse2 = RunProbe(kPlugin, true, "sse2");
  EXPECT_NE(sse2.output.find("HasSSE2=1 HasSSE3=0 HasSSSE3=0 HasSSE41=0 HasFastAVX=0 HasFastAVX2=0"), std::string::npos)
      << sse2.output;
  // Unmasked, the module's own start-up installs the processor's full set.
  const ProbeRun module = RunProbe(kPlugin);
  EXPECT_EQ(module.output.find("FENNICK_CPU_MASK"), std::string::npos) << module.output;
  EXPECT_EQ(ListedSlots(module.output), PlannedSlots(processor));
  const ProbeRun unknown = RunProbe(kPlugin, true, "sse5");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.output.find("FENNICK_CPU_MASK: unknown tier 'sse5'"), std::string::npos) << unknown.output;
}

TEST(Probe, AcceptsTheFeaturesItSampled) {
  const ProbeRun run = RunProbe(kPlugin + " --expect-features HasSSE2=1,HasSSE=0x1");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("cross-check: all "), std::string::npos) << run.output;
}

}  // namespace
