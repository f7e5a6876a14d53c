#include <gtest/gtest.h>

#include "watcher/suppression.h"

namespace qh {
namespace {

// The macOS clients count on every desktop; each backend may add its platform's own
// (the simulated desktop adds none, see tests/watcher_test.cpp).
TEST(RemoteDesktopApps, MacClientsAreKnownExactly) {
  const struct {
    const char* id;
    bool listed;
  } cases[] = {
      {"com.teamviewer.TeamViewer", true},
      {"com.anydesk.anydeskmac", true},
      {"org.virtualbox.app.VirtualBoxVM", true},
      {"com.teamviewer.teamviewer", false},  // other letter case
      {"com.anydesk.anydeskmac ", false},
      {"XTerm", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isRemoteDesktopApp(c.id), c.listed) << c.id;
}

}  // namespace
}  // namespace qh
