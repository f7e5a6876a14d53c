#include "base/json_text.h"

#include <array>
#include <charconv>
#include <cmath>

#include "base/utf8.h"

namespace qh {
namespace {

// Bytes written as they are: printable ASCII other than the quote, the backslash and the
// slash. Everything else is escaped or starts a UTF-8 sequence to check.
constexpr std::array<bool, 256> PLAIN = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\' && c != '/';
  return plain;
}();

// The end of the run of plain bytes that starts at `i`.
std::size_t plainRunEnd(std::string_view s, std::size_t i) {
  while (i < s.size() && PLAIN[static_cast<unsigned char>(s[i])]) ++i;
  return i;
}

bool appendString(std::string& out, std::string_view s) {
  static constexpr char HEX[] = "0123456789abcdef";
  // A long string is mostly plain (an image's base64 has a slash in every 64 characters):
  // room for it at once, and each run of plain bytes copied in one go.
  out.reserve(out.size() + s.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t runEnd = plainRunEnd(s, i);
    if (runEnd > i) {
      out.append(s.data() + i, runEnd - i);
      i = runEnd;
      continue;
    }
    const std::size_t length = utf8SequenceLength(s, i);
    if (length == 0) return false;
    if (length > 1) {
      out.append(s.substr(i, length));
      i += length;
      continue;
    }
    const char c = s[i++];
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '/': out += "\\/"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += HEX[(c >> 4) & 0xF];
          out += HEX[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return true;
}

template <typename Number>
void appendNumber(std::string& out, Number n) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
  out.append(buffer, result.ptr);
}

bool append(std::string& out, const nlohmann::json& v) {
  using T = nlohmann::json::value_t;
  switch (v.type()) {
    case T::null: out += "null"; return true;
    case T::boolean: out += v.get<bool>() ? "true" : "false"; return true;
    case T::number_integer: appendNumber(out, v.get<std::int64_t>()); return true;
    case T::number_unsigned: appendNumber(out, v.get<std::uint64_t>()); return true;
    case T::number_float: {
      const double d = v.get<double>();
      if (!std::isfinite(d)) return false;
      appendNumber(out, d);  // shortest text that reads back as the same double
      return true;
    }
    case T::string: return appendString(out, v.get_ref<const std::string&>());
    case T::array: {
      out += '[';
      bool first = true;
      for (const auto& element : v) {
        if (!first) out += ',';
        first = false;
        if (!append(out, element)) return false;
      }
      out += ']';
      return true;
    }
    case T::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, element] : v.items()) {
        if (!first) out += ',';
        first = false;
        if (!appendString(out, key)) return false;
        out += ':';
        if (!append(out, element)) return false;
      }
      out += '}';
      return true;
    }
    case T::binary:
    case T::discarded:
      return false;
  }
  return false;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::optional<std::string> jsonText(const nlohmann::json& value) {
  std::string out;
  if (!append(out, value)) return std::nullopt;
  return out;
}

}  // namespace qh
