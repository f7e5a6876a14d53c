#include "platform/x11/bus/x11_atspi_placement.h"

#include <strings.h>

#include <cstdlib>
#include <string>

#include "platform/x11/bus/x11_atspi_bus.h"

namespace qh::platform::x11 {
namespace {

// The first number of a version ("4.8.3" gives 4); 0 when there is none.
long majorVersion(std::string_view version) {
  const std::string text(version);
  return std::strtol(text.c_str(), nullptr, 10);
}

std::string toolkitText(gchar* owned) {
  std::string text = owned ? owned : "";
  g_free(owned);
  return text;
}

}  // namespace

AtspiPlacement toolkitPlacement(std::string_view name, std::string_view version) {
  const bool gtk = name.size() == 3 && strncasecmp(name.data(), "gtk", 3) == 0;
  return gtk && majorVersion(version) >= 4 ? AtspiPlacement::window : AtspiPlacement::screen;
}

AtspiPlacement atspiPlacementOf(AtspiAccessible* object) {
  GError* error = nullptr;
  AtspiAccessible* app = atspi_accessible_get_application(object, &error);
  if (!atspiSucceeded(error) || !app) return AtspiPlacement::screen;
  // libatspi keeps both answers with the application object after the first question.
  const auto name = toolkitText(atspi_accessible_get_toolkit_name(app, &error));
  atspiSucceeded(error);
  const auto version = toolkitText(atspi_accessible_get_toolkit_version(app, &error));
  atspiSucceeded(error);
  g_object_unref(app);
  return toolkitPlacement(name, version);
}

}  // namespace qh::platform::x11
