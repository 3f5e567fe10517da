// Loading a built plug-in module the way the host does, and calling its entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace fennick::host {

using PluginMainEntry = void (*)(int16_t selector, void* paramBlock, intptr_t* data, int16_t* result);

class PluginModule {
 public:
  // Loads the module at `path`; null with `error` set when it cannot be loaded
  // or exports no PluginMain.
  static std::unique_ptr<PluginModule> Load(const std::string& path, std::string& error);
  // Copies the module to a new temporary file first, so the load starts from
  // fresh static state even when `path` is loaded already.
  static std::unique_ptr<PluginModule> LoadFreshCopy(const std::string& path, std::string& error);
  ~PluginModule();

  PluginMainEntry Entry() const { return entry_; }
  int16_t Call(int16_t selector, void* paramBlock) const;
  const std::string& Path() const { return path_; }

 private:
  PluginModule() = default;
  void* handle_ = nullptr;
  PluginMainEntry entry_ = nullptr;
  std::string path_;
  bool temporary_ = false;
};

}  // namespace fennick::host
