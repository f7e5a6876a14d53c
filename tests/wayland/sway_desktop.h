#pragma once
// The sway session the Wayland end-to-end tests run in (scripts/sway-session.sh starts it
// around the test program, one for all its tests) and the programs a test starts in it.
// Each test takes the desktop on workspace 1 with no window left over, and leaves it so.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/geometry.h"

namespace qh::test {

using nlohmann::json;

class SwayDesktop {
 public:
  SwayDesktop();
  // Ends the programs the test started and waits until their windows are gone.
  ~SwayDesktop();
  SwayDesktop(const SwayDesktop&) = delete;
  SwayDesktop& operator=(const SwayDesktop&) = delete;

  // Whether the program runs inside a session (SWAYSOCK and the runtime directory are set).
  static bool present();

  // Starts a program as the session's user, its output discarded; it ends with the desktop.
  pid_t start(const std::vector<std::string>& argv);
  // Runs sway commands, as swaymsg takes them; true when sway carried out every one.
  bool command(const std::string& commands);
  // sway's tree now.
  json tree() const;
  // The window of process `pid` once it is there and `ready` holds for it (waiting up to a
  // few seconds, as programs start slowly on a loaded machine); null if it does not come.
  json waitForWindow(pid_t pid, const std::function<bool(const json&)>& ready = {}) const;

 private:
  bool windowsGone() const;
  std::vector<pid_t> children_;
};

// A node's "rect" (the client with its borders, without the title bar) in layout coordinates.
Rect nodeRect(const json& node);
// The client's own area: "window_rect" within "rect".
Rect clientRect(const json& node);

}  // namespace qh::test
