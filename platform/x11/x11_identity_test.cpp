// GoogleTest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "platform/x11/x11_identity.h"

namespace qh::platform::x11 {
namespace {

using Name = std::optional<std::string>;

TEST(X11Identity, ApplicationIdPrefersGtkIdThenClassThenProgram) {
  struct Case {
    Name gtk, windowClass, program, expected;
  };
  const Case cases[] = {
      {"org.example.App", "Example", "example", "org.example.App"},
      {std::nullopt, "XTerm", "xterm", "XTerm"},
      {"", "XTerm", "xterm", "XTerm"},  // an empty id is no id
      {std::nullopt, std::nullopt, "xterm", "xterm"},
      {std::nullopt, "", "", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseApplicationId(c.gtk, c.windowClass, c.program), c.expected)
        << c.gtk.value_or("-") << " " << c.windowClass.value_or("-") << " " << c.program.value_or("-");
  }
}

}  // namespace
}  // namespace qh::platform::x11
