// GoogleTest comes first, as in the other backend tests.
#include <gtest/gtest.h>

#include "platform/x11/x11_atspi_roles.h"
#include "platform/x11/x11_atspi_tree.h"

namespace qh::platform::x11 {
namespace {

TEST(X11AtspiNames, ToolkitPressesAreThePressAction) {
  const std::pair<const char*, const char*> cases[] = {
      {"click", "AXPress"}, {"Press", "AXPress"}, {"PRESS", "AXPress"},
      {"activate", "activate"}, {"clicked", "clicked"}, {"", ""},
  };
  for (const auto& [toolkit, expected] : cases) EXPECT_EQ(axActionName(toolkit), expected) << toolkit;
}

TEST(X11AtspiNames, RolesTheToolsLookFor) {
  const std::pair<AtspiRole, const char*> cases[] = {
      {ATSPI_ROLE_PUSH_BUTTON, "AXButton"},     {ATSPI_ROLE_DOCUMENT_WEB, "AXWebArea"},
      {ATSPI_ROLE_FRAME, "AXWindow"},           {ATSPI_ROLE_DIALOG, "AXWindow"},
      {ATSPI_ROLE_APPLICATION, "AXApplication"}, {ATSPI_ROLE_TEXT, "AXTextField"},
      {ATSPI_ROLE_ENTRY, "AXTextField"},        {ATSPI_ROLE_DOCUMENT_FRAME, "AXUnknown"},
      {ATSPI_ROLE_INVALID, "AXUnknown"},
  };
  for (const auto& [role, expected] : cases) EXPECT_EQ(axRoleName(role), expected) << role;
}

TEST(X11AtspiWindows, OverlapOfAWindowAndItsDecoratedExtents) {
  const Rect client{704, 460, 194, 119};
  const Rect decorated{703, 440, 196, 144};  // GTK 3 counts the manager's frame in
  EXPECT_DOUBLE_EQ(overlapArea(client, decorated), 194.0 * 119.0);
  EXPECT_DOUBLE_EQ(overlapArea(decorated, client), 194.0 * 119.0);
  EXPECT_DOUBLE_EQ(overlapArea(client, {898, 460, 10, 10}), 0);  // touching edges share nothing
  EXPECT_DOUBLE_EQ(overlapArea(client, {0, 0, 10, 10}), 0);
}

}  // namespace
}  // namespace qh::platform::x11
