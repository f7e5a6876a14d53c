// The active window followed through the server's change notices: it follows the window
// manager from one window to the next, with nothing but the notices to go by.
#include "tests/x11/keyboard/keyboard_session.h"

#include <chrono>
#include <thread>

#include "platform/x11/x11_active_window_watch.h"
#include "tests/x11/x_eventually.h"
#include "tests/x11/x_programs.h"

namespace qh::test {
namespace {

using platform::x11::ActiveWindowWatch;

TEST(X11ActiveWindowWatch, FollowsTheWindowManagerFromWindowToWindow) {
  XSession session;
  useSessionDisplay(session);
  const auto watch = ActiveWindowWatch::open();
  ASSERT_NE(watch, nullptr);

  const Window first = session.waitForWindow(startXterm(session, "First", "40x10+10+10"));
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(session.waitUntilActive(first));
  EXPECT_TRUE(eventually([&] { return watch->current() == first; }));
  // Asked again with nothing changed: the same answer.
  EXPECT_EQ(watch->current(), first);

  const Window second = session.waitForWindow(startXterm(session, "Second", "40x10+300+10"));
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(session.waitUntilActive(second));
  EXPECT_TRUE(eventually([&] { return watch->current() == second; }));

  ASSERT_EQ(session.run({"xdotool", "windowactivate", std::to_string(first)}), 0);
  ASSERT_TRUE(session.waitUntilActive(first));
  EXPECT_TRUE(eventually([&] { return watch->current() == first; }));
  EXPECT_EQ(watch->current(), first);
}

}  // namespace
}  // namespace qh::test
