// The main job: fennick-probe against the built plug-in.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct ProbeRun {
  int status;
  std::string output;
};

ProbeRun RunProbe(const std::string& arguments) {
  const std::string command = std::string(FENNICK_PROBE_PATH) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, "cannot start the probe"};
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  return {pclose(pipe), output};
}

TEST(Probe, ReportsAStartedPlugin) {
  const ProbeRun run = RunProbe(std::string("--plugin ") + FENNICK_PLUGIN_PATH);
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* expected : {"\"Kind\": \"Extension\"", "\"CodeEntryPointWin64\": \"PluginMain\"",
                               "start-up result: 0", "HasSSE2=1", "'core' 1 slot: 3=RecordNoiseTable"})
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
  EXPECT_EQ(run.output.find("UNEXPECTED"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("MISSING"), std::string::npos) << run.output;
}

TEST(Probe, FailsClearly) {
  struct Case {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--plugin /nonexistent/Fennick.so", "cannot open /nonexistent/Fennick.so"},
      {std::string("--plugin ") + FENNICK_PLUGIN_PATH + " --without-suite path", "start-up failed with result -1"},
      {"--frobnicate", "usage: fennick-probe"},
      {std::string("--plugin ") + FENNICK_NO_ENTRY_MODULE, "exports no PluginMain"},
  };
  for (const Case& c : cases) {
    const ProbeRun run = RunProbe(c.arguments);
    EXPECT_NE(run.status, 0) << c.arguments;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
  }
}

}  // namespace
