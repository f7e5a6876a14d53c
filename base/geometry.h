#pragma once
// Points and rectangles in global screen points: origin at the top left of the main
// display, y growing downwards.

namespace qh {

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;

  // Minimum edges included, maximum edges excluded; an empty or NaN rectangle holds nothing.
  bool contains(Point p) const {
    return width > 0 && height > 0 && p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  // Whether the two share some area (touching edges do not count).
  bool intersects(const Rect& o) const {
    return width > 0 && height > 0 && o.width > 0 && o.height > 0 && x < o.x + o.width &&
           o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
};

}  // namespace qh
