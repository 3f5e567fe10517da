#include "tools/module_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace fennick::tools {
namespace {

constexpr const char* kPropertySection = ".fennick_vreks";

// Subtracting after the first test keeps the bounds check from overflowing for huge offsets.
// memcpy is used because fields may be unaligned; it keeps the host's byte order, so the host must
// be little-endian like the files. On failure value is left as it was.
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
  // The size test must come first, as it covers the direct reads of file[4] and file[5]. Requiring
  // namesIndex < count also rejects a module with no sections.
  if (file.size() < 64 || file[4] != 2 || file[5] != 1 || !ReadAt(file, 0x28, sectionTable) ||
      !ReadAt(file, 0x3A, entrySize) || !ReadAt(file, 0x3C, count) || !ReadAt(file, 0x3E, namesIndex) ||
      entrySize < 64 || namesIndex >= count) {
    error = "not a 64-bit little-endian ELF module";
    return std::nullopt;
  }
  // The stride is the entry size stated in the file, so entries larger than the 64 bytes needed
  // here still work.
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
    // A section whose name lies outside the file is passed over, since a later one may still
    // match.
    if (name >= file.size()) continue;
    const char* text = reinterpret_cast<const char*>(file.data() + name);
    if (strnlen(text, file.size() - name) == std::strlen(kPropertySection) && std::strcmp(text, kPropertySection) == 0) {
      if (offset > file.size() || file.size() - offset < size) {
        error = "property list section lies outside the file";
        return std::nullopt;
      }
      // The length is the section's size, so an empty section gives an empty string, which is
      // still a success; callers must test the optional, not the text.
      return std::string(reinterpret_cast<const char*>(file.data() + offset), size_t(size));
    }
  }
  error = "the module carries no property list (section .fennick_vreks)";
  return std::nullopt;
}


// PE32+ resources: type "JSON", name "JSON_VREK", language 0x0409 (US English).
constexpr uint16_t kPropertyListLanguage = 0x0409;

// Holds a reference to the file bytes, so it must not outlive them.
struct PeImage {
  const std::vector<uint8_t>& file;
  uint64_t sectionTable = 0;
  uint16_t sectionCount = 0;

  // The file offset of `size` bytes at relative virtual address `rva`, when a
  // section holds them all in the file.
  std::optional<uint64_t> FileOffset(uint32_t rva, uint32_t size) const {
    for (uint16_t i = 0; i < sectionCount; ++i) {
      const uint64_t header = sectionTable + uint64_t(i) * 40;
      uint32_t virtualAddress = 0, rawSize = 0, rawOffset = 0;
      if (!ReadAt(file, header + 12, virtualAddress) || !ReadAt(file, header + 16, rawSize) ||
          !ReadAt(file, header + 20, rawOffset))
        return std::nullopt;
      // The range is measured by the size stored in the file, so an address in a section's
      // zero-filled tail matches nothing.
      if (rva < virtualAddress || rva - virtualAddress >= rawSize) continue;
      // With a section at address 0x5000, raw size 0x200 and raw offset 0x1400, rva 0x5010 maps to
      // 0x1410, and at most 0x1F0 bytes may be asked for from there.
      const uint64_t offset = uint64_t(rawOffset) + (rva - virtualAddress);
      if (rawSize - (rva - virtualAddress) < size || offset > file.size() || file.size() - offset < size)
        return std::nullopt;
      return offset;
    }
    return std::nullopt;
  }
};

// A resource directory entry's name: a counted UTF-16 string (ASCII letters
// compared without case, as the loader does) or a numeric identifier.
bool ResourceNameIs(const std::vector<uint8_t>& file, uint64_t directoryBase, uint32_t name, const char* wanted) {
  // Bit 31 clear means a numeric identifier, which can't equal a text name.
  if ((name & 0x80000000u) == 0) return false;
  // Name offsets count from the root of the resource tree, not from the directory that holds the
  // entry.
  const uint64_t at = directoryBase + (name & 0x7FFFFFFFu);
  uint16_t length = 0;
  if (!ReadAt(file, at, length) || length != std::strlen(wanted)) return false;
  for (uint16_t i = 0; i < length; ++i) {
    uint16_t unit = 0;
    if (!ReadAt(file, at + 2 + 2 * uint64_t(i), unit) || unit > 0x7F) return false;
    const auto upper = [](unsigned c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    if (upper(unit) != upper(static_cast<unsigned char>(wanted[i]))) return false;
  }
  return true;
}

// What the first entry of a resource directory whose name `matches` leads to:
// an offset from the resource section's start, bit 31 set for a subdirectory.
template <class Match>
std::optional<uint32_t> FindResourceEntry(const std::vector<uint8_t>& file, uint64_t directory, Match matches) {
  uint16_t named = 0, numbered = 0;
  // A directory has a 16-byte header with the two counts at 12 and 14, followed by 8-byte entries,
  // named ones first; the loop covers both kinds as one run.
  if (!ReadAt(file, directory + 12, named) || !ReadAt(file, directory + 14, numbered)) return std::nullopt;
  for (uint32_t i = 0; i < uint32_t(named) + numbered; ++i) {
    uint32_t name = 0, target = 0;
    if (!ReadAt(file, directory + 16 + 8 * uint64_t(i), name) ||
        !ReadAt(file, directory + 20 + 8 * uint64_t(i), target))
      return std::nullopt;
    if (matches(name)) return target;
  }
  return std::nullopt;
}

std::optional<std::string> PePropertyList(const std::vector<uint8_t>& file, std::string& error) {
  uint32_t peOffset = 0, signature = 0;
  uint16_t machine = 0, sectionCount = 0, optionalSize = 0, magic = 0;
  // Offsets are widened to 64 bits before adding, so a huge peOffset can't wrap round to a valid
  // position. The optional header starts at 24, after the 4-byte signature and the 20-byte file
  // header.
  if (!ReadAt(file, 0x3C, peOffset) || !ReadAt(file, peOffset, signature) || signature != 0x00004550 ||
      !ReadAt(file, uint64_t(peOffset) + 4, machine) || !ReadAt(file, uint64_t(peOffset) + 6, sectionCount) ||
      !ReadAt(file, uint64_t(peOffset) + 20, optionalSize) || !ReadAt(file, uint64_t(peOffset) + 24, magic) ||
      machine != 0x8664 || magic != 0x20B) {
    error = "not a 64-bit x86 PE module";
    return std::nullopt;
  }
  const uint64_t optionalHeader = uint64_t(peOffset) + 24;
  uint32_t directoryCount = 0, resourceRva = 0;
  // Resources are the third data directory, at 112 + 2 * 8 = 128, so the count must be at least 3
  // and the optional header at least 136 bytes long.
  if (!ReadAt(file, optionalHeader + 108, directoryCount) || directoryCount < 3 || optionalSize < 112 + 3 * 8 ||
      !ReadAt(file, optionalHeader + 112 + 2 * 8, resourceRva) || resourceRva == 0) {
    error = "the module has no resources";
    return std::nullopt;
  }
  const PeImage image{file, optionalHeader + optionalSize, sectionCount};
  const auto base = image.FileOffset(resourceRva, 16);
  if (!base) {
    error = "the resource directory lies outside the file";
    return std::nullopt;
  }
  // Three levels: type, name, language; only the last leads to data.
  const auto subdirectory = [&](std::optional<uint32_t> target) -> std::optional<uint64_t> {
    // An empty target and one that leads straight to data both count as not found, so a search
    // that fails at the type or name level ends in the same error.
    if (!target || (*target & 0x80000000u) == 0) return std::nullopt;
    return *base + (*target & 0x7FFFFFFFu);
  };
  const auto names = subdirectory(FindResourceEntry(file, *base, [&](uint32_t name) {
    return ResourceNameIs(file, *base, name, "JSON");
  }));
  const auto languages = names ? subdirectory(FindResourceEntry(file, *names, [&](uint32_t name) {
    return ResourceNameIs(file, *base, name, "JSON_VREK");
  })) : std::nullopt;
  if (!languages) {
    error = "the module carries no property list (resource JSON_VREK of type JSON)";
    return std::nullopt;
  }
  const auto data = FindResourceEntry(file, *languages,
                                      [](uint32_t name) { return name == kPropertyListLanguage; });
  // Here bit 31 must be clear: the language level has to lead to a data entry, not to a further
  // directory.
  if (!data || (*data & 0x80000000u) != 0) {
    error = "the property list resource has no entry for language 0x0409";
    return std::nullopt;
  }
  uint32_t dataRva = 0, dataSize = 0;
  // The data entry sits at an offset from the tree's root, but the address inside it is relative
  // to the image, so it has to go through FileOffset.
  const auto text = ReadAt(file, *base + *data, dataRva) && ReadAt(file, *base + *data + 4, dataSize)
                        ? image.FileOffset(dataRva, dataSize)
                        : std::nullopt;
  if (!text) {
    error = "the property list resource lies outside the file";
    return std::nullopt;
  }
  return std::string(reinterpret_cast<const char*>(file.data() + *text), dataSize);
}

const char* FileKind(std::filesystem::file_type type) {
  switch (type) {
    case std::filesystem::file_type::directory: return "a directory";
    case std::filesystem::file_type::fifo: return "a fifo";
    case std::filesystem::file_type::socket: return "a socket";
    case std::filesystem::file_type::block: return "a block device";
    case std::filesystem::file_type::character: return "a character device";
    default: return "not a regular file";
  }
}

}  // namespace

std::optional<std::string> PropertyListOf(const std::vector<uint8_t>& file, std::string& error) {
  if (file.size() >= 4 && file[0] == 0x7F && file[1] == 'E' && file[2] == 'L' && file[3] == 'F')
    return ElfPropertyList(file, error);
  if (file.size() >= 2 && file[0] == 'M' && file[1] == 'Z') return PePropertyList(file, error);
  error = "not a module this probe can read";
  return std::nullopt;
}

std::optional<std::string> ReadPropertyList(const std::string& path, std::string& error) {
  // Only a regular file is opened: opening a fifo would wait for a writer, and
  // a directory opens but cannot be read.
  namespace fs = std::filesystem;
  std::error_code failure;
  const fs::file_status status = fs::status(path, failure);
  if (failure) {
    error = "cannot open " + path + ": " + failure.message();
    return std::nullopt;
  }
  if (status.type() != fs::file_type::regular) {
    error = path + " is " + FileKind(status.type()) + ", not a module file";
    return std::nullopt;
  }
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<uint8_t> file;
  uint8_t buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) file.insert(file.end(), buffer, buffer + n);
  const bool failed = std::ferror(in) != 0;
  const int readError = errno;
  std::fclose(in);
  if (failed) {
    error = "cannot read " + path + ": " + std::strerror(readError);
    return std::nullopt;
  }
  auto properties = PropertyListOf(file, error);
  if (!properties) error = path + ": " + error;
  return properties;
}

}  // namespace fennick::tools
