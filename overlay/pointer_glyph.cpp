#include "overlay/pointer_glyph.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>

#include "overlay/alpha_blur.h"
#include "overlay/label_font.h"

// Coordinates are in points with the origin at the glyph's top left and y growing
// downwards, the way the glyph was designed.
namespace qh {
namespace {

struct Colour {
  double red, green, blue;
};

constexpr Colour VIOLET{139 / 255.0, 92 / 255.0, 246 / 255.0};
constexpr Colour CYAN{0.0, 212 / 255.0, 1.0};
constexpr Colour INK{0.059, 0.09, 0.165};
constexpr Colour WHITE{1, 1, 1};

constexpr double SHADOW_ALPHA = 0.5;
constexpr double SHADOW_BLUR_RADIUS = 2.0;
// One point lower on screen (towards larger y here).
constexpr double SHADOW_DROP = 1.0;

constexpr double OUTLINE_WIDTH = 1.5;
constexpr Point ARROW[] = {GLYPH_TIP, {7, 23}, {11, 19}, {15, 27}, {18, 25}, {14, 18}, {21, 17}};

constexpr Rect TAG{24, 18, 63, 18};
constexpr Rect TAG_FACE{25, 19, 61, 16};  // 1 point inside TAG: the gradient shows as a rim
constexpr Rect DOT{30, 24.5, 5, 5};
constexpr Point LABEL_TOP_LEFT{38, 20.5};
constexpr double LABEL_SIZE = 10;
constexpr const char* LABEL = "Quillaven";

using Painting = std::function<void(cairo_t*)>;

void setColour(cairo_t* cr, Colour c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, alpha); }

void arrowPath(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, ARROW[0].x, ARROW[0].y);
  for (std::size_t i = 1; i < std::size(ARROW); ++i) cairo_line_to(cr, ARROW[i].x, ARROW[i].y);
  cairo_close_path(cr);
}

// A rectangle with quarter-circle corners of `radius` (at most half the shorter side).
void roundedRectPath(cairo_t* cr, Rect r, double radius) {
  radius = std::min({radius, r.width / 2, r.height / 2});
  const double left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
  constexpr double quarter = std::numbers::pi / 2;
  cairo_new_path(cr);
  cairo_arc(cr, right - radius, top + radius, radius, -quarter, 0);
  cairo_arc(cr, right - radius, bottom - radius, radius, 0, quarter);
  cairo_arc(cr, left + radius, bottom - radius, radius, quarter, 2 * quarter);
  cairo_arc(cr, left + radius, top + radius, radius, 2 * quarter, 3 * quarter);
  cairo_close_path(cr);
}

void circlePath(cairo_t* cr, Rect r) {
  cairo_new_path(cr);
  cairo_arc(cr, r.x + r.width / 2, r.y + r.height / 2, r.width / 2, 0, 2 * std::numbers::pi);
  cairo_close_path(cr);
}

void strokeArrow(cairo_t* cr) {
  arrowPath(cr);
  cairo_set_line_width(cr, OUTLINE_WIDTH);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// The violet-to-cyan gradient, from 0 to 1 along pattern x; each fill lays it across its
// own path with a pattern matrix.
cairo_pattern_t* createGradient() {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 1, 0);
  cairo_pattern_add_color_stop_rgb(gradient, 0, VIOLET.red, VIOLET.green, VIOLET.blue);
  cairo_pattern_add_color_stop_rgb(gradient, 1, CYAN.red, CYAN.green, CYAN.blue);
  return gradient;
}

// Fills the current path with `gradient`, laid across the path's bounding box at `degrees`.
// The angle is measured in this drawing's own coordinates, where y grows downwards, as it
// is in the flipped view the glyph was designed for: a positive angle turns from +x towards
// +y, which with y downwards is clockwise on screen. So 0° runs left to right, and 45° runs
// from the top left to the bottom right on screen: violet at the arrow's tip, cyan at its
// tail. The gradient's ends are the box's extreme corners projected on that direction, so
// the whole box is covered and its two far corners get the pure colours.
void fillWithGradient(cairo_t* cr, cairo_pattern_t* gradient, double degrees) {
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  const double radians = degrees * std::numbers::pi / 180;
  const double dx = std::cos(radians), dy = std::sin(radians);
  const double length = (x2 - x1) * std::fabs(dx) + (y2 - y1) * std::fabs(dy);
  const double startX = (x1 + x2 - length * dx) / 2, startY = (y1 + y2 - length * dy) / 2;
  // User space to pattern space: pattern x is the distance along the direction from the
  // start, as a fraction of the length; pattern y (unused) is the distance across it.
  cairo_matrix_t toPattern;
  cairo_matrix_init(&toPattern, dx / length, -dy, dy / length, dx,
                    -(startX * dx + startY * dy) / length, startX * dy - startY * dx);
  cairo_pattern_set_matrix(gradient, &toPattern);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
}

// Paints `painting` with a drop shadow beneath it, as a shadow set on the context would:
// the painting's coverage, blurred, in ink at half alpha, one point lower; then the
// painting itself on top. cairo has no blur of its own, so the coverage is painted into
// an alpha mask of the target's size and blurred there.
void paintWithShadow(cairo_t* cr, const Painting& painting) {
  cairo_surface_t* target = cairo_get_target(cr);
  const int width = cairo_image_surface_get_width(target);
  const int height = cairo_image_surface_get_height(target);
  cairo_matrix_t toDevice;
  cairo_get_matrix(cr, &toDevice);
  const double scale = toDevice.yy;

  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* maskContext = cairo_create(mask);
  cairo_set_matrix(maskContext, &toDevice);
  painting(maskContext);
  cairo_destroy(maskContext);
  cairo_surface_flush(mask);
  // The shadow's blur radius, in the sense of the system's shadows, is about two standard
  // deviations of a Gaussian.
  blurAlpha(cairo_image_surface_get_data(mask), width, height, cairo_image_surface_get_stride(mask),
            SHADOW_BLUR_RADIUS / 2 * scale);
  cairo_surface_mark_dirty(mask);

  cairo_save(cr);
  cairo_identity_matrix(cr);
  setColour(cr, INK, SHADOW_ALPHA);
  cairo_mask_surface(cr, mask, 0, SHADOW_DROP * scale);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
  painting(cr);
}

void drawArrow(cairo_t* cr, cairo_pattern_t* gradient) {
  // White, shadowed body and outline: each casts its own shadow, as the system draws them.
  paintWithShadow(cr, [](cairo_t* c) {
    setColour(c, WHITE);
    arrowPath(c);
    cairo_fill(c);
  });
  paintWithShadow(cr, [](cairo_t* c) {
    setColour(c, WHITE);
    strokeArrow(c);
  });
  arrowPath(cr);
  fillWithGradient(cr, gradient, 45);
  setColour(cr, WHITE);  // a crisp outline over the gradient, without shadow
  strokeArrow(cr);
}

void drawTag(cairo_t* cr, cairo_pattern_t* gradient) {
  paintWithShadow(cr, [](cairo_t* c) {
    setColour(c, INK);
    roundedRectPath(c, TAG, 9);
    cairo_fill(c);
  });
  roundedRectPath(cr, TAG, 9);
  fillWithGradient(cr, gradient, 0);
  setColour(cr, INK);
  roundedRectPath(cr, TAG_FACE, 8);
  cairo_fill(cr);
  circlePath(cr, DOT);
  fillWithGradient(cr, gradient, 45);
}

void drawLabel(cairo_t* cr) {
  cairo_set_font_face(cr, labelFontFace());
  cairo_set_font_size(cr, LABEL_SIZE);
  // Unhinted outlines and metrics: the label keeps its shape and place at every scale.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  // The point names the top left of the text's line, so its baseline lies one ascent lower.
  setColour(cr, WHITE);
  cairo_move_to(cr, LABEL_TOP_LEFT.x, LABEL_TOP_LEFT.y + extents.ascent);
  cairo_show_text(cr, LABEL);
  cairo_new_path(cr);
}

platform::PanelPicture pictureOf(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  platform::PanelPicture picture;
  picture.width = cairo_image_surface_get_width(surface);
  picture.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(&picture.pixels[static_cast<std::size_t>(y) * picture.width], data + static_cast<std::ptrdiff_t>(y) * stride,
                static_cast<std::size_t>(picture.width) * 4);
  }
  return picture;
}

}  // namespace

platform::PanelPicture renderPointerGlyph(double scale) {
  if (!(scale > 0) || !std::isfinite(scale) || scale > 64) return {};
  const int width = static_cast<int>(std::ceil(GLYPH_WIDTH * scale));
  const int height = static_cast<int>(std::ceil(GLYPH_HEIGHT * scale));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  cairo_rectangle(cr, 0, 0, GLYPH_WIDTH, GLYPH_HEIGHT);
  cairo_clip(cr);
  cairo_pattern_t* gradient = createGradient();
  // Without its gradient the glyph would be a different picture: then there is none.
  if (cairo_pattern_status(gradient) == CAIRO_STATUS_SUCCESS) {
    drawArrow(cr, gradient);
    drawTag(cr, gradient);
    drawLabel(cr);
  }
  cairo_pattern_destroy(gradient);
  cairo_destroy(cr);
  auto picture = pictureOf(surface);
  cairo_surface_destroy(surface);
  return picture;
}

}  // namespace qh
