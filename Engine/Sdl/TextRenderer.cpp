// Text for the SDL renderer (see TextRenderer.h).
//
// Contents
//   fonts        - fontconfig lookup, opening faces per pixel size, which
//                  face draws a code point
//   layout       - units (words, spaces, CJK characters, emoji), wrapping
//                  into lines, line metrics
//   composition  - runs rendered whole and blended into one surface, then
//                  one texture; emoji pictures; the cache

#include "Engine/Sdl/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <fontconfig/fontconfig.h>

namespace zembrio {

namespace {

// The emoji face's one bitmap strike: 109 pixels to the em, 128 tall.
constexpr int kEmojiStrike = 109;
constexpr std::size_t kMaxOpenFonts = 24;
constexpr std::uint64_t kUnusedFrames = 600;  // about ten seconds

struct FontChoice {
    const char* pattern;
    const char* family;
    const char* fallback;
};

constexpr FontChoice kChoices[] = {
    {"Noto Sans CJK JP:weight=regular", "Noto Sans CJK JP", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
    {"Noto Sans CJK JP:weight=bold", "Noto Sans CJK JP", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"},
    {"Noto Color Emoji", "Noto Color Emoji", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"},
};

// fontconfig's best match for `pattern`, kept only when it is the family
// asked for (fontconfig always answers with some font).
std::optional<std::pair<std::string, int>> Match(const FontChoice& choice) {
    if (!FcInit()) return std::nullopt;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(choice.pattern));
    if (!pattern) return std::nullopt;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<std::pair<std::string, int>> found;
    bool family = false;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (std::string(reinterpret_cast<const char*>(value)) == choice.family) family = true;
    FcChar8* file = nullptr;
    int index = 0;
    if (family && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        found = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
    }
    FcPatternDestroy(match);
    return found;
}

bool IsPictograph(char32_t cp) { return cp >= 0x1F000 && cp <= 0x1FAFF; }

// Code points that belong to the character before them.
bool IsContinuation(char32_t cp) {
    return cp == 0xFE0F || cp == 0xFE0E || cp == 0x200D || cp == 0x20E3 || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
           (cp >= 0xE0020 && cp <= 0xE007F) || (cp >= 0x0300 && cp <= 0x036F) || cp == 0x3099 || cp == 0x309A;
}

bool IsRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

// Characters after which a line may break although no space follows.
bool IsCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

bool IsSpace(char32_t cp) { return cp == ' ' || cp == 0x3000 || cp == 0xA0; }

// Draws `src` over `dst` at (x, y) with straight alpha, scaling the source's
// alpha by `alpha`; both surfaces are ARGB8888.
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y, std::uint8_t alpha) {
    for (int sy = 0; sy < src->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        const auto* s = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                               static_cast<std::ptrdiff_t>(sy) * src->pitch);
        auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) +
                                                   static_cast<std::ptrdiff_t>(dy) * dst->pitch);
        for (int sx = 0; sx < src->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            const std::uint32_t sp = s[sx];
            const float sa = static_cast<float>(sp >> 24) / 255.0f * static_cast<float>(alpha) / 255.0f;
            if (sa <= 0) continue;
            const std::uint32_t dp = d[dx];
            const float da = static_cast<float>(dp >> 24) / 255.0f;
            const float oa = sa + da * (1 - sa);
            auto channel = [&](int shift) {
                const float sc = static_cast<float>((sp >> shift) & 0xFF);
                const float dc = static_cast<float>((dp >> shift) & 0xFF);
                const float oc = (sc * sa + dc * da * (1 - sa)) / oa;
                return static_cast<std::uint32_t>(std::clamp(std::lround(oc), 0L, 255L)) << shift;
            };
            d[dx] = (static_cast<std::uint32_t>(std::lround(oa * 255.0f)) << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}

SDL_Surface* ToArgb(SDL_Surface* s) {
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return converted;
}

int PixelSize(float size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

std::string Hex(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

}  // namespace

struct TextRenderer::Unit {
    std::string text;
    Face face = Regular;
    TextStyle style;
    int pixelSize = 1;
    int width = 0;
    bool space = false;
    bool newline = false;
    bool joinable = false;  // a word that the next word character extends
};

struct TextRenderer::Line {
    std::vector<Unit> units;
    int width = 0;  // without trailing spaces
    int fullWidth = 0;
    int ascent = 0, descent = 0, height = 0;
};

TextRenderer::~TextRenderer() { Close(); }

bool TextRenderer::Open(SDL_Renderer* renderer, std::string& error) {
    _renderer = renderer;
    if (!_ttfStarted) {
        if (TTF_Init() != 0) {
            error = std::string("TTF_Init failed: ") + TTF_GetError();
            return false;
        }
        _ttfStarted = true;
    }
    for (int f = 0; f < FaceCount; ++f) {
        const FontChoice& choice = kChoices[f];
        if (auto m = Match(choice)) _files[f] = {m->first, m->second};
        else _files[f] = {choice.fallback, 0};
        _available[f] = std::filesystem::exists(_files[f].path);
    }
    if (_available[EmojiFace]) {
        _emoji = TTF_OpenFont(_files[EmojiFace].path.c_str(), kEmojiStrike);
        if (!_emoji) {
            std::fprintf(stderr, "zembrio: emoji font %s: TTF_OpenFont failed: %s\n",
                         _files[EmojiFace].path.c_str(), TTF_GetError());
            _available[EmojiFace] = false;
        }
    } else {
        std::fprintf(stderr, "zembrio: no emoji font (looked for \"Noto Color Emoji\" and %s)\n",
                     kChoices[EmojiFace].fallback);
    }
    if (!_available[Regular] || !Font(Regular, 32)) {
        _available[Regular] = false;
        error = "no text font: \"Noto Sans CJK JP\" not found through fontconfig nor at " +
                std::string(kChoices[Regular].fallback) + " (install fonts-noto-cjk)";
        return false;
    }
    return true;
}

void TextRenderer::Close() {
    for (auto& [key, cached] : _blocks)
        if (cached.block.texture) SDL_DestroyTexture(cached.block.texture);
    _blocks.clear();
    for (auto& [key, picture] : _pictures)
        if (picture.texture) SDL_DestroyTexture(picture.texture);
    _pictures.clear();
    for (auto& [key, font] : _fonts) TTF_CloseFont(font);
    _fonts.clear();
    if (_emoji) TTF_CloseFont(_emoji);
    _emoji = nullptr;
    if (_ttfStarted) TTF_Quit();
    _ttfStarted = false;
}

TTF_Font* TextRenderer::Font(Face face, int pixelSize) {
    if (face == EmojiFace) return _emoji;
    const auto key = std::make_pair(static_cast<int>(face), pixelSize);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    if (_fonts.size() >= kMaxOpenFonts) {
        for (auto& [k, font] : _fonts) TTF_CloseFont(font);
        _fonts.clear();
    }
    // Without the bold file, the regular face is emboldened.
    const Face file = face == Bold && !_available[Bold] ? Regular : face;
    if (!_available[file]) return nullptr;
    TTF_Font* font = TTF_OpenFontIndex(_files[file].path.c_str(), pixelSize, _files[file].index);
    if (!font) {
        std::fprintf(stderr, "zembrio: font %s: TTF_OpenFontIndex failed: %s\n", _files[file].path.c_str(),
                     TTF_GetError());
        return nullptr;
    }
    if (face == Bold && file == Regular) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    _fonts[key] = font;
    return font;
}

TextRenderer::Face TextRenderer::FaceFor(char32_t cp, Face textFace, Face previous, bool emojiStyle, bool& missing) {
    missing = false;
    TTF_Font* text = Font(textFace, 32);
    const bool inText = text && TTF_GlyphIsProvided32(text, cp);
    const bool inEmoji = _emoji && TTF_GlyphIsProvided32(_emoji, cp);
    if (IsContinuation(cp)) return previous;
    // Pictographs, and symbols asked for in emoji style (U+FE0F after
    // them), are drawn in colour; other symbols by the text face.
    if (inEmoji && (IsPictograph(cp) || emojiStyle || !inText)) return EmojiFace;
    if (inText) return textFace;
    missing = true;
    return textFace;
}

void TextRenderer::Fail(const std::string& text, const std::string& why) {
    if (!_failed.insert(text).second) return;
    std::fprintf(stderr, "text failed to render: \"%s\" (%s)\n", text.c_str(), why.c_str());
}

SDL_Surface* TextRenderer::RenderRun(Face face, int pixelSize, const std::string& text, Color color,
                                     std::string& why) {
    TTF_Font* font = Font(face, pixelSize);
    if (!font) {
        why = "no font";
        return nullptr;
    }
    SDL_Surface* s = ToArgb(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{color.r, color.g, color.b, 255}));
    if (!s) {
        why = std::string("TTF_RenderUTF8_Blended: ") + TTF_GetError();
        return nullptr;
    }
    if (face != EmojiFace || pixelSize == kEmojiStrike) return s;
    const int w = std::max(1, static_cast<int>(std::lround(s->w * static_cast<double>(pixelSize) / kEmojiStrike)));
    const int h = std::max(1, static_cast<int>(std::lround(s->h * static_cast<double>(pixelSize) / kEmojiStrike)));
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!scaled || SDL_SoftStretchLinear(s, nullptr, scaled, nullptr) != 0) {
        why = std::string("SDL_SoftStretchLinear: ") + SDL_GetError();
        if (scaled) SDL_FreeSurface(scaled);
        SDL_FreeSurface(s);
        return nullptr;
    }
    SDL_FreeSurface(s);
    return scaled;
}

const TextBlock& TextRenderer::Get(const TextRequest& request) {
    std::string key;
    key.reserve(request.text.size() + 48);
    key += request.text;
    const Color c = request.style.color;
    char tail[128];
    std::snprintf(tail, sizeof tail, "\x1f%.3f|%.4f|%d|%02x%02x%02x%02x|%d|%d|%d", request.style.size, request.scale,
                  request.style.bold ? 1 : 0, c.r, c.g, c.b, c.a, static_cast<int>(request.wrapWidth),
                  static_cast<int>(request.align), request.rich ? 1 : 0);
    key += tail;
    auto it = _blocks.find(key);
    if (it == _blocks.end()) it = _blocks.emplace(std::move(key), Cached{Build(request), 0}).first;
    it->second.lastUsed = _frame;
    return it->second.block;
}

// Units: words, spaces, single CJK characters and emoji (with what joins
// them), newlines. `why` gets the first reason a part cannot be drawn.
std::vector<TextRenderer::Unit> TextRenderer::SplitUnits(const TextRequest& request, std::string& why) {
    std::vector<StyledRun> runs;
    if (request.rich) runs = ParseRichText(request.text, request.style);
    else if (!request.text.empty()) runs.push_back({request.text, request.style});

    std::vector<Unit> units;
    for (const StyledRun& run : runs) {
        const Face textFace = run.style.bold ? Bold : Regular;
        const int px = PixelSize(run.style.size, request.scale);
        bool joinNext = false;  // after a zero-width joiner or a first regional indicator
        std::size_t at = 0;
        while (at < run.text.size()) {
            char32_t cp = NextCodePoint(run.text, at);
            if (cp == '\r') continue;
            if (cp == '\n') {
                Unit u;
                u.newline = true;
                u.style = run.style;
                u.pixelSize = px;
                units.push_back(u);
                joinNext = false;
                continue;
            }
            if (cp == '\t') cp = ' ';
            if (cp < 0x20 || cp == 0x7F) continue;
            bool missing = false;
            const Face previous = units.empty() || units.back().newline ? textFace : units.back().face;
            std::size_t next = at;
            const bool emojiStyle = next < run.text.size() && NextCodePoint(run.text, next) == 0xFE0F;
            const Face face = FaceFor(cp, textFace, previous, emojiStyle, missing);
            if (missing) {
                if (cp == 0x200B || cp == 0xFEFF) continue;  // zero-width; nothing to draw
                if (why.empty()) why = "no font has " + Hex(cp);
            }
            std::string utf8;
            AppendUtf8(utf8, cp);
            const bool attach = !units.empty() && !units.back().newline && !units.back().space &&
                                (IsContinuation(cp) || joinNext);
            const bool word = !IsSpace(cp) && !IsCjk(cp) && face != EmojiFace;
            if (attach || (word && !units.empty() && units.back().joinable && units.back().face == face &&
                           units.back().style == run.style)) {
                units.back().text += utf8;
            } else {
                Unit u;
                u.text = utf8;
                u.face = face;
                u.style = run.style;
                u.pixelSize = px;
                u.space = IsSpace(cp);
                u.joinable = word;
                units.push_back(u);
            }
            joinNext = cp == 0x200D || (IsRegionalIndicator(cp) && !joinNext && !attach);
        }
    }
    for (Unit& u : units) Measure(u);
    return units;
}

void TextRenderer::Measure(Unit& u) {
    if (u.newline) return;
    int w = 0, h = 0;
    if (u.face == EmojiFace) {
        if (_emoji && TTF_SizeUTF8(_emoji, u.text.c_str(), &w, &h) == 0)
            u.width = static_cast<int>(std::lround(w * static_cast<double>(u.pixelSize) / kEmojiStrike));
    } else if (TTF_Font* f = Font(u.face, u.pixelSize); f && TTF_SizeUTF8(f, u.text.c_str(), &w, &h) == 0) {
        u.width = w;
    }
}

// Lines, greedy: a unit that does not fit starts the next line; spaces at a
// wrapped line's start are dropped, and a word wider than the whole line is
// broken between its characters. `limit` 0 breaks at newlines only.
std::vector<TextRenderer::Line> TextRenderer::WrapLines(std::vector<Unit> units, int limit) {
    if (limit > 0) {
        std::vector<Unit> split;
        for (Unit& u : units) {
            if (!u.joinable || u.width <= limit) {
                split.push_back(std::move(u));
                continue;
            }
            std::size_t at = 0;
            while (at < u.text.size()) {
                Unit piece = u;
                piece.text.clear();
                AppendUtf8(piece.text, NextCodePoint(u.text, at));
                piece.joinable = false;
                Measure(piece);
                split.push_back(std::move(piece));
            }
        }
        units = std::move(split);
    }
    std::vector<Line> lines(1);
    bool hasInk = false;  // whether the current line holds more than spaces
    for (Unit& u : units) {
        if (u.newline) {
            lines.back().units.push_back(u);  // keeps its size for an empty line's height
            lines.emplace_back();
            hasInk = false;
            continue;
        }
        if (limit > 0 && hasInk && lines.back().fullWidth + u.width > limit) {
            lines.emplace_back();
            hasInk = false;
            if (u.space) continue;
        }
        Line& line = lines.back();
        line.units.push_back(u);
        line.fullWidth += u.width;
        hasInk = hasInk || !u.space;
    }
    return lines;
}

// Each line is as tall as its tallest font; an empty one as the base font.
void TextRenderer::LineMetrics(std::vector<Line>& lines, const TextRequest& request) {
    for (Line& line : lines) {
        bool any = false;
        for (const Unit& u : line.units) {
            TTF_Font* f = Font(u.face == EmojiFace ? Regular : u.face, u.pixelSize);
            if (!f) continue;
            line.ascent = std::max(line.ascent, TTF_FontAscent(f));
            line.descent = std::min(line.descent, TTF_FontDescent(f));
            line.height = std::max(line.height, TTF_FontLineSkip(f));
            any = true;
        }
        if (!any) {
            if (TTF_Font* f = Font(request.style.bold ? Bold : Regular, PixelSize(request.style.size, request.scale))) {
                line.ascent = TTF_FontAscent(f);
                line.descent = TTF_FontDescent(f);
                line.height = TTF_FontLineSkip(f);
            }
        }
        line.height = std::max(line.height, line.ascent - line.descent);
    }
}

TextBlock TextRenderer::Build(const TextRequest& request) {
    ++_built;
    TextBlock block;
    if (!_available[Regular]) {
        if (!request.text.empty()) Fail(request.text, "no text font could be opened");
        return block;
    }
    std::string why;
    std::vector<Line> lines =
        WrapLines(SplitUnits(request, why), request.wrapWidth > 0 ? static_cast<int>(request.wrapWidth) : 0);
    LineMetrics(lines, request);

    // Runs: consecutive units of one font and style, rendered whole. Their
    // rendered widths place them (kerning makes a run a little narrower or
    // wider than the sum of its units).
    struct Piece {
        SDL_Surface* surface = nullptr;  // nullptr for blank runs
        int x = 0, y = 0, width = 0;
        std::uint8_t alpha = 255;
    };
    std::vector<std::vector<Piece>> pieces(lines.size());
    bool failed = false;
    int top = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        Line& line = lines[l];
        const int baseline = top + line.ascent;
        int x = 0;
        line.width = line.fullWidth = 0;
        std::size_t i = 0;
        while (i < line.units.size()) {
            const Unit& first = line.units[i];
            if (first.newline) {
                ++i;
                continue;
            }
            std::string text = first.text;
            int runWidth = first.width;
            bool blank = first.space;
            std::size_t j = i + 1;
            while (j < line.units.size() && !line.units[j].newline && line.units[j].face == first.face &&
                   line.units[j].style == first.style) {
                text += line.units[j].text;
                runWidth += line.units[j].width;
                blank = blank && line.units[j].space;
                ++j;
            }
            Piece piece;
            piece.x = x;
            piece.width = runWidth;
            piece.alpha = first.style.color.a;
            if (!blank) {
                std::string runWhy;
                piece.surface = RenderRun(first.face, first.pixelSize, text, first.style.color, runWhy);
                if (!piece.surface) {
                    if (!failed) Fail(request.text, runWhy);
                    failed = true;
                } else {
                    piece.width = piece.surface->w;
                    if (first.face == EmojiFace) {
                        // Centred on the text's ink between ascent and descent.
                        TTF_Font* f = Font(Regular, first.pixelSize);
                        const int asc = f ? TTF_FontAscent(f) : piece.surface->h;
                        const int desc = f ? TTF_FontDescent(f) : 0;
                        piece.y = baseline - (asc + desc) / 2 - piece.surface->h / 2;
                    } else {
                        piece.y = baseline - TTF_FontAscent(Font(first.face, first.pixelSize));
                    }
                }
            }
            x += piece.width;
            line.fullWidth = x;
            if (!blank) line.width = x;
            pieces[l].push_back(piece);
            i = j;
        }
        top += line.height;
    }

    int width = 0, height = 0;
    for (const Line& line : lines) {
        width = std::max(width, line.width);
        height += line.height;
    }
    auto startX = [&](const Line& line) {
        switch (request.align) {
            case TextAlign::Left: return 0;
            case TextAlign::Right: return width - line.width;
            case TextAlign::Center: break;
        }
        return (width - line.width) / 2;
    };
    {
        const Line& last = lines.back();
        block.caretX = startX(last) + last.fullWidth;
        block.caretHeight = last.height;
        block.caretY = height - last.height;
    }
    block.width = width;
    block.height = height;
    if (!why.empty()) Fail(request.text, why);
    auto freePieces = [&] {
        for (auto& row : pieces)
            for (auto& p : row)
                if (p.surface) SDL_FreeSurface(p.surface);
    };
    if (width <= 0 || height <= 0) {
        freePieces();
        return block;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, std::min(height, 8192), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Fail(request.text, std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError());
        freePieces();
        return block;
    }
    SDL_FillRect(surface, nullptr, 0);
    for (std::size_t l = 0; l < lines.size(); ++l)
        for (const Piece& p : pieces[l])
            if (p.surface) BlendOver(surface, p.surface, startX(lines[l]) + p.x, p.y, p.alpha);
    freePieces();
    block.texture = SDL_CreateTextureFromSurface(_renderer, surface);
    SDL_FreeSurface(surface);
    if (!block.texture) {
        Fail(request.text, std::string("SDL_CreateTextureFromSurface: ") + SDL_GetError());
        return block;
    }
    SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
    return block;
}

SDL_Texture* TextRenderer::Emoji(const std::string& emoji, int* width, int* height) {
    auto it = _pictures.find(emoji);
    if (it == _pictures.end()) {
        Picture picture;
        std::string why;
        std::size_t at = 0;
        const char32_t first = emoji.empty() ? 0 : NextCodePoint(emoji, at);
        if (!_emoji) why = "no emoji font";
        else if (!first || !TTF_GlyphIsProvided32(_emoji, first)) why = "the emoji font has no " + Hex(first);
        SDL_Surface* s = why.empty() ? RenderRun(EmojiFace, kEmojiStrike, emoji, Color{}, why) : nullptr;
        if (s) {
            // Crop to the visible pixels, so that the picture fills its rectangle.
            int minX = s->w, minY = s->h, maxX = -1, maxY = -1;
            for (int y = 0; y < s->h; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                         static_cast<std::ptrdiff_t>(y) * s->pitch);
                for (int x = 0; x < s->w; ++x) {
                    if ((row[x] >> 24) == 0) continue;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
            if (maxX >= minX) {
                SDL_Rect crop{minX, minY, maxX - minX + 1, maxY - minY + 1};
                SDL_Surface* cropped = SDL_CreateRGBSurfaceWithFormat(0, crop.w, crop.h, 32, SDL_PIXELFORMAT_ARGB8888);
                if (cropped) {
                    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                    SDL_BlitSurface(s, &crop, cropped, nullptr);
                    picture.texture = SDL_CreateTextureFromSurface(_renderer, cropped);
                    picture.width = crop.w;
                    picture.height = crop.h;
                    SDL_FreeSurface(cropped);
                }
                if (!picture.texture) why = std::string("SDL_CreateTextureFromSurface: ") + SDL_GetError();
            } else {
                why = "the glyph is empty";
            }
            SDL_FreeSurface(s);
        }
        if (picture.texture) {
            SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
        } else {
            Fail(emoji, why);
        }
        it = _pictures.emplace(emoji, picture).first;
    }
    if (width) *width = it->second.width;
    if (height) *height = it->second.height;
    return it->second.texture;
}

void TextRenderer::EndFrame() {
    ++_frame;
    if (_frame % 120 != 0) return;
    for (auto it = _blocks.begin(); it != _blocks.end();) {
        if (it->second.lastUsed + kUnusedFrames < _frame) {
            if (it->second.block.texture) SDL_DestroyTexture(it->second.block.texture);
            it = _blocks.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zembrio
