#pragma once
// The envelope the computer-use tools answer in: "ok" true with the tool's own keys, or
// "ok" false with a short "code" and a "message" telling the assistant what to do next.
#include <string_view>

#include <nlohmann/json.hpp>

namespace qh {

nlohmann::json failureObject(std::string_view code, std::string_view message);

// Writes the failure object and ends the process with status 0: a tool failure is told by
// the object, never by the exit status. The tools' own failure functions build on it.
[[noreturn]] void failTool(std::string_view code, std::string_view message);

// Writes a tool's one success object and ends the process with status 0.
[[noreturn]] void succeedTool(const nlohmann::json& result);

}  // namespace qh
