// Reading the property list from the DLL file without loading it, as the host
// and the probe do, also from damaged files.
#include "tools/module_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/sweep.h"

namespace fennick {
namespace {

std::vector<uint8_t> FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string PropertyListSource() {
  const std::vector<uint8_t> bytes = FileBytes(FENNICK_PROPERTY_LIST_PATH);
  return std::string(bytes.begin(), bytes.end());
}

TEST(ModuleFile, ReadsThePropertyListResource) {
  std::string error;
  const auto properties = tools::ReadPropertyList(FENNICK_PLUGIN_PATH, error);
  ASSERT_TRUE(properties.has_value()) << error;
  EXPECT_EQ(*properties, PropertyListSource());
}

// A file cut short anywhere either still holds the whole list or is refused.
TEST(ModuleFile, TruncatedFilesAreRefusedOrReadWhole) {
  const std::vector<uint8_t> module = FileBytes(FENNICK_PLUGIN_PATH);
  const std::string source = PropertyListSource();
  ASSERT_FALSE(module.empty());
  const size_t stride = test::ReducedSweep() ? 61 : 7;
  for (size_t length = 0; length < module.size(); length += length < 1024 ? 1 : stride) {
    const std::vector<uint8_t> cut(module.begin(), module.begin() + ptrdiff_t(length));
    std::string error;
    const auto properties = tools::PropertyListOf(cut, error);
    if (properties) {
      ASSERT_EQ(*properties, source) << "cut at " << length;
    } else {
      ASSERT_FALSE(error.empty()) << "cut at " << length;
    }
  }
}

// Headers with any one byte changed are read without reaching outside the
// file (the result may be refused, or whatever bytes the damaged headers name).
TEST(ModuleFile, DamagedHeadersStayInsideTheFile) {
  std::vector<uint8_t> module = FileBytes(FENNICK_PLUGIN_PATH);
  ASSERT_GE(module.size(), 1024u);
  for (size_t at = 0; at < 1024; ++at) {
    const uint8_t original = module[at];
    for (uint8_t damage : {uint8_t(0x00), uint8_t(0xFF), uint8_t(original ^ 0x80)}) {
      module[at] = damage;
      std::string error;
      const auto properties = tools::PropertyListOf(module, error);
      ASSERT_TRUE(properties.has_value() || !error.empty()) << "byte " << at;
      if (properties) {
        ASSERT_LE(properties->size(), module.size());
      }
    }
    module[at] = original;
  }
}

}  // namespace
}  // namespace fennick
