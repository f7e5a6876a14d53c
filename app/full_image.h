#pragma once
// The tool as two executables. The overlay draws with cairo and its font stack, the
// keyboard segments and normalises text with ICU: large libraries whose pointer tables the
// C library relocates at every start, in every mode that has them linked in, whether it
// uses them or not. Every other mode runs in a light image without them
// (quillaven-helper); those two run in the full image (quillaven-helper-full, in the
// tool's library directory), which the light image becomes by exec: same process, same
// arguments, environment and descriptors.

namespace qh {

inline constexpr const char* FULL_IMAGE_NAME = "quillaven-helper-full";

// Replaces the process with the full image, running the same command line. When the image
// cannot be started, says so on standard error and ends with status 70.
[[noreturn]] void runInFullImage();

}  // namespace qh
