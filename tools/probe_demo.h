// fennick-probe --demo: photographs run through the host's live tables the way
// an editor would use them, written as PNG files with an index.html beside them.
#pragma once

#include <string>

#include "host/substitute_host.h"

namespace fennick::tools {

// Whether this build of the probe can decode and write pictures.
bool DemoAvailable();

// Runs the demo against a started plug-in in `host` and writes into
// `directory` (created when missing). Returns the exit status: 0, or 1 with a
// message on stderr.
int RunDemo(host::SubstituteHost& host, const std::string& directory);

}  // namespace fennick::tools
