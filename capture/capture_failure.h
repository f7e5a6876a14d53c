#pragma once
// The capture tool's failures: one object with "ok" false, a code and a message telling
// the assistant what to do next, then the end of the process with status 0.
#include <string_view>

namespace qh {

namespace capture_failure {
inline constexpr std::string_view INVALID_REQUEST = "Invalid window capture request.";
inline constexpr std::string_view SCREEN_PERMISSION = "Enable Screen Recording for Quillaven using computer setup screen.";
inline constexpr std::string_view UNSUPPORTED = "Native window capture requires macOS 14 or later.";
inline constexpr std::string_view NO_CONTENT = "macOS could not list the approved window for capture.";
inline constexpr std::string_view APP_CHANGED =
    "The approved window changed. Reopen the intended app and take a fresh screenshot.";
inline constexpr std::string_view NO_WINDOW = "The approved app has no visible window. Open its window and try again.";
inline constexpr std::string_view NO_IMAGE =
    "macOS could not capture the approved window. Check computer status before retrying.";
}  // namespace capture_failure

[[noreturn]] void failCapture(std::string_view code, std::string_view message);

}  // namespace qh
