#pragma once
// A picture by name. The renderer draws it; the rest of the engine only
// compares and shows it. Forms:
//   "emoji:🐶"          an emoji glyph
//   "png:Mic.png"       a PNG under Assets/Sprites/
//   "shape:NAME"        a shape the renderer draws, filled with the tint:
//                       boxes that fill the rectangle: rect, roundrect
//                       (Image::cornerRadius, 32 when 0), pill and bar
//                       (half-round ends); round shapes and icons, kept
//                       square while the image preserves its aspect: circle,
//                       round, ring, star, check, play, pause, stop, mic,
//                       heart, arrow, back, close, plus
// "" is no picture.

#include <string>

namespace zembrio {

struct Sprite {
    std::string name;
    bool Empty() const { return name.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

}  // namespace zembrio
