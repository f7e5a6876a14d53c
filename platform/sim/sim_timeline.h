#pragma once
// The simulated desktop's timeline: changes to the desktop that happen while a mode runs,
// at a time since the process started or after the Nth event posted to any process.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qh::sim {

struct TimelineEntry {
  std::optional<double> atMs;            // milliseconds since the process started
  std::optional<std::uint64_t> afterPosts;  // after the Nth posted event
  std::optional<nlohmann::json> patch;   // JSON merge patch on the desktop
  std::optional<nlohmann::json> bump;    // counter name -> amount added (wrapping at 2^32)
  int signal = 0;                        // signal the system sends the process; 0 for none
  bool done = false;
};

class Timeline {
 public:
  Timeline() = default;
  // Reads the "timeline" array; throws std::invalid_argument naming the bad entry.
  explicit Timeline(const nlohmann::json& entries);

  // Applies every entry that is due at `nowMs` after `posts` posted events, in the order
  // listed, to `state`. Returns the signals to send, in order, once the caller has let go
  // of the desktop.
  std::vector<int> applyDue(nlohmann::json& state, double nowMs, std::uint64_t posts);

  // The time of the earliest pending entry that sends a signal by the clock, if any.
  std::optional<double> nextTimedSignal() const;

 private:
  std::vector<TimelineEntry> entries_;
};

// The event counters a bump may name, in the desktop's "input.counters".
const std::vector<std::string>& counterNames();

// "TERM", "INT", … (or a number) to a signal number; 0 when unknown.
int signalNumber(const nlohmann::json& name);

}  // namespace qh::sim
