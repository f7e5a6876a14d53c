// The pointer overlay end to end: update lines on standard input, the panel calls they
// cause in the simulated desktop's journal, the exit status, and the snapshot picture.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness.h"

namespace qh::test {
namespace {

const std::vector<std::string> OVERLAY = {"--computer-pointer-overlay"};

json overlayDesktop(double mainHeight = 1080) {
  json desktop = defaultDesktop();
  desktop["displays"] = json::array({
      {{"main", false}, {"bounds", {{"x", -1920}, {"y", 0}, {"width", 1920}, {"height", 1200}}}},
      {{"main", true}, {"bounds", {{"x", 0}, {"y", 0}, {"width", 1920}, {"height", mainHeight}}}},
  });
  return desktop;
}

std::string position(double x, double y) {
  return json{{"type", "pointer_position"}, {"x", x}, {"y", y}}.dump() + "\n";
}
const std::string HIDE = "{\"type\":\"pointer_hide\"}\n";

// A hide line of exactly `bytes` bytes before its line feed.
std::string paddedHide(std::size_t bytes) {
  const std::string head = R"({"type":"pointer_hide","pad":")", tail = "\"}";
  return head + std::string(bytes - head.size() - tail.size(), 'p') + tail;
}

std::vector<json> panelCalls(const Sandbox& box, const std::string& call) {
  std::vector<json> calls;
  for (const auto& line : box.journal("panel")) {
    if (line["call"] == call) calls.push_back(line);
  }
  return calls;
}

// Waits until the journal holds `count` panel calls named `call`; the panel is changed on
// the overlay's main thread, a little after its line was written.
std::vector<json> awaitPanelCalls(const Sandbox& box, const std::string& call, std::size_t count) {
  for (int i = 0; i < 1000; ++i) {
    auto calls = panelCalls(box, call);
    if (calls.size() >= count) return calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return panelCalls(box, call);
}

std::vector<std::pair<double, double>> origins(const Sandbox& box) {
  std::vector<std::pair<double, double>> result;
  for (const auto& call : panelCalls(box, "setFrameOrigin")) result.emplace_back(call["x"], call["y"]);
  return result;
}

TEST(PointerOverlay, PositionShowsTheHiddenPanelWithItsTipOnThePoint) {
  Sandbox box;
  Process overlay({.args = OVERLAY, .desktopFile = box.writeDesktop(overlayDesktop())});
  overlay.write(position(500, 300));
  ASSERT_EQ(awaitPanelCalls(box, "displayIfNeeded", 1).size(), 1u);

  const auto journal = box.journal();
  ASSERT_GE(journal.size(), 5u);
  EXPECT_EQ(journal[0]["effect"], "activationPolicy");
  EXPECT_EQ(journal[0]["policy"], 1);
  const auto& create = journal[1];
  EXPECT_EQ(create["call"], "create");
  EXPECT_EQ(create["contentRect"], (json{{"x", 0}, {"y", 0}, {"width", 88}, {"height", 40}}));
  EXPECT_EQ(create["styleMask"], 128);
  EXPECT_EQ(create["level"], 25);
  EXPECT_EQ(create["sharingType"], 0);
  EXPECT_EQ(create["collectionBehavior"], 321);
  EXPECT_EQ(create["hasShadow"], false);
  EXPECT_EQ(create["ignoresMouseEvents"], true);
  EXPECT_EQ(create["canBecomeKey"], false);
  EXPECT_EQ(create["canBecomeMain"], false);
  EXPECT_EQ(create["constrainFrameToScreen"], false);
  EXPECT_EQ(create["accessibilityElement"], false);
  EXPECT_EQ(create["visible"], false);
  std::vector<std::string> calls;
  for (std::size_t i = 2; i < journal.size(); ++i) calls.push_back(journal[i]["call"]);
  EXPECT_EQ(calls, (std::vector<std::string>{"setFrameOrigin", "orderFrontRegardless", "displayIfNeeded"}));
  EXPECT_EQ(origins(box), (std::vector<std::pair<double, double>>{{494, 746}}));
  EXPECT_EQ(journal.back()["visible"], true);

  overlay.closeInput();
  const auto result = overlay.wait();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
}

TEST(PointerOverlay, ExitStatusFollowsTheLines) {
  struct Case {
    const char* name;
    std::string input;
    int status;
  };
  const Case cases[] = {
      {"end of input", "", 0},
      {"valid lines, then the end", position(500, 300) + HIDE, 0},
      {"the bounds themselves", position(100000, -100000) + position(-100000, 100000), 0},
      {"hide with coordinates", R"({"type":"pointer_hide","x":1,"y":2})" "\n", 0},
      {"x past the bound", R"({"type":"pointer_position","x":100000.5,"y":0})" "\n", 64},
      {"y missing", R"({"type":"pointer_position","x":5})" "\n", 64},
      {"y null", R"({"type":"pointer_position","x":5,"y":null})" "\n", 64},
      {"x a string", R"({"type":"pointer_position","x":"5","y":6})" "\n", 64},
      {"unknown type", R"({"type":"pointer_move","x":1,"y":2})" "\n", 64},
      {"not an object", "[1,2]\n", 64},
      {"empty line", "\n", 64},
      {"a bad line after good ones", position(1, 2) + "{\n" + position(3, 4), 64},
      {"a 4096-byte line", paddedHide(4096) + "\n", 0},
      {"a 4097-byte line", paddedHide(4097) + "\n", 64},
      {"an unfinished last line", position(1, 2) + "{\"type\":", 0},
  };
  Sandbox box;
  const auto desktop = box.writeDesktop(overlayDesktop());
  for (const auto& c : cases) {
    const auto result = run({.args = OVERLAY, .input = c.input, .desktopFile = desktop});
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
  }
}

TEST(PointerOverlay, PositionsAreAppliedInOrderAndNeverPulledOntoTheScreen) {
  Sandbox box;
  Process overlay({.args = OVERLAY, .desktopFile = box.writeDesktop(overlayDesktop())});
  // Two lines in one write reach the reader in one read; both are applied, in order.
  overlay.write(position(500, 300) + position(-1200, 40));
  ASSERT_EQ(awaitPanelCalls(box, "displayIfNeeded", 2).size(), 2u);
  overlay.write(position(100000, -100000));
  ASSERT_EQ(awaitPanelCalls(box, "displayIfNeeded", 3).size(), 3u);
  EXPECT_EQ(origins(box), (std::vector<std::pair<double, double>>{{494, 746}, {-1206, 1006}, {99994, 101046}}));
  overlay.closeInput();
  EXPECT_EQ(overlay.wait().status, 0);
}

TEST(PointerOverlay, HideOrdersThePanelOutAndTheOverlayKeepsRunning) {
  Sandbox box;
  Process overlay({.args = OVERLAY, .desktopFile = box.writeDesktop(overlayDesktop())});
  overlay.write(position(10, 20));
  overlay.write(R"({"type":"pointer_hide","x":1,"y":2})" "\n");
  ASSERT_EQ(awaitPanelCalls(box, "orderOut", 1).size(), 1u);
  EXPECT_EQ(panelCalls(box, "orderOut")[0]["visible"], false);
  overlay.write(HIDE);  // hiding a hidden panel is harmless
  overlay.write(position(30, 40));
  ASSERT_EQ(awaitPanelCalls(box, "displayIfNeeded", 2).size(), 2u);
  EXPECT_EQ(panelCalls(box, "orderOut").size(), 2u);
  EXPECT_EQ(origins(box), (std::vector<std::pair<double, double>>{{4, 1026}, {24, 1006}}));
  overlay.closeInput();
  EXPECT_EQ(overlay.wait().status, 0);
}

TEST(PointerOverlay, LineSplitAcrossWritesIsAppliedOnceAtItsLineFeed) {
  Sandbox box;
  Process overlay({.args = OVERLAY, .desktopFile = box.writeDesktop(overlayDesktop())});
  const auto line = position(500, 300);
  overlay.write(line.substr(0, 20));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the reader take the first part
  EXPECT_TRUE(panelCalls(box, "setFrameOrigin").empty());
  overlay.write(line.substr(20));
  ASSERT_EQ(awaitPanelCalls(box, "displayIfNeeded", 1).size(), 1u);
  overlay.closeInput();
  EXPECT_EQ(overlay.wait().status, 0);
  EXPECT_EQ(origins(box), (std::vector<std::pair<double, double>>{{494, 746}}));
}

TEST(PointerOverlay, OverlongLineEndsTheOverlayWithoutWaitingForItsLineFeed) {
  Sandbox box;
  Process overlay({.args = OVERLAY, .desktopFile = box.writeDesktop(overlayDesktop())});
  overlay.write(std::string(4097, 'x'));  // the input stays open
  EXPECT_EQ(overlay.wait(10).status, 64);
}

TEST(PointerOverlay, SnapshotHoldsThePanelsPicture) {
  Sandbox box;
  json desktop = overlayDesktop();
  desktop["overlay"] = {{"snapshot", "panel.png"}, {"scale", 2}};
  desktop.erase("displays");  // no display at all: H is 0
  Process overlay({.args = OVERLAY, .desktopFile = box.writeDesktop(desktop)});
  overlay.write(position(500, 300));
  const auto displays = awaitPanelCalls(box, "displayIfNeeded", 1);
  ASSERT_EQ(displays.size(), 1u);
  EXPECT_EQ(displays[0]["snapshot"], box.path("panel.png"));
  EXPECT_FALSE(displays[0].contains("snapshotError"));
  overlay.closeInput();
  EXPECT_EQ(overlay.wait().status, 0);
  EXPECT_EQ(origins(box), (std::vector<std::pair<double, double>>{{494, -334}}));

  const auto png = box.readFile("panel.png");
  ASSERT_TRUE(png);
  ASSERT_GT(png->size(), 24u);
  EXPECT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1a\n");
  const auto bigEndian = [&](std::size_t at) {
    return (static_cast<unsigned char>((*png)[at]) << 24) | (static_cast<unsigned char>((*png)[at + 1]) << 16) |
           (static_cast<unsigned char>((*png)[at + 2]) << 8) | static_cast<unsigned char>((*png)[at + 3]);
  };
  EXPECT_EQ(bigEndian(16), 176);  // IHDR width and height: 88 × 40 points at scale 2
  EXPECT_EQ(bigEndian(20), 80);
}

TEST(PointerOverlay, UnwritableSnapshotIsJournaledAndTheOverlayCarriesOn) {
  Sandbox box;
  json desktop = overlayDesktop();
  desktop["overlay"] = {{"snapshot", "no-such-folder/panel.png"}};
  Process overlay({.args = OVERLAY, .desktopFile = box.writeDesktop(desktop)});
  overlay.write(position(1, 2));
  overlay.write(position(3, 4));
  const auto displays = awaitPanelCalls(box, "displayIfNeeded", 2);
  ASSERT_EQ(displays.size(), 2u);
  EXPECT_TRUE(displays[0].contains("snapshotError"));
  overlay.closeInput();
  EXPECT_EQ(overlay.wait().status, 0);
}

}  // namespace
}  // namespace qh::test
