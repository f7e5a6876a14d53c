#include <gtest/gtest.h>

#include <algorithm>

#include "platform/workspace.h"

namespace qh::platform {
namespace {

bool listedOnX11(std::string_view id) {
  const auto apps = workspace().platformRemoteDesktopApps();
  return std::find(apps.begin(), apps.end(), id) != apps.end();
}

TEST(X11RemoteDesktopApps, TheWorkspaceOffersTheLinuxClientsExactly) {
  const struct {
    const char* id;
    bool listed;
  } cases[] = {
      {"org.remmina.Remmina", true},
      {"Remote-viewer", true},
      {"VirtualBox Machine", true},
      {"Vncviewer", true},
      {"xfreerdp", true},
      {"org.gnome.Connections", true},
      {"TeamViewer", true},
      {"org.Remmina.remmina", false},  // other letter case
      {"VirtualBox", false},           // the manager, not a machine
      {"XTerm", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(listedOnX11(c.id), c.listed) << c.id;
}

}  // namespace
}  // namespace qh::platform
