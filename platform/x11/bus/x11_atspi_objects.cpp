#include "platform/x11/bus/x11_atspi_objects.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/x11/bus/x11_bus_services.h"

namespace qh::platform::x11 {
namespace {

constexpr std::string_view PREFIX = BUS_ELEMENT_PREFIX;

struct Table {
  std::mutex mutex;
  std::vector<AtspiAccessible*> objects;
};

Table& table() {
  static Table instance;
  return instance;
}

}  // namespace

AXElement atspiElement(AtspiAccessible* object, std::int32_t pid) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  std::size_t index = 0;
  while (index < t.objects.size() && t.objects[index] != object) ++index;
  if (index == t.objects.size()) t.objects.push_back(static_cast<AtspiAccessible*>(g_object_ref(object)));
  return {AXElement::Kind::element, pid, std::string(PREFIX) + std::to_string(index)};
}

AtspiAccessible* atspiObject(const AXElement& element) {
  if (element.kind != AXElement::Kind::element || !element.id.starts_with(PREFIX)) return nullptr;
  char* end = nullptr;
  const auto index = std::strtoul(element.id.c_str() + PREFIX.size(), &end, 10);
  if (end == element.id.c_str() + PREFIX.size() || *end) return nullptr;
  auto& t = table();
  std::lock_guard lock(t.mutex);
  return index < t.objects.size() ? t.objects[index] : nullptr;
}

}  // namespace qh::platform::x11
