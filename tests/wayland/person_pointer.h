#pragma once
// The person's mouse in the Wayland end-to-end tests: a virtual pointer on seat0
// (fixtures/person_pointer.c), in the session's layout of one 1600 × 1000 output. Each call
// returns once the compositor has applied it. A client misses the events of a pointer it
// has not yet taken: move into a window and wait until it has seen the pointer before
// clicking there.
#include <string>

#include "base/geometry.h"
#include "tests/harness.h"

namespace qh::test {

class PersonPointer {
 public:
  PersonPointer() : process_({.args = {"1600", "1000"}, .program = QH_PERSON_POINTER}) {
    ready_ = process_.nextLine().has_value();
  }
  bool ready() const { return ready_; }
  bool moveTo(Point point) { return send("move " + std::to_string(int(point.x)) + " " + std::to_string(int(point.y))); }
  // A left click where the cursor is.
  bool click() { return send("click"); }

 private:
  bool send(const std::string& command) {
    process_.write(command + "\n");
    return process_.nextLine().has_value();
  }
  Process process_;
  bool ready_ = false;
};

}  // namespace qh::test
