#include "tests/x11/x_app_log.h"
#include "tests/x11/x_eventually.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace qh::test {
namespace {

bool isFocusLine(const std::string& line) { return line == "active" || line == "inactive"; }

}  // namespace

std::vector<std::string> AppLog::lines() const {
  std::vector<std::string> out;
  std::ifstream in(path_);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool AppLog::waitForLine(const std::string& prefix, double seconds) const {
  return eventually(
      [&] {
        const auto all = lines();
        return std::any_of(all.begin(), all.end(), [&](const std::string& line) { return line.starts_with(prefix); });
      },
      seconds);
}

bool AppLog::waitForFocus(bool active, double seconds) const {
  return eventually(
      [&] {
        const auto all = lines();
        const auto last = std::find_if(all.rbegin(), all.rend(), isFocusLine);
        return last != all.rend() && *last == (active ? "active" : "inactive");
      },
      seconds);
}

std::vector<std::string> AppLog::settled(pid_t pid) const {
  kill(pid, SIGUSR1);
  waitForLine("state ");
  auto reached = lines();
  std::erase_if(reached, isFocusLine);
  return reached;
}

}  // namespace qh::test
