// Reads the property list from a plug-in module file without loading it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fennick::tools {

// The JSON text of the module's property list, or nothing with `error` set.
std::optional<std::string> ReadPropertyList(const std::string& path, std::string& error);
// The same from the bytes of a module file (ELF or PE).
std::optional<std::string> PropertyListOf(const std::vector<uint8_t>& file, std::string& error);

}  // namespace fennick::tools
