#pragma once
// The typeface of the pointer's name tag: the system's semibold sans-serif, found through
// fontconfig.
#include <string>

#include <cairo.h>

namespace qh {

// The tag's font face, looked up once and kept for the life of the process (cairo holds
// its own reference while drawing). Never null: without any matching font, cairo's own
// sans-serif bold stands in.
cairo_font_face_t* labelFontFace();

// The face chosen, e.g. "DejaVu Sans Condensed Bold", for people reading documentation or
// benchmark output.
std::string labelFontName();

}  // namespace qh
