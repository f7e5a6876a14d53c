#include "overlay/label_font.h"

#include <gtest/gtest.h>

#include <cstdio>

// fontconfig 2.14 loses a few hundred bytes of its own while parsing the system's
// configuration files, the first time any font is looked up; nothing of ours holds them.
// fontconfig is linked statically or shared, so its frames are matched by module and by name.
// LeakSanitizer reads this hook in sanitized builds; elsewhere it is never called.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:FcPattern\n"; }

namespace qh {
namespace {

TEST(LabelFont, IsFoundOnceAndKept) {
  cairo_font_face_t* face = labelFontFace();
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(cairo_font_face_status(face), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(labelFontFace(), face);
  EXPECT_FALSE(labelFontName().empty());
  std::printf("label font: %s\n", labelFontName().c_str());
}

}  // namespace
}  // namespace qh
