#include "keyboard/keyboard_mode.h"

#include <signal.h>

#include <variant>

#include "base/ending_signals.h"
#include "base/process_end.h"
#include "base/standard_input.h"
#include "base/timer_slack.h"
#include "base/tool_result.h"
#include "keyboard/background_text.h"
#include "keyboard/characters.h"
#include "keyboard/foreground_delivery.h"
#include "keyboard/input_failure.h"
#include "keyboard/key_mapping.h"
#include "platform/events.h"
#include "platform/system.h"

namespace qh {
namespace {

// The text that the strokes of `characters` will carry, in typing order. Mapping is a
// lookup in a table that stays as it is, so reading ahead changes no stroke.
std::u16string carriedText(const std::vector<std::u16string>& characters, const LayoutKeys& keys) {
  std::u16string carried;
  for (const auto& character : characters) {
    if (const auto text = strokeForCharacter(character, keys).text) carried += *text;
  }
  return carried;
}

// Each character is mapped and posted before the next is looked at, so a switch of the
// app in front stops the typing between two characters.
void typeText(const Input& input, const LayoutKeys& keys) {
  const auto all = characters(toUtf16(*input.text));
  if (const auto carried = carriedText(all, keys); !carried.empty()) platform::events().prepareText(carried);
  for (const auto& character : all) postKey(input.targetBundleId, strokeForCharacter(character, keys));
}

void pressKey(const Input& input, const LayoutKeys& keys) {
  const auto mapped = strokeForKeyRequest(input, keys);
  if (const auto* failure = std::get_if<std::string_view>(&mapped)) failInput("invalid_request", *failure);
  const auto& stroke = std::get<Stroke>(mapped);
  if (stroke.text) platform::events().prepareText(*stroke.text);
  postKey(input.targetBundleId, stroke);
}

// A signal that would end the process (SIGTERM, SIGINT, SIGHUP …) still ends it by its
// default action, without a result line, but only between two strokes (the guard turns
// the run loop before each), so that no key is left down, and after what the process
// borrowed from the system (a keyboard device, keymap entries) is given back.
void endGracefullyOnSignals() {
  catchEndingSignals([](int signo) {
    runProcessEndHooks();
    signal(signo, SIG_DFL);
    raise(signo);
  });
}

}  // namespace

void runKeyboardMode() {
  // Thousands of 5 ms pauses, each with a question to the system before it: every wait
  // should end when it is due, on a busy machine too.
  wakeOnTime();
  const auto body = readStandardInput();
  const auto input = body ? decodeInput(*body) : std::nullopt;
  if (!input) failInput("invalid_request", "Invalid keyboard input.");
  if (!platform::system().preflightPostEventAccess())
    failInput("accessibility_permission", "Enable Accessibility for the running Quillaven app, then retry.");
  if (input->background) deliverInBackground(*input);

  endGracefullyOnSignals();
  const auto keys = currentLayoutKeys();
  switch (requestKind(*input)) {
    case RequestKind::type: typeText(*input, keys); break;
    case RequestKind::key: pressKey(*input, keys); break;
    case RequestKind::neither: failInput("invalid_request", CHOOSE_TYPE_OR_KEY);
  }
  succeedTool({{"ok", true}});
}

}  // namespace qh
