#pragma once
// Label text with style tags, split into runs of one style:
//   <b>...</b>               bold
//   <color=#rrggbb>...</color> or #rrggbbaa
//   <size=N>...</size>       N canvas pixels, or N% of the surrounding size
// Tags nest. A tag that is not one of these, or is malformed, is ordinary
// text; a closing tag with no opening one is ordinary text too.

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math.h"

namespace zembrio {

struct TextStyle {
    bool bold = false;
    Color color;
    float size = 48;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct StyledRun {
    std::string text;
    TextStyle style;
};

std::vector<StyledRun> ParseRichText(const std::string& text, const TextStyle& base);

// The next code point of `text` at `at`, moving `at` past it; malformed
// bytes give U+FFFD one byte at a time.
char32_t NextCodePoint(const std::string& text, std::size_t& at);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace zembrio
