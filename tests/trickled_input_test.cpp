// Standard input trickled one byte at a time while SIGALRM arrives every millisecond (a
// preloaded library installs a handler without SA_RESTART and an interval timer inside the
// tool): every mode that reads standard input answers exactly as it does to bulk input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/harness.h"

namespace qh::test {
namespace {

// What a run leaves behind, without what differs from run to run (times, process ids, the
// pointer's random event group).
struct Outcome {
  int status = -1;
  std::string out;
  std::vector<json> effects;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "status " << o.status << ", out " << o.out.substr(0, 300) << ", effects " << json(o.effects).dump();
}

std::vector<json> effects(const Sandbox& box) {
  std::vector<json> lines;
  for (auto line : box.journal()) {
    for (const char* key : {"seq", "helperPid", "tMs"}) line.erase(key);
    if (line.contains("fields")) line["fields"].erase("58");  // the event group: random per action
    lines.push_back(line);
  }
  return lines;
}

struct Scenario {
  std::string name;
  std::string argument;
  json desktop;
  std::string input;
  std::size_t panelMoves = 0;  // the overlay: panel moves and hides to await before closing its input
};

json captureDesktop() {
  json desktop = defaultDesktop();
  // A large, busy window: the answer is far bigger than a pipe holds, so the tool's
  // writes block while signals arrive.
  desktop["windows"][0]["bounds"] = {{"x", 10}, {"y", 40}, {"width", 1400}, {"height", 900}};
  desktop["windows"][0]["content"] = {{"pattern", "interface"}};
  desktop["accessibility"]["elements"][0]["frame"] = desktop["windows"][0]["bounds"];
  return desktop;
}

std::vector<Scenario> scenarios() {
  return {
      {"capture", "--computer-capture", captureDesktop(),
       R"({"display":{"x":0,"y":0,"width":1512,"height":982},"bundleId":"com.example.notes","maxEdge":1456})"},
      {"point", "--computer-point", defaultDesktop(), R"({"x":100,"y":200})"},
      {"pointer", "--computer-pointer", defaultDesktop(),
       R"({"type":"drag","targetBundleId":"com.example.notes","targetPid":501,"windowId":42,)"
       R"("windowBounds":{"x":10,"y":40,"width":230,"height":408},"x":100,"y":200,"x2":150,"y2":300})"},
      {"input", "--computer-input", defaultDesktop(),
       R"({"type":"type","targetBundleId":"com.example.notes","text":"Hi, Zo\u00eb!\nA tab\there."})"},
      {"overlay", "--computer-pointer-overlay", defaultDesktop(),
       "{\"type\":\"pointer_position\",\"x\":500,\"y\":300}\n{\"type\":\"pointer_hide\"}\n"
       "{\"type\":\"pointer_position\",\"x\":-20.5,\"y\":7}\n",
       3},
  };
}

std::size_t panelCallsSoFar(const Sandbox& box) {
  std::size_t moves = 0;
  for (const auto& call : box.journal("panel")) moves += call["call"] == "setFrameOrigin" || call["call"] == "orderOut";
  return moves;
}

// Runs the scenario, writing its input all at once or one byte a millisecond, with or
// without the signal storm.
Outcome runScenario(const Scenario& s, bool trickle, const std::string& signalLog = "") {
  Sandbox box;
  Options options{.args = {s.argument}, .desktopFile = box.writeDesktop(s.desktop)};
  if (!signalLog.empty()) {
    options.env = {std::string("LD_PRELOAD=") + QH_SIGNAL_STORM, "QH_SIGNAL_LOG=" + signalLog,
                   "ASAN_OPTIONS=verify_asan_link_order=0"};
    options.program = interposableBinary();
  }
  Process process(options);
  if (trickle) {
    for (const char byte : s.input) {
      process.write(std::string(1, byte));
      usleep(1000);
    }
  } else {
    process.write(s.input);
  }
  // The overlay ends the moment its input does; it is given time to apply what it read.
  for (int i = 0; i < 1000 && panelCallsSoFar(box) < s.panelMoves; ++i) usleep(10000);
  process.closeInput();
  // A slow host: the answer meets a full pipe, and the tool's writes block among signals.
  usleep(300000);
  const auto result = process.wait(60);
  EXPECT_FALSE(result.killedBySignal) << s.name;
  return {result.status, result.out, effects(box)};
}

TEST(TrickledInput, WithSignalsArrivingGivesTheSameAnswerAsBulkInput) {
  for (const auto& scenario : scenarios()) {
    SCOPED_TRACE(scenario.name);
    const Outcome bulk = runScenario(scenario, false);
    ASSERT_FALSE(bulk.out.empty() && bulk.effects.empty());
    Sandbox logs;
    const auto signalLog = logs.path("signals");
    EXPECT_EQ(runScenario(scenario, true, signalLog), bulk);
    // The storm really blew: one byte per signal handled, while the input took over a
    // millisecond per byte.
    EXPECT_GE(logs.readFile("signals").value_or("").size(), 5u);
  }
}

}  // namespace
}  // namespace qh::test
