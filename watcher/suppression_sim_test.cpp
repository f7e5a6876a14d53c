#include "watcher/suppression.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_desktop.h"

namespace qh {
namespace {

using nlohmann::json;

void useDesktop(const json& document) {
  sim::installDesktop(std::make_unique<sim::Desktop>(document, ".", sim::Desktop::Clock::now()));
}

json window(int id, json pid, json layer) {
  return {{"id", id}, {"pid", pid}, {"layer", layer}, {"bounds", {{"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}}}};
}

json apps() {
  return json::array({{{"pid", 1}, {"bundleId", "com.teamviewer.TeamViewer"}},
                      {{"pid", 2}, {"bundleId", "com.TeamViewer.teamviewer"}},
                      {{"pid", 3}},  // no bundle identifier
                      {{"pid", 4}, {"bundleId", "com.example.editor"}},
                      {{"pid", 5}, {"bundleId", "com.apple.ScreenSharing"}}});
}

TEST(Suppression, FrontmostOrdinaryWindowDecides) {
  const struct {
    const char* what;
    json windows;
    std::optional<std::string> front;
  } cases[] = {
      {"client in front", json::array({window(10, 1, 0), window(11, 4, 0)}), "com.teamviewer.TeamViewer"},
      {"other layers skipped", json::array({window(20, 4, 25), window(21, 4, 3), window(10, 1, 0)}), "com.teamviewer.TeamViewer"},
      {"owner without bundle id decides", json::array({window(30, 3, 0), window(10, 1, 0)}), std::nullopt},
      {"owner not running decides", json::array({window(31, 77, 0), window(10, 1, 0)}), std::nullopt},
      {"layer of the wrong type skipped", json::array({window(32, 4, "0"), window(10, 1, 0)}), "com.teamviewer.TeamViewer"},
      {"owner of the wrong type skipped", json::array({window(33, "4", 0), window(10, 1, 0)}), "com.teamviewer.TeamViewer"},
      {"owner beyond 32 bits skipped", json::array({window(34, 4294967297LL, 0), window(11, 4, 0)}), "com.example.editor"},
      {"entry that is no dictionary skipped", json::array({42, window(11, 4, 0)}), "com.example.editor"},
      {"no window at all", json::array(), std::nullopt},
  };
  for (const auto& c : cases) {
    useDesktop({{"apps", apps()}, {"windows", c.windows}});
    EXPECT_EQ(frontmostBundleIdentifier(), c.front) << c.what;
  }
  useDesktop({{"apps", apps()}, {"windows", json::array({window(10, 1, 0)})}, {"system", {{"windowListAvailable", false}}}});
  EXPECT_EQ(frontmostBundleIdentifier(), std::nullopt) << "no window list";
}

TEST(Suppression, ReasonsInOrder) {
  const json client = json::array({window(10, 1, 0)});
  const json otherCase = json::array({window(10, 2, 0)});
  const struct {
    const char* what;
    json session;
    json windows;
    std::optional<std::string> reason;
  } cases[] = {
      {"console test first", {{"kCGSSessionOnConsoleKey", false}, {"CGSSessionScreenIsLocked", true}}, client, "inactive-session"},
      {"locked before the client", {{"CGSSessionScreenIsLocked", true}}, client, "screen-locked"},
      {"client", {{"kCGSSessionOnConsoleKey", true}}, client, "remote-desktop:com.teamviewer.TeamViewer"},
      {"non-Boolean values pass", {{"kCGSSessionOnConsoleKey", 0}, {"CGSSessionScreenIsLocked", "yes"}}, otherCase, std::nullopt},
      {"no session dictionary", nullptr, client, "remote-desktop:com.teamviewer.TeamViewer"},
      {"identifier in other letter case", json::object(), otherCase, std::nullopt},
  };
  for (const auto& c : cases) {
    useDesktop({{"apps", apps()}, {"windows", c.windows}, {"session", c.session}});
    EXPECT_EQ(suppressionReason(), c.reason) << c.what;
  }
}

TEST(Suppression, SixteenClientsExactly) {
  EXPECT_TRUE(isRemoteDesktopApp("com.anydesk.anydeskmac"));
  EXPECT_TRUE(isRemoteDesktopApp("org.virtualbox.app.VirtualBoxVM"));
  EXPECT_FALSE(isRemoteDesktopApp("com.anydesk.anydeskmac "));
  EXPECT_FALSE(isRemoteDesktopApp("com.utmapp.utm"));
  EXPECT_FALSE(isRemoteDesktopApp(""));
  // The simulated desktop stands in for macOS: Linux clients' identifiers are not its own.
  EXPECT_FALSE(isRemoteDesktopApp("TeamViewer"));
  EXPECT_FALSE(isRemoteDesktopApp("org.remmina.Remmina"));
}

}  // namespace
}  // namespace qh
