#include "windows/plugin_image.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace fennick::test {
namespace {

const IMAGE_DATA_DIRECTORY& Directory(HMODULE image, int which) {
  const auto* base = reinterpret_cast<const uint8_t*>(image);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  return nt->OptionalHeader.DataDirectory[which];
}

template <class T>
const T* At(HMODULE image, DWORD rva) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(image) + rva);
}

}  // namespace

std::wstring PluginPathW() {
  const std::string path = FENNICK_PLUGIN_PATH;
  return std::wstring(path.begin(), path.end());  // the build tree's path is ASCII
}

HMODULE PluginImage() {
  static const HMODULE image = [] {
    HMODULE loaded = LoadLibraryW(PluginPathW().c_str());
    if (loaded == nullptr) {
      std::fprintf(stderr, "cannot load %s (error %lu)\n", FENNICK_PLUGIN_PATH, GetLastError());
      std::abort();
    }
    return loaded;
  }();
  return image;
}

std::vector<ExportedName> Exports(HMODULE image, std::string& moduleName) {
  std::vector<ExportedName> exports;
  const IMAGE_DATA_DIRECTORY& directory = Directory(image, IMAGE_DIRECTORY_ENTRY_EXPORT);
  moduleName.clear();
  if (directory.VirtualAddress == 0) return exports;
  const auto* table = At<IMAGE_EXPORT_DIRECTORY>(image, directory.VirtualAddress);
  moduleName = At<char>(image, table->Name);
  const auto* functions = At<DWORD>(image, table->AddressOfFunctions);
  const auto* names = At<DWORD>(image, table->AddressOfNames);
  const auto* ordinals = At<WORD>(image, table->AddressOfNameOrdinals);
  for (DWORD i = 0; i < table->NumberOfFunctions; ++i) {
    ExportedName entry{"", At<void>(image, functions[i])};
    for (DWORD n = 0; n < table->NumberOfNames; ++n)
      if (ordinals[n] == i) entry.name = At<char>(image, names[n]);
    exports.push_back(entry);
  }
  return exports;
}

std::vector<std::string> ImportedModules(HMODULE image) {
  std::vector<std::string> modules;
  const auto add = [&](DWORD nameRva) {
    std::string name = At<char>(image, nameRva);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    modules.push_back(name);
  };
  const IMAGE_DATA_DIRECTORY& imports = Directory(image, IMAGE_DIRECTORY_ENTRY_IMPORT);
  if (imports.VirtualAddress != 0)
    for (const auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(image, imports.VirtualAddress); entry->Name != 0; ++entry)
      add(entry->Name);
  const IMAGE_DATA_DIRECTORY& delayed = Directory(image, IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT);
  if (delayed.VirtualAddress != 0)
    for (const auto* entry = At<IMAGE_DELAYLOAD_DESCRIPTOR>(image, delayed.VirtualAddress); entry->DllNameRVA != 0;
         ++entry)
      add(entry->DllNameRVA);
  return modules;
}

}  // namespace fennick::test
