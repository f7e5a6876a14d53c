#include "platform/sim/sim_values.h"

namespace qh::sim {

const nlohmann::json& valueAt(const nlohmann::json& root, std::initializer_list<const char*> path) {
  static const nlohmann::json null;
  const nlohmann::json* value = &root;
  for (const char* key : path) {
    if (!value->is_object()) return null;
    const auto it = value->find(key);
    if (it == value->end()) return null;
    value = &*it;
  }
  return *value;
}

std::uint64_t unsignedAt(const nlohmann::json& root, std::initializer_list<const char*> path,
                         std::uint64_t fallback) {
  const auto& value = valueAt(root, path);
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return value.get<std::uint64_t>();
  return fallback;
}

bool boolAt(const nlohmann::json& root, std::initializer_list<const char*> path, bool fallback) {
  const auto& value = valueAt(root, path);
  return value.is_boolean() ? value.get<bool>() : fallback;
}

std::optional<std::string> stringAt(const nlohmann::json& root, std::initializer_list<const char*> path) {
  const auto& value = valueAt(root, path);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

}  // namespace qh::sim
