#include "platform/sim/sim_desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "base/strict_json.h"

namespace qh::sim {
namespace {

// The simulated clock starts when the process does (static initialisation runs first).
const Desktop::Clock::time_point processStart = Desktop::Clock::now();

constexpr int STATUS_BAD_DESKTOP = 78;  // EX_CONFIG

std::unique_ptr<Desktop>& current() {
  static std::unique_ptr<Desktop> desktop;
  return desktop;
}

thread_local int lockDepth = 0;

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Desktop::Desktop(nlohmann::json document, std::string baseDir, Clock::time_point start)
    : baseDir_(std::move(baseDir)), start_(start) {
  if (!document.is_object()) throw std::invalid_argument("the desktop must be a JSON object");
  if (document.contains("timeline")) {
    timeline_ = Timeline(document["timeline"]);
    document.erase("timeline");
  }
  if (document.contains("journal")) {
    const auto& journal = document["journal"];
    if (!journal.is_string()) throw std::invalid_argument("\"journal\" must be a file name");
    journal_.setPath(resolvePath(journal.get<std::string>()));
    document.erase("journal");
  }
  state_ = std::move(document);
  startSignalTimer();
}

Desktop::Lock::Lock(Desktop& desktop) : desktop_(desktop) {
  desktop_.mutex_.lock();
  ++lockDepth;
  desktop_.applyTimeline();
}

Desktop::Lock::~Lock() {
  std::vector<int> signals;
  if (--lockDepth == 0) signals.swap(desktop_.pendingSignals_);
  desktop_.mutex_.unlock();
  for (int signo : signals) kill(getpid(), signo);
}

void Desktop::startSignalTimer() {
  if (!timeline_.nextTimedSignal()) return;
  // Signals by the clock must arrive even while the mode is not asking the desktop
  // anything (blocked in a wait, say), as a real system's would.
  std::thread([this] {
    for (;;) {
      std::optional<double> next;
      {
        std::lock_guard lock(mutex_);
        next = timeline_.nextTimedSignal();
      }
      if (!next) return;
      std::this_thread::sleep_until(start_ + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double, std::milli>(*next)));
      Lock lock(*this);  // applies what is due and sends its signals on release
    }
  }).detach();
}

void Desktop::record(std::string_view effect, const nlohmann::json& fields) {
  Lock lock(*this);
  journal_.record(effect, fields, elapsedMs());
}

void Desktop::recordPost(const nlohmann::json& fields) {
  Lock lock(*this);
  ++posts_;
  journal_.record("post", fields, elapsedMs());
  applyTimeline();
}

void Desktop::countFrontmostRead() {
  Lock lock(*this);
  ++frontmostReads_;
  applyTimeline();
}

void Desktop::applyTimeline() {
  // Most desktops have no timeline, or one long done: the common case reads no clock.
  const auto pending = timeline_.pending();
  if (pending == 0) return;
  auto due = timeline_.applyDue(state_, progress());
  if (timeline_.pending() != pending) version_ = nextVersion();
  pendingSignals_.insert(pendingSignals_.end(), due.begin(), due.end());
}

std::uint64_t Desktop::nextVersion() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

TimelineProgress Desktop::progress() const { return {elapsedMs(), posts_, frontmostReads_}; }

double Desktop::elapsedMs() const {
  return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
}

std::uint64_t Desktop::posts() const {
  std::lock_guard lock(mutex_);
  return posts_;
}

std::string Desktop::resolvePath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') return std::string(path);
  return baseDir_ + "/" + std::string(path);
}

std::unique_ptr<Desktop> loadDesktopFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::invalid_argument(std::string("cannot be opened: ") + std::strerror(errno));
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      const int error = errno;
      close(fd);
      throw std::invalid_argument(std::string("cannot be read: ") + std::strerror(error));
    }
  }
  close(fd);
  // Copying the desktop, merging the timeline's patches into it and reading its nested
  // values all recurse once per level. A patch nests no deeper than the file that holds
  // it, and a merge no deeper than the deeper of the two, so bounding the file bounds
  // every one of them.
  if (nestsDeeperThan(text, MAX_JSON_DEPTH))
    throw std::invalid_argument("nests deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels");
  // The parser would stop at a NUL byte as if the text ended there, and miss what follows.
  auto document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded() || text.find('\0') != std::string::npos)
    throw std::invalid_argument("is not valid JSON");
  return std::make_unique<Desktop>(std::move(document), directoryOf(path), processStart);
}

namespace {
std::unique_ptr<Desktop> loadProcessDesktop() {
  std::unique_ptr<Desktop> desktop;
  const char* path = std::getenv(DESKTOP_VARIABLE);
  try {
    if (path && *path) {
      desktop = loadDesktopFile(path);
    } else {
      desktop = std::make_unique<Desktop>(defaultDesktopDocument(), ".", processStart);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quillaven-helper: simulated desktop %s: %s\n",
                 path && *path ? path : "(built-in)", error.what());
    std::fflush(stdout);
    _exit(STATUS_BAD_DESKTOP);
  }
  return desktop;
}
}  // namespace

Desktop& desktop() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!current()) current() = loadProcessDesktop();
  });
  return *current();
}

void installDesktop(std::unique_ptr<Desktop> desktop) { current() = std::move(desktop); }

}  // namespace qh::sim
