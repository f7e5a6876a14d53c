#include "overlay/label_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

namespace qh {
namespace {

struct ChosenFont {
  cairo_font_face_t* face = nullptr;
  std::string name;
};

std::string describe(FcPattern* match) {
  FcChar8* text = nullptr;
  if (FcPatternGetString(match, FC_FULLNAME, 0, &text) == FcResultMatch) return reinterpret_cast<const char*>(text);
  std::string name;
  if (FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch) name = reinterpret_cast<const char*>(text);
  if (FcPatternGetString(match, FC_STYLE, 0, &text) == FcResultMatch) name += std::string(" ") + reinterpret_cast<const char*>(text);
  return name;
}

// Asks for the generic sans-serif at semibold weight. The width asked for is semi-condensed:
// the label must fit the 48 points between the dot and the tag's right rim, as it does in
// the narrow system font of the desktop the glyph was designed on; at normal width the
// common Linux sans-serif faces run past the tag. Where no narrower face is installed,
// fontconfig's nearest match at normal width is used.
ChosenFont chooseFont() {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_SEMIBOLD);
  FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_SEMICONDENSED);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) {
    return {cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD),
            "cairo sans-serif bold"};
  }
  ChosenFont chosen{cairo_ft_font_face_create_for_pattern(match), describe(match)};
  FcPatternDestroy(match);  // the face keeps its own reference
  return chosen;
}

const ChosenFont& chosenFont() {
  static const ChosenFont font = chooseFont();
  return font;
}

}  // namespace

cairo_font_face_t* labelFontFace() { return chosenFont().face; }

std::string labelFontName() { return chosenFont().name; }

}  // namespace qh
