#include "tools/module_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace fennick::tools {
namespace {

constexpr const char* kPropertySection = ".fennick_vreks";

template <class T>
bool ReadAt(const std::vector<uint8_t>& file, uint64_t offset, T& value) {
  if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
  std::memcpy(&value, file.data() + offset, sizeof(T));
  return true;
}

// ELF64 little-endian: the section named kPropertySection.
std::optional<std::string> ElfPropertyList(const std::vector<uint8_t>& file, std::string& error) {
  uint64_t sectionTable = 0;
  uint16_t entrySize = 0, count = 0, namesIndex = 0;
  if (file.size() < 64 || file[4] != 2 || file[5] != 1 || !ReadAt(file, 0x28, sectionTable) ||
      !ReadAt(file, 0x3A, entrySize) || !ReadAt(file, 0x3C, count) || !ReadAt(file, 0x3E, namesIndex) ||
      entrySize < 64 || namesIndex >= count) {
    error = "not a 64-bit little-endian ELF module";
    return std::nullopt;
  }
  auto header = [&](uint16_t i) { return sectionTable + uint64_t(i) * entrySize; };
  uint64_t namesOffset = 0;
  if (!ReadAt(file, header(namesIndex) + 0x18, namesOffset)) {
    error = "damaged section table";
    return std::nullopt;
  }
  for (uint16_t i = 0; i < count; ++i) {
    uint32_t nameOffset = 0;
    uint64_t offset = 0, size = 0;
    if (!ReadAt(file, header(i), nameOffset) || !ReadAt(file, header(i) + 0x18, offset) ||
        !ReadAt(file, header(i) + 0x20, size)) {
      error = "damaged section table";
      return std::nullopt;
    }
    const uint64_t name = namesOffset + nameOffset;
    if (name >= file.size()) continue;
    const char* text = reinterpret_cast<const char*>(file.data() + name);
    if (strnlen(text, file.size() - name) == std::strlen(kPropertySection) && std::strcmp(text, kPropertySection) == 0) {
      if (offset > file.size() || file.size() - offset < size) {
        error = "property list section lies outside the file";
        return std::nullopt;
      }
      return std::string(reinterpret_cast<const char*>(file.data() + offset), size_t(size));
    }
  }
  error = "the module carries no property list (section .fennick_vreks)";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadPropertyList(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() >= 4 && file[0] == 0x7F && file[1] == 'E' && file[2] == 'L' && file[3] == 'F')
    return ElfPropertyList(file, error);
  error = path + " is not a module this probe can read";
  return std::nullopt;
}

}  // namespace fennick::tools
