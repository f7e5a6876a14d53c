#include <gtest/gtest.h>

#include "watcher/suppression.h"

namespace qh {
namespace {

TEST(RemoteDesktopApps, MacAndLinuxClientsAreKnownExactly) {
  const struct {
    const char* id;
    bool listed;
  } cases[] = {
      {"com.teamviewer.TeamViewer", true},
      {"com.anydesk.anydeskmac", true},
      {"org.remmina.Remmina", true},
      {"Remote-viewer", true},
      {"VirtualBox Machine", true},
      {"Vncviewer", true},
      {"xfreerdp", true},
      {"org.gnome.Connections", true},
      {"org.Remmina.remmina", false},  // other letter case
      {"VirtualBox", false},           // the manager, not a machine
      {"XTerm", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isRemoteDesktopApp(c.id), c.listed) << c.id;
}

}  // namespace
}  // namespace qh
