#include "capture/capture_failure.h"

#include "base/tool_result.h"

namespace qh {

void failCapture(std::string_view code, std::string_view message) { failTool(code, message); }

}  // namespace qh
