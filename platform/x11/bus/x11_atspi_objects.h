#pragma once
// AT-SPI objects as the tool's accessibility elements. An element names an object by its
// index in this process's table ("atspi:3"); the table holds a reference to every object
// handed out, for the life of the process (one request), so an element stays valid however
// often it is copied.
#include <atspi/atspi.h>

#include <cstdint>
#include <memory>

#include "platform/accessibility.h"

namespace qh::platform::x11 {

struct AtspiUnref {
  void operator()(AtspiAccessible* object) const { g_object_unref(object); }
};
// An owned reference to an object.
using AtspiRef = std::unique_ptr<AtspiAccessible, AtspiUnref>;

// The element for `object` of process `pid`; the table takes its own reference.
AXElement atspiElement(AtspiAccessible* object, std::int32_t pid);

// The object an element names (borrowed from the table), or null for other elements.
AtspiAccessible* atspiObject(const AXElement& element);

}  // namespace qh::platform::x11
