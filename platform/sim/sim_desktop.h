#pragma once
// The simulated desktop: the state of a simulated operating system (apps, windows,
// accessibility, keyboard layout, input state, permissions), read from one JSON file,
// changed by its timeline while a mode runs, with every effect written to its journal.
// Every simulated service reads and changes it through this one object.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/sim/sim_journal.h"
#include "platform/sim/sim_timeline.h"

namespace qh::sim {

// Environment variable naming the desktop file.
inline constexpr const char* DESKTOP_VARIABLE = "QUILLAVEN_SIM_DESKTOP";

class Desktop {
 public:
  using Clock = std::chrono::steady_clock;

  // `document` is the whole desktop file; `baseDir` is where relative paths in it start.
  // Throws std::invalid_argument with a readable reason when the document is malformed.
  Desktop(nlohmann::json document, std::string baseDir, Clock::time_point start);

  // Runs `f` on the current state, after applying the timeline entries that are due.
  template <typename F>
  auto read(F&& f) {
    Lock lock(*this);
    return f(static_cast<const nlohmann::json&>(state_));
  }
  // Runs `f` on the current state and its version: a number that changes whenever the
  // state may have (no two states of any desktop of the process share one), so that a
  // reader can keep what it derived from a version until the next.
  template <typename F>
  auto readVersioned(F&& f) {
    Lock lock(*this);
    return f(static_cast<const nlohmann::json&>(state_), version_);
  }
  // Runs `f` on the state it may change (the simulated system reacting to a call).
  template <typename F>
  auto modify(F&& f) {
    Lock lock(*this);
    version_ = nextVersion();
    return f(state_);
  }

  // Records an effect in the journal.
  void record(std::string_view effect, const nlohmann::json& fields);
  // Records one event posted to a process and applies the entries that wait for it.
  void recordPost(const nlohmann::json& fields);
  // Counts one look at the front app, about to be made, and applies the entries that wait
  // for it: a change due before the Nth look is what that look sees.
  void countFrontmostRead();

  double elapsedMs() const;
  std::uint64_t posts() const;
  // A path named in the desktop file: absolute as given, else relative to the file.
  std::string resolvePath(std::string_view path) const;

 private:
  // Holds the desktop; on release it sends the signals that came due meanwhile, so a
  // handler that runs at once never finds the desktop locked.
  class Lock {
   public:
    explicit Lock(Desktop& desktop);
    ~Lock();
   private:
    Desktop& desktop_;
  };
  void startSignalTimer();
  // Applies the timeline's entries that are due; with the desktop held.
  void applyTimeline();
  TimelineProgress progress() const;  // with the desktop held
  static std::uint64_t nextVersion();

  nlohmann::json state_;
  std::string baseDir_;
  Clock::time_point start_;
  Timeline timeline_;
  Journal journal_;
  std::uint64_t posts_ = 0;
  std::uint64_t frontmostReads_ = 0;
  std::vector<int> pendingSignals_;
  std::uint64_t version_ = nextVersion();
  mutable std::recursive_mutex mutex_;
};

// The process's desktop: loaded on first use from the file named by QUILLAVEN_SIM_DESKTOP,
// or the built-in default desktop when it is unset. A file that is missing, unreadable or
// malformed ends the process with a message on standard error and status 78.
Desktop& desktop();

// Replaces the process's desktop (unit tests).
void installDesktop(std::unique_ptr<Desktop> desktop);

// Loads a desktop file; throws std::invalid_argument naming what is wrong.
std::unique_ptr<Desktop> loadDesktopFile(const std::string& path);

// The built-in default desktop: one app in front with one window, a US keyboard layout,
// every permission granted.
const nlohmann::json& defaultDesktopDocument();

}  // namespace qh::sim
