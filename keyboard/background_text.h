#pragma once
// Putting plain text into the approved app's focused text control through the
// accessibility API, without key events and without the app coming to the front.
#include "keyboard/keyboard_request.h"
#include "platform/accessibility.h"

namespace qh {

// Whether `element` lies inside a web page: it or one of its ancestors has the role
// "AXWebArea". The walk reads at most 64 roles; a chain that goes on past them counts
// as a web page, the safe answer.
bool insideWebArea(const platform::AXElement& element);

// Runs the background path for `input` and ends the process on every outcome.
[[noreturn]] void deliverInBackground(const Input& input);

}  // namespace qh
