#include "platform/x11/x11_atspi_tree.h"

#include <algorithm>

#include "platform/x11/x11_atspi_bus.h"

namespace qh::platform::x11 {
namespace {

// The walks stop after this many steps, so a cyclic or endless tree cannot hold them.
constexpr int MAX_DEPTH = 64;

AtspiRef owned(AtspiAccessible* object) { return AtspiRef(object); }

}  // namespace

double overlapArea(const Rect& a, const Rect& b) {
  const double width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const double height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

AtspiRef atspiApplication(std::int32_t pid) {
  if (!atspiAvailable() || pid <= 0) return nullptr;
  AtspiRef desktop = owned(atspi_get_desktop(0));
  if (!desktop) return nullptr;
  GError* error = nullptr;
  const int count = atspi_accessible_get_child_count(desktop.get(), &error);
  if (!atspiSucceeded(error)) return nullptr;
  for (int i = 0; i < count; ++i) {
    AtspiRef app = owned(atspi_accessible_get_child_at_index(desktop.get(), i, &error));
    if (!atspiSucceeded(error) || !app) continue;
    // Asked of the bus, not of the app: a stopped app still answers this.
    const auto owner = atspi_accessible_get_process_id(app.get(), &error);
    if (atspiSucceeded(error) && static_cast<std::int32_t>(owner) == pid) return app;
  }
  return nullptr;
}

std::optional<Rect> atspiExtents(AtspiAccessible* object) {
  AtspiComponent* component = atspi_accessible_get_component_iface(object);
  if (!component) return std::nullopt;
  GError* error = nullptr;
  AtspiRect* box = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
  g_object_unref(component);
  if (!atspiSucceeded(error) || !box) return std::nullopt;
  const Rect rect{double(box->x), double(box->y), double(box->width), double(box->height)};
  g_free(box);
  return rect;
}

std::optional<AtspiRole> atspiRole(AtspiAccessible* object) {
  GError* error = nullptr;
  const AtspiRole role = atspi_accessible_get_role(object, &error);
  if (!atspiSucceeded(error) || role == ATSPI_ROLE_INVALID) return std::nullopt;
  return role;
}

AtspiRef atspiParent(AtspiAccessible* object) {
  GError* error = nullptr;
  AtspiRef parent = owned(atspi_accessible_get_parent(object, &error));
  if (!atspiSucceeded(error)) return nullptr;
  return parent;
}

AtspiRef atspiWindowCovering(AtspiAccessible* application, const Rect& frame) {
  GError* error = nullptr;
  const int count = atspi_accessible_get_child_count(application, &error);
  if (!atspiSucceeded(error)) return nullptr;
  AtspiRef best;
  double bestOverlap = 0;
  for (int i = 0; i < count; ++i) {
    AtspiRef window = owned(atspi_accessible_get_child_at_index(application, i, &error));
    if (!atspiSucceeded(error) || !window || !atspiHasState(window.get(), ATSPI_STATE_SHOWING)) continue;
    const auto extents = atspiExtents(window.get());
    const double overlap = extents ? overlapArea(*extents, frame) : 0;
    if (overlap > bestOverlap) {
      bestOverlap = overlap;
      best = std::move(window);
    }
  }
  return best;
}

AtspiRef atspiTopLevel(AtspiAccessible* object) {
  AtspiRef current = owned(static_cast<AtspiAccessible*>(g_object_ref(object)));
  for (int depth = 0; depth < MAX_DEPTH && current; ++depth) {
    AtspiRef parent = atspiParent(current.get());
    if (!parent) return nullptr;
    if (atspiRole(parent.get()) == ATSPI_ROLE_APPLICATION) return current;
    current = std::move(parent);
  }
  return nullptr;
}

AtspiRef atspiDeepestAt(AtspiAccessible* window, Point point) {
  AtspiRef current = owned(static_cast<AtspiAccessible*>(g_object_ref(window)));
  // Each object answers with its immediate child at the point: descend until there is none.
  for (int depth = 0; depth < MAX_DEPTH; ++depth) {
    AtspiComponent* component = atspi_accessible_get_component_iface(current.get());
    if (!component) break;
    GError* error = nullptr;
    AtspiRef child = owned(atspi_component_get_accessible_at_point(component, static_cast<gint>(point.x),
                                                                    static_cast<gint>(point.y),
                                                                    ATSPI_COORD_TYPE_SCREEN, &error));
    g_object_unref(component);
    if (!atspiSucceeded(error)) return nullptr;
    if (!child || child.get() == current.get()) break;
    current = std::move(child);
  }
  return current;
}

std::optional<std::vector<AtspiRef>> atspiFindWithStates(AtspiAccessible* root, const std::vector<AtspiStateType>& states,
                                                        int limit) {
  AtspiCollection* collection = atspi_accessible_get_collection_iface(root);
  if (!collection) return std::nullopt;
  GArray* wanted = g_array_new(FALSE, FALSE, sizeof(AtspiStateType));
  for (auto state : states) g_array_append_val(wanted, state);
  AtspiStateSet* set = atspi_state_set_new(wanted);
  g_array_free(wanted, TRUE);
  AtspiMatchRule* rule = atspi_match_rule_new(set, ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_NONE,
                                              nullptr, ATSPI_Collection_MATCH_NONE, nullptr,
                                              ATSPI_Collection_MATCH_NONE, FALSE);
  GError* error = nullptr;
  GArray* matches =
      atspi_collection_get_matches(collection, rule, ATSPI_Collection_SORT_ORDER_CANONICAL, limit, TRUE, &error);
  g_object_unref(rule);
  g_object_unref(set);
  g_object_unref(collection);
  if (!atspiSucceeded(error) || !matches) return std::nullopt;
  std::vector<AtspiRef> found;
  for (guint i = 0; i < matches->len; ++i) found.push_back(owned(g_array_index(matches, AtspiAccessible*, i)));
  g_array_free(matches, TRUE);
  return found;
}

bool atspiHasState(AtspiAccessible* object, AtspiStateType state) {
  AtspiStateSet* set = atspi_accessible_get_state_set(object);
  if (!set) return false;
  const bool has = atspi_state_set_contains(set, state);
  g_object_unref(set);
  return has;
}

}  // namespace qh::platform::x11
