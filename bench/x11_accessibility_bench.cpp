// Cost of each accessibility call the tools make, through the platform seam, against a
// real app: run by bench/x11_accessibility.sh (a zenity dialog) and
// bench/x11_accessibility_gtk.sh (a GTK 4 window), which start an X session with the
// accessibility bus and the app, and name its process and a point on a button in
// QH_BENCH_PID, QH_BENCH_X and QH_BENCH_Y. A text entry's process, when given in
// QH_BENCH_ENTRY_PID, is measured for the text calls.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>

#include "platform/accessibility.h"

namespace qh {
namespace {

using platform::AXElement;
using platform::AXError;
using platform::AXValue;

int envInt(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::atoi(value) : 0;
}

platform::Accessibility& ax() { return platform::accessibility(); }

std::optional<AXElement> elementAtButton(const AXElement& root) {
  AXElement element;
  if (ax().copyElementAtPosition(root, float(envInt("QH_BENCH_X")), float(envInt("QH_BENCH_Y")), element) !=
      AXError::success)
    return std::nullopt;
  return element;
}

void BM_ElementAtPointSystemWide(benchmark::State& state) {
  for (auto _ : state) {
    if (!elementAtButton(ax().systemWideElement())) state.SkipWithError("no element at the point");
  }
}
BENCHMARK(BM_ElementAtPointSystemWide)->Unit(benchmark::kMillisecond);

void BM_ElementAtPointInApp(benchmark::State& state) {
  for (auto _ : state) {
    if (!elementAtButton(ax().applicationElement(envInt("QH_BENCH_PID")))) state.SkipWithError("no element");
  }
}
BENCHMARK(BM_ElementAtPointInApp)->Unit(benchmark::kMillisecond);

// One attribute of the element at the button.
void attributeOfButton(benchmark::State& state, const char* attribute) {
  const auto element = elementAtButton(ax().systemWideElement());
  if (!element) return state.SkipWithError("no element at the point");
  for (auto _ : state) {
    AXValue value;
    if (ax().copyAttributeValue(*element, attribute, value) != AXError::success) state.SkipWithError(attribute);
  }
}
BENCHMARK_CAPTURE(attributeOfButton, Position, "AXPosition")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(attributeOfButton, Role, "AXRole")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(attributeOfButton, Parent, "AXParent")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(attributeOfButton, Window, "AXWindow")->Unit(benchmark::kMillisecond);

void BM_ActionNames(benchmark::State& state) {
  const auto element = elementAtButton(ax().systemWideElement());
  if (!element) return state.SkipWithError("no element at the point");
  for (auto _ : state) {
    AXValue names;
    if (ax().copyActionNames(*element, names) != AXError::success) state.SkipWithError("no action names");
  }
}
BENCHMARK(BM_ActionNames)->Unit(benchmark::kMillisecond);

void BM_FocusedWindow(benchmark::State& state) {
  const auto app = ax().applicationElement(envInt("QH_BENCH_PID"));
  for (auto _ : state) {
    AXValue window;
    if (ax().copyAttributeValue(app, "AXFocusedWindow", window) != AXError::success) state.SkipWithError("none");
  }
}
BENCHMARK(BM_FocusedWindow)->Unit(benchmark::kMillisecond);

std::optional<AXElement> focusedEntry() {
  AXValue focused;
  const auto app = ax().applicationElement(envInt("QH_BENCH_ENTRY_PID"));
  if (ax().copyAttributeValue(app, "AXFocusedUIElement", focused) != AXError::success) return std::nullopt;
  return focused.element;
}

void BM_FocusedElement(benchmark::State& state) {
  for (auto _ : state) {
    if (!focusedEntry()) state.SkipWithError("no focused element");
  }
}
BENCHMARK(BM_FocusedElement)->Unit(benchmark::kMillisecond);

void BM_SettableText(benchmark::State& state) {
  const auto entry = focusedEntry();
  if (!entry) return state.SkipWithError("no focused element");
  for (auto _ : state) {
    bool settable = false;
    ax().isAttributeSettable(*entry, "AXSelectedText", settable);
    if (!settable) state.SkipWithError("not settable");
  }
}
BENCHMARK(BM_SettableText)->Unit(benchmark::kMillisecond);

void BM_InsertText(benchmark::State& state) {
  const auto entry = focusedEntry();
  if (!entry) return state.SkipWithError("no focused element");
  for (auto _ : state) {
    if (ax().setAttributeValue(*entry, "AXSelectedText", AXValue::ofString("x")) != AXError::success)
      state.SkipWithError("text refused");
  }
}
BENCHMARK(BM_InsertText)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
}  // namespace qh
