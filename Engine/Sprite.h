#pragma once
// A picture by name. The renderer draws it; the rest of the engine only
// compares and shows it. Forms:
//   "emoji:🐶"          an emoji glyph
//   "png:Mic.png"       a PNG under Assets/Sprites/
//   "shape:NAME"        a shape the renderer draws (round, roundrect, star,
//                       check, play, pause, bar, ...)
// "" is no picture.

#include <string>

namespace zembrio {

struct Sprite {
    std::string name;
    bool Empty() const { return name.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

}  // namespace zembrio
