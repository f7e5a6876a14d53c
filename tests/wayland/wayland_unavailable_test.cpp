// What the Wayland backend does not offer fails clearly: the watcher and the overlay, which
// have no failure of their own for it, end with status 70 and a line that names what is
// missing.
#include <gtest/gtest.h>

#include "tests/harness.h"
#include "tests/wayland/sway_desktop.h"

namespace qh::test {
namespace {

TEST(WaylandUnavailable, WatcherAndOverlayEndNamingWhatIsMissing) {
  SwayDesktop desktop;
  Sandbox box;
  const struct {
    std::vector<std::string> args;
    std::string missing;
  } cases[] = {
      {{"--lock", box.path("lock")}, "reading of the keyboard and pointer state"},
      {{"--computer-pointer-overlay"}, "overlay panel"},
  };
  for (const auto& c : cases) {
    // Their input stays open, as the host keeps it: they end on their own.
    Process process({.args = c.args});
    const auto result = process.wait();
    EXPECT_EQ(result.status, 70) << c.args[0];
    EXPECT_TRUE(result.lines.empty()) << c.args[0];
    EXPECT_EQ(result.err, "quillaven-helper: the Wayland backend has no " + c.missing + "\n") << c.args[0];
  }
}

}  // namespace
}  // namespace qh::test
