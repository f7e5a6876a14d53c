#pragma once
// Where the overlay's panel goes on a wlroots compositor: pure decisions, kept apart from
// the requests that carry them out. A layer-shell surface belongs to one output and is
// placed by its margins from that output's edges, so a panel is one surface on each
// output it overlaps, each anchored at the output's top left.
#include <vector>

#include "base/geometry.h"

namespace qh::platform::wayland {

// A rectangle in the compositor's layout, in whole logical pixels.
struct LayoutBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const LayoutBox&) const = default;
  bool overlaps(const LayoutBox& other) const;
};

// The layout position of the top-left corner of a panel `panelHeight` pixels high whose
// bottom-left corner is at `origin`, in bottom-left coordinates of a main display
// `displayHeight` high (the overlay's window coordinates), rounded to whole pixels.
struct LayoutPosition {
  int x = 0, y = 0;
  bool operator==(const LayoutPosition&) const = default;
};
LayoutPosition layoutTopLeft(Point origin, double displayHeight, int panelHeight);

// The margins, from an output's top and left edges, of a surface anchored there whose top
// left is at `topLeft`; negative where the panel reaches past the output's top or left.
struct Margins {
  int top = 0, left = 0;
  bool operator==(const Margins&) const = default;
};
Margins marginsOn(const LayoutBox& output, LayoutPosition topLeft);

// The indices of the outputs that `panel` overlaps, in the order given.
std::vector<std::size_t> outputsUnder(const LayoutBox& panel, const std::vector<LayoutBox>& outputs);

// The main display's height: that of the output at the layout's origin, else of the first
// output; 0 without outputs.
int mainDisplayHeight(const std::vector<LayoutBox>& outputs);

}  // namespace qh::platform::wayland
