#pragma once
// The tool's names for AT-SPI roles and actions.
#include <atspi/atspi.h>

#include <string>

namespace qh::platform::x11 {

// The accessibility role name of an AT-SPI role: "AXButton" for a push button, "AXWindow"
// for frames and dialogs, "AXWebArea" for a web document...; "AXUnknown" for the rest.
std::string axRoleName(AtspiRole role);

// Whether an object of role `part` inside one of role `control` is only a part of that
// control, as a button's label or icon: a hit on it stands for the control. GTK 4 presents
// these parts as objects of their own; GTK 3 and Qt do not.
bool isControlPart(AtspiRole part, AtspiRole control);

// The action name of an AT-SPI action: a toolkit's press ("click" on GTK, "Press" on Qt)
// is "AXPress"; other names stay as the toolkit gives them.
std::string axActionName(const std::string& toolkitName);

}  // namespace qh::platform::x11
