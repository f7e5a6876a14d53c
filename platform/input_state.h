#pragma once
// The system's global input state, as the window server keeps it for the hardware: held
// modifiers, running event counters, mouse buttons and secure text entry.
#include <cstdint>

namespace qh::platform {

// Event types whose running count the window server keeps.
enum class CountedEvent { keyDown, leftMouseDown, rightMouseDown, otherMouseDown, scrollWheel, systemDefined };

enum class MouseButton { left, right, center };

class InputState {
 public:
  virtual ~InputState() = default;
  // The event flag word of the held modifiers (the masks of platform/modifiers.h and others).
  virtual std::uint64_t flags() = 0;
  // Events of `type` seen since the window server started; wraps at 2^32.
  virtual std::uint32_t eventCount(CountedEvent type) = 0;
  virtual bool buttonDown(MouseButton button) = 0;
  // Whether secure text entry (a password field) is on.
  virtual bool secureInputEnabled() = 0;
  // Takes in the input the system has already delivered, before a check that must not
  // miss it. A backend that follows the input from events may lag behind by a moment; one
  // that reads the state on every question has nothing to do.
  virtual void catchUp() {}
  // For a caller that sleeps until the input changes rather than asking at intervals:
  // answers a descriptor that becomes readable when input has arrived, which catchUp then
  // takes in. From this call on the calling thread is the one that takes it in; a backend
  // that follows the input on a thread of its own lets that thread rest, so that each
  // change wakes one thread. -1 where the backend cannot tell when the input changes (it
  // reads the state on every question): the caller asks at intervals then.
  virtual int followOnCaller() { return -1; }
  // The caller will not wait on that descriptor for a while (it blocks elsewhere): the
  // backend follows the input on its own again until the next followOnCaller.
  virtual void followOnOwnThread() {}
};

InputState& inputState();

}  // namespace qh::platform
