#pragma once
// The one way a pointer action fails: release what the action still holds, hide the
// overlay's pointer, report, exit with status 0.
#include <string_view>

#include "pointer/pointer_messages.h"

namespace qh {

[[noreturn]] void failPointer(std::string_view code, std::string_view message);
[[noreturn]] void failPointer(const PointerFailure& failure);

}  // namespace qh
