#include "platform/sim/sim_interface_pattern.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/parallel_parts.h"
#include "imaging/image_scale.h"

namespace qh::sim {
namespace {

// Below this many bytes of picture a second thread costs more than it saves.
constexpr long SMALLEST_PART_BYTES = 512 * 1024;

// A picture drawn for a smaller size is drawn and reduced this many target rows at a time:
// the rows being drawn stay in the cache for the reduction, and each chunk runs the whole
// drawing (clipped), so much smaller chunks would spend their time deciding what to skip.
constexpr int CHUNK_ROWS = 48;

struct Colour {
  std::uint8_t r, g, b;
};

constexpr Colour WINDOW = {255, 255, 255};
constexpr Colour TITLE_BAR = {236, 236, 236};
constexpr Colour TOOLBAR = {246, 246, 246};
constexpr Colour SIDEBAR = {240, 240, 245};
constexpr Colour SEPARATOR = {208, 208, 208};
constexpr Colour BUTTON_EDGE = {200, 200, 200};
constexpr Colour TEXT = {29, 29, 31};
constexpr Colour SECONDARY_TEXT = {110, 110, 115};
constexpr Colour LINK = {10, 100, 214};
constexpr Colour SELECTION = {47, 111, 228};
constexpr Colour CARD = {250, 250, 250};

// Fills rectangles of a picture, clipped to it and to a band of its rows. The pixels live
// in `band`, which holds the picture's rows from `bandFirstRow` on: the whole picture, or
// only the rows being drawn.
class Canvas {
 public:
  Canvas(Image& band, int bandFirstRow, int pictureHeight, int firstRow, int endRow)
      : band_(band), bandFirstRow_(bandFirstRow), height_(pictureHeight), firstRow_(firstRow), endRow_(endRow) {}

  void fill(int x, int y, int w, int h, Colour c) {
    const int x0 = std::max(x, 0), x1 = std::min(x + w, band_.width);
    const int y0 = std::max(y, firstRow_), y1 = std::min(y + h, endRow_);
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint8_t pixel[4] = {c.r, c.g, c.b, 255};
    for (int row = y0; row < y1; ++row) {
      std::uint8_t* p = band_.row(row - bandFirstRow_) + static_cast<std::size_t>(x0) * 4;
      std::memcpy(p, pixel, 4);
      // Doubling copies fill a long run in a few calls.
      std::size_t done = 4, total = static_cast<std::size_t>(x1 - x0) * 4;
      while (done < total) {
        const std::size_t n = std::min(done, total - done);
        std::memcpy(p + done, p, n);
        done += n;
      }
    }
  }
  void frame(int x, int y, int w, int h, int line, Colour c) {
    fill(x, y, w, line, c);
    fill(x, y + h - line, w, line, c);
    fill(x, y, line, h, c);
    fill(x + w - line, y, line, h, c);
  }
  void disc(int cx, int cy, int radius, Colour c) {
    for (int dy = -radius; dy <= radius; ++dy) {
      int half = 0;
      while ((half + 1) * (half + 1) + dy * dy <= radius * radius) ++half;
      fill(cx - half, cy + dy, 2 * half + 1, 1, c);
    }
  }
  int width() const { return band_.width; }
  int height() const { return height_; }

 private:
  Image& band_;
  int bandFirstRow_, height_;
  int firstRow_, endRow_;
};

// A small deterministic generator, so the same size draws the same picture.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
  int below(int n) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(n));
  }

 private:
  std::uint32_t state_;
};

// Text-like strokes: each glyph is a few stems and bars in an x-height box, some with an
// ascender or descender, words separated by spaces. Returns where the text ends.
int text(Canvas& canvas, Random& random, int x, int baseline, int maxWidth, int unit, Colour c) {
  const int xHeight = 5 * unit, stroke = unit;
  int pen = x;
  while (pen < x + maxWidth) {
    const int letters = 2 + random.below(8);
    for (int i = 0; i < letters && pen < x + maxWidth; ++i) {
      const int w = (3 + random.below(3)) * unit;
      const int top = baseline - xHeight;
      const int shape = random.below(8);
      canvas.fill(pen, top, stroke, xHeight, c);                           // left stem
      if (shape & 1) canvas.fill(pen + w - stroke, top, stroke, xHeight, c);  // right stem
      if (shape & 2) canvas.fill(pen, top, w, stroke, c);                  // top bar
      if (shape & 4) canvas.fill(pen, baseline - stroke, w, stroke, c);    // bottom bar
      if (shape == 3) canvas.fill(pen, top - 3 * unit, stroke, 3 * unit, c);    // ascender
      if (shape == 5) canvas.fill(pen + w - stroke, baseline, stroke, 2 * unit, c);  // descender
      pen += w + unit;
    }
    pen += 3 * unit;
  }
  return pen;
}

void titleBar(Canvas& canvas, Random& random, int unit) {
  const int height = 28 * unit;
  canvas.fill(0, 0, canvas.width(), height, TITLE_BAR);
  const Colour lights[] = {{255, 95, 87}, {254, 188, 46}, {40, 200, 64}};
  for (int i = 0; i < 3; ++i) canvas.disc((14 + 20 * i) * unit, 14 * unit, 6 * unit, lights[i]);
  text(canvas, random, canvas.width() / 2 - 40 * unit, 18 * unit, 80 * unit, unit, SECONDARY_TEXT);
  canvas.fill(0, height, canvas.width(), unit, SEPARATOR);
}

void toolbar(Canvas& canvas, Random& random, int top, int unit) {
  const int height = 40 * unit;
  canvas.fill(0, top, canvas.width(), height, TOOLBAR);
  for (int x = 236 * unit; x + 40 * unit < canvas.width(); x += 44 * unit) {
    canvas.fill(x, top + 8 * unit, 32 * unit, 24 * unit, WINDOW);
    canvas.frame(x, top + 8 * unit, 32 * unit, 24 * unit, unit, BUTTON_EDGE);
    canvas.fill(x + 10 * unit, top + 14 * unit + random.below(4) * unit, 12 * unit, 2 * unit, SECONDARY_TEXT);
    canvas.fill(x + 15 * unit, top + 12 * unit, 2 * unit, 16 * unit, SECONDARY_TEXT);
  }
  canvas.fill(0, top + height, canvas.width(), unit, SEPARATOR);
}

void sidebar(Canvas& canvas, Random& random, int top, int width, int unit) {
  canvas.fill(0, top, width, canvas.height() - top, SIDEBAR);
  canvas.fill(width, top, unit, canvas.height() - top, SEPARATOR);
  int row = 0;
  for (int y = top + 12 * unit; y + 28 * unit < canvas.height(); y += 28 * unit, ++row) {
    Colour ink = TEXT;
    if (row == 2) {
      canvas.fill(8 * unit, y, width - 16 * unit, 24 * unit, SELECTION);
      ink = WINDOW;
    }
    canvas.fill(16 * unit, y + 7 * unit, 10 * unit, 10 * unit, row == 2 ? WINDOW : LINK);  // icon
    text(canvas, random, 34 * unit, y + 16 * unit, (60 + random.below(90)) * unit, unit, ink);
  }
}

void document(Canvas& canvas, Random& random, int left, int top, int unit) {
  const int margin = 32 * unit, lineHeight = 22 * unit;
  const int right = canvas.width() - margin;
  int y = top + 40 * unit;
  text(canvas, random, left + margin, y, std::min(360 * unit, right - left - margin), 2 * unit, TEXT);  // headline
  y += 24 * unit;
  int line = 0;
  while (y + lineHeight < canvas.height() - 24 * unit) {
    y += lineHeight;
    ++line;
    if (line % 9 == 0) {  // a card with a button, between paragraphs
      canvas.fill(left + margin, y - 14 * unit, right - left - margin, 64 * unit, CARD);
      canvas.frame(left + margin, y - 14 * unit, right - left - margin, 64 * unit, unit, BUTTON_EDGE);
      text(canvas, random, left + margin + 16 * unit, y + 6 * unit, 200 * unit, unit, SECONDARY_TEXT);
      canvas.fill(right - 110 * unit, y + 14 * unit, 90 * unit, 24 * unit, SELECTION);
      text(canvas, random, right - 100 * unit, y + 30 * unit, 70 * unit, unit, WINDOW);
      y += 60 * unit;
      continue;
    }
    if (line % 9 == 8) continue;  // paragraph break
    const int width = right - left - margin - (line % 9 == 7 ? random.below(300) * unit : 0);
    text(canvas, random, left + margin, y, std::max(width, 10 * unit), unit, line % 5 == 3 ? LINK : TEXT);
  }
  canvas.fill(left + unit, canvas.height() - 22 * unit, canvas.width() - left, 22 * unit, TOOLBAR);  // status bar
  canvas.fill(left + unit, canvas.height() - 22 * unit, canvas.width() - left, unit, SEPARATOR);
}

// The whole picture, drawn into the canvas's band.
void draw(Canvas& canvas, int width, int height) {
  Random random(static_cast<std::uint32_t>(width) * 31u + static_cast<std::uint32_t>(height));
  // Large windows are drawn at two pixels per point, as a high-resolution display shows them.
  const int unit = width > 2000 ? 2 : 1;
  titleBar(canvas, random, unit);
  const int toolbarTop = 28 * unit + unit;
  toolbar(canvas, random, toolbarTop, unit);
  const int contentTop = toolbarTop + 41 * unit;
  const int sidebarWidth = std::min(220 * unit, width / 4);
  sidebar(canvas, random, contentTop, sidebarWidth, unit);
  document(canvas, random, sidebarWidth, contentTop, unit);
}

}  // namespace

Image interfacePatternInBands(int width, int height, int bands) {
  // Every byte 255 is the window's opaque white, which the drawing then covers in part.
  Image image{width, height, PixelBytes(Image::byteCount(width, height), 255)};
  // Each band runs the whole drawing, clipped to its rows, so the random choices come out
  // the same in every band.
  bands = std::clamp(bands, 1, std::max(height, 1));
  runInParallel(bands, [&](int band) {
    Canvas canvas(image, 0, height, static_cast<int>(partStart(height, bands, band)),
                  static_cast<int>(partStart(height, bands, band + 1)));
    draw(canvas, width, height);
  });
  return image;
}

Image interfacePatternScaled(int drawnWidth, int drawnHeight, int width, int height) {
  if (drawnWidth == width && drawnHeight == height) return interfacePattern(width, height);
  const AreaScaler scaler(drawnWidth, drawnHeight, width, height);
  // The parts' chunks cover every target row, and the scaler writes every pixel of a row.
  Image target = Image::forOverwrite(width, height);
  const int parts = std::min(partsFor(static_cast<long>(drawnWidth) * drawnHeight * 4, SMALLEST_PART_BYTES), height);
  runInParallel(parts, [&](int part) {
    const int end = static_cast<int>(partStart(height, parts, part + 1));
    Image band{drawnWidth, 0, {}};
    for (int first = static_cast<int>(partStart(height, parts, part)); first < end; first += CHUNK_ROWS) {
      const int chunkEnd = std::min(first + CHUNK_ROWS, end);
      const auto [sourceFirst, sourceEnd] = scaler.sourceRows(first, chunkEnd);
      // The band's buffer is kept from chunk to chunk: its pages are touched once.
      band.height = sourceEnd - sourceFirst;
      band.rgba.assign(static_cast<std::size_t>(band.height) * band.rowBytes(), 255);
      Canvas canvas(band, sourceFirst, drawnHeight, sourceFirst, sourceEnd);
      draw(canvas, drawnWidth, drawnHeight);
      scaler.scaleRows(band, sourceFirst, target, first, chunkEnd);
    }
  });
  return target;
}

Image interfacePattern(int width, int height) {
  return interfacePatternInBands(width, height, partsFor(static_cast<long>(width) * height * 4, SMALLEST_PART_BYTES));
}

}  // namespace qh::sim
