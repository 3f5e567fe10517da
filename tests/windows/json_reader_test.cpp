#include "windows/json_reader.h"

#include <gtest/gtest.h>

namespace fennick::test {
namespace {

TEST(JsonReader, KeepsMembersInDocumentOrder) {
  std::string error;
  const auto value = ParseJson(R"( {"b": [1, -2.5e1, "x\u00e9\n"], "a": {"t": true, "f": false, "n": null}} )", error);
  ASSERT_TRUE(value.has_value()) << error;
  EXPECT_EQ(ToJsonText(*value), "{\"b\":[1,-25,\"x\xc3\xa9\\u000a\"],\"a\":{\"t\":true,\"f\":false,\"n\":null}}");
}

TEST(JsonReader, RefusesMalformedDocuments) {
  for (const char* bad : {"", "{", "{\"a\" 1}", "{\"a\":1,}", "[1 2]", "01", "1.", "\"open", "tru", "{} x",
                          "\"\\q\"", "\"\\ud800\"", "{a:1}", "[\"tab\there\"]"}) {
    std::string error;
    EXPECT_FALSE(ParseJson(bad, error).has_value()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace fennick::test
