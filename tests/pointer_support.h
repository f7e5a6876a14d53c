#pragma once
// Shared pieces of the pointer tool's end-to-end tests: a request aimed at the default
// desktop's window, a run of the tool, and readers for what it wrote and posted.
#include <string>
#include <vector>

#include "tests/harness.h"

namespace qh::test {

// A click at (100, 200) inside window 42 of com.example.notes (process 501), whose frame
// on the default desktop is (10, 40, 230, 408); `changes` are merged over it.
inline json pointerRequest(const json& changes = json::object()) {
  json request = {{"type", "click"},
                  {"targetBundleId", "com.example.notes"},
                  {"targetPid", 501},
                  {"windowId", 42},
                  {"windowBounds", {{"x", 10}, {"y", 40}, {"width", 230}, {"height", 408}}},
                  {"x", 100},
                  {"y", 200}};
  request.update(changes);
  return request;
}

inline Result runPointer(Sandbox& box, const json& desktop, const json& request) {
  return run({.args = {"--computer-pointer"}, .input = request.dump(), .desktopFile = box.writeDesktop(desktop)});
}

// Appends a timeline entry to `desktop`.
inline json& onTimeline(json& desktop, json entry) {
  desktop["timeline"].push_back(std::move(entry));
  return desktop;
}

// "pointer_position", "pointer_hide", or the result's "ok"/code, one per output line.
inline std::vector<std::string> lineKinds(const Result& result) {
  std::vector<std::string> kinds;
  for (const auto& line : result.lines) {
    if (line.contains("type")) kinds.push_back(line["type"].get<std::string>());
    else if (line.value("ok", false)) kinds.push_back("ok");
    else kinds.push_back(line.value("code", "?"));
  }
  return kinds;
}

inline std::vector<std::string> postTypes(const std::vector<json>& posts) {
  std::vector<std::string> types;
  for (const auto& post : posts) types.push_back(post["type"].get<std::string>());
  return types;
}

inline json at(double x, double y) { return {{"x", x}, {"y", y}}; }

}  // namespace qh::test
