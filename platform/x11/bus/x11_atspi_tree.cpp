#include "platform/x11/bus/x11_atspi_tree.h"

#include <algorithm>

#include "platform/x11/bus/x11_atspi_bus.h"

namespace qh::platform::x11 {
namespace {

// The walks stop after this many steps, so a cyclic or endless tree cannot hold them.
constexpr int MAX_DEPTH = 64;

// A child list longer than this is not searched by extents (a long list or table).
constexpr int MAX_CHILDREN_SEARCHED = 256;
// A search without the collection interface visits at most this many objects.
constexpr int MAX_OBJECTS_WALKED = 2000;

AtspiRef owned(AtspiAccessible* object) { return AtspiRef(object); }

// The immediate child (or, on GTK 4, the deepest object) the app names at `point`; the
// object itself when the app names nothing or itself; null when it does not answer.
AtspiRef hitTest(AtspiAccessible* object, Point point, AtspiCoordType coordinates) {
  AtspiComponent* component = atspi_accessible_get_component_iface(object);
  if (!component) return owned(static_cast<AtspiAccessible*>(g_object_ref(object)));
  GError* error = nullptr;
  AtspiRef child = owned(atspi_component_get_accessible_at_point(component, static_cast<gint>(point.x),
                                                                  static_cast<gint>(point.y), coordinates, &error));
  g_object_unref(component);
  if (!atspiSucceeded(error)) return nullptr;
  if (!child) return owned(static_cast<AtspiAccessible*>(g_object_ref(object)));
  return child;
}

// The first visible child whose extents contain `point`; null when none does. GTK 4.8's
// hit test names nothing over a part it does not present itself (an entry's inner text),
// though the entry's own extents contain the point.
AtspiRef childContaining(AtspiAccessible* object, Point point) {
  GError* error = nullptr;
  const int count = atspi_accessible_get_child_count(object, &error);
  if (!atspiSucceeded(error) || count > MAX_CHILDREN_SEARCHED) return nullptr;
  for (int i = 0; i < count; ++i) {
    AtspiRef child = owned(atspi_accessible_get_child_at_index(object, i, &error));
    if (!atspiSucceeded(error) || !child || !atspiHasState(child.get(), ATSPI_STATE_VISIBLE)) continue;
    const auto extents = atspiExtents(child.get());
    if (extents && extents->contains(point)) return child;
  }
  return nullptr;
}

bool hasAllStates(AtspiAccessible* object, const std::vector<AtspiStateType>& states) {
  AtspiStateSet* set = atspi_accessible_get_state_set(object);
  if (!set) return false;
  bool all = true;
  for (const auto state : states) all = all && atspi_state_set_contains(set, state);
  g_object_unref(set);
  return all;
}

// The search of the collection interface, by hand for apps that do not offer it (GTK 4):
// depth first, children in order, into visible objects only. False when the app stopped
// answering.
bool walkFor(AtspiAccessible* object, const std::vector<AtspiStateType>& states, int limit, int& budget,
             std::vector<AtspiRef>& found) {
  GError* error = nullptr;
  const int count = atspi_accessible_get_child_count(object, &error);
  if (!atspiSucceeded(error)) return false;
  for (int i = 0; i < count && static_cast<int>(found.size()) < limit && budget > 0; ++i, --budget) {
    AtspiRef child = owned(atspi_accessible_get_child_at_index(object, i, &error));
    if (!atspiSucceeded(error)) return false;
    if (!child) continue;
    if (hasAllStates(child.get(), states)) {
      found.push_back(owned(static_cast<AtspiAccessible*>(g_object_ref(child.get()))));
    }
    if (atspiHasState(child.get(), ATSPI_STATE_VISIBLE) && !walkFor(child.get(), states, limit, budget, found))
      return false;
  }
  return true;
}

}  // namespace

Rect placedIn(const Rect& extents, const Rect& frame, AtspiPlacement placement) {
  if (placement == AtspiPlacement::screen) return extents;
  return {extents.x + frame.x, extents.y + frame.y, extents.width, extents.height};
}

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

AtspiRef atspiWindowCovering(AtspiAccessible* application, const Rect& frame, AtspiPlacement placement) {
  GError* error = nullptr;
  const int count = atspi_accessible_get_child_count(application, &error);
  if (!atspiSucceeded(error)) return nullptr;
  AtspiRef best;
  double bestOverlap = 0;
  for (int i = 0; i < count; ++i) {
    AtspiRef window = owned(atspi_accessible_get_child_at_index(application, i, &error));
    if (!atspiSucceeded(error) || !window || !atspiHasState(window.get(), ATSPI_STATE_SHOWING)) continue;
    const auto extents = atspiExtents(window.get());
    const double overlap = extents ? overlapArea(placedIn(*extents, frame, placement), frame) : 0;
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

AtspiRef atspiDeepestAt(AtspiAccessible* window, Point point, AtspiPlacement placement) {
  const auto coordinates = placement == AtspiPlacement::window ? ATSPI_COORD_TYPE_WINDOW : ATSPI_COORD_TYPE_SCREEN;
  AtspiRef current = owned(static_cast<AtspiAccessible*>(g_object_ref(window)));
  // Each object answers with its child at the point: descend until there is none.
  for (int depth = 0; depth < MAX_DEPTH; ++depth) {
    AtspiRef child = hitTest(current.get(), point, coordinates);
    if (!child) return nullptr;
    if (child.get() == current.get() && placement == AtspiPlacement::window) {
      child = childContaining(current.get(), point);
    }
    if (!child || child.get() == current.get()) break;
    current = std::move(child);
  }
  return current;
}

std::optional<std::vector<AtspiRef>> atspiFindWithStates(AtspiAccessible* root, const std::vector<AtspiStateType>& states,
                                                        int limit) {
  AtspiCollection* collection = atspi_accessible_get_collection_iface(root);
  if (!collection) {
    std::vector<AtspiRef> found;
    int budget = MAX_OBJECTS_WALKED;
    if (!walkFor(root, states, limit, budget, found)) return std::nullopt;
    return found;
  }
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
