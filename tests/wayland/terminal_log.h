#pragma once
// A terminal as a witness of the input it receives, foot (a native Wayland client) or
// xterm (an X client, through Xwayland): it runs a program that writes every byte the
// terminal sends, unchanged, to a log file. Typed text
// arrives there as its UTF-8 bytes; with the terminal's mouse reporting on, each button
// press, release and wheel notch arrives as a report of the button and the cell.
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/wayland/sway_desktop.h"

namespace qh::test {

// The terminal's mouse reporting: none, buttons (press, release, wheel), or buttons and the
// movements made while one is held.
enum class MouseReports { none, buttons, buttonsAndDrags };

enum class Terminal { foot, xterm };

class TerminalLog {
 public:
  // `appId` is foot's app_id, or xterm's X class.
  TerminalLog(SwayDesktop& desktop, const std::string& appId, MouseReports reports = MouseReports::none,
              Terminal terminal = Terminal::foot);
  pid_t pid() const { return pid_; }
  // Everything the terminal has sent so far.
  std::string bytes() const;

 private:
  std::string path_;
  pid_t pid_ = -1;
};

// One mouse report of the terminal: the button code (0 left, 1 middle, 2 right, 3 release,
// 64 and 65 the wheel up and down, 32 added for a movement) and the cell, counted from 1.
struct MouseReport {
  int code = 0;
  int column = 0;
  int row = 0;
  bool operator==(const MouseReport&) const = default;
};

std::vector<MouseReport> mouseReports(const std::string& bytes);

}  // namespace qh::test
