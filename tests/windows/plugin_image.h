// The built Windows plug-in as the host sees it: loaded with LoadLibrary, and
// the export and import tables of a loaded image.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace fennick::test {

// Fennick.dll loaded once for the whole test program (its own start-up is not run).
HMODULE PluginImage();
std::wstring PluginPathW();

struct ExportedName {
  std::string name;
  const void* address;
};
// Every export of a loaded image, with its name (empty for ordinal-only ones).
std::vector<ExportedName> Exports(HMODULE image, std::string& moduleName);
// The names of the DLLs a loaded image imports from (also delay-loaded), lower-cased.
std::vector<std::string> ImportedModules(HMODULE image);

}  // namespace fennick::test
