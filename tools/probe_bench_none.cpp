// A probe built without the oracles (tests off) times nothing.
#include "tools/probe_bench.h"

namespace fennick::tools {

std::span<const SlotCase> SlotCases() { return {}; }

}  // namespace fennick::tools
