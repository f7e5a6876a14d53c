#include "tests/x11/x_app_log.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace qh::test {

std::vector<std::string> AppLog::lines() const {
  std::vector<std::string> out;
  std::ifstream in(path_);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool AppLog::waitForLine(const std::string& prefix, double seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const auto found = [&] {
    const auto all = lines();
    return std::any_of(all.begin(), all.end(), [&](const std::string& line) { return line.starts_with(prefix); });
  };
  while (std::chrono::steady_clock::now() < deadline) {
    if (found()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return found();
}

std::vector<std::string> AppLog::settled(pid_t pid) const {
  kill(pid, SIGUSR1);
  waitForLine("state ");
  return lines();
}

}  // namespace qh::test
