#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include "bench_support.h"

int main(int argc, char** argv) {
  fennick::bench::EnsureStarted();
  // Our routines run on one thread each, as the host calls them; OpenCV's
  // peers run on one thread too, so the ratios compare the same work.
  cv::setNumThreads(1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
