// What the host tells the plug-in after start-up: the noise table it last
// registered and the path-debug settings chosen from its gestalt answers.
// Written by the 'core' slot 3 hook and the 'path' registrar, read by the
// routines; one record, reached through one accessor.
#pragma once

#include <cstdint>

namespace fennick {

// The host's noise table as last registered through 'core' slot 3.
struct NoiseTableRecord {
  const uint8_t* NoiseStart;
  const uint8_t* NoiseEnd;
  uint32_t NoisePeriod;
  uint32_t NoiseSize;
};

struct HostState {
  NoiseTableRecord noiseTable{};
  // Host settings that select the checking fill-array operation.
  bool PathDebugEnabled = false;
  uint32_t PathGuardValue = 0;
};

// The one record of host state (static storage of the frame).
HostState& SharedHostState();

}  // namespace fennick
