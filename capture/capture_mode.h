#pragma once
// "--computer-capture": one picture of one window of the approved app, as a PNG in
// base64, with the identifiers that later pointer requests refer to.

namespace qh {

// Reads the request from standard input and ends the process: with the image, or with a
// failure object. Exit status 0 either way.
[[noreturn]] void runCaptureMode();

}  // namespace qh
