#pragma once
// "--computer-input": types text or presses one key in the approved app, in front through
// key events or behind other apps through the accessibility API.

namespace qh {

[[noreturn]] void runKeyboardMode();

}  // namespace qh
