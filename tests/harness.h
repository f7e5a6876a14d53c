#pragma once
// End-to-end harness: runs the built executable on a simulated desktop with arguments and
// standard input, and hands back its output lines parsed as JSON, its exit status, its
// standard error and the desktop's journal.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qh::test {

using nlohmann::json;

// A scratch directory for one test, removed with everything in it afterwards.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Writes `desktop` as the desktop file (with a journal in the sandbox unless it names
  // one) and returns its path.
  std::string writeDesktop(json desktop);
  // The journal's lines so far.
  std::vector<json> journal() const;
  // Journal lines whose "effect" is `effect`.
  std::vector<json> journal(const std::string& effect) const;

  void writeFile(const std::string& name, const std::string& content) const;
  std::optional<std::string> readFile(const std::string& name) const;

 private:
  std::string dir_;
  std::string journalPath_;
};

// The built-in desktop, as a starting point for a test's own.
json defaultDesktop();
// The built-in desktop with `count` more elements in its window "w42", each offering
// "AXPress" over (100, 200): all children of the window, or when `chained` each a child
// of the one listed before it ("e0", "e1", …).
json crowdedDesktop(int count, bool chained);

struct Result {
  int status = -1;          // exit status, or 128 + signal when the process was killed
  bool killedBySignal = false;
  std::string out;          // standard output as written
  std::string err;          // standard error as written
  std::vector<json> lines;  // standard output, one parsed value per line (discarded when not JSON)
  bool timedOut = false;
};

struct Options {
  std::vector<std::string> args;
  std::string input;             // written to standard input, which is then closed
  std::string desktopFile;       // QUILLAVEN_SIM_DESKTOP; empty leaves it unset
  std::vector<std::string> env;  // extra NAME=value entries
  double timeoutSeconds = 30;
  std::string program;           // defaults to the built executable
};

Result run(const Options& options);

// The last line the tool wrote, or null when it wrote none. A copy, so that looking up a
// key it lacks gives null instead of touching a shared value.
inline json lastLine(const Result& result) { return result.lines.empty() ? json() : result.lines.back(); }

// A running process whose standard input stays open until the test closes it.
class Process {
 public:
  explicit Process(const Options& options);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  void write(const std::string& data);
  void closeInput();
  void signal(int signo);
  // The next complete output line, parsed; absent when none arrives in time.
  std::optional<json> nextLine(double timeoutSeconds = 10);
  // Waits for the end; the result holds everything not yet taken by nextLine.
  Result wait(double timeoutSeconds = 30);

 private:
  bool pump(double timeoutSeconds);  // reads what is there; false when nothing more will come
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string outBuffer_, errBuffer_;
  std::string taken_;
  bool reaped_ = false;
  int waitStatus_ = 0;
};

std::vector<json> parseLines(const std::string& text);
std::string binary();
// The built executable in a form a preloaded library can reach: the tests that stand in for a
// system function by preloading run it (the tool itself may be a static executable).
std::string interposableBinary();

}  // namespace qh::test
