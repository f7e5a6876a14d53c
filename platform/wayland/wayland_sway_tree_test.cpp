#include "platform/wayland/wayland_sway_tree.h"

#include <gtest/gtest.h>

namespace qh::platform::wayland {
namespace {

using nlohmann::json;

json box(double x, double y, double width, double height) {
  return {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

// A window as sway describes it: `rect` without the title bar, the client 2 pixels inside
// its borders, a title bar of 25 above.
json window(int id, const Rect& rect, json fields = json::object()) {
  json node = {{"id", id},
               {"type", "con"},
               {"pid", 1000 + id},
               {"app_id", "app" + std::to_string(id)},
               {"shell", "xdg_shell"},
               {"visible", true},
               {"fullscreen_mode", 0},
               {"rect", box(rect.x, rect.y, rect.width, rect.height)},
               {"window_rect", box(2, 0, rect.width - 4, rect.height - 2)},
               {"deco_rect", box(0, 0, rect.width, 25)},
               {"nodes", json::array()},
               {"floating_nodes", json::array()},
               {"focus", json::array()}};
  node.update(fields);
  return node;
}

json workspace(int id, json tiled, json floating = json::array(), json focus = json::array()) {
  return {{"id", id}, {"type", "workspace"}, {"fullscreen_mode", 1}, {"rect", box(0, 0, 1600, 1000)},
          {"nodes", tiled}, {"floating_nodes", floating}, {"focus", focus}};
}

json output(const char* name, const Rect& rect, json workspaces) {
  return {{"id", 3}, {"type", "output"}, {"name", name}, {"rect", box(rect.x, rect.y, rect.width, rect.height)},
          {"nodes", workspaces}};
}

json tree(json outputs) { return {{"id", 1}, {"type", "root"}, {"rect", box(0, 0, 1600, 1000)}, {"nodes", outputs}}; }

json seat(const char* name, int focus) { return {{"name", name}, {"focus", focus}}; }

std::vector<std::uint32_t> ids(const CompositorDesktop& desktop) {
  std::vector<std::uint32_t> found;
  for (const auto& w : desktop.windows) found.push_back(w.id);
  return found;
}

// The scratchpad's output, as sway lists it first.
json scratchpad(json floating) {
  return output("__i3", {0, 0, 1600, 1000}, json::array({workspace(2147483646, json::array(), floating)}));
}

TEST(SwayTree, WindowsFrontToBackFloatingOverTiledThenTheOnesNotShown) {
  const Rect r{0, 25, 800, 975};
  const json shown = workspace(4,
                               json::array({window(10, r), window(11, {800, 25, 800, 975})}),
                               json::array({window(20, {100, 100, 300, 200}, {{"type", "floating_con"}}),
                                            window(21, {150, 150, 300, 200}, {{"type", "floating_con"}})}),
                               json::array({11, 21, 10, 20}));
  const json outOfView = workspace(5, json::array({window(30, r, {{"visible", false}})}));
  const json put = json::array({window(40, r, {{"type", "floating_con"}, {"visible", false}})});
  const auto desktop = swayDesktop(
      tree(json::array({scratchpad(put), output("HEADLESS-1", {0, 0, 1600, 1000}, json::array({shown, outOfView}))})),
      json::array({seat("seat0", 10)}));
  // The later floating window first; tiled ones in focus order, the most recent first; the
  // ones not shown last, as sway lists them (the scratchpad first).
  EXPECT_EQ(ids(desktop), (std::vector<std::uint32_t>{21, 20, 11, 10, 40, 30}));
  for (const auto& w : desktop.windows) {
    EXPECT_EQ(w.visible, w.id < 30) << w.id;
    EXPECT_EQ(w.hidden, w.id == 40) << w.id;  // only the scratchpad puts a window away
  }
  EXPECT_EQ(desktop.focusedWindow, 10u);
  ASSERT_EQ(desktop.outputs.size(), 1u);
  EXPECT_EQ(desktop.outputs[0].name, "HEADLESS-1");
  EXPECT_EQ(desktop.outputs[0].frame, (Rect{0, 0, 1600, 1000}));
}

TEST(SwayTree, NestedContainersFollowTheirFocusOrder) {
  const json split = {{"id", 50}, {"type", "con"}, {"rect", box(0, 0, 800, 1000)},
                      {"nodes", json::array({window(51, {0, 25, 800, 475}), window(52, {0, 525, 800, 475})})},
                      {"focus", json::array({52, 51})}};
  const json shown = workspace(4, json::array({split, window(60, {800, 25, 800, 975})}), json::array(),
                               json::array({60, 50}));
  const auto desktop =
      swayDesktop(tree(json::array({output("HEADLESS-1", {0, 0, 1600, 1000}, json::array({shown}))})), json::array());
  EXPECT_EQ(ids(desktop), (std::vector<std::uint32_t>{60, 52, 51}));
}

TEST(SwayTree, FullscreenLiesOverItsWorkspaceUnderItsDialogs) {
  const json shown = workspace(
      4, json::array({window(10, {0, 0, 1600, 1000}, {{"fullscreen_mode", 1}}), window(11, {0, 25, 800, 975}, {{"visible", false}})}),
      json::array({window(20, {100, 100, 300, 200}, {{"type", "floating_con"}})}), json::array({11, 10, 20}));
  const auto desktop =
      swayDesktop(tree(json::array({output("HEADLESS-1", {0, 0, 1600, 1000}, json::array({shown}))})), json::array());
  EXPECT_EQ(ids(desktop), (std::vector<std::uint32_t>{20, 10, 11}));
}

TEST(SwayTree, IdentityAndFramesOfEachKindOfWindow) {
  const json xterm = window(10, {0, 25, 800, 975},
                            {{"shell", "xwayland"}, {"app_id", nullptr}, {"window_properties", {{"class", "XTerm"}}}});
  const json unnamed = window(11, {800, 25, 800, 975}, {{"app_id", ""}, {"pid", 0}});
  const json noTitle = window(12, {100, 100, 300, 200}, {{"type", "floating_con"}, {"deco_rect", box(0, 0, 0, 0)}});
  const json shown = workspace(4, json::array({xterm, unnamed}), json::array({noTitle}), json::array({10, 11}));
  const auto desktop =
      swayDesktop(tree(json::array({output("HEADLESS-1", {0, 0, 1600, 1000}, json::array({shown}))})), json::array());
  ASSERT_EQ(desktop.windows.size(), 3u);
  const auto& bare = desktop.windows[0];
  const auto& x = desktop.windows[1];
  const auto& nameless = desktop.windows[2];
  EXPECT_EQ(x.applicationId, "XTerm");  // the class, not the empty app_id of an X client
  EXPECT_EQ(x.pid, 1010);
  EXPECT_EQ(x.frame, (Rect{2, 25, 796, 973}));
  EXPECT_EQ(x.outerFrame, (Rect{0, 0, 800, 1000}));
  EXPECT_EQ(nameless.applicationId, std::nullopt);
  EXPECT_EQ(nameless.pid, std::nullopt);
  EXPECT_EQ(bare.frame, (Rect{102, 100, 296, 198}));
  EXPECT_EQ(bare.outerFrame, (Rect{100, 100, 300, 200}));
}

TEST(SwayTree, ThePersonsSeatDecidesTheFocus) {
  const json shown = workspace(4, json::array({window(10, {0, 25, 800, 975}), window(11, {800, 25, 800, 975})}));
  const json layout = tree(json::array({output("HEADLESS-1", {0, 0, 1600, 1000}, json::array({shown}))}));
  const struct {
    json seats;
    std::optional<std::uint32_t> focus;
  } cases[] = {
      {json::array({seat("agent", 10), seat("seat0", 11)}), 11u},
      {json::array({seat("other", 10)}), 10u},  // no seat0: the first seat
      {json::array({seat("seat0", 4)}), std::nullopt},  // an empty workspace has it
      {json::array(), std::nullopt},
      {json::object(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(swayDesktop(layout, c.seats).focusedWindow, c.focus) << c.seats;
}

// Every seat's focus by name, the tool's among them, whatever node it is on.
TEST(SwayTree, EachSeatsFocusByName) {
  const json shown = workspace(4, json::array({window(10, {0, 25, 800, 975})}));
  const json layout = tree(json::array({output("HEADLESS-1", {0, 0, 1600, 1000}, json::array({shown}))}));
  const json seats = json::array({seat("quillaven", 10), seat("seat0", 4), {{"name", "idle"}, {"focus", 0}}});
  const std::map<std::string, std::uint32_t> expected{{"quillaven", 10}, {"seat0", 4}};
  EXPECT_EQ(swayDesktop(layout, seats).seatFocus, expected);
  EXPECT_TRUE(swayDesktop(layout, json::object()).seatFocus.empty());
}

// As swaylock leaves the seats: every focus 0. A seat still focused, or none listed, is no lock.
TEST(SwayTree, InputTakenWhenNoSeatHasAFocus) {
  const json shown = workspace(4, json::array({window(10, {0, 25, 800, 975})}));
  const json layout = tree(json::array({output("HEADLESS-1", {0, 0, 1600, 1000}, json::array({shown}))}));
  const struct {
    json seats;
    bool taken;
  } cases[] = {
      {json::array({seat("quillaven", 0), seat("seat0", 0)}), true},
      {json::array({seat("seat0", 0)}), true},
      {json::array({seat("quillaven", 0), seat("seat0", 4)}), false},
      {json::array({seat("seat0", 10)}), false},
      {json::array({{{"name", "seat0"}}}), false},  // no focus given
      {json::array(), false},
      {json::object(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(swayDesktop(layout, c.seats).inputTakenFromEverySeat, c.taken) << c.seats;
}

TEST(SwayTree, NodesLackingWhatAWindowNeedsAreLeftOut) {
  json noRect = window(10, {0, 25, 800, 975});
  noRect.erase("rect");
  json textId = window(11, {800, 25, 800, 975});
  textId["id"] = "11";
  const json shown = workspace(4, json::array({noRect, textId, window(12, {0, 0, 10, 10})}));
  const auto desktop =
      swayDesktop(tree(json::array({output("HEADLESS-1", {0, 0, 1600, 1000}, json::array({shown}))})), json::array());
  EXPECT_EQ(ids(desktop), (std::vector<std::uint32_t>{12}));
  EXPECT_TRUE(swayDesktop(json::array({1, 2}), json::array()).windows.empty());
  EXPECT_TRUE(swayDesktop("tree", json()).outputs.empty());
}

}  // namespace
}  // namespace qh::platform::wayland
