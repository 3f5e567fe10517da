#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <opencv2/core.hpp>

#include "bench_support.h"
#include "frame/cpu_features.h"

namespace {

// The processor's name, family, model and SIMD flags from /proc/cpuinfo (the
// machines of different runs differ), and the tier start-up used.
std::map<std::string, std::string> Machine() {
  std::map<std::string, std::string> fields;
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line) && !line.empty();) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    key.erase(key.find_last_not_of(" \t") + 1);
    fields[key] = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
  }
  std::istringstream all(fields["flags"]);
  std::string simd;
  for (std::string flag; all >> flag;)
    for (const char* prefix : {"sse", "ssse", "avx", "fma", "bmi", "popcnt"})
      if (flag.rfind(prefix, 0) == 0) {
        simd += (simd.empty() ? "" : " ") + flag;
        break;
      }
  return {{"cpu_model", fields.count("model name") ? fields["model name"] : "unknown"},
          {"cpu_family", "family " + fields["cpu family"] + " model " + fields["model"] + " stepping " +
                             fields["stepping"]},
          {"cpu_flags", simd},
          {"compiler", "GCC " __VERSION__},
          {"fennick_tier", fennick::IsaTierName(fennick::HighestTier(fennick::StartUpFeatures()))}};
}

}  // namespace

int main(int argc, char** argv) {
  fennick::bench::EnsureStarted();
  // Our routines run on one thread each, as the host calls them; OpenCV's
  // peers run on one thread too, so the ratios compare the same work.
  cv::setNumThreads(1);
  for (const auto& [key, value] : Machine()) {
    benchmark::AddCustomContext(key, value);
    std::fprintf(stderr, "%s: %s\n", key.c_str(), value.c_str());
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
