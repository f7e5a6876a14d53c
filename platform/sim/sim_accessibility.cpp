// The accessibility API of the simulated desktop, over its "accessibility" object. Every
// action performed, attribute set, messaging timeout and hit test goes to the journal.
#include <algorithm>

#include "platform/accessibility.h"
#include "platform/sim/sim_accessibility_tree.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_values.h"
#include "platform/sim/sim_backend.h"

namespace qh::platform {
namespace {

using nlohmann::json;

std::string describe(const AXElement& e) {
  switch (e.kind) {
    case AXElement::Kind::systemWide: return "system-wide";
    case AXElement::Kind::application: return "app:" + std::to_string(e.pid);
    case AXElement::Kind::element: return e.id;
  }
  return "";
}

AXElement elementNamed(std::string id) { return {AXElement::Kind::element, 0, std::move(id)}; }

AXValue valueFrom(const json& raw) {
  AXValue v;
  if (raw.is_string()) return AXValue::ofString(raw.get<std::string>());
  if (raw.is_boolean()) {
    v.kind = AXValue::Kind::boolean;
    v.boolean = raw.get<bool>();
  } else if (raw.is_number()) {
    v.kind = AXValue::Kind::number;
    v.number = raw.get<double>();
  } else if (raw.is_array()) {
    v.kind = AXValue::Kind::list;
    for (const auto& item : raw) v.list.push_back(valueFrom(item));
  } else if (raw.is_object() && raw.contains("element") && raw["element"].is_string()) {
    v.kind = AXValue::Kind::element;
    v.element = elementNamed(raw["element"].get<std::string>());
  } else if (raw.is_object() && raw.contains("point")) {
    v.kind = AXValue::Kind::point;
    v.point = {raw["point"].value("x", 0.0), raw["point"].value("y", 0.0)};
  } else if (raw.is_object() && raw.contains("size")) {
    v.kind = AXValue::Kind::size;
    v.size = {raw["size"].value("width", 0.0), raw["size"].value("height", 0.0)};
  }
  return v;
}

json jsonFrom(const AXValue& v) {
  switch (v.kind) {
    case AXValue::Kind::none: return nullptr;
    case AXValue::Kind::element: return {{"element", describe(v.element)}};
    case AXValue::Kind::point: return {{"point", {{"x", v.point.x}, {"y", v.point.y}}}};
    case AXValue::Kind::size: return {{"size", {{"width", v.size.width}, {"height", v.size.height}}}};
    case AXValue::Kind::string: return v.string;
    case AXValue::Kind::boolean: return v.boolean;
    case AXValue::Kind::number: return v.number;
    case AXValue::Kind::list: {
      json list = json::array();
      for (const auto& item : v.list) list.push_back(jsonFrom(item));
      return list;
    }
  }
  return nullptr;
}

AXValue elementValue(AXElement element) {
  AXValue v;
  v.kind = AXValue::Kind::element;
  v.element = std::move(element);
  return v;
}

// The error a desktop file sets for `key` on an element or app description.
std::optional<AXError> configuredError(const json& description, const std::string& key) {
  const auto& code = sim::valueAt(description, {"errors", key.c_str()});
  if (!code.is_number_integer()) return std::nullopt;
  return static_cast<AXError>(code.get<std::int32_t>());
}

bool trusted(const json& state) { return sim::boolAt(state, {"system", "accessibilityTrusted"}, true); }

bool appRunning(const json& state, std::int32_t pid) {
  const auto& apps = sim::valueAt(state, {"apps"});
  if (!apps.is_array()) return false;
  return std::any_of(apps.begin(), apps.end(), [pid](const json& app) {
    return app.is_object() && app.value("pid", json()) == pid && !sim::boolAt(app, {"terminated"}, false);
  });
}

AXError applicationAttribute(const json& state, std::int32_t pid, std::string_view attribute, AXValue& out) {
  if (!appRunning(state, pid)) return AXError::cannotComplete;
  const sim::AccessibilityTree tree(state);
  const auto& app = tree.app(pid);
  if (auto error = configuredError(app, std::string(attribute))) return *error;
  if (attribute == "AXRole") {
    out = AXValue::ofString("AXApplication");
    return AXError::success;
  }
  const char* key = attribute == "AXFocusedWindow"      ? "focusedWindow"
                    : attribute == "AXMainWindow"       ? "mainWindow"
                    : attribute == "AXFocusedUIElement" ? "focusedElement"
                                                        : nullptr;
  if (!key) return attribute == "AXParent" ? AXError::noValue : AXError::attributeUnsupported;
  const auto& named = sim::valueAt(app, {key});
  if (named.is_null()) return AXError::noValue;
  out = named.is_string() ? elementValue(elementNamed(named.get<std::string>())) : valueFrom(named);
  return AXError::success;
}

AXError elementAttribute(const json& state, const std::string& id, std::string_view attribute, AXValue& out) {
  const sim::AccessibilityTree tree(state);
  const auto description = tree.element(id);
  if (!description) return AXError::invalidUIElement;
  const std::string name(attribute);
  if (auto error = configuredError(*description, name)) return *error;
  const auto& overridden = sim::valueAt(*description, {"attributes", name.c_str()});
  if (description->contains("attributes") && (*description)["attributes"].contains(name)) {
    out = valueFrom(overridden);
    return AXError::success;
  }
  if (attribute == "AXPosition" || attribute == "AXSize") {
    const auto box = tree.frame(id);
    if (!box) return AXError::attributeUnsupported;
    out.kind = attribute == "AXPosition" ? AXValue::Kind::point : AXValue::Kind::size;
    out.point = {box->x, box->y};
    out.size = {box->width, box->height};
    return AXError::success;
  }
  if (attribute == "AXRole") {
    const auto role = sim::stringAt(*description, {"role"});
    if (!role) return AXError::attributeUnsupported;
    out = AXValue::ofString(*role);
    return AXError::success;
  }
  if (attribute == "AXParent") {
    if (const auto up = tree.parent(id)) {
      out = elementValue(elementNamed(*up));
    } else if (const auto pid = tree.pid(id)) {
      out = elementValue({AXElement::Kind::application, *pid, ""});  // a window's parent is its app
    } else {
      return AXError::noValue;
    }
    return AXError::success;
  }
  if (attribute == "AXWindow") {
    const auto window = tree.window(id);
    if (!window) return AXError::noValue;
    out = elementValue(elementNamed(*window));
    return AXError::success;
  }
  return AXError::attributeUnsupported;
}

class SimAccessibility final : public Accessibility {
 public:
  AXElement systemWideElement() override { return {AXElement::Kind::systemWide, 0, ""}; }
  AXElement applicationElement(std::int32_t pid) override { return {AXElement::Kind::application, pid, ""}; }

  AXError setMessagingTimeout(const AXElement& element, float seconds) override {
    sim::desktop().record("axTimeout", {{"element", describe(element)}, {"seconds", seconds}});
    return AXError::success;
  }

  AXError copyAttributeValue(const AXElement& asked, std::string_view attribute, AXValue& value) override {
    const AXElement element = asked;  // `asked` may live inside `value`, which is reset below
    return sim::desktop().read([&](const json& s) {
      if (!trusted(s)) return AXError::apiDisabled;
      value = AXValue{};
      switch (element.kind) {
        case AXElement::Kind::systemWide: return AXError::attributeUnsupported;
        case AXElement::Kind::application: return applicationAttribute(s, element.pid, attribute, value);
        case AXElement::Kind::element: return elementAttribute(s, element.id, attribute, value);
      }
      return AXError::failure;
    });
  }

  AXError copyElementAtPosition(const AXElement& root, float x, float y, AXElement& element) override {
    sim::desktop().record("axHitTest", {{"root", describe(root)}, {"x", x}, {"y", y}});
    return sim::desktop().read([&](const json& s) {
      if (!trusted(s)) return AXError::apiDisabled;
      std::optional<std::int32_t> onlyPid;
      if (root.kind == AXElement::Kind::application) onlyPid = root.pid;
      else if (root.kind != AXElement::Kind::systemWide) return AXError::illegalArgument;
      const auto hit = sim::AccessibilityTree(s).hitTest({x, y}, onlyPid);
      if (!hit) return AXError::noValue;
      element = elementNamed(*hit);
      return AXError::success;
    });
  }

  AXError getPid(const AXElement& element, std::int32_t& pid) override {
    return sim::desktop().read([&](const json& s) {
      if (!trusted(s)) return AXError::apiDisabled;
      if (element.kind == AXElement::Kind::application) {
        pid = element.pid;
        return AXError::success;
      }
      if (element.kind == AXElement::Kind::systemWide) return AXError::illegalArgument;
      const sim::AccessibilityTree tree(s);
      const auto description = tree.element(element.id);
      if (!description) return AXError::invalidUIElement;
      if (auto error = configuredError(*description, "pid")) return *error;
      const auto found = tree.pid(element.id);
      if (!found) return AXError::invalidUIElement;
      pid = *found;
      return AXError::success;
    });
  }

  AXError copyActionNames(const AXElement& element, AXValue& names) override {
    return sim::desktop().read([&](const json& s) {
      if (!trusted(s)) return AXError::apiDisabled;
      names = AXValue{};
      names.kind = AXValue::Kind::list;
      if (element.kind != AXElement::Kind::element) return AXError::success;
      const auto description = sim::AccessibilityTree(s).element(element.id);
      if (!description) return AXError::invalidUIElement;
      if (auto error = configuredError(*description, "actionNames")) return *error;
      names = valueFrom(description->value("actions", json::array()));
      return AXError::success;
    });
  }

  AXError performAction(const AXElement& element, std::string_view action) override {
    return sim::desktop().modify([&](json& s) {
      const auto result = actionResult(s, element, action);
      json line = {{"element", describe(element)}, {"action", action}};
      if (element.kind == AXElement::Kind::element) {
        if (const auto pid = sim::AccessibilityTree(s).pid(element.id)) line["pid"] = *pid;
      }
      if (result != AXError::success) line["error"] = static_cast<std::int32_t>(result);
      sim::desktop().record("axAction", line);
      return result;
    });
  }

  AXError isAttributeSettable(const AXElement& element, std::string_view attribute, bool& settable) override {
    return sim::desktop().read([&](const json& s) {
      if (!trusted(s)) return AXError::apiDisabled;
      settable = false;
      if (element.kind != AXElement::Kind::element) return AXError::success;
      const auto description = sim::AccessibilityTree(s).element(element.id);
      if (!description) return AXError::invalidUIElement;
      if (auto error = configuredError(*description, "settable:" + std::string(attribute))) return *error;
      const auto list = description->value("settable", json::array());
      settable = std::find(list.begin(), list.end(), json(attribute)) != list.end();
      return AXError::success;
    });
  }

  AXError setAttributeValue(const AXElement& element, std::string_view attribute, const AXValue& value) override {
    return sim::desktop().modify([&](json& s) {
      const auto result = setResult(s, element, attribute);
      json line = {{"element", describe(element)}, {"attribute", attribute}, {"value", jsonFrom(value)}};
      if (result != AXError::success) line["error"] = static_cast<std::int32_t>(result);
      sim::desktop().record("axSet", line);
      if (result == AXError::success) storeAttribute(s, element.id, attribute, jsonFrom(value));
      return result;
    });
  }

 private:
  static AXError actionResult(const json& s, const AXElement& element, std::string_view action) {
    if (!trusted(s)) return AXError::apiDisabled;
    if (element.kind != AXElement::Kind::element) return AXError::actionUnsupported;
    const auto description = sim::AccessibilityTree(s).element(element.id);
    if (!description) return AXError::invalidUIElement;
    if (auto error = configuredError(*description, std::string(action))) return *error;
    const auto actions = description->value("actions", json::array());
    if (std::find(actions.begin(), actions.end(), json(action)) == actions.end()) return AXError::actionUnsupported;
    return AXError::success;
  }

  static AXError setResult(const json& s, const AXElement& element, std::string_view attribute) {
    if (!trusted(s)) return AXError::apiDisabled;
    if (element.kind != AXElement::Kind::element) return AXError::attributeUnsupported;
    const auto description = sim::AccessibilityTree(s).element(element.id);
    if (!description) return AXError::invalidUIElement;
    if (auto error = configuredError(*description, "set:" + std::string(attribute))) return *error;
    const auto list = description->value("settable", json::array());
    if (std::find(list.begin(), list.end(), json(attribute)) == list.end()) return AXError::attributeUnsupported;
    return AXError::success;
  }

  // The element keeps what was set, so that later reads see it.
  static void storeAttribute(json& s, const std::string& id, std::string_view attribute, const json& value) {
    auto& elements = s["accessibility"]["elements"];
    for (auto& element : elements) {
      if (element.is_object() && element.value("id", "") == id) element["attributes"][std::string(attribute)] = value;
    }
  }
};

}  // namespace

Accessibility& simAccessibility() {
  static SimAccessibility instance;
  return instance;
}

}  // namespace qh::platform
