#pragma once
// The pointer tool's failures: short codes for the host, sentences for the assistant that
// say what to do next.
#include <string_view>

namespace qh {

struct PointerFailure {
  std::string_view code;
  std::string_view message;
};

inline constexpr PointerFailure STALE_REQUEST{
    "invalid_request", "Take a fresh screenshot before using the Quillaven pointer."};
inline constexpr PointerFailure END_OUTSIDE_WINDOW{
    "invalid_request", "The pointer must stay inside the captured window."};
inline constexpr PointerFailure NO_POST_EVENT_ACCESS{
    "accessibility_permission", "Enable Accessibility for the running Quillaven app, then retry."};
inline constexpr PointerFailure USER_INTERRUPTED{
    "user_interrupted",
    "The person is using the computer. The Quillaven pointer stopped; wait for them before continuing."};
inline constexpr PointerFailure APP_CHANGED{
    "app_changed", "The captured window moved or focus changed. Take a fresh screenshot before continuing."};
inline constexpr PointerFailure CANCELLED{"cancelled",
                                          "The pointer action stopped. Check the app before retrying."};
inline constexpr PointerFailure NO_MOUSE_EVENT{"failed", "Could not create a pointer event."};
inline constexpr PointerFailure NO_SCROLL_EVENT{"failed", "Could not create a scroll event."};
inline constexpr PointerFailure PRESS_UNVERIFIED{
    "input_unverified",
    "The app did not confirm the click. Take a fresh screenshot before deciding whether to retry."};

}  // namespace qh
