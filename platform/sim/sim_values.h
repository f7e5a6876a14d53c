#pragma once
// Reading values out of the desktop document with the defaults the format documents.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qh::sim {

// The value at a path of object keys, or null when any step is missing.
const nlohmann::json& valueAt(const nlohmann::json& root, std::initializer_list<const char*> path);

// Typed reads with defaults: a missing value or one of another type gives the default.
std::uint64_t unsignedAt(const nlohmann::json& root, std::initializer_list<const char*> path,
                         std::uint64_t fallback = 0);
bool boolAt(const nlohmann::json& root, std::initializer_list<const char*> path, bool fallback);
std::optional<std::string> stringAt(const nlohmann::json& root, std::initializer_list<const char*> path);

}  // namespace qh::sim
