#pragma once
// What the backend learns from the compositor beyond the Wayland protocols, which show a
// client nothing of other clients' windows: every window with its owner, place and
// stacking, the outputs, and the person's focus. wlroots compositors tell it through IPCs
// of their own; the backend reads them through this one interface (sway's:
// wayland_sway_ipc.*), so that another compositor's IPC only has to fill it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"

namespace qh::platform::wayland {

struct CompositorWindow {
  std::uint32_t id = 0;                      // the compositor's own number for the window
  std::optional<std::int32_t> pid;           // its client's process, where the compositor knows it
  std::optional<std::string> applicationId;  // app_id, or the class of an Xwayland window
  Rect frame;       // the client's own area, in layout coordinates
  Rect outerFrame;  // with the compositor's decoration (title bar and borders)
  bool visible = false;  // shown now: on a workspace in view, not behind a fullscreen window or tab
  bool hidden = false;   // put away by the person (sway's scratchpad): what minimised is elsewhere
};

struct CompositorOutput {
  std::string name;  // as wl_output names it ("HEADLESS-1", "DP-2")
  Rect frame;        // in layout coordinates
};

struct CompositorDesktop {
  std::vector<CompositorWindow> windows;  // front to back, the visible ones first
  std::vector<CompositorOutput> outputs;
  std::optional<std::uint32_t> focusedWindow;  // the person's seat's focus, when a window has it
  std::map<std::string, std::uint32_t> seatFocus;  // by seat name: the node each seat's focus is on
  // No seat's focus is on any node: a client has taken all input (a lock screen, through
  // input-inhibit, or a surface that takes the keyboard for itself alone).
  bool inputTakenFromEverySeat = false;
};

class CompositorIpc {
 public:
  virtual ~CompositorIpc() = default;
  // The desktop as the compositor has it now; absent when it does not answer.
  virtual std::optional<CompositorDesktop> desktop() = 0;
  // Makes the key whose keysym is named `keysym` put the focus of the seat that presses it
  // on window `windowId`, or (without a window) undoes that; true when the compositor agreed.
  // A compositor that moves a seat's focus only on that seat's own input needs it.
  virtual bool bindFocusKey(const std::string& keysym, std::optional<std::uint32_t> windowId) = 0;
};

// The IPC of the compositor this process runs under; null where it offers none the backend
// knows (sway's is found through SWAYSOCK).
CompositorIpc* compositorIpc();

// The desktop now, from the compositor's IPC; absent without one or without an answer.
std::optional<CompositorDesktop> readDesktop();

}  // namespace qh::platform::wayland
