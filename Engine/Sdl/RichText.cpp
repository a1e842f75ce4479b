/*
 * Splits tagged label text into runs of one style, and converts between UTF-8 bytes and code
 * points. The parser walks from one '<' to the next, holding a bold depth and stacks of colours
 * and sizes, and stamps each piece of text with the style in force. Tag values go through two
 * small parsers that return nothing on malformed input, which turns the tag back into plain text.
 * The UTF-8 functions keep no state beyond the caller's position or output string.
 */
#include "Engine/Sdl/RichText.h"

#include <charconv>
#include <optional>

namespace zembrio {

namespace {

std::optional<Color> ParseColor(const std::string& s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    // i runs 0, 2, 4 and, with nine characters, 6: the digits start at i + 1, past the '#', and i
    // / 2 is the channel. Seven characters leave alpha at 255.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, value, 16);
        // from_chars stops quietly at a character that is no hex digit, so "1g" parses as 1;
        // comparing the end pointer rejects it.
        if (ec != std::errc() || ptr != s.data() + i + 3) return std::nullopt;
        bytes[i / 2] = static_cast<std::uint8_t>(value);
    }
    return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::optional<float> ParseSize(const std::string& s, float current) {
    if (s.empty()) return std::nullopt;
    const bool percent = s.back() == '%';
    const std::string number = percent ? s.substr(0, s.size() - 1) : s;
    float value = 0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole number must be consumed, so "48px" fails. !(value > 0) turns away zero, negatives
    // and NaN together.
    if (ec != std::errc() || ptr != number.data() + number.size() || !(value > 0)) return std::nullopt;
    // Percentages compound when nested: from a base of 48, 50% gives 24, and another 50% inside it
    // gives 12.
    return percent ? current * value / 100.0f : value;
}

}  // namespace

std::vector<StyledRun> ParseRichText(const std::string& text, const TextStyle& base) {
    // Each style has its own stack, so a closing tag ends only its own kind.
    int boldDepth = 0;
    // The base style is the bottom entry and closing tags never pop it, so back() is valid
    // throughout.
    std::vector<Color> colours{base.color};
    std::vector<float> sizes{base.size};
    std::vector<StyledRun> runs;
    auto append = [&](const std::string& piece) {
        if (piece.empty()) return;
        const TextStyle style{base.bold || boldDepth > 0, colours.back(), sizes.back()};
        // Equal neighbours merge, so a tag that changes nothing, or a '<' kept as text, does not
        // split a run.
        if (!runs.empty() && runs.back().style == style) runs.back().text += piece;
        else runs.push_back({piece, style});
    };

    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lt = text.find('<', at);
        if (lt == std::string::npos) {
            append(text.substr(at));
            break;
        }
        append(text.substr(at, lt - at));
        const std::size_t gt = text.find('>', lt);
        if (gt == std::string::npos) {
            append(text.substr(lt));
            break;
        }
        const std::string tag = text.substr(lt + 1, gt - lt - 1);
        bool taken = true;
        if (tag == "b") {
            ++boldDepth;
        } else if (tag.rfind("color=", 0) == 0) {
            const auto c = ParseColor(tag.substr(6));
            if (c) colours.push_back(*c);
            taken = c.has_value();
        } else if (tag.rfind("size=", 0) == 0) {
            const auto size = ParseSize(tag.substr(5), sizes.back());
            if (size) sizes.push_back(*size);
            taken = size.has_value();
        } else if (tag == "/b") {
            taken = boldDepth > 0;
            if (taken) --boldDepth;
        } else if (tag == "/color") {
            taken = colours.size() > 1;
            if (taken) colours.pop_back();
        } else if (tag == "/size") {
            taken = sizes.size() > 1;
            if (taken) sizes.pop_back();
        } else {
            taken = false;
        }
        if (taken) {
            at = gt + 1;
        } else {
            // Only the '<' becomes text and the scan resumes right after it, because a real tag
            // may start before the '>' just found. In "a < <b>x" the first candidate is " <b"; the
            // rescan then finds "<b>".
            append("<");
            at = lt + 1;
        }
    }
    return runs;
}

// `at` must be below text.size(). Each continuation byte adds six bits: E3 81 82 starts as 3,
// becomes 0xC1, then 0x3042.
char32_t NextCodePoint(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80) { ++at; return lead; }
    if ((lead & 0xE0) == 0xC0) { length = 2; cp = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; cp = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; cp = lead & 0x07; }
    else { ++at; return 0xFFFD; }
    if (at + static_cast<std::size_t>(length) > text.size()) { ++at; return 0xFFFD; }
    for (int i = 1; i < length; ++i) {
        const unsigned char c = byte(at + static_cast<std::size_t>(i));
        if ((c & 0xC0) != 0x80) { ++at; return 0xFFFD; }
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, such as C0 80 for zero, surrogates, and values past the Unicode
    // range.
    if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++at; return 0xFFFD; }
    at += static_cast<std::size_t>(length);
    return cp;
}

// Expects a code point such as NextCodePoint returns, as it checks neither surrogates nor the
// upper limit. 0x3042 becomes E3 81 82.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace zembrio
