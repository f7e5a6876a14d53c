#include "launcher/launcher_mode.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace qh {
namespace {

TEST(Launcher, ShellStatusOfAWaitStatus) {
  const struct {
    int waitStatus, status;
  } cases[] = {{0, 0}, {3 << 8, 3}, {255 << 8, 255}, {9, 137}, {15, 143}, {0x80 | 11, 139}};
  for (const auto& c : cases) EXPECT_EQ(shellStatus(c.waitStatus), c.status) << c.waitStatus;
}

}  // namespace
}  // namespace qh
