#include "base/strict_json.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace qh {
namespace {

// Watches the parser's events for a key given twice in one object. The library would keep
// the last value silently; another reader of the same text might keep the first, so a
// request that means two things is refused instead.
class DuplicateKeyWatch {
 public:
  bool operator()(int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    if (event == Event::object_start) {
      openObjects_.emplace_back();
    } else if (event == Event::object_end) {
      if (!openObjects_.empty()) openObjects_.pop_back();
    } else if (event == Event::key && parsed.is_string()) {
      if (!openObjects_.empty() && !openObjects_.back().insert(parsed.get<std::string>()).second) {
        found_ = true;
      }
    }
    return true;  // keep every value: the verdict is given once, after parsing
  }
  bool found() const { return found_; }

 private:
  std::vector<std::set<std::string>> openObjects_;
  bool found_ = false;
};

}  // namespace

bool nestsDeeperThan(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

std::optional<nlohmann::json> parseJson(std::string_view text, int maxDepth) {
  // The parser takes a NUL byte for the end of the text, so whatever follows one would go
  // unseen; JSON text has no place for a raw NUL, inside a string or out.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  if (nestsDeeperThan(text, maxDepth)) return std::nullopt;
  DuplicateKeyWatch duplicates;
  auto value = nlohmann::json::parse(
      text.begin(), text.end(),
      [&duplicates](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        return duplicates(depth, event, parsed);
      },
      /*allow_exceptions=*/false, /*ignore_comments=*/false);
  if (value.is_discarded() || duplicates.found()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> wholeNumber(const nlohmann::json& value, std::int64_t min,
                                        std::int64_t max) {
  std::int64_t n;
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    n = value.get<std::int64_t>();
  } else if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    n = static_cast<std::int64_t>(u);
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    // 2^63 is the first double past the signed range; NaN fails both comparisons.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
    if (std::trunc(d) != d) return std::nullopt;
    n = static_cast<std::int64_t>(d);
  } else {
    return std::nullopt;
  }
  if (n < min || n > max) return std::nullopt;
  return n;
}

StrictObject::StrictObject(const nlohmann::json& value)
    : object_(&value), ok_(value.is_object()) {}

const nlohmann::json* StrictObject::find(std::string_view key) const {
  if (!object_->is_object()) return nullptr;
  const auto it = object_->find(key);
  if (it == object_->end() || it->is_null()) return nullptr;
  return &*it;
}

const nlohmann::json* StrictObject::require(std::string_view key) {
  const auto* value = find(key);
  if (!value) fail();
  return value;
}

std::string StrictObject::requiredString(std::string_view key) {
  const auto* value = require(key);
  if (!value || !value->is_string()) {
    fail();
    return {};
  }
  return value->get<std::string>();
}

std::optional<std::string> StrictObject::optionalString(std::string_view key) {
  const auto* value = find(key);
  if (!value) return std::nullopt;
  if (!value->is_string()) {
    fail();
    return std::nullopt;
  }
  return value->get<std::string>();
}

double StrictObject::requiredNumber(std::string_view key) {
  const auto* value = require(key);
  if (!value || !value->is_number()) {
    fail();
    return 0;
  }
  return value->get<double>();
}

std::optional<double> StrictObject::optionalNumber(std::string_view key) {
  const auto* value = find(key);
  if (!value) return std::nullopt;
  if (!value->is_number()) {
    fail();
    return std::nullopt;
  }
  return value->get<double>();
}

bool StrictObject::requiredBool(std::string_view key) {
  const auto* value = require(key);
  if (!value || !value->is_boolean()) {
    fail();
    return false;
  }
  return value->get<bool>();
}

std::optional<bool> StrictObject::optionalBool(std::string_view key) {
  const auto* value = find(key);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) {
    fail();
    return std::nullopt;
  }
  return value->get<bool>();
}

std::int64_t StrictObject::requiredInteger(std::string_view key, std::int64_t min,
                                           std::int64_t max) {
  const auto* value = require(key);
  const auto n = value ? wholeNumber(*value, min, max) : std::nullopt;
  if (!n) {
    fail();
    return 0;
  }
  return *n;
}

std::optional<std::int64_t> StrictObject::optionalInteger(std::string_view key,
                                                          std::int64_t min,
                                                          std::int64_t max) {
  const auto* value = find(key);
  if (!value) return std::nullopt;
  const auto n = wholeNumber(*value, min, max);
  if (!n) fail();
  return n;
}

std::optional<std::vector<std::string>> StrictObject::optionalStringArray(
    std::string_view key) {
  const auto* value = find(key);
  if (!value) return std::nullopt;
  if (!value->is_array()) {
    fail();
    return std::nullopt;
  }
  std::vector<std::string> strings;
  for (const auto& element : *value) {
    if (!element.is_string()) {
      fail();
      return std::nullopt;
    }
    strings.push_back(element.get<std::string>());
  }
  return strings;
}

StrictObject StrictObject::requiredObject(std::string_view key) {
  static const nlohmann::json notAnObject;
  const auto* value = require(key);
  if (!value || !value->is_object()) {
    fail();
    return StrictObject(notAnObject);
  }
  return StrictObject(*value);
}

}  // namespace qh
