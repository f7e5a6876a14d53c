#include "platform/x11/bus/x11_atspi_actions.h"

#include "platform/x11/bus/x11_atspi_bus.h"
#include "platform/x11/bus/x11_atspi_roles.h"
#include "platform/x11/bus/x11_atspi_tree.h"

namespace qh::platform::x11 {
namespace {

std::optional<std::vector<std::string>> namesOf(AtspiAction* action) {
  GError* error = nullptr;
  const int count = atspi_action_get_n_actions(action, &error);
  if (!atspiSucceeded(error)) return std::nullopt;
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    gchar* name = atspi_action_get_action_name(action, i, &error);
    if (!atspiSucceeded(error)) return std::nullopt;
    names.push_back(axActionName(name ? name : ""));
    g_free(name);
  }
  return names;
}

// A disabled control ignores its actions, yet GTK 3's bridge answers yes to every action
// before it runs it: only the control's state tells that the press will come to nothing.
bool takesActions(AtspiAccessible* object) {
  return atspiHasState(object, ATSPI_STATE_SENSITIVE) || atspiHasState(object, ATSPI_STATE_ENABLED);
}

}  // namespace

std::optional<std::vector<std::string>> atspiActionNames(AtspiAccessible* object) {
  AtspiAction* action = atspi_accessible_get_action_iface(object);
  if (!action) return std::vector<std::string>{};
  auto names = namesOf(action);
  g_object_unref(action);
  return names;
}

AXError atspiPerformAction(AtspiAccessible* object, std::string_view name) {
  AtspiAction* action = atspi_accessible_get_action_iface(object);
  if (!action) return AXError::actionUnsupported;
  if (!takesActions(object)) {
    g_object_unref(action);
    return AXError::cannotComplete;
  }
  const auto names = namesOf(action);
  AXError result = names ? AXError::actionUnsupported : AXError::cannotComplete;
  for (std::size_t i = 0; names && i < names->size(); ++i) {
    if ((*names)[i] != name) continue;
    GError* error = nullptr;
    const gboolean done = atspi_action_do_action(action, static_cast<gint>(i), &error);
    // A press that timed out may still run later: the caller reports it as unconfirmed.
    result = atspiSucceeded(error) && done ? AXError::success : AXError::cannotComplete;
    break;
  }
  g_object_unref(action);
  return result;
}

}  // namespace qh::platform::x11
