#include "selftest/selftest_mode.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/emit.h"
#include "capture/window_choice.h"
#include "platform/events.h"
#include "platform/stored_event.h"
#include "pointer/route_pointer_event.h"
#include "watcher/chord_catalogue.h"

namespace qh {
namespace {

struct CaptureCase {
  std::string_view name;
  std::vector<Rect> frames;
  std::optional<Rect> focused;
  std::optional<std::size_t> expected;
};

const std::vector<CaptureCase>& captureCases() {
  static const std::vector<CaptureCase> cases = {
      {"capture skips sharing indicator", {{10, 10, 66, 20}, {10, 40, 230, 408}}, Rect{10, 40, 230, 408}, 1},
      {"capture preserves focused small dialog",
       {{10, 10, 66, 20}, {10, 40, 230, 408}, {40, 60, 120, 90}}, Rect{40, 60, 120, 90}, 2},
      {"capture fallback skips sharing indicator", {{10, 10, 66, 20}, {10, 40, 230, 408}}, std::nullopt, 1},
      {"capture requires a visible app window", {}, std::nullopt, std::nullopt},
  };
  return cases;
}

// The event a routing case stamps. The cases check the tool's own routing, not a display
// server's events, so the event is one that keeps what it is given: the self-test then
// needs no display, and adds no device to one.
platform::EventRef routingEvent(bool scroll) {
  using platform::EventType;
  return std::make_shared<platform::StoredEvent>(scroll ? EventType::scrollWheel : EventType::leftMouseDown,
                                                 Point{-350, 270});
}

bool routesToCapturedWindow(bool scroll) {
  constexpr std::int32_t PID = 321;
  constexpr std::uint32_t WINDOW = 42;
  constexpr Point POINT{-350, 270};
  const auto event = routingEvent(scroll);
  routePointerEvent(*event, PID, WINDOW, POINT, 1);
  // An application sees the window that the event's window-number field names.
  return event->integerField(platform::field::WINDOW_NUMBER) == WINDOW && event->location() == POINT &&
         event->integerField(platform::field::TARGET_UNIX_PROCESS_ID) == PID;
}

class SelfTest {
 public:
  explicit SelfTest(const ChordDetector& detector) : detector_(detector) {}

  bool run() {
    for (const auto& chordCase : chordCatalogue()) expect(chordCase);
    for (const auto& captureCase : captureCases()) {
      report(captureCase.name, captureWindowIndex(captureCase.frames, captureCase.focused) == captureCase.expected);
    }
    report("click targets captured AppKit window", routesToCapturedWindow(false));
    report("scroll targets captured AppKit window", routesToCapturedWindow(true));
    return failures_ == 0;
  }

 private:
  void expect(const ChordCase& chordCase) {
    const int fires = countFires(chordCase, detector_);
    const bool ok = fires == chordCase.expectedFires;
    if (!ok) ++failures_;
    emit({{"type", "selftest"}, {"case", chordCase.name}, {"ok", ok}, {"fires", fires},
          {"expected", chordCase.expectedFires}});
  }

  void report(std::string_view name, bool ok) {
    if (!ok) ++failures_;
    emit({{"type", "selftest"}, {"case", name}, {"ok", ok}});
  }

  ChordDetector detector_;
  int failures_ = 0;
};

}  // namespace

bool runSelfTest(const ChordDetector& detector) { return SelfTest(detector).run(); }

void runSelftestMode() { endProcess(runSelfTest() ? 0 : 1); }

}  // namespace qh
