// The plug-in's single entry point.
#pragma once

#include <cstdint>

namespace fennick {

inline constexpr int16_t kResultSuccess = 0;
inline constexpr int16_t kResultSuiteMissing = -1;
inline constexpr int16_t kResultBadSelector = -30300;

// selector 0 and 2 do nothing, 1 starts the plug-in up once.
void StartPlugin(int16_t selector, void* paramBlock, intptr_t* data, int16_t* result);

}  // namespace fennick
