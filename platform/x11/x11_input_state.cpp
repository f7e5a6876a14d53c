// The global input state on X11, followed from events on a connection of its own: the
// keyboard extension announces every change of the modifier state, and XInput2 raw events
// on the root window report every key press, button press and scroll of every device,
// whichever window they go to. A thread of its own sleeps on the connection and applies
// each event as it arrives, so a question only reads the state under a lock: no request,
// no system call. Before a check that must not miss input (the pointer guard), catchUp
// applies what has already arrived at the connection, since on a busy machine the thread
// may not have run yet. The watcher sleeps on the connection itself (followOnCaller): its
// own thread then takes the events in, woken only by them, while this class's rests.
// Secure text entry does not exist on X: it is reported off. Events of the tool's own
// master pointers (x11_second_master.h) are not the person's: they are told apart by their
// master or source device and left out, whichever process of the tool made them.
#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>

#include <poll.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "platform/input_state.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_input_libraries.h"
#include "platform/x11/x11_input_tracker.h"
#include "platform/x11/x11_tool_master_name.h"
#include "platform/x11/x11_backend.h"

namespace qh::platform {
namespace {

class X11InputState final : public InputState {
 public:
  std::uint64_t flags() override { return current().flags(); }
  std::uint32_t eventCount(CountedEvent type) override { return current().count(type); }
  bool buttonDown(MouseButton button) override { return current().buttonDown(button); }
  bool secureInputEnabled() override { return false; }
  void catchUp() override {
    current();  // starts following, the first time
    std::lock_guard lock(mutex_);
    if (dpy_) drain();
  }
  int followOnCaller() override {
    current();
    std::lock_guard lock(mutex_);
    if (!dpy_) return -1;
    callerFollows_ = true;
    return ConnectionNumber(dpy_);
  }
  void followOnOwnThread() override {
    {
      std::lock_guard lock(mutex_);
      callerFollows_ = false;
    }
    callerLetGo_.notify_one();
  }

 private:
  x11::InputTracker current() {
    std::call_once(started_, [this] {
      std::lock_guard lock(mutex_);
      start();
      if (dpy_) std::thread([this] { follow(); }).detach();
    });
    std::lock_guard lock(mutex_);
    return tracker_;
  }

  // Runs for the life of the process on its own connection, which only this class uses,
  // always under its lock.
  [[noreturn]] void follow() {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        // While a caller follows, it alone reads the connection: of two readers, one could
        // take in the events whose arrival the other then sleeps through.
        callerLetGo_.wait(lock, [this] { return !callerFollows_; });
        drain();
      }
      pollfd connection{ConnectionNumber(dpy_), POLLIN, 0};
      poll(&connection, 1, -1);
    }
  }

  void start() {
    dpy_ = x11::openPrivateDisplay();
    if (!dpy_) return;
    int opcode = 0, eventBase = 0, errorBase = 0, major = 2, minor = 2;
    // Without libXi, as without the extension: no raw events, only the modifier state.
    xi_ = x11::xinput();
    if (xi_ && XQueryExtension(dpy_, "XInputExtension", &xiOpcode_, &eventBase, &errorBase) &&
        xi_->queryVersion(dpy_, &major, &minor) == Success) {
      selectRawEvents();
      readToolDevices();
    }
    int xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (XkbQueryExtension(dpy_, &opcode, &xkbEvent_, &errorBase, &xkbMajor, &xkbMinor)) {
      XkbSelectEventDetails(dpy_, XkbUseCoreKbd, XkbStateNotify, XkbModifierStateMask, XkbModifierStateMask);
      XkbStateRec state;
      if (XkbGetState(dpy_, XkbUseCoreKbd, &state) == Success) tracker_.setModifiers(state.base_mods, state.locked_mods);
    }
    readHeldButtons();
    readModifierKeys();
  }

  // Read once: a keymap that binds other keys to modifiers later is not followed.
  void readModifierKeys() {
    XModifierKeymap* map = XGetModifierMapping(dpy_);
    if (!map) return;
    std::bitset<256> keys;
    for (int i = 0; i < 8 * map->max_keypermod; ++i) {
      if (map->modifiermap[i]) keys.set(map->modifiermap[i]);
    }
    XFreeModifiermap(map);
    tracker_.setModifierKeys(keys);
  }

  void selectRawEvents() {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    // Hierarchy changes are only reported to a selection for all devices.
    unsigned char hierarchyBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(hierarchyBits, XI_HierarchyChanged);
    XIEventMask masks[] = {{XIAllMasterDevices, sizeof bits, bits},
                           {XIAllDevices, sizeof hierarchyBits, hierarchyBits}};
    xi_->selectEvents(dpy_, DefaultRootWindow(dpy_), masks, 2);
  }

  // The devices the tool added, masters and their slaves. Read again at every hierarchy
  // change: a master added after the watching started sends its first event only after the
  // change is reported on this connection.
  void readToolDevices() {
    toolDevices_.clear();
    int count = 0;
    XIDeviceInfo* devices = xi_->queryDevice(dpy_, XIAllDevices, &count);
    if (!devices) return;
    for (int i = 0; i < count; ++i) {
      if (x11::toolMasterOwner(devices[i].name)) toolDevices_.insert(devices[i].deviceid);
    }
    xi_->freeDeviceInfo(devices);
  }

  // Buttons already down when the watching starts; their releases arrive as events.
  void readHeldButtons() {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(dpy_, DefaultRootWindow(dpy_), &root, &child, &rootX, &rootY, &x, &y, &mask)) return;
    tracker_.setButtonHeld(MouseButton::left, mask & Button1Mask);
    tracker_.setButtonHeld(MouseButton::center, mask & Button2Mask);
    tracker_.setButtonHeld(MouseButton::right, mask & Button3Mask);
  }

  // Applies every event that has arrived; reads the connection without waiting.
  void drain() {
    while (XPending(dpy_)) {
      XEvent event;
      XNextEvent(dpy_, &event);
      if (event.type == xkbEvent_) {
        const auto& state = reinterpret_cast<const XkbStateNotifyEvent&>(event);
        if (state.xkb_type == XkbStateNotify) tracker_.setModifiers(state.base_mods, state.locked_mods);
      } else if (event.xcookie.type == GenericEvent && event.xcookie.extension == xiOpcode_ &&
                 XGetEventData(dpy_, &event.xcookie)) {
        if (event.xcookie.evtype == XI_HierarchyChanged) readToolDevices();
        else raw(event.xcookie.evtype, *static_cast<const XIRawEvent*>(event.xcookie.data));
        XFreeEventData(dpy_, &event.xcookie);
      }
    }
  }

  void raw(int type, const XIRawEvent& event) {
    if (toolDevices_.count(event.deviceid) || toolDevices_.count(event.sourceid)) return;
    if (type == XI_RawKeyPress) tracker_.keyPressed(event.detail);
    if (type == XI_RawButtonPress) tracker_.buttonPressed(event.detail);
    if (type == XI_RawButtonRelease) tracker_.buttonReleased(event.detail);
  }

  std::mutex mutex_;
  std::condition_variable callerLetGo_;
  bool callerFollows_ = false;
  std::once_flag started_;
  Display* dpy_ = nullptr;
  const x11::XInputFunctions* xi_ = nullptr;  // null without libXi, when no raw event is selected
  int xiOpcode_ = -1;
  int xkbEvent_ = -1;
  x11::InputTracker tracker_;
  std::set<int> toolDevices_;
};

}  // namespace

InputState& x11InputState() {
  static X11InputState instance;
  return instance;
}

}  // namespace qh::platform
