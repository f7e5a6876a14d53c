// GoogleTest comes first, as in the other backend tests.
#include <gtest/gtest.h>

#include "platform/x11/bus/x11_atspi_placement.h"
#include "platform/x11/bus/x11_atspi_roles.h"
#include "platform/x11/bus/x11_atspi_tree.h"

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

TEST(X11AtspiNames, LabelsAndIconsOfControlsStandForTheirControl) {
  struct Case {
    AtspiRole part, control;
    bool expected;
  };
  const Case cases[] = {
      {ATSPI_ROLE_LABEL, ATSPI_ROLE_PUSH_BUTTON, true},   {ATSPI_ROLE_ICON, ATSPI_ROLE_TOGGLE_BUTTON, true},
      {ATSPI_ROLE_IMAGE, ATSPI_ROLE_CHECK_BOX, true},     {ATSPI_ROLE_LABEL, ATSPI_ROLE_MENU_ITEM, true},
      {ATSPI_ROLE_LABEL, ATSPI_ROLE_PANEL, false},        {ATSPI_ROLE_LABEL, ATSPI_ROLE_FRAME, false},
      {ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_PUSH_BUTTON, false}, {ATSPI_ROLE_TEXT, ATSPI_ROLE_PUSH_BUTTON, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isControlPart(c.part, c.control), c.expected) << c.part << " in " << c.control;
}


TEST(X11AtspiPlacement, Gtk4ReportsRelativeToTheWindow) {
  struct Case {
    const char *name, *version;
    AtspiPlacement expected;
  };
  const Case cases[] = {
      {"GTK", "4.8.3", AtspiPlacement::window},   {"gtk", "4.12.0", AtspiPlacement::window},
      {"GTK", "3.24.38", AtspiPlacement::screen}, {"Qt", "5.15.8", AtspiPlacement::screen},
      {"GTK", "", AtspiPlacement::screen},        {"", "", AtspiPlacement::screen},
      {"GTKX", "4.0", AtspiPlacement::screen},    {"GAIL", "4.0", AtspiPlacement::screen},
  };
  for (const auto& c : cases) EXPECT_EQ(toolkitPlacement(c.name, c.version), c.expected) << c.name << " " << c.version;
}

TEST(X11AtspiPlacement, WindowRelativeExtentsMoveByTheFrame) {
  const Rect frame{500, 307, 600, 400};
  EXPECT_EQ(placedIn({17, 31, 566, 24}, frame, AtspiPlacement::window), (Rect{517, 338, 566, 24}));
  EXPECT_EQ(placedIn({17, 31, 566, 24}, frame, AtspiPlacement::screen), (Rect{17, 31, 566, 24}));
}

}  // namespace
}  // namespace qh::platform::x11
