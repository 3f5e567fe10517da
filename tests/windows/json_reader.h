// A strict JSON reader for checking property lists: objects keep their
// members in document order, so tests can compare keys, order and values.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fennick::test {

struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;                                        // String (UTF-8)
  std::vector<JsonValue> items;                            // Array
  std::vector<std::pair<std::string, JsonValue>> members;  // Object, in document order

  static JsonValue Boolean(bool value);
  static JsonValue Number(double value);
  static JsonValue String(std::string value);
  bool operator==(const JsonValue& other) const = default;
};

// The value of the whole document, or nothing with `error` telling where it broke.
std::optional<JsonValue> ParseJson(std::string_view document, std::string& error);

// Compact JSON text of a value, for failure messages.
std::string ToJsonText(const JsonValue& value);

// Lets GoogleTest show values as JSON text.
inline void PrintTo(const JsonValue& value, std::ostream* out) { *out << ToJsonText(value); }

}  // namespace fennick::test
