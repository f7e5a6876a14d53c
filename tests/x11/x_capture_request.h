#pragma once
// The capture request the X11 tests send: the test display's whole screen, one app.
#include <string>

#include "tests/harness.h"

namespace qh::test {

inline std::string captureRequest(const std::string& bundleId, bool background = false, int maxEdge = 1456) {
  return json({{"display", {{"x", 0}, {"y", 0}, {"width", 1600}, {"height", 1000}}},
               {"bundleId", bundleId},
               {"maxEdge", maxEdge},
               {"background", background}})
      .dump();
}

}  // namespace qh::test
