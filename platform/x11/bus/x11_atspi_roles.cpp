#include "platform/x11/bus/x11_atspi_roles.h"

#include <strings.h>

#include <map>
#include <set>

namespace qh::platform::x11 {

std::string axRoleName(AtspiRole role) {
  static const std::map<AtspiRole, const char*> names = {
      {ATSPI_ROLE_APPLICATION, "AXApplication"}, {ATSPI_ROLE_FRAME, "AXWindow"},
      {ATSPI_ROLE_DIALOG, "AXWindow"},           {ATSPI_ROLE_WINDOW, "AXWindow"},
      {ATSPI_ROLE_ALERT, "AXWindow"},            {ATSPI_ROLE_FILE_CHOOSER, "AXWindow"},
      {ATSPI_ROLE_PUSH_BUTTON, "AXButton"},      {ATSPI_ROLE_PUSH_BUTTON_MENU, "AXMenuButton"},
      {ATSPI_ROLE_TOGGLE_BUTTON, "AXCheckBox"},  {ATSPI_ROLE_CHECK_BOX, "AXCheckBox"},
      {ATSPI_ROLE_RADIO_BUTTON, "AXRadioButton"}, {ATSPI_ROLE_TEXT, "AXTextField"},
      {ATSPI_ROLE_ENTRY, "AXTextField"},         {ATSPI_ROLE_PASSWORD_TEXT, "AXTextField"},
      {ATSPI_ROLE_SPIN_BUTTON, "AXTextField"},   {ATSPI_ROLE_LABEL, "AXStaticText"},
      {ATSPI_ROLE_STATIC, "AXStaticText"},       {ATSPI_ROLE_FILLER, "AXGroup"},
      {ATSPI_ROLE_PANEL, "AXGroup"},             {ATSPI_ROLE_SECTION, "AXGroup"},
      {ATSPI_ROLE_DOCUMENT_WEB, "AXWebArea"},    {ATSPI_ROLE_MENU_BAR, "AXMenuBar"},
      {ATSPI_ROLE_MENU, "AXMenu"},               {ATSPI_ROLE_MENU_ITEM, "AXMenuItem"},
      {ATSPI_ROLE_LIST, "AXList"},               {ATSPI_ROLE_LIST_BOX, "AXList"},
      {ATSPI_ROLE_TABLE, "AXTable"},             {ATSPI_ROLE_TREE_TABLE, "AXOutline"},
      {ATSPI_ROLE_SCROLL_BAR, "AXScrollBar"},    {ATSPI_ROLE_SCROLL_PANE, "AXScrollArea"},
      {ATSPI_ROLE_SLIDER, "AXSlider"},           {ATSPI_ROLE_COMBO_BOX, "AXComboBox"},
      {ATSPI_ROLE_IMAGE, "AXImage"},             {ATSPI_ROLE_ICON, "AXImage"},
      {ATSPI_ROLE_TOOL_BAR, "AXToolbar"},        {ATSPI_ROLE_PAGE_TAB, "AXRadioButton"},
      {ATSPI_ROLE_PAGE_TAB_LIST, "AXTabGroup"},  {ATSPI_ROLE_LINK, "AXLink"},
  };
  const auto it = names.find(role);
  return it == names.end() ? "AXUnknown" : it->second;
}

bool isControlPart(AtspiRole part, AtspiRole control) {
  static const std::set<AtspiRole> parts = {ATSPI_ROLE_LABEL, ATSPI_ROLE_STATIC, ATSPI_ROLE_IMAGE, ATSPI_ROLE_ICON};
  static const std::set<AtspiRole> controls = {
      ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_PUSH_BUTTON_MENU, ATSPI_ROLE_TOGGLE_BUTTON, ATSPI_ROLE_CHECK_BOX,
      ATSPI_ROLE_RADIO_BUTTON, ATSPI_ROLE_LINK,        ATSPI_ROLE_MENU_ITEM,   ATSPI_ROLE_PAGE_TAB,
  };
  return parts.contains(part) && controls.contains(control);
}

std::string axActionName(const std::string& toolkitName) {
  if (strcasecmp(toolkitName.c_str(), "click") == 0 || strcasecmp(toolkitName.c_str(), "press") == 0)
    return "AXPress";
  return toolkitName;
}

}  // namespace qh::platform::x11
