#pragma once
// The tool as more than one executable. The overlay draws with cairo and its font stack,
// the keyboard segments and normalises text with ICU: large libraries whose pointer tables
// the C library relocates at every start, in every mode that has them linked in, whether it
// uses them or not. Every other mode runs in a light image without them
// (quillaven-helper); those two run in the full image (quillaven-helper-full, in the
// tool's library directory), which the light image becomes by exec: same process, same
// arguments, environment and descriptors.
//
// The X11 flavour's light image goes further: a static executable that speaks to the
// server through xcb alone, for status, the app at a point, the launcher and the self-test.
// The modes that need the X11 module (capture, pointer, the watcher, the screen request)
// run in the backend image (quillaven-helper-backend): the light image of the other
// flavours, which loads the module but has neither ICU nor cairo.

namespace qh {

inline constexpr const char* FULL_IMAGE_NAME = "quillaven-helper-full";
inline constexpr const char* BACKEND_IMAGE_NAME = "quillaven-helper-backend";

// Replaces the process with the image `name` from the tool's library directory, running
// the same command line. When the image cannot be started, says so on standard error and
// ends with status 70.
[[noreturn]] void runInImage(const char* name);

[[noreturn]] inline void runInFullImage() { runInImage(FULL_IMAGE_NAME); }
[[noreturn]] inline void runInBackendImage() { runInImage(BACKEND_IMAGE_NAME); }

}  // namespace qh
