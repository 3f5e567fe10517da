#include <benchmark/benchmark.h>

#include "bench_support.h"

int main(int argc, char** argv) {
  fennick::bench::EnsureStarted();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
