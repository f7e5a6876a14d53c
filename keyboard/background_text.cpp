#include "keyboard/background_text.h"

#include "base/tool_result.h"
#include "keyboard/characters.h"
#include "keyboard/input_failure.h"
#include "keyboard/key_mapping.h"
#include "platform/workspace.h"

namespace qh {
namespace {

using platform::AXElement;
using platform::AXError;
using platform::AXValue;

constexpr float MESSAGING_TIMEOUT_SECONDS = 1.0f;
constexpr int WEB_AREA_WALK_BUDGET = 64;
constexpr std::string_view NOT_SETTABLE = "The focused control doesn't take text behind other apps.";

// Plain text only: Return and Tab are keys, and keys need the app in front.
bool isPlainText(const Input& input) {
  return requestKind(input) == RequestKind::type && input.text->find_first_of("\n\r\t") == std::string::npos;
}

// The first live instance of the approved app, in the order the system lists them.
std::optional<std::int32_t> approvedAppProcess(std::string_view bundleId) {
  for (const auto& app : platform::workspace().runningApplications(bundleId)) {
    if (!app.terminated) return app.pid;
  }
  return std::nullopt;
}

std::optional<AXElement> elementAttribute(const AXElement& element, std::string_view attribute) {
  AXValue value;
  if (platform::accessibility().copyAttributeValue(element, attribute, value) != AXError::success) return std::nullopt;
  if (value.kind != AXValue::Kind::element) return std::nullopt;
  return value.element;
}

}  // namespace

bool insideWebArea(const AXElement& start) {
  auto& ax = platform::accessibility();
  AXElement element = start;
  for (int budget = WEB_AREA_WALK_BUDGET;;) {
    AXValue role;
    if (ax.copyAttributeValue(element, "AXRole", role) == AXError::success && role.kind == AXValue::Kind::string &&
        role.string == "AXWebArea")
      return true;
    const auto parent = elementAttribute(element, "AXParent");
    if (!parent) return false;
    element = *parent;
    if (--budget == 0) return true;
  }
}

void deliverInBackground(const Input& input) {
  if (!isPlainText(input)) failInput("needs_front", "Keys, Return and Tab need the app in front.");
  const auto pid = approvedAppProcess(input.targetBundleId);
  if (!pid) failInput("app_changed", "The approved app isn't running. Open it and take a fresh screenshot.");

  auto& ax = platform::accessibility();
  const auto app = ax.applicationElement(*pid);
  ax.setMessagingTimeout(app, MESSAGING_TIMEOUT_SECONDS);
  const auto focused = elementAttribute(app, "AXFocusedUIElement");
  if (!focused) failInput("needs_front", "The app has no text field ready behind other apps.");
  ax.setMessagingTimeout(*focused, MESSAGING_TIMEOUT_SECONDS);

  std::int32_t owner = 0;
  if (ax.getPid(*focused, owner) != AXError::success || owner != *pid) failInput("needs_front", NOT_SETTABLE);
  bool settable = false;
  if (ax.isAttributeSettable(*focused, "AXSelectedText", settable) != AXError::success || !settable)
    failInput("needs_front", NOT_SETTABLE);
  if (insideWebArea(*focused)) failInput("needs_front", "Text in a web page needs the app in front.");

  // One set with the whole text: the app makes one change, replacing the selection or
  // inserting at the caret.
  if (ax.setAttributeValue(*focused, "AXSelectedText", AXValue::ofString(*input.text)) != AXError::success)
    failInput("input_unverified",
              "The app did not confirm the text. Take a fresh screenshot before deciding whether to retry.");
  succeedTool({{"ok", true}, {"delivery", "accessibility_text"}, {"background", true}});
}

}  // namespace qh
