#include "base/arguments.h"

namespace qh {
namespace {
std::vector<std::string>& storage() {
  static std::vector<std::string> args;
  return args;
}
std::string& name() {
  static std::string started;
  return started;
}
}  // namespace

void setArguments(int argc, char** argv) {
  storage().assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  name() = argc > 0 && argv[0] ? argv[0] : "";
}

const std::string& startedAs() { return name(); }

const std::vector<std::string>& arguments() { return storage(); }

std::optional<std::string> argument(std::string_view name) {
  const auto& args = arguments();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    if (i + 1 < args.size()) return args[i + 1];
    return std::nullopt;  // only the first occurrence counts
  }
  return std::nullopt;
}

}  // namespace qh
