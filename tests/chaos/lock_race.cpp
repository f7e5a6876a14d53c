// Races watchers for one lock path while a chaos loop kills the owner (SIGKILL or
// SIGTERM) at random moments, replaces the file at the path and deletes it; checks from
// outside, through /proc, that the lock excludes as it should:
//   - at no moment do two processes hold a flock on the file at the path;
//   - every "owner" line comes from a process that holds the lock on the file at the path
//     (unless the path changed after it could have looked, or it was killed meanwhile);
//   - after the owner is killed, another watcher writes "owner" (the latency is recorded;
//     only a take-over missing for TAKEOVER_LIMIT_MS fails);
//   - the lock descriptor is close-on-exec, and no child of a watcher holds it.
// Prints its figures as one JSON object; exit status 0 when every check held, 1 otherwise.
//
//   lock_race --binary quillaven-helper [--watchers 20] [--seconds 60] [--seed N]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/chaos/proc_locks.h"

namespace qh::chaos {
namespace {

using nlohmann::json;

constexpr double TAKEOVER_LIMIT_MS = 2000;
// How long after a change of the path an "owner" line may still name the file it replaced:
// the watcher compared the file with the path before writing, and this checker reads lines
// a little later than they are written (much later when a loaded machine deschedules it).
constexpr double CHANGE_GRACE_MS = 500;
constexpr double RESPAWN_DELAY_MS = 100;  // lets a standby, not a fresh watcher, take over

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Options {
  std::string binary;
  int watchers = 20;
  double seconds = 60;
  unsigned seed = std::random_device{}();
};

struct Watcher {
  pid_t pid = -1;
  int in = -1, out = -1;
  std::string pending;
  bool killed = false;   // a signal was sent; its lines are no longer checked
  bool reaped = false;
  bool wroteStandby = false;
  double ownerAtMs = -1;  // when its latest "owner" line was read
};

struct Takeover {
  pid_t victim;
  double killedAtMs;
};

class LockRace {
 public:
  LockRace(Options options, std::string lockPath)
      : options_(std::move(options)), lockPath_(std::move(lockPath)), random_(options_.seed) {}

  int run() {
    const double start = nowMs();
    const double end = start + options_.seconds * 1000;
    nextChaosMs_ = start + 200;
    while (nowMs() < end) turn(true);
    // No more chaos: give the last take-over its time.
    const double drainEnd = nowMs() + TAKEOVER_LIMIT_MS + 500;
    while (takeover_ && nowMs() < drainEnd) turn(false);
    if (takeover_) violation("no watcher wrote \"owner\" within " + std::to_string(TAKEOVER_LIMIT_MS) + " ms after " +
                             std::to_string(takeover_->victim) + " was killed");
    stopAll();
    report();
    return violations_.empty() ? 0 : 1;
  }

 private:
  void turn(bool chaos) {
    reapAndRespawn();
    readLines();
    checkLocks();
    if (nowMs() >= nextDescriptorCheckMs_) {
      checkDescriptors();
      nextDescriptorCheckMs_ = nowMs() + 100;
    }
    if (chaos && nowMs() >= nextChaosMs_) {
      chaosAction();
      nextChaosMs_ = nowMs() + std::uniform_real_distribution<double>(30, 300)(random_);
    }
  }

  void spawn() {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) fatal("pipe");
    const pid_t pid = fork();
    if (pid < 0) fatal("fork");
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      unsetenv("QUILLAVEN_SIM_DESKTOP");  // the built-in desktop: nobody taps
      const std::string label = "w" + std::to_string(getpid());
      execl(options_.binary.c_str(), options_.binary.c_str(), "--lock", lockPath_.c_str(), "--label", label.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    Watcher watcher;
    watcher.pid = pid;
    watcher.in = in[1];
    watcher.out = out[0];
    watchers_.push_back(std::move(watcher));
    ++spawned_;
  }

  std::size_t living() const {
    return static_cast<std::size_t>(std::count_if(watchers_.begin(), watchers_.end(), [](const Watcher& w) { return !w.reaped; }));
  }

  void reapAndRespawn() {
    for (auto& watcher : watchers_) {
      if (watcher.reaped) continue;
      int status = 0;
      if (waitpid(watcher.pid, &status, WNOHANG) != watcher.pid) continue;
      drain(watcher);
      watcher.reaped = true;
      close(watcher.in);
      close(watcher.out);
      if (!watcher.killed) violation("watcher " + std::to_string(watcher.pid) + " ended by itself, status " + std::to_string(status));
      lastDeathMs_ = nowMs();
    }
    std::erase_if(watchers_, [](const Watcher& w) { return w.reaped; });
    if (living() < static_cast<std::size_t>(options_.watchers) && nowMs() - lastDeathMs_ >= RESPAWN_DELAY_MS) {
      while (living() < static_cast<std::size_t>(options_.watchers)) spawn();
    }
  }

  void readLines() {
    std::vector<pollfd> fds;
    for (const auto& watcher : watchers_) fds.push_back({watcher.out, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), 5) <= 0) return;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents) drain(watchers_[i]);
    }
  }

  void drain(Watcher& watcher) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(watcher.out, buffer, sizeof buffer);
      if (n <= 0) break;
      watcher.pending.append(buffer, static_cast<std::size_t>(n));
    }
    for (auto newline = watcher.pending.find('\n'); newline != std::string::npos; newline = watcher.pending.find('\n')) {
      const std::string line = watcher.pending.substr(0, newline);
      watcher.pending.erase(0, newline + 1);
      onLine(watcher, line);
    }
  }

  void onLine(Watcher& watcher, const std::string& text) {
    const auto line = json::parse(text, nullptr, false);
    const std::string type = line.is_object() ? line.value("type", "") : "";
    if (type == "standby") {
      ++standbyLines_;
      watcher.wroteStandby = true;
      return;
    }
    if (type != "owner") {
      violation("unexpected line from " + std::to_string(watcher.pid) + ": " + text);
      return;
    }
    ++ownerLines_;
    if (line.value("pid", -1) != watcher.pid) violation("owner line with another pid: " + text);
    if (watcher.killed) return;  // written before it was killed; the lock went with it
    watcher.ownerAtMs = nowMs();
    checkOwnerLine(watcher);
    if (takeover_ && takeover_->victim != watcher.pid) {
      const double latency = nowMs() - takeover_->killedAtMs;
      (watcher.wroteStandby ? standbyTakeoversMs_ : freshTakeoversMs_).push_back(latency);
      takeover_.reset();
    }
  }

  void checkOwnerLine(const Watcher& watcher) {
    const auto locks = heldFlocks();
    const auto atPath = fileAt(lockPath_);
    const auto held = filesLockedBy(locks, watcher.pid);
    if (atPath && std::find(held.begin(), held.end(), *atPath) != held.end()) {
      ++confirmedOwnerLines_;
      return;
    }
    // The path may have changed after the watcher compared it with its file.
    if (lastPathChangeMs_ >= std::min(lastKillMs_, nowMs() - CHANGE_GRACE_MS)) {
      ++excusedOwnerLines_;
      return;
    }
    violation("\"owner\" from " + std::to_string(watcher.pid) + ", which holds " + std::to_string(held.size()) +
              " flock(s), none on the file at the path");
  }

  void checkLocks() {
    const auto atPath = fileAt(lockPath_);
    if (!atPath) return;
    lockFiles_.insert({atPath->device, atPath->inode});
    const auto table = readLockTable();
    const auto holders = holdersOf(table.held, *atPath);
    ++lockSamples_;
    largestTableBytes_ = std::max(largestTableBytes_, table.text.size());
    if (holders.size() <= 1) return;
    // A table read in pieces mixes moments and may repeat a lock: it proves nothing.
    if (!table.whole) {
      ++piecemealTablesWithTwoHolders_;
      return;
    }
    std::string pids;
    for (const pid_t pid : holders) pids += " " + std::to_string(pid);
    violation(std::to_string(holders.size()) + " processes hold a flock on the file at the path:" + pids +
              "\n/proc/locks:\n" + table.text);
  }

  bool isLockFile(const FileId& file) const { return lockFiles_.count({file.device, file.inode}) != 0; }

  void checkDescriptors() {
    for (const auto& watcher : watchers_) {
      if (watcher.killed) continue;
      for (const auto& open : openFiles(watcher.pid)) {
        if (isLockFile(open.file) && !open.closeOnExec)
          violation("lock descriptor " + std::to_string(open.fd) + " of " + std::to_string(watcher.pid) + " is not close-on-exec");
      }
      for (const pid_t child : childrenOf(watcher.pid)) {
        ++childrenSeen_;
        for (const auto& open : openFiles(child)) {
          if (isLockFile(open.file)) violation("child " + std::to_string(child) + " of a watcher holds the lock file");
        }
      }
      ++descriptorChecks_;
    }
  }

  // The process holding the file at the path; else the latest to claim ownership, which
  // may hold a file no longer at the path.
  Watcher* owner() {
    if (const auto atPath = fileAt(lockPath_)) {
      for (const pid_t pid : holdersOf(heldFlocks(), *atPath)) {
        for (auto& watcher : watchers_) {
          if (watcher.pid == pid && !watcher.killed) return &watcher;
        }
      }
    }
    Watcher* latest = nullptr;
    for (auto& watcher : watchers_) {
      if (!watcher.killed && watcher.ownerAtMs >= 0 && (!latest || watcher.ownerAtMs > latest->ownerAtMs)) latest = &watcher;
    }
    return latest;
  }

  bool holdsFileAtPath(pid_t pid) const {
    const auto atPath = fileAt(lockPath_);
    if (!atPath) return false;
    const auto holders = holdersOf(heldFlocks(), *atPath);
    return std::find(holders.begin(), holders.end(), pid) != holders.end();
  }

  void chaosAction() {
    const int roll = std::uniform_int_distribution<int>(0, 9)(random_);
    if (roll < 6) {
      Watcher* victim = owner();
      if (!victim) return;
      const int signo = roll < 3 ? SIGKILL : SIGTERM;
      // Only the holder of the file at the path must be succeeded; a watcher holding a
      // replaced file is no owner anyone waits for.
      if (!takeover_ && holdsFileAtPath(victim->pid)) takeover_ = Takeover{victim->pid, nowMs()};
      kill(victim->pid, signo);
      victim->killed = true;
      lastKillMs_ = nowMs();
      ++(signo == SIGKILL ? sigkills_ : sigterms_);
    } else if (roll < 8) {
      const std::string fresh = lockPath_ + ".new";
      const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd >= 0) {
        (void)!write(fd, "replaced\n", 9);
        close(fd);
      }
      rename(fresh.c_str(), lockPath_.c_str());
      lastPathChangeMs_ = nowMs();
      ++replaces_;
    } else {
      unlink(lockPath_.c_str());
      lastPathChangeMs_ = nowMs();
      ++deletes_;
    }
  }

  void stopAll() {
    for (auto& watcher : watchers_) close(watcher.in);  // the host's way to end a watcher
    const double until = nowMs() + 3000;
    for (auto& watcher : watchers_) {
      int status = 0;
      while (waitpid(watcher.pid, &status, WNOHANG) == 0 && nowMs() < until) usleep(1000);
      if (waitpid(watcher.pid, &status, WNOHANG) == 0) {
        kill(watcher.pid, SIGKILL);
        waitpid(watcher.pid, &status, 0);
      }
      close(watcher.out);
    }
  }

  static json distribution(std::vector<double> values) {
    if (values.empty()) return {{"count", 0}};
    std::sort(values.begin(), values.end());
    auto at = [&](double q) { return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))]; };
    const auto within100Ms = std::count_if(values.begin(), values.end(), [](double v) { return v <= 100; });
    return {{"count", values.size()}, {"minMs", values.front()}, {"medianMs", at(0.5)},
            {"p90Ms", at(0.9)},       {"p99Ms", at(0.99)},        {"maxMs", values.back()},
            {"within100Ms", within100Ms}};
  }

  void report() {
    auto all = standbyTakeoversMs_;
    all.insert(all.end(), freshTakeoversMs_.begin(), freshTakeoversMs_.end());
    const json figures = {
        {"watchers", options_.watchers},       {"seconds", options_.seconds},
        {"seed", options_.seed},               {"spawned", spawned_},
        {"sigkill", sigkills_},                {"sigterm", sigterms_},
        {"replaced", replaces_},               {"deleted", deletes_},
        {"ownerLines", ownerLines_},           {"standbyLines", standbyLines_},
        {"ownerLinesConfirmed", confirmedOwnerLines_},
        {"ownerLinesAfterPathChange", excusedOwnerLines_},
        {"lockSamples", lockSamples_},         {"descriptorChecks", descriptorChecks_},
        {"largestLockTableBytes", largestTableBytes_},
        {"piecemealTablesWithTwoHolders", piecemealTablesWithTwoHolders_},
        {"childrenSeen", childrenSeen_},
        {"takeover", distribution(all)},       {"takeoverByStandby", distribution(standbyTakeoversMs_)},
        {"takeoverByFreshWatcher", distribution(freshTakeoversMs_)},
        {"violations", violations_.size()}};
    std::printf("%s\n", figures.dump().c_str());
    for (std::size_t i = 0; i < violations_.size() && i < 20; ++i) std::fprintf(stderr, "violation: %s\n", violations_[i].c_str());
  }

  void violation(std::string what) { violations_.push_back(std::move(what)); }

  [[noreturn]] static void fatal(const char* what) {
    std::perror(what);
    std::exit(2);
  }

  Options options_;
  std::string lockPath_;
  std::mt19937 random_;
  std::vector<Watcher> watchers_;
  std::set<std::pair<std::uint64_t, std::uint64_t>> lockFiles_;  // every file seen at the path
  std::optional<Takeover> takeover_;
  double nextChaosMs_ = 0, nextDescriptorCheckMs_ = 0;
  double lastKillMs_ = -1e18, lastPathChangeMs_ = -1e18, lastDeathMs_ = -1e18;
  int spawned_ = 0, sigkills_ = 0, sigterms_ = 0, replaces_ = 0, deletes_ = 0;
  long ownerLines_ = 0, standbyLines_ = 0, confirmedOwnerLines_ = 0, excusedOwnerLines_ = 0;
  long lockSamples_ = 0, descriptorChecks_ = 0, childrenSeen_ = 0, piecemealTablesWithTwoHolders_ = 0;
  std::size_t largestTableBytes_ = 0;
  std::vector<double> standbyTakeoversMs_, freshTakeoversMs_;
  std::vector<std::string> violations_;
};

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--binary") options.binary = value;
    else if (name == "--watchers") options.watchers = std::stoi(value);
    else if (name == "--seconds") options.seconds = std::stod(value);
    else if (name == "--seed") options.seed = static_cast<unsigned>(std::stoul(value));
  }
  if (options.binary.empty() || options.watchers < 2) {
    std::fprintf(stderr, "usage: lock_race --binary PATH [--watchers N>=2] [--seconds S] [--seed N]\n");
    std::exit(64);
  }
  return options;
}

}  // namespace
}  // namespace qh::chaos

int main(int argc, char** argv) {
  const auto options = qh::chaos::parseOptions(argc, argv);
  char dir[] = "/tmp/qh-lock-race-XXXXXX";
  if (!mkdtemp(dir)) return 2;
  const std::string lockPath = std::string(dir) + "/locks/watcher.lock";
  const int status = qh::chaos::LockRace(options, lockPath).run();
  unlink(lockPath.c_str());
  unlink((lockPath + ".new").c_str());
  rmdir((std::string(dir) + "/locks").c_str());
  rmdir(dir);
  return status;
}
