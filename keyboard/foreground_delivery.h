#pragma once
// Delivering strokes to the app in front: before every stroke the app in front must still
// be the approved one, and each stroke goes to that app's process alone.
#include <cstdint>
#include <string_view>

#include "keyboard/key_mapping.h"

namespace qh {

// Pause after each stroke, so that the app takes the keys one by one as typed keys.
inline constexpr unsigned STROKE_PAUSE_MICROSECONDS = 5000;

// The process of the app in front when its bundle identifier is `targetBundleId`; else
// the tool ends with "app_changed". Turns the run loop once first, so what is pending
// (an app switch among it) is seen.
std::int32_t ensureTarget(std::string_view targetBundleId);

// Posts one stroke (key down, key up) to the approved app in front, then pauses; ends the
// tool on any failure.
void postKey(std::string_view targetBundleId, const Stroke& stroke);

}  // namespace qh
