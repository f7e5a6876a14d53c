#pragma once
// A private X session for one end-to-end test: Xvfb on a display number it picks itself,
// openbox managing it, and the programs the test starts in it, all ended with the session.
// GoogleTest must be included before this header (the X headers' macros clash with it).
#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace qh::test {

class XSession {
 public:
  // Returns once the window manager runs. `serverOptions` follow Xvfb's usual ones: e.g.
  // {"-listen", "tcp"} for connections over TCP, as a client on another machine makes them,
  // or {"-extension", "X-Resource"} for a server without that extension.
  explicit XSession(const std::vector<std::string>& serverOptions = {});
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // "DISPLAY=:N", for the tool's environment.
  std::string displayEnv() const { return "DISPLAY=" + display_; }
  // The test's own connection to the session.
  Display* dpy() const { return dpy_; }
  // The display's name for a connection over TCP ("localhost:N"), where the server takes them.
  std::string tcpDisplay() const { return "localhost" + display_; }

  // Sets a variable in the environment of the programs started from now on.
  void setEnvironment(const std::string& name, const std::string& value);
  // Starts a program in the session; it is killed when the session ends.
  pid_t start(const std::vector<std::string>& argv);
  // Runs a program in the session to its end and returns its exit status.
  int run(const std::vector<std::string>& argv);
  // The managed, viewable window of process `pid`, waiting for it up to a few seconds; 0 if none.
  Window waitForWindow(pid_t pid);
  // The same for the window titled `title`, for programs whose windows name no process.
  Window waitForWindowNamed(const std::string& title);
  // Waits until the manager names `window` active.
  bool waitUntilActive(Window window);
  // Waits until `window` is viewable (true) or not (false).
  bool waitUntilViewable(Window window, bool viewable);

 private:
  pid_t spawn(const std::vector<std::string>& argv, int keepFd = -1);
  Window waitForWindowWhere(const std::function<bool(Window)>& wanted);
  std::string display_;
  Display* dpy_ = nullptr;
  std::vector<pid_t> children_;  // the server first
  std::vector<std::pair<std::string, std::string>> environment_;
};

}  // namespace qh::test
