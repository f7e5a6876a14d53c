#pragma once
// The simulated desktop's timeline: changes to the desktop that happen while a mode runs,
// at a time since the process started, after the Nth event posted to any process, or right
// before the Nth time the mode asks which app is in front.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qh::sim {

struct TimelineEntry {
  std::optional<double> atMs;            // milliseconds since the process started
  std::optional<std::uint64_t> afterPosts;  // after the Nth posted event
  std::optional<std::uint64_t> beforeFrontmostRead;  // before the Nth look at the front app
  std::optional<nlohmann::json> patch;   // JSON merge patch on the desktop
  std::optional<nlohmann::json> bump;    // counter name -> amount added (wrapping at 2^32)
  int signal = 0;                        // signal the system sends the process; 0 for none
  bool done = false;
};

// How far the process has come: what the triggers are measured against.
struct TimelineProgress {
  double nowMs = 0;
  std::uint64_t posts = 0;
  std::uint64_t frontmostReads = 0;  // looks at the front app begun, the current one included
};

class Timeline {
 public:
  Timeline() = default;
  // Reads the "timeline" array; throws std::invalid_argument naming the bad entry.
  explicit Timeline(const nlohmann::json& entries);

  // Applies every entry that is due at `progress`, in the order listed, to `state`. Returns
  // the signals to send, in order, once the caller has let go of the desktop.
  std::vector<int> applyDue(nlohmann::json& state, const TimelineProgress& progress);

  // The time of the earliest pending entry that sends a signal by the clock, if any.
  std::optional<double> nextTimedSignal() const;

  // How many entries have not happened yet.
  std::size_t pending() const { return pending_; }

 private:
  std::vector<TimelineEntry> entries_;
  std::size_t pending_ = 0;
};

// The event counters a bump may name, in the desktop's "input.counters".
const std::vector<std::string>& counterNames();

// "TERM", "INT", … (or a number) to a signal number; 0 when unknown.
int signalNumber(const nlohmann::json& name);

}  // namespace qh::sim
