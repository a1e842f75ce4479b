#pragma once
// The pictures the renderer draws itself ("shape:NAME"), as coverage masks:
// one byte per pixel, 0 outside the shape, 255 inside, anti-aliased edges.
// The Image's colour tints the mask when it is drawn.
//
// Boxes fill the whole rectangle: rect, roundrect (corner radius in pixels),
// pill and bar (half-round ends). Round shapes and icons keep their
// proportions where the image asks for it: circle, round, ring, star, check,
// play, pause, stop, mic, heart, arrow, back, close, plus.

#include <cstdint>
#include <string>
#include <vector>

namespace zembrio::shapes {

bool IsKnown(const std::string& name);
// Whether the shape is drawn in a square (round shapes and icons).
bool KeepsAspect(const std::string& name);

// Fills `out` with `width` x `height` coverage values, row by row; false
// (and `out` untouched) for an unknown name or an empty size.
bool Rasterize(const std::string& name, int width, int height, float cornerRadius,
               std::vector<std::uint8_t>& out);

}  // namespace zembrio::shapes
