#pragma once
// Real programs the X11 end-to-end tests run, and the tool's requests they send about them.
#include <string>

#include "tests/harness.h"
#include "tests/x11/x_session.h"

namespace qh::test {

// An xterm of window class `windowClass` at `geometry` (columns x rows + x + y), in `background`,
// showing a line of text without a cursor (so that focus does not change its pixels).
inline pid_t startXterm(XSession& session, const std::string& windowClass, const std::string& geometry,
                        const std::string& background = "#204060") {
  return session.start({"xterm", "-class", windowClass, "-geometry", geometry, "-fa", "DejaVu Sans Mono", "-fs", "10",
                        "-bg", background, "-fg", "yellow", "-e", "sh", "-c",
                        "printf '\\033[?25lQuillaven sees this line'; exec sleep 600"});
}

// Runs the tool in the session.
inline Result runTool(const XSession& session, const std::string& mode, const std::string& input = "") {
  Options options;
  options.args = {mode};
  options.input = input;
  options.env = {session.displayEnv()};
  return run(options);
}

}  // namespace qh::test
