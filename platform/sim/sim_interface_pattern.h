#pragma once
// A generated picture that looks like an application window: title bar, toolbar with
// buttons, a sidebar with a selected row, and a document of text-like strokes, all flat
// colours and sharp edges as real interfaces are. It stands in for window content when a
// desktop file wants something realistic to scale and encode without shipping pictures.
#include "base/image.h"

namespace qh::sim {

// The picture at `width` × `height` pixels (one pixel per point). The same size always
// gives the same picture.
Image interfacePattern(int width, int height);

// The same picture drawn in `bands` bands of rows at the same time; interfacePattern
// chooses the bands from the machine's cores and the picture's size.
Image interfacePatternInBands(int width, int height, int bands);

// The picture drawn at `drawnWidth` × `drawnHeight` and reduced by area to `width` ×
// `height`, as a system hands over a window drawn at one size and captured at another. It
// equals scaleByArea(interfacePattern(drawnWidth, drawnHeight), width, height) but draws a
// few rows at a time, so the large picture never exists in memory.
Image interfacePatternScaled(int drawnWidth, int drawnHeight, int width, int height);

}  // namespace qh::sim
