#include "tools/probe_bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "host/substitute_host.h"

#ifdef _WIN32
#include <io.h>
#define FENNICK_ISATTY _isatty
#define FENNICK_FILENO _fileno
#else
#include <unistd.h>
#define FENNICK_ISATTY isatty
#define FENNICK_FILENO fileno
#endif

namespace fennick::tools {

void Workspace::Free::operator()(uint8_t* p) const {
#ifdef _WIN32
  _aligned_free(p);
#else
  std::free(p);
#endif
}

uint8_t* Workspace::Add(size_t bytes) {
  const size_t rounded = (std::max<size_t>(bytes, 1) + 63) / 64 * 64;
#ifdef _WIN32
  auto* p = static_cast<uint8_t*>(_aligned_malloc(rounded, 64));
#else
  auto* p = static_cast<uint8_t*>(std::aligned_alloc(64, rounded));
#endif
  std::memset(p, 0, rounded);
  blocks_.emplace_back(p);
  sizes_.push_back(rounded);
  return p;
}

namespace {

struct Row {
  const InstalledSlot* slot;
  double pluginMicroseconds = 0, hostMicroseconds = 0;
  bool hasCase = false, identical = false, reordered = false, handedBack = false;
  double SpeedUp() const { return pluginMicroseconds > 0 ? hostMicroseconds / pluginMicroseconds : 0; }
};

// The median of `repeat` timed calls, each on freshly restored buffers.
double Median(Workspace& ws, const std::vector<std::vector<uint8_t>>& pristine, int repeat,
              const std::function<void()>& call) {
  std::vector<double> times;
  for (int i = 0; i < repeat; ++i) {
    for (size_t b = 0; b < ws.Blocks(); ++b) std::memcpy(ws.Block(b).data(), pristine[b].data(), pristine[b].size());
    ws.result = 0;
    const auto start = std::chrono::steady_clock::now();
    call();
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

std::vector<std::vector<uint8_t>> Snapshot(Workspace& ws) {
  std::vector<std::vector<uint8_t>> copy;
  for (size_t b = 0; b < ws.Blocks(); ++b) copy.emplace_back(ws.Block(b).begin(), ws.Block(b).end());
  return copy;
}

// Both sides run on the same buffers (the same addresses), one after the other.
void Measure(const SlotCase& c, Row& row, const BenchOptions& options) {
  Workspace ws;
  std::mt19937 random(0x5EED0000u + uint32_t(row.slot->slot));
  c.setup(ws, options.area, random);
  const auto pristine = Snapshot(ws);
  const Routine live = row.slot->live;
  const auto settle = [&] {
    if (c.settle) c.settle(ws, options.area);
  };
  const uint64_t hostCalls = host::CallCount(c.suite, c.slot);
  row.pluginMicroseconds = Median(ws, pristine, options.repeat, [&] { c.call(ws, options.area, live); });
  // A call the routine passed on to the host's own routine (here the
  // substitute host's, which does nothing) has no result to compare.
  row.handedBack = !c.handsBackPart && host::CallCount(c.suite, c.slot) != hostCalls;
  settle();
  const auto pluginBytes = Snapshot(ws);
  const uint64_t pluginResult = ws.result;
  row.hostMicroseconds = Median(ws, pristine, options.repeat, [&] { c.call(ws, options.area, nullptr); });
  settle();
  const auto hostBytes = Snapshot(ws);
  row.identical = hostBytes == pluginBytes && ws.result == pluginResult;
  if (!row.identical && c.reorderedFloats >= 0 && ws.result == pluginResult) {
    bool close = true;
    for (size_t b = 0; b < hostBytes.size(); ++b) {
      if (int(b) != c.reorderedFloats) {
        close = close && hostBytes[b] == pluginBytes[b];
        continue;
      }
      const auto* x = reinterpret_cast<const float*>(pluginBytes[b].data());
      const auto* y = reinterpret_cast<const float*>(hostBytes[b].data());
      for (size_t i = 0; i < hostBytes[b].size() / 4; ++i)
        close = close && std::fabs(double(x[i]) - y[i]) <= std::ldexp(1.0, -20) * std::max(1.0, std::fabs(double(y[i])));
    }
    row.reordered = close;
  }
  row.hasCase = true;
}

void Progress(bool terminal, size_t done, size_t total, const std::string& name) {
  if (!terminal) return;
  constexpr int kWidth = 40;
  const int filled = int(kWidth * done / std::max<size_t>(total, 1));
  std::fprintf(stderr, "\r[%.*s%*s] %3zu/%zu %-32.32s", filled, "########################################",
               kWidth - filled, "", done, total, name.c_str());
  if (done == total) std::fprintf(stderr, "\r%*s\r", kWidth + 48, "");
  std::fflush(stderr);
}

double GeometricMean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += std::log(v);
  return values.empty() ? 0 : std::exp(sum / double(values.size()));
}

void WriteJson(const std::string& path, const std::vector<Row>& rows, const BenchOptions& options) {
  std::ofstream out(path);
  out << "{\n  \"width\": " << options.area.width << ", \"height\": " << options.area.height
      << ", \"repeat\": " << options.repeat << ",\n  \"slots\": [\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    char line[512];
    std::snprintf(line, sizeof line,
                  "    {\"suite\": \"%s\", \"slot\": %d, \"routine\": \"%s\", \"form\": \"%s\", \"timed\": %s, "
                  "\"plugin_us\": %.3f, \"host_us\": %.3f, \"speedup\": %.3f, \"identical\": %s, \"reordered_sums\": %s, \"handed_back\": %s}%s\n",
                  r.slot->suiteName, r.slot->slot, r.slot->routine.c_str(), r.slot->form.c_str(),
                  r.hasCase ? "true" : "false", r.pluginMicroseconds, r.hostMicroseconds, r.SpeedUp(),
                  r.identical ? "true" : "false", r.reordered ? "true" : "false", r.handedBack ? "true" : "false", i + 1 < rows.size() ? "," : "");
    out << line;
  }
  out << "  ]\n}\n";
}

}  // namespace

int RunBench(const std::vector<InstalledSlot>& installed, const BenchOptions& options) {
  std::map<std::pair<uint32_t, int32_t>, const SlotCase*> cases;
  for (const SlotCase& c : SlotCases()) cases[{c.suite, c.slot}] = &c;
  const bool terminal = FENNICK_ISATTY(FENNICK_FILENO(stderr)) != 0;
  std::vector<Row> rows;
  for (const InstalledSlot& slot : installed) rows.push_back({&slot});
  for (size_t i = 0; i < rows.size(); ++i) {
    Progress(terminal, i, rows.size(), rows[i].slot->routine);
    const auto found = cases.find({rows[i].slot->suite, rows[i].slot->slot});
    if (found != cases.end()) Measure(*found->second, rows[i], options);
  }
  Progress(terminal, rows.size(), rows.size(), "");

  std::printf("\nper-slot speed, %d x %d, median of %d calls each (host: the scalar definition built without "
              "vectorisation)\n",
              options.area.width, options.area.height, options.repeat);
  std::printf("%-6s %5s  %-34s %-7s %12s %12s %9s  %s\n", "suite", "slot", "routine", "form", "plug-in us",
              "host us", "speed-up", "identical");
  int differing = 0, untimed = 0;
  std::map<std::string, std::vector<double>> perSuite;
  for (const Row& r : rows) {
    if (!r.hasCase) {
      std::printf("%-6s %5d  %-34s %-7s %12s %12s %9s  %s\n", r.slot->suiteName, r.slot->slot,
                  r.slot->routine.c_str(), r.slot->form.c_str(), "-", "-", "-", "not timed");
      ++untimed;
      continue;
    }
    std::printf("%-6s %5d  %-34s %-7s %12.2f %12.2f %8.2fx  %s\n", r.slot->suiteName, r.slot->slot,
                r.slot->routine.c_str(), r.slot->form.c_str(), r.pluginMicroseconds, r.hostMicroseconds, r.SpeedUp(),
                r.handedBack ? "handed to the host's routine" : r.identical ? "yes"
                : r.reordered ? "yes, up to the order of float sums" : "NO");
    if (!r.identical && !r.reordered && !r.handedBack) ++differing;
    if (r.SpeedUp() > 0) perSuite[r.slot->suiteName].push_back(r.SpeedUp());
  }
  std::printf("\ngeometric mean speed-up per suite:");
  std::vector<double> all;
  for (const auto& [suite, values] : perSuite) {
    std::printf(" '%s' %.2fx (%zu)", suite.c_str(), GeometricMean(values), values.size());
    all.insert(all.end(), values.begin(), values.end());
  }
  std::printf("; all %.2fx (%zu)\n", GeometricMean(all), all.size());
  std::vector<const Row*> timed;
  for (const Row& r : rows)
    if (r.hasCase) timed.push_back(&r);
  std::sort(timed.begin(), timed.end(), [](const Row* a, const Row* b) { return a->SpeedUp() < b->SpeedUp(); });
  std::printf("slowest five:");
  for (size_t i = 0; i < std::min<size_t>(5, timed.size()); ++i)
    std::printf(" %s %.2fx%s", timed[i]->slot->routine.c_str(), timed[i]->SpeedUp(), i + 1 < 5 ? "," : "");
  std::printf("\n%zu slots, %zu timed, %d not timed, %d with differing output\n", rows.size(), timed.size(),
              untimed, differing);
  if (options.json) WriteJson(*options.json, rows, options);
  if (differing != 0) {
    std::fprintf(stderr, "fennick-probe: %d slot(s) give other bytes than their scalar definition\n", differing);
    return 1;
  }
  return 0;
}

}  // namespace fennick::tools
