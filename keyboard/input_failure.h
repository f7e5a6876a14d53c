#pragma once
// The keyboard tool's failure function: one failure object, exit status 0.
#include <string_view>

#include "base/tool_result.h"

namespace qh {

[[noreturn]] inline void failInput(std::string_view code, std::string_view message) { failTool(code, message); }

}  // namespace qh
