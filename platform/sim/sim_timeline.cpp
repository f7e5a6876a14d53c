#include "platform/sim/sim_timeline.h"

#include <csignal>
#include <stdexcept>

#include "platform/sim/sim_values.h"

namespace qh::sim {
namespace {

std::invalid_argument badEntry(std::size_t index, const std::string& why) {
  return std::invalid_argument("timeline[" + std::to_string(index) + "]: " + why);
}

std::uint64_t countTrigger(const nlohmann::json& item, const std::string& key, std::size_t index) {
  const auto& count = item[key];
  if (!count.is_number_integer() || count.get<std::int64_t>() <= 0)
    throw badEntry(index, "\"" + key + "\" must be a whole number >= 1");
  return count.get<std::uint64_t>();
}

bool isDue(const TimelineEntry& entry, const TimelineProgress& progress) {
  if (entry.atMs) return progress.nowMs >= *entry.atMs;
  if (entry.afterPosts) return progress.posts >= *entry.afterPosts;
  return progress.frontmostReads >= *entry.beforeFrontmostRead;
}

TimelineEntry readEntry(const nlohmann::json& item, std::size_t index) {
  if (!item.is_object()) throw badEntry(index, "must be an object");
  TimelineEntry entry;
  int triggers = 0;
  for (const char* trigger : {"atMs", "afterPosts", "beforeFrontmostRead"}) triggers += item.contains(trigger) ? 1 : 0;
  if (triggers != 1)
    throw badEntry(index, "needs exactly one of \"atMs\", \"afterPosts\" and \"beforeFrontmostRead\"");
  if (item.contains("atMs")) {
    const auto& at = item["atMs"];
    if (!at.is_number() || at.get<double>() < 0) throw badEntry(index, "\"atMs\" must be a number >= 0");
    entry.atMs = at.get<double>();
  } else if (item.contains("afterPosts")) {
    entry.afterPosts = countTrigger(item, "afterPosts", index);
  } else {
    entry.beforeFrontmostRead = countTrigger(item, "beforeFrontmostRead", index);
  }
  if (item.contains("patch")) entry.patch = item["patch"];
  if (item.contains("bump")) {
    const auto& bump = item["bump"];
    if (!bump.is_object()) throw badEntry(index, "\"bump\" must be an object");
    for (const auto& [name, amount] : bump.items()) {
      bool known = false;
      for (const auto& counter : counterNames()) known = known || counter == name;
      if (!known) throw badEntry(index, "unknown counter \"" + name + "\" in \"bump\"");
      if (!amount.is_number_integer()) throw badEntry(index, "bump amounts must be whole numbers");
    }
    entry.bump = bump;
  }
  if (item.contains("signal")) {
    entry.signal = signalNumber(item["signal"]);
    if (entry.signal == 0) throw badEntry(index, "unknown \"signal\"");
  }
  if (!entry.patch && !entry.bump && entry.signal == 0)
    throw badEntry(index, "needs a \"patch\", a \"bump\" or a \"signal\"");
  return entry;
}

void applyBump(nlohmann::json& state, const nlohmann::json& bump) {
  auto& counters = state["input"]["counters"];
  for (const auto& [name, amount] : bump.items()) {
    const auto current = unsignedAt(counters, {name.c_str()});
    // Counters are 32-bit and wrap, as the window server's do.
    const auto next = static_cast<std::uint32_t>(current + static_cast<std::uint64_t>(amount.get<std::int64_t>()));
    counters[name] = next;
  }
}

}  // namespace

const std::vector<std::string>& counterNames() {
  static const std::vector<std::string> names = {"keyDown",       "leftMouseDown", "rightMouseDown",
                                                 "otherMouseDown", "scrollWheel",   "systemDefined"};
  return names;
}

int signalNumber(const nlohmann::json& name) {
  if (name.is_number_integer()) {
    const auto n = name.get<std::int64_t>();
    return n >= 1 && n < 65 ? static_cast<int>(n) : 0;
  }
  if (!name.is_string()) return 0;
  static const std::pair<const char*, int> names[] = {
      {"TERM", SIGTERM}, {"INT", SIGINT},   {"HUP", SIGHUP},   {"KILL", SIGKILL},
      {"QUIT", SIGQUIT}, {"USR1", SIGUSR1}, {"USR2", SIGUSR2}, {"ALRM", SIGALRM},
      {"PIPE", SIGPIPE}, {"STOP", SIGSTOP}, {"CONT", SIGCONT}};
  for (const auto& [text, number] : names) {
    if (name.get_ref<const std::string&>() == text) return number;
  }
  return 0;
}

Timeline::Timeline(const nlohmann::json& entries) {
  if (!entries.is_array()) throw std::invalid_argument("\"timeline\" must be an array");
  for (std::size_t i = 0; i < entries.size(); ++i) entries_.push_back(readEntry(entries[i], i));
  pending_ = entries_.size();
}

std::vector<int> Timeline::applyDue(nlohmann::json& state, const TimelineProgress& progress) {
  std::vector<int> signals;
  for (auto& entry : entries_) {
    if (entry.done) continue;
    if (!isDue(entry, progress)) continue;
    entry.done = true;
    --pending_;
    if (entry.patch) state.merge_patch(*entry.patch);
    if (entry.bump) applyBump(state, *entry.bump);
    if (entry.signal) signals.push_back(entry.signal);
  }
  return signals;
}

std::optional<double> Timeline::nextTimedSignal() const {
  std::optional<double> next;
  for (const auto& entry : entries_) {
    if (entry.done || !entry.atMs || entry.signal == 0) continue;
    if (!next || *entry.atMs < *next) next = entry.atMs;
  }
  return next;
}

}  // namespace qh::sim
