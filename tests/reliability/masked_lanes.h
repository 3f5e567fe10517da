// Whether masked loads fault on the lanes their mask leaves out. Intel's
// processors suppress a fault on a masked-off element; AMD's manual leaves it
// to the implementation (no AMD processor this was run on faults), and QEMU's
// emulation (7.2, TCG) of VMASKMOVPS and VPMASKMOVD reads the whole vector,
// so there a masked load whose last lanes lie on an inaccessible page dies.
// scripts/masked_load_repro.sh shows it with a few lines of code.
#pragma once

namespace fennick::test {

// Tried once, in a child process, where AVX2 runs: a VPMASKMOVD whose two
// masked-off lanes lie on an inaccessible page. False without AVX2, and on
// Windows (Wine runs the program on the processor itself).
bool MaskedOffLanesFault();

}  // namespace fennick::test
