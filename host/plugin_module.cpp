/*
 * Opens a shared library by path, looks up its exported PluginMain and keeps both in an object
 * that closes the library when destroyed. LoadFreshCopy duplicates the file under a new name and
 * then goes through Load. Small per-platform helpers keep the loading logic itself free of
 * platform calls.
 */
#include "host/plugin_module.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace fennick::host {
namespace {

#ifdef _WIN32
void* OpenModule(const std::string& path, std::string& error) {
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
  return reinterpret_cast<void*>(module);
}
void* FindEntry(void* handle) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), "PluginMain"));
}
void CloseModule(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
long ProcessId() { return long(GetCurrentProcessId()); }
#else
void* OpenModule(const std::string& path, std::string& error) {
  // RTLD_NOW makes an unresolved symbol fail here, with a message, instead of in the middle of a
  // later call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) error = "cannot load " + path + ": " + dlerror();
  return handle;
}
void* FindEntry(void* handle) { return dlsym(handle, "PluginMain"); }
void CloseModule(void* handle) { dlclose(handle); }
long ProcessId() { return long(getpid()); }
#endif

}  // namespace

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, std::string& error) {
  void* handle = OpenModule(path, error);
  if (handle == nullptr) return nullptr;
  void* entry = FindEntry(handle);
  if (entry == nullptr) {
    error = path + " exports no PluginMain";
    // No PluginModule owns the handle yet, so it has to be closed by hand.
    CloseModule(handle);
    return nullptr;
  }
  std::unique_ptr<PluginModule> module(new PluginModule);
  module->handle_ = handle;
  module->entry_ = reinterpret_cast<PluginMainEntry>(entry);
  module->path_ = path;
  return module;
}

std::unique_ptr<PluginModule> PluginModule::LoadFreshCopy(const std::string& path, std::string& error) {
  static std::atomic<int> copies{0};
  namespace fs = std::filesystem;
  const fs::path source(path);
  // Process id and counter keep names distinct across processes and threads: process 4711 copying
  // a.so first gets fennick-4711-0.so.
  const fs::path copy = fs::temp_directory_path() / ("fennick-" + std::to_string(ProcessId()) + "-" +
                                                     std::to_string(copies++) + source.extension().string());
  std::error_code failure;
  if (!fs::copy_file(source, copy, fs::copy_options::overwrite_existing, failure)) {
    error = "cannot copy " + path + ": " + failure.message();
    return nullptr;
  }
  auto module = Load(copy.string(), error);
  if (module == nullptr) {
    fs::remove(copy, failure);
    return nullptr;
  }
  // Load has stored the copy's path in path_, so the destructor deletes the copy, not the caller's
  // file.
  module->temporary_ = true;
  return module;
}

PluginModule::~PluginModule() {
  // The host never unloads a started plug-in while its tables point into it;
  // only modules whose tables are gone are closed, by the caller's choice.
  CloseModule(handle_);
  // The file goes after the module is closed, because Windows refuses to delete a loaded library.
  if (temporary_) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
}

int16_t PluginModule::Call(int16_t selector, void* paramBlock) const {
  // This value comes back when the entry returns without writing a result.
  int16_t result = 0x7777;
  intptr_t data = 0;
  entry_(selector, paramBlock, &data, &result);
  return result;
}

}  // namespace fennick::host
