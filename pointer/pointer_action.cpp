#include "pointer/pointer_action.h"

namespace qh {

PointerAction& pointerAction() {
  static PointerAction action;
  return action;
}

}  // namespace qh
