#include "platform/program_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace qh::platform {
namespace {

TEST(ProgramName, OfOwnProcessIsItsFileName) {
  EXPECT_EQ(programName(getpid()), "unit_tests");
  EXPECT_EQ(programName(0), std::nullopt);
}

}  // namespace
}  // namespace qh::platform
