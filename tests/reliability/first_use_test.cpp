// Concurrent first use of the once-built processor records: as many threads
// as the machine has ask for the processor-information record, the topology
// record and the cached features at the same moment, in a fresh process, and
// all of them must see one record of each, read once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "frame/cpu_features.h"
#include "reliability/start_line.h"

namespace fennick {
namespace {

struct Seen {
  const ProcessorInfoRecord* info;
  const ProcessorTopologyRecord* topology;
  const CpuFeatures* features;
  ProcessorInfoRecord infoCopy;
  ProcessorTopologyRecord topologyCopy;
  CpuFeatures featuresCopy;
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

// Runs in the child process, where nothing has asked for the records yet.
void FirstUseFromEveryThread() {
  if (ProcessorInfoReads() != 0) Fail("the records were built before the threads started");
  const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
  std::vector<Seen> seen(threads);
  test::StartLine start(threads);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([t, &seen, &start] {
      start.ArriveAndWait();
      Seen& s = seen[t];
      // Each thread asks in another order, so every record has several first askers.
      switch (t % 3) {
        case 0: s.features = &ProcessorFeatures(); s.info = &ProcessorInfo(); s.topology = &ProcessorTopology(); break;
        case 1: s.info = &ProcessorInfo(); s.topology = &ProcessorTopology(); s.features = &ProcessorFeatures(); break;
        default: s.topology = &ProcessorTopology(); s.features = &ProcessorFeatures(); s.info = &ProcessorInfo(); break;
      }
      s.infoCopy = *s.info;
      s.topologyCopy = *s.topology;
      s.featuresCopy = *s.features;
    });
  for (std::thread& thread : pool) thread.join();
  if (ProcessorInfoReads() != 1) Fail("CPUID was read into the record more than once");
  const CpuFeatures derived = DeriveCpuFeatures(seen[0].infoCopy, seen[0].topologyCopy);
  if (std::memcmp(&derived, &seen[0].featuresCopy, sizeof derived) != 0) Fail("the cached features differ from the derivation");
  for (const Seen& s : seen) {
    if (s.info != seen[0].info || s.topology != seen[0].topology || s.features != seen[0].features)
      Fail("threads saw different records");
    if (std::memcmp(&s.infoCopy, &seen[0].infoCopy, sizeof s.infoCopy) != 0 ||
        std::memcmp(&s.topologyCopy, &seen[0].topologyCopy, sizeof s.topologyCopy) != 0 ||
        std::memcmp(&s.featuresCopy, &seen[0].featuresCopy, sizeof s.featuresCopy) != 0)
      Fail("threads read different contents");
  }
  std::fprintf(stderr, "%u threads agreed\n", threads);
  std::exit(0);
}

TEST(FirstUse, ProcessorRecordsAreBuiltOnceForAllThreads) {
  // A re-executed child process starts with none of the records built.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(FirstUseFromEveryThread(), ::testing::ExitedWithCode(0), "threads agreed");
}

}  // namespace
}  // namespace fennick
