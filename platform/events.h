#pragma once
// Synthetic input events: created, stamped with location, flags, fields and text, then
// posted to one process. Events posted this way reach that app alone; they never pass
// through the global input state, so they do not count as a person's input.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/geometry.h"
#include "platform/input_state.h"

namespace qh::platform {

// Event types, numbered as the system numbers them.
enum class EventType : std::uint32_t {
  null = 0,
  leftMouseDown = 1,
  leftMouseUp = 2,
  rightMouseDown = 3,
  rightMouseUp = 4,
  mouseMoved = 5,
  leftMouseDragged = 6,
  keyDown = 10,
  keyUp = 11,
  scrollWheel = 22,
};

// Integer fields of an event, by the system's numbers.
namespace field {
inline constexpr std::uint32_t CLICK_STATE = 1;
inline constexpr std::uint32_t TARGET_UNIX_PROCESS_ID = 40;
inline constexpr std::uint32_t WINDOW_NUMBER = 51;  // no public name
inline constexpr std::uint32_t EVENT_GROUP = 58;    // no public name
inline constexpr std::uint32_t WINDOW_UNDER_POINTER = 91;
inline constexpr std::uint32_t WINDOW_UNDER_POINTER_THAT_CAN_HANDLE = 92;
}  // namespace field

enum class ScrollUnit : std::int32_t { pixel = 0, line = 1 };

class Event {
 public:
  virtual ~Event() = default;
  virtual EventType type() const = 0;
  virtual void setLocation(Point location) = 0;
  virtual Point location() const = 0;
  virtual void setFlags(std::uint64_t flags) = 0;
  virtual std::uint64_t flags() const = 0;
  virtual void setIntegerField(std::uint32_t field, std::int64_t value) = 0;
  virtual std::int64_t integerField(std::uint32_t field) const = 0;
  // The text a key event carries in place of what its key would type (UTF-16).
  virtual void setUnicodeString(const std::u16string& text) = 0;
};

using EventRef = std::shared_ptr<Event>;

class Events {
 public:
  virtual ~Events() = default;
  // Each creation answers null when the system cannot create the event.
  virtual EventRef createMouseEvent(EventType type, Point location, MouseButton button) = 0;
  virtual EventRef createScrollWheelEvent(ScrollUnit units, std::uint32_t wheelCount, std::int32_t wheel1,
                                          std::int32_t wheel2, std::int32_t wheel3) = 0;
  virtual EventRef createKeyboardEvent(std::uint16_t keyCode, bool keyDown) = 0;
  // An event of no type: its location is where the physical pointer is now.
  virtual EventRef createEvent() = 0;
  virtual void postToPid(std::int32_t pid, const Event& event) = 0;
  // The window number an application sees on the event once it arrives.
  virtual std::int64_t applicationWindowNumber(const Event& event) = 0;
  // The text that the coming key strokes carry as their events' text, all of it in typing
  // order, told before the first of them is created. A backend that must prepare keys for
  // such text does it for the whole request at once; where events carry text, nothing.
  virtual void prepareText(const std::u16string& /*text*/) {}
  // Pointer events of an action come next, after a pause in which the action touches no
  // app: a backend that needs something in place before its first pointer event gets it
  // ready now, inside that pause, rather than with the first event. Where events need
  // nothing, nothing.
  virtual void preparePointerEvents() {}
  // Whether a pointer event at `point` would reach window `windowId`. An event posted to a
  // process reaches the window it names wherever that lies; a backend whose events are
  // delivered like the person's pointer's answers whether another window covers the point.
  virtual bool pointerReachesWindow(std::uint32_t /*windowId*/, Point /*point*/) { return true; }
};

Events& events();

}  // namespace qh::platform
