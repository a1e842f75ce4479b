// Text for the SDL renderer (see TextRenderer.h).
//
// Contents
//   fonts        - fontconfig lookup, opening faces per pixel size on first
//                  use, whether a face has a code point
//   layout       - paragraphs of styled code points, a face per script run,
//                  wrapping at the line breaker's breaks, line metrics
//   composition  - runs rendered whole and blended into one surface, then
//                  one texture; emoji pictures; the cache

#include "Engine/Sdl/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <fontconfig/fontconfig.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

namespace zembrio {

namespace {

// The emoji face's one bitmap strike: 109 pixels to the em, 128 tall.
constexpr int kEmojiStrike = 109;
// At this many open fonts, Font closes them all and starts over.
constexpr std::size_t kMaxOpenFonts = 32;
constexpr std::uint64_t kUnusedFrames = 600;  // pictures: ten seconds of steady drawing

// What to ask fontconfig for, the family its answer must carry, and the file to try when the
// answer is no use.
struct FontChoice {
    const char* pattern;
    const char* family;
    const char* fallback;
};

// In the order of TextRenderer::Face.
constexpr FontChoice kChoices[] = {
    {"Noto Sans:weight=regular", "Noto Sans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
    {"Noto Sans:weight=bold", "Noto Sans", "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"},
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
    // FcFontMatch expects a pattern that has been through both substitutions, the configured rules
    // and then the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<std::pair<std::string, int>> found;
    bool family = false;
    FcChar8* value = nullptr;
    // A font can carry several family names, so each is compared; one equal name is enough.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (std::string(reinterpret_cast<const char*>(value)) == choice.family) family = true;
    FcChar8* file = nullptr;
    // The face's number within a collection file (.ttc); it stays 0 when fontconfig gives none.
    int index = 0;
    if (family && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // `file` points into `match`, so the path is copied before the pattern is destroyed.
        found = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
    }
    FcPatternDestroy(match);
    return found;
}

// Code points that belong to the character before them.
bool IsContinuation(char32_t cp) {
    // Variation selectors, the zero-width joiner, the keycap mark, skin tones, tag characters,
    // combining accents and the two kana voicing marks. Giving them another face than their
    // character would split the run, and the font could no longer join them into one picture or
    // letter.
    return cp == 0xFE0F || cp == 0xFE0E || cp == 0x200D || cp == 0x20E3 || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
           (cp >= 0xE0020 && cp <= 0xE007F) || (cp >= 0x0300 && cp <= 0x036F) || cp == 0x3099 || cp == 0x309A;
}

// Letters that form a flag in pairs.
bool IsRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

bool IsSpace(char32_t cp) { return cp == ' ' || cp == 0x3000 || cp == 0xA0; }

// Nothing to draw; kept only for the line breaker.
bool IsInvisible(char32_t cp) { return cp == 0x200B || cp == 0xFEFF; }

// Which family a code point asks for by its script; Neutral ones (no
// script of their own) go with the run they sit in.
enum class Script { Neutral, Alphabet, Japanese, Emoji };

// `next` is the following code point, or 0 at the end. It decides for characters that have both a
// text and an emoji form: U+2764 followed by U+FE0F is Emoji, while U+2764 alone goes on to the
// script lookup and comes out Neutral.
Script ScriptOf(char32_t cp, char32_t next) {
    const auto c = static_cast<UChar32>(cp);
    // Tested before the script, since most emoji have the Common script and would otherwise count
    // as Neutral.
    if (u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION) || IsRegionalIndicator(cp) ||
        (next == 0xFE0F && u_hasBinaryProperty(c, UCHAR_EMOJI)))
        return Script::Emoji;
    // Full- and half-width forms are drawn by the Japanese face whatever
    // their script.
    if (cp >= 0xFF00 && cp <= 0xFFEF) return Script::Japanese;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    if (U_FAILURE(status)) return Script::Neutral;
    switch (script) {
        case USCRIPT_HAN:
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
        case USCRIPT_KATAKANA_OR_HIRAGANA:
        case USCRIPT_BOPOMOFO:
        // `Japanese` stands for the CJK face as a whole, so Hangul and Bopomofo go there too.
        case USCRIPT_HANGUL: return Script::Japanese;
        case USCRIPT_COMMON:
        case USCRIPT_INHERITED:
        case USCRIPT_UNKNOWN:
            // Marks used only with Japanese ("。", "、", "ー", "「") are its own.
            return uscript_hasScript(c, USCRIPT_HIRAGANA) || uscript_hasScript(c, USCRIPT_KATAKANA) ||
                           uscript_hasScript(c, USCRIPT_HAN)
                       ? Script::Japanese
                       : Script::Neutral;
        default: return Script::Alphabet;
    }
}

// Draws `src` over `dst` at (x, y) with straight alpha, scaling the source's
// alpha by `alpha`; both surfaces are ARGB8888.
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y, std::uint8_t alpha) {
    for (int sy = 0; sy < src->h; ++sy) {
        const int dy = y + sy;
        // Rows, and columns below, that fall outside `dst` are skipped, so a piece may stick out
        // on any side.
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
            // Besides saving work, this keeps `oa` above zero for the division in `channel`.
            if (sa <= 0) continue;
            const std::uint32_t dp = d[dx];
            const float da = static_cast<float>(dp >> 24) / 255.0f;
            const float oa = sa + da * (1 - sa);
            auto channel = [&](int shift) {
                const float sc = static_cast<float>((sp >> shift) & 0xFF);
                const float dc = static_cast<float>((dp >> shift) & 0xFF);
                // Dividing by `oa` keeps the colour straight, not darkened by its alpha. A channel
                // of 200 at sa 0.5 over an empty pixel gives 200 * 0.5 / 0.5 = 200.
                const float oc = (sc * sa + dc * da * (1 - sa)) / oa;
                return static_cast<std::uint32_t>(std::clamp(std::lround(oc), 0L, 255L)) << shift;
            };
            d[dx] = (static_cast<std::uint32_t>(std::lround(oa * 255.0f)) << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}

// Takes over `s`: hands it back when the format is right already, else frees it and returns the
// converted copy. A null surface, or a failed conversion, gives null.
SDL_Surface* ToArgb(SDL_Surface* s) {
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return converted;
}

// Size 13 at scale 1.5 is 19.5, which rounds to 20 pixels. The floor of 1 keeps a tiny size from
// asking for a font of no height.
int PixelSize(float size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

std::string Hex(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

}  // namespace

// One paragraph (no newlines) of code points, each with its style and face.
struct TextRenderer::Paragraph {
    // `text`, `style` and `face` run in parallel, one entry per code point. `face` stays empty
    // until ChooseFaces fills it, which Width and MakeLine rely on.
    std::u32string text;
    std::vector<std::uint16_t> style;  // index into `styles`
    std::vector<Face> face;
    std::vector<TextStyle> styles;
    std::vector<int> pixelSizes;       // per style
};

// A stretch of a line in one face and one style; it is measured and rendered as a unit.
struct TextRenderer::Piece {
    std::string text;
    Face face = Sans;
    TextStyle style;
    int pixelSize = 1;
    int width = 0;
    bool blank = true;  // spaces only
};

struct TextRenderer::Line {
    std::vector<Piece> pieces;
    std::string text;
    int width = 0;      // without trailing spaces
    int fullWidth = 0;  // with them, where a caret goes
    // `descent` is zero or negative, as SDL_ttf gives it, so the line's ink is `ascent - descent`
    // tall.
    int ascent = 0, descent = 0, height = 0;
    TextStyle baseStyle;  // for an empty line's height
    int basePixelSize = 1;
};

TextRenderer::~TextRenderer() { Close(); }

bool TextRenderer::Open(SDL_Renderer* renderer, std::string& error) {
    _renderer = renderer;
    if (!_ttfStarted) {
        if (TTF_Init() != 0) {
            error = std::string("TTF_Init failed: ") + TTF_GetError();
            return false;
        }
        // Set as soon as TTF_Init succeeds, so that Close calls TTF_Quit even when no font is
        // found below.
        _ttfStarted = true;
    }
    // Either text family will do. Cjk is looked up here only when Sans is missing, and otherwise
    // waits for its first use; a missing emoji font does not make Open fail.
    if (!Resolve(Sans) && !Resolve(Cjk)) {
        error = std::string("no text font: \"Noto Sans\" nor \"Noto Sans CJK JP\" found through fontconfig nor at ") +
                kChoices[Sans].fallback + " (install fonts-noto-core)";
        return false;
    }
    return true;
}

// The order matters: textures go while the renderer they belong to still exists, and fonts are
// closed before TTF_Quit. References handed out by Get end here.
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
    // Forgets the lookups, so a later Open searches for the files again.
    for (bool& r : _resolved) r = false;
    if (_ttfStarted) TTF_Quit();
    _ttfStarted = false;
}

// Finds the face's file once; whether it is there.
bool TextRenderer::Resolve(Face face) {
    // A miss is remembered like a hit, so each face is looked up, and reported missing, once until
    // Close. Font may still set `_available` to false later, when the file is there but does not
    // open.
    if (_resolved[face]) return _available[face];
    _resolved[face] = true;
    const FontChoice& choice = kChoices[face];
    if (auto m = Match(choice)) _files[face] = {m->first, m->second};
    else _files[face] = {choice.fallback, 0};
    _available[face] = std::filesystem::exists(_files[face].path);
    // A missing bold file passes quietly, because Font then draws with the regular one.
    if (!_available[face] && face != SansBold && face != CjkBold)
        std::fprintf(stderr, "zembrio: no font \"%s\" (looked through fontconfig and at %s)\n", choice.family,
                     choice.fallback);
    return _available[face];
}

// Opens fonts on first use and keeps them by face and pixel size. The font stays owned by the
// renderer, and a later call may close it to make room, so use the pointer at once and ask again
// next time.
TTF_Font* TextRenderer::Font(Face face, int pixelSize) {
    if (!_ttfStarted) return nullptr;
    if (face == EmojiFace) {
        if (!_emoji && Resolve(EmojiFace)) {
            // One open font serves all emoji sizes; Width and RenderRun scale from the strike to
            // the size asked for.
            _emoji = TTF_OpenFont(_files[EmojiFace].path.c_str(), kEmojiStrike);
            if (!_emoji) {
                std::fprintf(stderr, "zembrio: emoji font %s: TTF_OpenFont failed: %s\n",
                             _files[EmojiFace].path.c_str(), TTF_GetError());
                // Stops further attempts, which would print the message again for each emoji.
                _available[EmojiFace] = false;
            }
        }
        return _emoji;
    }
    const auto key = std::make_pair(static_cast<int>(face), pixelSize);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    if (_fonts.size() >= kMaxOpenFonts) {
        // The fonts still in use come back one by one as they are asked for.
        for (auto& [k, font] : _fonts) TTF_CloseFont(font);
        _fonts.clear();
    }
    // Without the bold file, the regular face is emboldened.
    const bool bold = face == SansBold || face == CjkBold;
    const Face regular = face == SansBold ? Sans : face == CjkBold ? Cjk : face;
    // When the bold file is missing, the regular file is opened a second time under the bold key.
    // The plain and the emboldened font are thus separate objects, and the style set below does
    // not leak into regular text.
    const Face file = bold && !Resolve(face) ? regular : face;
    if (!Resolve(file)) return nullptr;
    TTF_Font* font = TTF_OpenFontIndex(_files[file].path.c_str(), pixelSize, _files[file].index);
    if (!font) {
        std::fprintf(stderr, "zembrio: font %s: TTF_OpenFontIndex failed: %s\n", _files[file].path.c_str(),
                     TTF_GetError());
        // If this was a bold file, the next call finds it unavailable and takes the regular one.
        _available[file] = false;
        return nullptr;
    }
    if (bold && file == regular) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    _fonts[key] = font;
    return font;
}

bool TextRenderer::Has(Face face, int pixelSize, char32_t cp) {
    TTF_Font* f = Font(face, pixelSize);
    // A face that cannot be opened counts as having no glyphs, which sends ChooseFaces on to the
    // others.
    return f && TTF_GlyphIsProvided32(f, cp);
}

void TextRenderer::Fail(const std::string& text, const std::string& why) {
    // insert reports whether the text is new, so one that fails frame after frame is printed once,
    // with its first reason.
    if (!_failed.insert(text).second) return;
    std::fprintf(stderr, "text failed to render: \"%s\" (%s)\n", text.c_str(), why.c_str());
}

// The caller must free the surface; null comes with the reason in `why`. The colour's alpha is
// left out here, because BlendOver applies it when the piece goes into the block.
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
    // Emoji come out of the font at the strike's size. For 32 pixels, a picture 128 tall becomes
    // 128 * 32 / 109 = 37.6, so 38 rows.
    const int w = std::max(1, static_cast<int>(std::lround(s->w * static_cast<double>(pixelSize) / kEmojiStrike)));
    const int h = std::max(1, static_cast<int>(std::lround(s->h * static_cast<double>(pixelSize) / kEmojiStrike)));
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The stretch needs two 32-bit surfaces of the same format, which is why `s` went through
    // ToArgb first.
    if (!scaled || SDL_SoftStretchLinear(s, nullptr, scaled, nullptr) != 0) {
        why = std::string("SDL_SoftStretchLinear: ") + SDL_GetError();
        if (scaled) SDL_FreeSurface(scaled);
        SDL_FreeSurface(s);
        return nullptr;
    }
    SDL_FreeSurface(s);
    return scaled;
}

// Builds a block at the first request and serves it from the cache afterwards. A failed build is
// cached as well and is not tried again while it keeps being asked for. The reference holds until
// EndFrame drops the block or Close runs.
const TextBlock& TextRenderer::Get(const TextRequest& request) {
    std::string key;
    key.reserve(request.text.size() + 48);
    key += request.text;
    const Color c = request.style.color;
    char tail[128];
    // Whatever changes the picture has to be part of the key, or two different requests would
    // share one block. The wrap width goes in as whole pixels, which is also how LayOut uses it.
    std::snprintf(tail, sizeof tail, "\x1f%.3f|%.4f|%d|%02x%02x%02x%02x|%d|%d|%d|", request.style.size, request.scale,
                  request.style.bold ? 1 : 0, c.r, c.g, c.b, c.a, static_cast<int>(request.wrapWidth),
                  static_cast<int>(request.align), request.rich ? 1 : 0);
    key += tail;
    key += request.language;
    auto it = _blocks.find(key);
    if (it == _blocks.end()) it = _blocks.emplace(std::move(key), Cached{Build(request), 0}).first;
    it->second.lastUsed = _frame;
    return it->second.block;
}

// Paragraphs split at newlines; tabs become spaces, other control
// characters are dropped. An empty text is one empty paragraph.
std::vector<TextRenderer::Paragraph> TextRenderer::Paragraphs(const TextRequest& request, std::string& why) {
    std::vector<StyledRun> runs;
    if (request.rich) runs = ParseRichText(request.text, request.style);
    else if (!request.text.empty()) runs.push_back({request.text, request.style});

    std::vector<Paragraph> paragraphs(1);
    // Finds or adds a style and returns its index. Equal styles share one index within a
    // paragraph, so runs can be found by comparing indices. `styles` and `pixelSizes` grow
    // together here.
    auto styleIndex = [&](Paragraph& p, const TextStyle& style) {
        for (std::size_t i = 0; i < p.styles.size(); ++i)
            if (p.styles[i] == style) return static_cast<std::uint16_t>(i);
        p.styles.push_back(style);
        p.pixelSizes.push_back(PixelSize(style.size, request.scale));
        return static_cast<std::uint16_t>(p.styles.size() - 1);
    };
    // Gives the paragraph a style 0, which MakeLine falls back on when there is no text.
    styleIndex(paragraphs.back(), request.style);
    for (const StyledRun& run : runs) {
        std::size_t at = 0;
        while (at < run.text.size()) {
            char32_t cp = NextCodePoint(run.text, at);
            if (cp == '\n') {
                // "a\n\nb" makes three paragraphs with an empty one in the middle, and a newline
                // at the end leaves an empty last one for the caret to stand on.
                paragraphs.emplace_back();
                styleIndex(paragraphs.back(), run.style);  // an empty line is as tall as this style
                continue;
            }
            if (cp == '\t') cp = ' ';
            // This also drops a carriage return, so "\r\n" counts as one newline.
            if (cp < 0x20 || cp == 0x7F) continue;
            Paragraph& p = paragraphs.back();
            const std::uint16_t style = styleIndex(p, run.style);
            p.text += cp;
            p.style.push_back(style);
        }
    }
    // Done once the text is complete, since the choice looks at characters on both sides, across
    // run boundaries.
    for (Paragraph& p : paragraphs) ChooseFaces(p, why);
    return paragraphs;
}

// A face per code point: by script, neutral characters with the run before
// them (else after them), continuations with their character; then a face
// that has the glyph when the chosen one lacks it.
void TextRenderer::ChooseFaces(Paragraph& p, std::string& why) {
    const std::size_t n = p.text.size();
    std::vector<Script> scripts(n, Script::Neutral);
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t cp = p.text[i];
        // The joiner has taken the script of the emoji before it, so what follows belongs to the
        // same picture. In U+1F468 U+200D U+2695 the last one is Neutral by itself but becomes
        // Emoji here, and the three stay in one run.
        const bool afterJoiner = i > 0 && p.text[i - 1] == 0x200D && scripts[i - 1] == Script::Emoji;
        if (i > 0 && IsContinuation(cp)) scripts[i] = scripts[i - 1];
        else if (afterJoiner) scripts[i] = Script::Emoji;
        else scripts[i] = ScriptOf(cp, i + 1 < n ? p.text[i + 1] : 0);
    }
    auto strong = [](Script s) { return s == Script::Alphabet || s == Script::Japanese; };
    // Neutral characters at the start take the first strong script: the bracket in "(日本" is drawn
    // by the Japanese face. Without any strong character, as in "123", Alphabet stands. Emoji are
    // not strong, so they leave the current run as it was for the neutrals after them.
    Script run = Script::Alphabet;
    for (std::size_t i = 0; i < n; ++i)
        if (strong(scripts[i])) {
            run = scripts[i];
            break;
        }
    p.face.assign(n, Sans);
    for (std::size_t i = 0; i < n; ++i) {
        if (strong(scripts[i])) run = scripts[i];
        const bool bold = p.styles[p.style[i]].bold;
        const Script s = scripts[i] == Script::Neutral ? run : scripts[i];
        p.face[i] = s == Script::Emoji ? EmojiFace : s == Script::Japanese ? (bold ? CjkBold : Cjk) : (bold ? SansBold : Sans);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t cp = p.text[i];
        if (IsInvisible(cp) || (i > 0 && IsContinuation(cp))) {
            // Copies the final face of the character before, which this loop may just have
            // replaced. That is why the loop has to go from front to back.
            if (i > 0) p.face[i] = p.face[i - 1];
            continue;
        }
        const int px = p.pixelSizes[p.style[i]];
        const Face chosen = p.face[i];
        if (Has(chosen, px, cp)) continue;
        const bool bold = chosen == SansBold || chosen == CjkBold;
        // The other text family in the same weight comes first, then emoji, then Sans. For Cjk
        // that means Sans and then emoji; the entry equal to `chosen` is skipped in the loop.
        const Face others[] = {chosen == Sans || chosen == SansBold ? (bold ? CjkBold : Cjk) : (bold ? SansBold : Sans),
                               EmojiFace, bold ? SansBold : Sans};
        bool found = false;
        for (Face other : others)
            if (other != chosen && Has(other, px, cp)) {
                p.face[i] = other;
                found = true;
                break;
            }
        // The character keeps its chosen face and the layout goes on. The first missing one is
        // named in `why`, which Build reports after the layout.
        if (!found && why.empty()) why = "no font has " + Hex(cp);
    }
}

// The drawn width of code points [from, to), run by run.
int TextRenderer::Width(const Paragraph& p, std::size_t from, std::size_t to) {
    int total = 0;
    std::size_t i = from;
    while (i < to) {
        std::size_t j = i;
        std::string text;
        // A run ends where the face or style changes, just as pieces do in MakeLine. It is
        // measured whole because kerning makes the sum of single characters differ from the width
        // of the string.
        while (j < to && p.face[j] == p.face[i] && p.style[j] == p.style[i]) {
            if (!IsInvisible(p.text[j])) AppendUtf8(text, p.text[j]);
            ++j;
        }
        // An emoji run is measured at the strike and scaled: a width of 136 at 32 pixels counts as
        // 136 * 32 / 109 = 39.9, so 40.
        const int px = p.pixelSizes[p.style[i]];
        int w = 0, h = 0;
        if (TTF_Font* f = Font(p.face[i], px); f && !text.empty() && TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0)
            total += p.face[i] == EmojiFace ? static_cast<int>(std::lround(w * static_cast<double>(px) / kEmojiStrike)) : w;
        i = j;
    }
    return total;
}

TextRenderer::Line TextRenderer::MakeLine(const Paragraph& p, std::size_t from, std::size_t to) {
    Line line;
    // An empty range at the paragraph's end has no code point to take a style from, so it uses
    // style 0.
    line.baseStyle = p.styles[from < p.style.size() ? p.style[from] : 0];
    line.basePixelSize = p.pixelSizes[from < p.style.size() ? p.style[from] : 0];
    std::size_t ink = to;  // the end without trailing spaces
    while (ink > from && IsSpace(p.text[ink - 1])) --ink;
    std::size_t i = from;
    while (i < to) {
        Piece piece;
        piece.face = p.face[i];
        piece.style = p.styles[p.style[i]];
        piece.pixelSize = p.pixelSizes[p.style[i]];
        std::size_t j = i;
        while (j < to && p.face[j] == piece.face && p.style[j] == p.style[i]) {
            // The line's text keeps invisible characters, while the piece leaves them out so that
            // no font is asked to draw them.
            AppendUtf8(line.text, p.text[j]);
            if (!IsInvisible(p.text[j])) AppendUtf8(piece.text, p.text[j]);
            piece.blank = piece.blank && IsSpace(p.text[j]);
            ++j;
        }
        piece.width = Width(p, i, j);
        line.fullWidth += piece.width;
        // For "ab  " in one piece, `ink` is 2 and `j` is 4, so `width` is the full width less that
        // of the two spaces. A piece that begins at or after `ink` is all trailing space and
        // leaves `width` alone.
        if (i < ink) line.width = line.fullWidth - (j > ink ? Width(p, ink, j) : 0);
        line.pieces.push_back(std::move(piece));
        i = j;
    }
    return line;
}

// Greedy: each line takes the most that fits, ending at a Word break;
// a segment wider than a whole line is split at its Phrase breaks, then
// its Strict breaks, then between characters; a line holds at least one character. Spaces at a
// wrapped line's start are dropped. `limit` 0 does not wrap.
void TextRenderer::Wrap(const Paragraph& p, int limit, const std::string& language, std::vector<Line>& lines) {
    const std::size_t n = p.text.size();
    // An empty paragraph still gives one line. Together with the loop below, this means LayOut
    // always returns at least one, which Build needs for `lines.back()`.
    if (limit <= 0 || n == 0) {
        lines.push_back(MakeLine(p, 0, n));
        return;
    }
    // `ranks[at]` describes the break just before code point `at`, and a lower rank is a better
    // place to break. Never is tested apart from that order.
    const std::vector<LineBreaker::Rank> ranks = _breaker.Ranks(p.text, language);
    // Spaces at the end of a line may hang over the limit, since they are not drawn.
    auto fits = [&](std::size_t from, std::size_t to) {
        std::size_t ink = to;
        while (ink > from && IsSpace(p.text[ink - 1])) --ink;
        return Width(p, from, ink) <= limit;
    };
    // The furthest break after `from`, up to `until`, of rank `rank` or better, that fits.
    auto furthest = [&](std::size_t from, std::size_t until, LineBreaker::Rank rank) {
        // Returning `from` itself means that no allowed break fits; the code below tests for this
        // with `end == start`.
        std::size_t best = from;
        for (std::size_t at = from + 1; at <= until; ++at) {
            const bool breakable = at == n || (ranks[at] != LineBreaker::Never && ranks[at] <= rank);
            if (!breakable) continue;
            // A longer stretch is taken to be at least as wide, so the first one too wide ends the
            // search.
            if (!fits(from, at)) break;
            best = at;
        }
        return best;
    };
    // Take "aa bb cc" with room for five characters and Word breaks after the spaces. [0, 6) fits,
    // because its last space does not count, and the whole text does not, so the first line is "aa
    // bb " and the second starts at 6.
    std::size_t start = 0;
    while (start < n) {
        // A paragraph that fits whole is one line, measured once rather than
        // at each of its breaks (most labels). Only the whole is tried, so a
        // long text pays one measure more, not one per line.
        std::size_t end = start == 0 && fits(0, n) ? n : furthest(start, n, LineBreaker::Word);
        if (end == start) {
            // `segment` stops at the next Word break. Searching no further than that keeps part of
            // the following word from being drawn onto this line.
            std::size_t segment = start + 1;  // the first Word segment, too wide alone
            while (segment < n && (ranks[segment] == LineBreaker::Never || ranks[segment] > LineBreaker::Word)) ++segment;
            // Weaker breaks are tried in turn, each only when the rank before it found nothing
            // that fits.
            end = furthest(start, segment, LineBreaker::Phrase);
            if (end == start) end = furthest(start, segment, LineBreaker::Strict);
            if (end == start) end = furthest(start, segment, LineBreaker::Character);
            if (end == start) {
                // Not even one character fits, so one is taken all the same; otherwise `start`
                // would stay put and the loop would not end. Never positions after it are passed
                // over, so that a character keeps its marks.
                end = start + 1;
                while (end < n && ranks[end] == LineBreaker::Never) ++end;
            }
        }
        lines.push_back(MakeLine(p, start, end));
        start = end;
        while (start < n && IsSpace(p.text[start])) ++start;
    }
}

// Each line is as tall as its tallest face and all share one baseline; an
// emoji stands on the alphabet face's metrics. An empty line is as tall as
// the style it starts with.
void TextRenderer::LineMetrics(Line& line, const TextRequest& request) {
    bool any = false;
    for (const Piece& piece : line.pieces) {
        const Face face = piece.face == EmojiFace ? (piece.style.bold ? SansBold : Sans) : piece.face;
        TTF_Font* f = Font(face, piece.pixelSize);
        // A piece whose font does not open adds nothing to the metrics, and the other pieces
        // decide.
        if (!f) continue;
        line.ascent = std::max(line.ascent, TTF_FontAscent(f));
        // Descents are negative, so the deepest one is the smallest.
        line.descent = std::min(line.descent, TTF_FontDescent(f));
        line.height = std::max(line.height, TTF_FontLineSkip(f));
        any = true;
    }
    if (!any) {
        const bool bold = line.pieces.empty() ? line.baseStyle.bold : request.style.bold;
        if (TTF_Font* f = Font(bold ? SansBold : Sans, line.basePixelSize)) {
            line.ascent = TTF_FontAscent(f);
            line.descent = TTF_FontDescent(f);
            line.height = TTF_FontLineSkip(f);
        }
    }
    // Ascent and descent may come from different fonts, so together they can exceed the largest
    // line skip. With ascent 20 and descent -6 the line is at least 26 tall, and its ink stays
    // clear of the next.
    line.height = std::max(line.height, line.ascent - line.descent);
}

// Both Layout and Build go through here, so text is measured and drawn with the same line breaks.
std::vector<TextRenderer::Line> TextRenderer::LayOut(const TextRequest& request, std::string& why) {
    std::vector<Line> lines;
    // The fraction is cut off: 99.9 wraps at 99 pixels. Zero or less means no wrapping.
    const int limit = request.wrapWidth > 0 ? static_cast<int>(request.wrapWidth) : 0;
    for (const Paragraph& p : Paragraphs(request, why)) Wrap(p, limit, request.language, lines);
    for (Line& line : lines) LineMetrics(line, request);
    return lines;
}

// Measures without drawing, and works out the whole layout at each call, as nothing is cached
// here. The reason for a missing glyph is dropped; Build reports it when the text is drawn.
TextLayout TextRenderer::Layout(const TextRequest& request) {
    TextLayout layout;
    std::string why;
    for (const Line& line : LayOut(request, why)) {
        layout.lines.push_back({line.text, line.width, line.height});
        layout.width = std::max(layout.width, line.width);
        layout.height += line.height;
    }
    return layout;
}

TextBlock TextRenderer::Build(const TextRequest& request) {
    ++_built;
    TextBlock block;
    if (!_ttfStarted) {
        if (!request.text.empty()) Fail(request.text, "no text font could be opened");
        return block;
    }
    std::string why;
    std::vector<Line> lines = LayOut(request, why);

    // Each piece (one face and style) is rendered whole; its rendered width
    // places the next.
    struct Drawn {
        SDL_Surface* surface = nullptr;  // nullptr for blank pieces
        int x = 0, y = 0;
        std::uint8_t alpha = 255;
    };
    std::vector<std::vector<Drawn>> drawn(lines.size());
    bool failed = false;
    int top = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        Line& line = lines[l];
        const int baseline = top + line.ascent;
        int x = 0;
        for (const Piece& piece : line.pieces) {
            Drawn d;
            d.x = x;
            d.alpha = piece.style.color.a;
            // Blank pieces, and those that fail to render, still move the next piece on by their
            // measured width.
            int width = piece.width;
            if (!piece.blank && !piece.text.empty()) {
                std::string runWhy;
                d.surface = RenderRun(piece.face, piece.pixelSize, piece.text, piece.style.color, runWhy);
                if (!d.surface) {
                    // One message per text is enough; the remaining pieces are still drawn.
                    if (!failed) Fail(request.text, runWhy);
                    failed = true;
                } else {
                    width = d.surface->w;
                    if (piece.face == EmojiFace) {
                        // Centred on the text's ink between ascent and descent.
                        TTF_Font* f = Font(piece.style.bold ? SansBold : Sans, piece.pixelSize);
                        const int asc = f ? TTF_FontAscent(f) : d.surface->h;
                        const int desc = f ? TTF_FontDescent(f) : 0;
                        // With ascent 20, descent -5 and a picture 28 tall, the text's middle is
                        // (20 - 5) / 2 = 7 above the baseline, so the picture starts 7 + 14 = 21
                        // above it.
                        d.y = baseline - (asc + desc) / 2 - d.surface->h / 2;
                    } else {
                        TTF_Font* f = Font(piece.face, piece.pixelSize);
                        // SDL_ttf puts the baseline one ascent below the surface's top. With the
                        // baseline at 30, a face of ascent 20 starts at 10 and one of ascent 26 at
                        // 4, and both stand on the same line.
                        d.y = baseline - (f ? TTF_FontAscent(f) : 0);
                    }
                }
            }
            drawn[l].push_back(d);
            x += width;
        }
        top += line.height;
    }

    int width = 0, height = 0;
    for (const Line& line : lines) {
        width = std::max(width, line.width);
        height += line.height;
    }
    // Lines are aligned within the widest line, not within the wrap width. With a widest line of
    // 100, a line of 60 starts at 0, 40 or 20 for left, right and centre.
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
        // `fullWidth` counts trailing spaces, so the caret moves when a space is typed although
        // the block grows no wider. It may therefore stand to the right of the block.
        block.caretX = startX(last) + last.fullWidth;
        block.caretHeight = last.height;
        block.caretY = height - last.height;
    }
    block.width = width;
    block.height = height;
    if (!why.empty()) Fail(request.text, why);
    auto freePieces = [&] {
        for (auto& row : drawn)
            for (auto& d : row)
                if (d.surface) SDL_FreeSurface(d.surface);
    };
    // Text made of spaces alone has no width and needs no texture. The size and caret are already
    // set, so an input field can still place its caret.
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
        for (const Drawn& d : drawn[l])
            if (d.surface) BlendOver(surface, d.surface, startX(lines[l]) + d.x, d.y, d.alpha);
    // The pieces are copied into `surface` by now; from here on, that surface is the one thing
    // left to free.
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

// Returns one emoji as a texture at the strike's size, cropped, and kept until Close. A failure is
// stored too, so later calls return null without trying again. `width` and `height` may each be
// null.
SDL_Texture* TextRenderer::Emoji(const std::string& emoji, int* width, int* height) {
    auto it = _pictures.find(emoji);
    if (it == _pictures.end()) {
        Picture picture;
        std::string why;
        std::size_t at = 0;
        // The glyph check looks at the first code point alone; skin tones and joined parts after
        // it are left to the font.
        const char32_t first = emoji.empty() ? 0 : NextCodePoint(emoji, at);
        // This call also opens `_emoji`, which the next test uses directly.
        if (!Font(EmojiFace, kEmojiStrike)) why = "no emoji font";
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
            // `maxX` is still -1 when no pixel was visible.
            if (maxX >= minX) {
                // Both ends are included, hence the + 1: visible columns 10 to 117 make a width of
                // 108.
                SDL_Rect crop{minX, minY, maxX - minX + 1, maxY - minY + 1};
                SDL_Surface* cropped = SDL_CreateRGBSurfaceWithFormat(0, crop.w, crop.h, 32, SDL_PIXELFORMAT_ARGB8888);
                if (cropped) {
                    // Copies colour and alpha unchanged. Blending onto the empty surface would
                    // darken the half-transparent edges.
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
            // The picture keeps the strike's size and is stretched when drawn, so it is smoothed.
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

// Call once per frame, as `_frame` is the clock for `lastUsed`. Every 120th call sweeps out the
// blocks not asked for in more than 600 frames, so an unused block goes 601 to 720 frames after
// its last Get. Do not keep a reference from Get across this call.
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
