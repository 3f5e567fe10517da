// The exported entry point of the shared plug-in (the only exported symbol).
#include "frame/plugin_main.h"

extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* paramBlock, intptr_t* data,
                                                                   int16_t* result) {
  fennick::StartPlugin(selector, paramBlock, data, result);
}
