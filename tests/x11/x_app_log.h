#pragma once
// The report a test fixture writes of what reached it (tests/x11/fixtures/gtk3_form.py,
// webkit_page.py): one line for every press, key and text change it saw, and "active" or
// "inactive" when its window gains or loses the focus. Asked with SIGUSR1, the fixture
// takes in what it was sent so far and adds a "state" line, after which the report tells
// whether anything at all arrived.
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/harness.h"

namespace qh::test {

class AppLog {
 public:
  AppLog() = default;
  // The file to hand to the fixture.
  const std::string& path() const { return path_; }
  std::vector<std::string> lines() const;
  // Waits up to `seconds` for a line that starts with `prefix`.
  bool waitForLine(const std::string& prefix, double seconds = 60) const;
  // Waits up to `seconds` until the latest focus line says the window is `active`.
  bool waitForFocus(bool active, double seconds = 60) const;
  // Asks fixture `pid` for its "state" line and returns what reached the app (the report
  // without its focus lines) once that line is there, or what is there after a minute.
  std::vector<std::string> settled(pid_t pid) const;

 private:
  Sandbox sandbox_;
  std::string path_ = sandbox_.path("app.log");
};

}  // namespace qh::test
