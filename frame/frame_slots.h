// The 'core' slots: the services the frame and the routines call, and the
// slot whose host routine the frame wraps with its noise-table hook.
#pragma once

#include <cstdint>

#include "frame/host_suites.h"

namespace fennick {

inline constexpr HostSlot<void()> kCoreService0{Suite::Core, 0, "CoreService0"};
// Noise-table registration: start, size, period. The plug-in installs its hook here.
inline constexpr HostSlot<uint64_t(const uint8_t*, uint32_t, uint32_t)> kRecordNoiseTable{Suite::Core, 3,
                                                                                          "RecordNoiseTable"};
// Suite request ('QRZX') and gestalt query ('QRZK'): signature, code, answer.
inline constexpr HostSlot<uint8_t(uint32_t, uint32_t, void*)> kRequest{Suite::Core, 5, "Request"};
// Report: message, file text, line, flag.
inline constexpr HostSlot<void(const char*, const char*, int32_t, uint8_t)> kReport{Suite::Core, 16, "Report"};

}  // namespace fennick
