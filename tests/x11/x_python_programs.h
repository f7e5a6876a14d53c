#pragma once
// The Python programs of tests/x11/fixtures (GTK 3, GTK 4 and Qt 5 apps), and what the
// tests ask X about their windows. They can take seconds to show a window on a loaded
// machine (GTK 4 draws in software under Xvfb), so every wait here is long. GoogleTest
// must be included first.
#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/x11/x_session.h"

namespace qh::test {

// Starts fixture `script` (a file name in tests/x11/fixtures) with `applicationId`, the
// identifier its windows carry and the tool's requests name, and the fixture's own `more`.
pid_t startPythonFixture(XSession& session, const std::string& script, const std::string& applicationId,
                      const std::vector<std::string>& more = {});

// The viewable window of process `pid` titled `title`, waiting for it up to a minute; 0 if none.
Window waitForWindowTitled(XSession& session, pid_t pid, const std::string& title);

// A window's area in root coordinates, as the tool reports window bounds.
struct WindowArea {
  int x = 0, y = 0, width = 0, height = 0;
};
WindowArea windowArea(Display* dpy, Window window);

}  // namespace qh::test
