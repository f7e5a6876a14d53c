#pragma once
// Waiting for a condition in the X11 tests. Servers, window managers and programs answer at
// their own pace, much slower on a loaded machine, so a test polls with a generous limit
// instead of sleeping a fixed time; the limit is only ever reached when the test fails.
#include <chrono>
#include <thread>

namespace qh::test {

// True as soon as `ready()` is; false if it is still not after `seconds`.
template <typename Ready>
bool eventually(Ready ready, double seconds = 20) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ready();
}

}  // namespace qh::test
