// Signals at every step of a pointer action: a SIGTERM after each posted event of a drag,
// a double click and a right click cancels cleanly (one result line, every press released
// in the app that got it), and so does every other signal that would end the tool; a
// SIGKILL at the same moments shows what is left held, which only the host can undo.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "tests/pointer_support.h"

namespace qh::test {
namespace {

struct Flow {
  const char* name;
  json request;
  int posts;  // events the whole action posts
};

const Flow FLOWS[] = {
    {"drag", pointerRequest({{"type", "drag"}, {"x", 100}, {"y", 100}, {"x2", 220}, {"y2", 160}}), 15},
    {"double click", pointerRequest({{"double", true}}), 5},
    {"right click", pointerRequest({{"button", "right"}}), 3},
};

// The button each post leaves held in its app: a press or drag step holds it, a release
// lets it go. Empty when nothing is held after the last post.
std::string heldAfter(const std::vector<json>& posts) {
  std::string held;
  for (const auto& post : posts) {
    const auto type = post["type"].get<std::string>();
    if (type == "leftMouseDown" || type == "leftMouseDragged") held = "left";
    if (type == "rightMouseDown") held = "right";
    if (type == "leftMouseUp" || type == "rightMouseUp") held.clear();
  }
  return held;
}

// Every press is followed by its release, to the same process, before the next press.
void expectEveryPressReleased(const std::vector<json>& posts, const std::string& context) {
  for (const auto& post : posts) EXPECT_EQ(post["pid"], 501) << context;
  EXPECT_EQ(heldAfter(posts), "") << context;
}

json signalAfterPosts(int posts, const json& signal) {
  auto desktop = defaultDesktop();
  onTimeline(desktop, {{"afterPosts", posts}, {"signal", signal}});
  return desktop;
}

int resultLines(const Result& result) {
  int count = 0;
  for (const auto& line : result.lines) count += line.contains("ok") ? 1 : 0;
  return count;
}

// A signal whose default action would end the tool, and the moments it is sent at.
struct Sweep {
  const char* name;
  int signal;
  std::vector<const Flow*> flows;
  std::vector<int> posts;  // empty: after every post of each flow
};

// SIGTERM, the host's way to cancel, after every post of every flow; SIGINT and SIGHUP (a
// terminal's interrupt and hang-up) after every post of the drag; the rest after the drag's
// press, a middle step and the last step, where the left button is held.
std::vector<Sweep> sweeps() {
  const std::vector<const Flow*> all = {&FLOWS[0], &FLOWS[1], &FLOWS[2]};
  const std::vector<const Flow*> drag = {&FLOWS[0]};
  const std::vector<int> sample = {2, 8, 14};
  return {
      {"TERM", SIGTERM, all, {}},         {"INT", SIGINT, drag, {}},          {"HUP", SIGHUP, drag, {}},
      {"QUIT", SIGQUIT, drag, sample},    {"USR1", SIGUSR1, drag, sample},    {"USR2", SIGUSR2, drag, sample},
      {"ALRM", SIGALRM, drag, sample},    {"VTALRM", SIGVTALRM, drag, sample}, {"PROF", SIGPROF, drag, sample},
      {"XCPU", SIGXCPU, drag, sample},    {"XFSZ", SIGXFSZ, drag, sample},    {"IO", SIGIO, drag, sample},
      {"PWR", SIGPWR, drag, sample},      {"STKFLT", SIGSTKFLT, drag, sample}, {"RTMIN", SIGRTMIN, drag, sample},
      {"RTMAX", SIGRTMAX, drag, sample},
  };
}

struct Started {
  std::string context;
  int posts;
  bool completes;
  std::unique_ptr<Sandbox> box;
  std::unique_ptr<Process> process;
};

// The runs of one flow under one signal, started together: most of a run is the action's
// waits, so they share the time.
std::vector<Started> startRuns(const Sweep& sweep, const Flow& flow) {
  std::vector<int> posts = sweep.posts;
  if (posts.empty()) {
    for (int n = 1; n <= flow.posts; ++n) posts.push_back(n);
  }
  std::vector<Started> runs;
  for (const int n : posts) {
    auto box = std::make_unique<Sandbox>();
    auto process = std::make_unique<Process>(Options{
        .args = {"--computer-pointer"}, .desktopFile = box->writeDesktop(signalAfterPosts(n, sweep.signal))});
    process->write(flow.request.dump());
    process->closeInput();
    // A drag ends at once after its release, so a signal after the last post finds the
    // action done; every other moment is followed by a wait in which it is handled.
    const bool completes = std::string(flow.name) == "drag" && n == flow.posts;
    runs.push_back({std::string(flow.name) + ", " + sweep.name + " after post " + std::to_string(n), n, completes,
                    std::move(box), std::move(process)});
  }
  return runs;
}

void expectCancelledWithNothingHeld(Started& run) {
  const auto& context = run.context;
  const auto result = run.process->wait();
  EXPECT_FALSE(result.killedBySignal) << context;
  EXPECT_EQ(result.status, 0) << context;
  EXPECT_EQ(resultLines(result), 1) << context << "\n" << result.out;
  const auto& last = lastLine(result);
  if (run.completes) {
    EXPECT_EQ(last["ok"], true) << context;
  } else {
    EXPECT_EQ(last, (json{{"ok", false},
                          {"code", "cancelled"},
                          {"message", "The pointer action stopped. Check the app before retrying."}}))
        << context;
    ASSERT_GE(result.lines.size(), 2u) << context;
    EXPECT_EQ(result.lines[result.lines.size() - 2], (json{{"type", "pointer_hide"}})) << context;
  }
  const auto posts = run.box->journal("post");
  expectEveryPressReleased(posts, context);
  // Nothing but the release of a held button follows the signal.
  EXPECT_LE(posts.size(), static_cast<std::size_t>(run.posts) + 1) << context;
}

TEST(PointerSignalSweep, EndingSignalAfterAPostCancelsWithOneResultAndNothingHeld) {
  for (const auto& sweep : sweeps()) {
    for (const auto* flow : sweep.flows) {
      auto runs = startRuns(sweep, *flow);
      for (auto& run : runs) expectCancelledWithNothingHeld(run);
    }
  }
}

TEST(PointerSignalSweep, KillAfterEveryPostLeavesWhatWasPressedHeld) {
  // What each flow holds after its Nth post (index N-1): the press of a click until its
  // release, a drag's button from the press to the release.
  const std::vector<std::vector<std::string>> held = {
      {"", "left", "left", "left", "left", "left", "left", "left", "left", "left", "left", "left", "left", "left", ""},
      {"", "left", "", "left", ""},
      {"", "right", ""},
  };
  for (std::size_t f = 0; f < std::size(FLOWS); ++f) {
    const auto& flow = FLOWS[f];
    ASSERT_EQ(held[f].size(), static_cast<std::size_t>(flow.posts));
    for (int n = 1; n <= flow.posts; ++n) {
      const auto context = std::string(flow.name) + ", KILL after post " + std::to_string(n);
      Sandbox box;
      const auto result = runPointer(box, signalAfterPosts(n, "KILL"), flow.request);
      EXPECT_TRUE(result.killedBySignal) << context;
      EXPECT_EQ(result.status, 128 + SIGKILL) << context;
      EXPECT_EQ(resultLines(result), 0) << context;
      const auto posts = box.journal("post");
      ASSERT_EQ(posts.size(), static_cast<std::size_t>(n)) << context;  // nothing after the kill
      EXPECT_EQ(heldAfter(posts), held[f][static_cast<std::size_t>(n - 1)]) << context;
      for (const auto& post : posts) EXPECT_EQ(post["pid"], 501) << context;
    }
  }
}

}  // namespace
}  // namespace qh::test
