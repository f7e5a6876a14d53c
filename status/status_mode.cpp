#include "status/status_mode.h"

#include <optional>

#include "base/park.h"
#include "base/tool_result.h"
#include "platform/screen_capture.h"
#include "platform/system.h"

namespace qh {

void runStatusMode() {
  auto& system = platform::system();
  const bool input = system.preflightPostEventAccess();
  const bool screen = system.preflightScreenCaptureAccess();
  succeedTool({{"ok", true}, {"input", input}, {"screen", screen}});
}

void runRequestScreenMode() {
  auto& system = platform::system();
  if (!system.version().atLeast(15, 0, 0)) {
    succeedTool({{"ok", true}, {"granted", system.requestScreenCaptureAccess()}});
  }
  // From macOS 15 the system's own request no longer asks the person; listing shareable
  // content does, and whether content arrives is the answer. Any error stays unread.
  platform::screenCapture().shareableContent([](std::optional<platform::ShareableContent> content) {
    succeedTool({{"ok", true}, {"granted", content.has_value()}});
  });
  parkMainThread();
}

}  // namespace qh
