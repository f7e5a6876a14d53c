#include "platform/x11/x11_tool_master_name.h"

#include <gtest/gtest.h>

namespace qh::platform::x11 {
namespace {

TEST(X11ToolMasterName, EveryDeviceOfTheMasterNamesItsProcess) {
  const auto name = toolMasterName(4321);
  for (const char* suffix : {"", " pointer", " keyboard", " XTEST pointer", " XTEST keyboard"}) {
    EXPECT_EQ(toolMasterOwner(name + suffix), 4321) << suffix;
  }
}

TEST(X11ToolMasterName, OtherDevicesAreNotTheTools) {
  for (const char* name : {"Virtual core pointer", "Virtual core XTEST pointer", "quillaven-helper pointer of ",
                           "quillaven-helper pointer of 12x pointer", "quillaven-helper pointer of -5 pointer",
                           "quillaven-helper pointer of 0", "Quillaven-helper pointer of 12", "xyz pointer of 12",
                           "quillaven-helper pointer of 99999999999999999999"}) {
    EXPECT_FALSE(toolMasterOwner(name)) << name;
  }
}

}  // namespace
}  // namespace qh::platform::x11
