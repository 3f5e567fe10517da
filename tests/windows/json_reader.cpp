#include "windows/json_reader.h"

#include <cstdio>
#include <cstdlib>

namespace fennick::test {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<JsonValue> Document(std::string& error) {
    JsonValue value;
    if (Value(value, 0)) {
      SkipSpace();
      if (at_ == text_.size()) return value;
      Fail("text after the document");
    }
    error = error_ + " at offset " + std::to_string(at_);
    return std::nullopt;
  }

 private:
  static constexpr int kMaxDepth = 64;

  bool Fail(const char* why) {
    if (error_.empty()) error_ = why;
    return false;
  }
  void SkipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  bool Take(char c) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return Fail("unknown literal");
    at_ += word.size();
    return true;
  }

  bool Value(JsonValue& value, int depth) {
    if (depth > kMaxDepth) return Fail("nesting too deep");
    SkipSpace();
    if (at_ == text_.size()) return Fail("unexpected end");
    switch (text_[at_]) {
      case '{': return Object(value, depth);
      case '[': return Array(value, depth);
      case '"': value.kind = JsonValue::Kind::String; return String(value.text);
      case 't': value = JsonValue::Boolean(true); return Word("true");
      case 'f': value = JsonValue::Boolean(false); return Word("false");
      case 'n': value = JsonValue{}; return Word("null");
      default: return Number(value);
    }
  }

  bool Object(JsonValue& value, int depth) {
    ++at_;
    value.kind = JsonValue::Kind::Object;
    if (Take('}')) return true;
    do {
      std::string key;
      SkipSpace();
      if (at_ == text_.size() || text_[at_] != '"') return Fail("expected a key");
      if (!String(key)) return false;
      if (!Take(':')) return Fail("expected ':'");
      JsonValue member;
      if (!Value(member, depth + 1)) return false;
      value.members.emplace_back(std::move(key), std::move(member));
    } while (Take(','));
    return Take('}') || Fail("expected ',' or '}'");
  }

  bool Array(JsonValue& value, int depth) {
    ++at_;
    value.kind = JsonValue::Kind::Array;
    if (Take(']')) return true;
    do {
      JsonValue item;
      if (!Value(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
    } while (Take(','));
    return Take(']') || Fail("expected ',' or ']'");
  }

  bool Hex4(uint32_t& unit) {
    if (text_.size() - at_ < 4) return Fail("short \\u escape");
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return Fail("bad \\u escape");
      unit = unit * 16 + uint32_t(digit);
    }
    return true;
  }

  static void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += char(code);
    } else if (code < 0x800) {
      out += char(0xC0 | (code >> 6));
      out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += char(0xE0 | (code >> 12));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    } else {
      out += char(0xF0 | (code >> 18));
      out += char(0x80 | ((code >> 12) & 0x3F));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    }
  }

  bool String(std::string& out) {
    ++at_;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ == text_.size()) break;
      const char escape = text_[at_++];
      switch (escape) {
        case '"': case '\\': case '/': out += escape; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t unit = 0;
          if (!Hex4(unit)) return false;
          if (unit >= 0xD800 && unit < 0xDC00) {
            uint32_t low = 0;
            if (text_.substr(at_, 2) != "\\u") return Fail("lone surrogate");
            at_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low >= 0xE000) return Fail("lone surrogate");
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          } else if (unit >= 0xDC00 && unit < 0xE000) {
            return Fail("lone surrogate");
          }
          AppendUtf8(out, unit);
          break;
        }
        default: return Fail("unknown escape");
      }
    }
    return Fail("unterminated string");
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool Number(JsonValue& value) {
    const size_t start = at_;
    const auto digits = [&] {
      const size_t first = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ > first;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    const size_t integer = at_;
    if (!digits()) return Fail("expected a value");
    if (text_[integer] == '0' && at_ - integer > 1) return Fail("leading zero");
    if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits())) return Fail("bad fraction");
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) return Fail("bad exponent");
    }
    value = JsonValue::Number(std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr));
    return true;
  }

  std::string_view text_;
  size_t at_ = 0;
  std::string error_;
};

void AppendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendJson(std::string& out, const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::Null: out += "null"; break;
    case JsonValue::Kind::Boolean: out += value.boolean ? "true" : "false"; break;
    case JsonValue::Kind::Number: {
      char number[32];
      std::snprintf(number, sizeof number, "%.17g", value.number);
      out += number;
      break;
    }
    case JsonValue::Kind::String: AppendQuoted(out, value.text); break;
    case JsonValue::Kind::Array:
      out += '[';
      for (size_t i = 0; i < value.items.size(); ++i) {
        if (i != 0) out += ',';
        AppendJson(out, value.items[i]);
      }
      out += ']';
      break;
    case JsonValue::Kind::Object:
      out += '{';
      for (size_t i = 0; i < value.members.size(); ++i) {
        if (i != 0) out += ',';
        AppendQuoted(out, value.members[i].first);
        out += ':';
        AppendJson(out, value.members[i].second);
      }
      out += '}';
      break;
  }
}

}  // namespace

JsonValue JsonValue::Boolean(bool value) {
  JsonValue v;
  v.kind = Kind::Boolean;
  v.boolean = value;
  return v;
}

JsonValue JsonValue::Number(double value) {
  JsonValue v;
  v.kind = Kind::Number;
  v.number = value;
  return v;
}

JsonValue JsonValue::String(std::string value) {
  JsonValue v;
  v.kind = Kind::String;
  v.text = std::move(value);
  return v;
}

std::optional<JsonValue> ParseJson(std::string_view document, std::string& error) {
  return Reader(document).Document(error);
}

std::string ToJsonText(const JsonValue& value) {
  std::string out;
  AppendJson(out, value);
  return out;
}

}  // namespace fennick::test
