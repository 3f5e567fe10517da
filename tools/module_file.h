// Reads the property list from a plug-in module file without loading it.
#pragma once

#include <optional>
#include <string>

namespace fennick::tools {

// The JSON text of the module's property list, or nothing with `error` set.
std::optional<std::string> ReadPropertyList(const std::string& path, std::string& error);

}  // namespace fennick::tools
