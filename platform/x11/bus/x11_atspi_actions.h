#pragma once
// An AT-SPI object's actions under the tool's names (see axActionName).
#include <atspi/atspi.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/accessibility.h"

namespace qh::platform::x11 {

// The object's action names; empty for an object without actions, no value when the app
// does not answer.
std::optional<std::vector<std::string>> atspiActionNames(AtspiAccessible* object);

// Performs the action named `name`: success, actionUnsupported when the object has no such
// action, cannotComplete when the app refused, did not answer in time, or the object is
// disabled (neither sensitive nor enabled), whose press nothing would confirm.
AXError atspiPerformAction(AtspiAccessible* object, std::string_view name);

}  // namespace qh::platform::x11
