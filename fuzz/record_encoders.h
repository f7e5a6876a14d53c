#pragma once
// Writers for the records the decoders produce, in the form a host would send them. The
// fuzz targets use them to prove that whatever a decoder accepts means one record: its
// text written again decodes to the very same record.
#include <string>

#include "capture/capture_request.h"
#include "keyboard/keyboard_request.h"
#include "overlay/overlay_update.h"
#include "point/point_request.h"
#include "pointer/pointer_request.h"

namespace qh::fuzz {

std::string encodeCapture(const Capture& capture);
std::string encodePoint(const ScreenPoint& point);
std::string encodePointerInput(const PointerInput& input);
std::string encodeInput(const Input& input);
// One update line without its line feed.
std::string encodeOverlayUpdate(const PointerOverlayUpdate& update);

// Ends the run with a message when a round trip lost something; the fuzzer keeps the input.
void require(bool holds, const char* what);

}  // namespace qh::fuzz
