#pragma once
// Strict decoding of outside input (requests, overlay lines, lock-file content) on top of
// the JSON library. Every value's JSON type and range is tested before it is converted:
// an implicit conversion would turn 65536 into 0 or 3.7 into 3 without a word.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace qh {

// Nesting allowed in outside input (requests, the simulated desktop file); deeper text is
// refused before the parser sees it.
inline constexpr int MAX_JSON_DEPTH = 64;

// Whether the brackets of `text` nest deeper than `maxDepth`, counting only those outside
// strings: one linear scan, so hostile nesting is refused before anything recurses over it.
bool nestsDeeperThan(std::string_view text, int maxDepth);

// Parses JSON text; absent when it is not exactly one well-formed value (invalid UTF-8,
// lone surrogate escapes, numbers beyond a double's range, trailing data or a NUL byte anywhere, a key repeated
// within one object and nesting past `maxDepth` included). A UTF-8 byte-order mark at the
// very start is skipped, as the platform's own parser does.
std::optional<nlohmann::json> parseJson(std::string_view text, int maxDepth = MAX_JSON_DEPTH);

// Reads the keys of one JSON object strictly. Each read that finds a breach (a required
// key missing or null, a value of the wrong JSON type, an integer out of range or with a
// fraction) marks the reader failed; the caller checks `ok()` once at the end. Absent and
// null optional keys read as absent. Keys that nobody asks for are ignored.
class StrictObject {
 public:
  // A reader over `value`; failed at once when `value` is not an object.
  explicit StrictObject(const nlohmann::json& value);

  bool ok() const { return ok_; }

  std::string requiredString(std::string_view key);
  std::optional<std::string> optionalString(std::string_view key);
  double requiredNumber(std::string_view key);
  std::optional<double> optionalNumber(std::string_view key);
  bool requiredBool(std::string_view key);
  std::optional<bool> optionalBool(std::string_view key);
  std::int64_t requiredInteger(std::string_view key, std::int64_t min, std::int64_t max);
  std::optional<std::int64_t> optionalInteger(std::string_view key, std::int64_t min,
                                              std::int64_t max);
  std::optional<std::vector<std::string>> optionalStringArray(std::string_view key);
  // The nested object under `key`, or a reader that has already failed.
  StrictObject requiredObject(std::string_view key);

 private:
  const nlohmann::json* find(std::string_view key) const;  // null when absent or null
  const nlohmann::json* require(std::string_view key);
  void fail() { ok_ = false; }

  const nlohmann::json* object_;
  bool ok_;
};

// The whole number a JSON number stands for, when it is one and lies within [min, max].
// Numbers written with a fraction or exponent count when their value is whole (1.0, 1e2);
// 1.5, 1e20 for a 32-bit field, strings and Booleans never do.
std::optional<std::int64_t> wholeNumber(const nlohmann::json& value, std::int64_t min,
                                        std::int64_t max);

}  // namespace qh
