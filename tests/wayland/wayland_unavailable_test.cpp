// What the Wayland backend does not offer fails clearly: the watcher, which has no failure
// of its own for it, ends with status 70 and a line that names what is missing.
#include <gtest/gtest.h>

#include "tests/harness.h"
#include "tests/wayland/sway_desktop.h"

namespace qh::test {
namespace {

TEST(WaylandUnavailable, WatcherEndsNamingWhatIsMissing) {
  SwayDesktop desktop;
  Sandbox box;
  // Its input stays open, as the host keeps it: it ends on its own.
  Process process({.args = {"--lock", box.path("lock")}});
  const auto result = process.wait();
  EXPECT_EQ(result.status, 70);
  EXPECT_TRUE(result.lines.empty());
  EXPECT_EQ(result.err, "quillaven-helper: the Wayland backend has no reading of the keyboard and pointer state\n");
}

}  // namespace
}  // namespace qh::test
