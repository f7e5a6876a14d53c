#pragma once
// Text put into an AT-SPI object: whether it takes text, and the text put in place of its
// selection or at its caret.
#include <atspi/atspi.h>

#include <string>

#include "platform/accessibility.h"

namespace qh::platform::x11 {

// An editable object that offers the editable-text interface.
bool atspiTakesText(AtspiAccessible* object);

// Replaces the selection with `text`, or inserts it at the caret when nothing is selected
// (at the end when the caret is unknown). Success, or cannotComplete when the app refused
// or did not answer.
AXError atspiReplaceSelection(AtspiAccessible* object, const std::string& text);

}  // namespace qh::platform::x11
