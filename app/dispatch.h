#pragma once
// Chooses the one mode the process runs from its first argument. No mode returns.
#include <span>
#include <string_view>

namespace qh {

struct Mode {
  std::string_view option;  // compared with the first argument by exact equality
  void (*run)();            // ends the process
};

// The modes in the order they are compared, top to bottom.
std::span<const Mode> modeTable();

// Runs the mode named by the first argument, or the dictation shortcut watcher when the
// first argument names none (or there is none).
[[noreturn]] void dispatch();

// The watcher's default branch: the usage error without "--lock <path>", else the watcher.
[[noreturn]] void runDefaultWatcher();

// What the image runs when the first argument names no mode: the watcher's default branch,
// here or in the full image (app/images/).
[[noreturn]] void runDefaultMode();

}  // namespace qh
