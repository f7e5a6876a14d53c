#include "pointer/pointer_lines.h"

#include "base/emit.h"
#include "pointer/pointer_action.h"

namespace qh {

void showPointer(Point point) {
  // A background action may be behind other apps; a pointer drawn over them would lie.
  if (pointerAction().input.background) return;
  emit({{"type", "pointer_position"}, {"x", point.x}, {"y", point.y}});
}

void hidePointer() { emit({{"type", "pointer_hide"}}); }

}  // namespace qh
