#include "keyboard/input_tool.h"

#include <variant>

#include "app/standard_input.h"
#include "app/tool_result.h"
#include "keyboard/background_text.h"
#include "keyboard/characters.h"
#include "keyboard/foreground_delivery.h"
#include "keyboard/input_failure.h"
#include "keyboard/key_mapping.h"
#include "platform/system.h"

namespace qh {
namespace {

// Each character is mapped and posted before the next is looked at, so a switch of the
// app in front stops the typing between two characters.
void typeText(const Input& input, const LayoutKeys& keys) {
  for (const auto& character : characters(toUtf16(*input.text))) postKey(input.targetBundleId, strokeForCharacter(character, keys));
}

void pressKey(const Input& input, const LayoutKeys& keys) {
  const auto mapped = strokeForKeyRequest(input, keys);
  if (const auto* failure = std::get_if<std::string_view>(&mapped)) failInput("invalid_request", *failure);
  postKey(input.targetBundleId, std::get<Stroke>(mapped));
}

}  // namespace

void runComputerInput() {
  const auto body = readStandardInput();
  const auto input = body ? decodeInput(*body) : std::nullopt;
  if (!input) failInput("invalid_request", "Invalid keyboard input.");
  if (!platform::system().preflightPostEventAccess())
    failInput("accessibility_permission", "Enable Accessibility for the running Quillaven app, then retry.");
  if (input->background) deliverInBackground(*input);

  const auto keys = currentLayoutKeys();
  switch (requestKind(*input)) {
    case RequestKind::type: typeText(*input, keys); break;
    case RequestKind::key: pressKey(*input, keys); break;
    case RequestKind::neither: failInput("invalid_request", CHOOSE_TYPE_OR_KEY);
  }
  succeedTool({{"ok", true}});
}

}  // namespace qh
