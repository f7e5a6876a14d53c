#pragma once
// The dynamic loader's trace of the tool's runs (LD_DEBUG=files): which libraries a run
// initialised ("calling init: <path>" for each) and which it opened with dlopen
// ("file=<name> [0];  dynamically loaded by <path> [0]").
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/x11/x_capture_request.h"
#include "tests/x11/x_programs.h"
#include "tests/x11/x_session.h"

namespace qh::test {

struct LoaderTrace {
  std::string initialised;
  std::string dynamicallyLoaded;

  // The environment that has a run write its trace into `sandbox`.
  static std::vector<std::string> environment(const Sandbox& sandbox) {
    return {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + sandbox.path("loader")};
  }

  // Reads what the runs have written into `sandbox` so far.
  void readFrom(const Sandbox& sandbox) {
    initialised.clear();
    dynamicallyLoaded.clear();
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.dir())) {
      if (!entry.path().filename().string().starts_with("loader.")) continue;
      std::ifstream file(entry.path());
      for (std::string line; std::getline(file, line);) {
        if (line.find("calling init:") != std::string::npos) initialised += line + "\n";
        if (line.find("dynamically loaded by") != std::string::npos) dynamicallyLoaded += line + "\n";
      }
    }
  }

  // `library` is a file name or its start ("libXi.so"), matched after the last slash.
  bool loaded(const std::string& library) const { return initialised.find("/" + library) != std::string::npos; }

  // Whether `opener` (a file name, "quillaven-helper-x11.so") opened `library` (its name's
  // start) with dlopen itself, rather than as another library's dependency.
  bool openedBy(const std::string& library, const std::string& opener) const {
    std::istringstream lines(dynamicallyLoaded);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("file=" + library) != std::string::npos && line.find("/" + opener + " ") != std::string::npos)
        return true;
    }
    return false;
  }
};

// One run of the tool in `session`, traced, with its result.
struct TracedRun : LoaderTrace {
  Sandbox sandbox;
  Result result;

  TracedRun(const XSession& session, const std::string& mode, const std::string& input,
            std::vector<std::string> env = {}, const std::string& program = "") {
    env.push_back(session.displayEnv());
    for (auto& variable : environment(sandbox)) env.push_back(std::move(variable));
    result = run(Options{.args = {mode}, .input = input, .env = env, .program = program});
    readFrom(sandbox);
  }
};

// A capture, traced, of an xterm of class "Plain" started in front for it.
inline TracedRun tracedCaptureOfAnXterm(XSession& session) {
  const Window window = session.waitForWindow(startXterm(session, "Plain", "60x20+40+50"));
  EXPECT_NE(window, 0u);
  EXPECT_TRUE(session.waitUntilActive(window));
  return TracedRun(session, "--computer-capture", captureRequest("Plain"));
}

}  // namespace qh::test
