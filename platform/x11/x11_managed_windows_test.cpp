// GoogleTest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "platform/x11/x11_managed_windows.h"


namespace qh::platform::x11 {
namespace {

TEST(X11ManagedWindows, LayerFollowsTheFirstKnownTypeAndTheAboveState) {
  struct Case {
    std::vector<std::string> types, states;
    std::int64_t layer;
  };
  const Case cases[] = {
      {{}, {}, LAYER_NORMAL},
      {{"_NET_WM_WINDOW_TYPE_NORMAL"}, {"_NET_WM_STATE_HIDDEN"}, LAYER_NORMAL},
      {{"_NET_WM_WINDOW_TYPE_DIALOG"}, {}, LAYER_NORMAL},
      {{"_NET_WM_WINDOW_TYPE_NORMAL"}, {"_NET_WM_STATE_ABOVE"}, LAYER_ABOVE},
      {{"_NET_WM_WINDOW_TYPE_UTILITY"}, {}, LAYER_ABOVE},
      {{"_NET_WM_WINDOW_TYPE_TOOLBAR"}, {}, LAYER_ABOVE},
      {{"_NET_WM_WINDOW_TYPE_DOCK"}, {"_NET_WM_STATE_ABOVE"}, LAYER_DOCK},
      {{"_NET_WM_WINDOW_TYPE_NOTIFICATION"}, {}, LAYER_NOTIFICATION},
      // The first type is the window's preferred kind; later ones are fallbacks.
      {{"_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DOCK"}, {}, LAYER_NORMAL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windowLayer(c.types, c.states), c.layer)
        << (c.types.empty() ? "-" : c.types.front()) << " " << c.states.size();
  }
}

}  // namespace
}  // namespace qh::platform::x11
