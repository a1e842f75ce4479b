#pragma once
// Text and emoji pictures for the SDL renderer.
//
// Each script run has its own face, found through fontconfig (falling back
// to the Debian paths of the Noto packages): "Noto Sans" for Latin,
// Cyrillic and other alphabets, "Noto Sans CJK JP" (face 0, Japanese) for
// Han and kana, "Noto Color Emoji" for emoji (with their joiners and
// modifiers). Characters of no script (spaces, digits, punctuation) go with
// the run they sit in, so "…" in a Latin text is Noto Sans's, on the
// baseline; marks only Japanese uses ("。", "、", "ー") and full-width forms
// are always the Japanese face's. SDL_ttf does no
// fallback: a character the chosen face lacks goes to another face that
// has it. Runs of different faces on one line share one baseline. The
// emoji face has one bitmap size (128 pixels) and colour only through the
// Blended renderers; its runs are scaled to the text's size.
//
// Faces are found and opened on first use (each size too), so a frame pays
// only for the faces it draws. Lines wrap where LineBreaker allows, for the
// request's language.
//
// A laid-out text (wrapped to a width, lines aligned, rich-text tags applied)
// becomes one texture, cached by its text, size, style, width and language,
// so a frame that shows the same text again rasterises nothing. Textures
// not drawn in the last 600 pictures (ten seconds of steady drawing) are
// released. A text that cannot be rendered, in whole or in part, is logged
// once: "text failed to render: "<text>" (<why>)".

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "Engine/Math.h"
#include "Engine/Sdl/LineBreaker.h"
#include "Engine/Sdl/RichText.h"
#include "Engine/Widgets.h"

namespace zembrio {

struct TextRequest {
    std::string text;
    TextStyle style;        // sizes in canvas pixels
    float scale = 1;        // output pixels per canvas pixel
    float wrapWidth = 0;    // output pixels; 0 does not wrap
    TextAlign align = TextAlign::Center;
    bool rich = true;       // whether tags are read
    std::string language = "en";  // locale code: how lines wrap
};

// Where the lines of a text land, in output pixels, before rasterising.
struct TextLayout {
    struct Line {
        std::string text;  // without the spaces a wrap dropped
        int width = 0;     // without trailing spaces
        int height = 0;
    };
    std::vector<Line> lines;
    int width = 0, height = 0;
};

struct TextBlock {
    SDL_Texture* texture = nullptr;  // nullptr for a text with nothing to show
    int width = 0, height = 0;       // output pixels
    // Where a caret after the last character goes, in block pixels.
    int caretX = 0, caretY = 0, caretHeight = 0;
};

class TextRenderer {
public:
    TextRenderer() = default;
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Starts SDL_ttf; false with `error` when it fails (every text then
    // logs its failure). Faces open later, on first use. `renderer` may be
    // null for layout only.
    bool Open(SDL_Renderer* renderer, std::string& error);
    void Close();

    // The cached block for `request`, laid out and rasterised on first use.
    const TextBlock& Get(const TextRequest& request);
    // The lines `request` wraps into, as Get would draw them.
    TextLayout Layout(const TextRequest& request);
    // An emoji glyph as a picture, cropped to its visible pixels; nullptr
    // (logged once) when the emoji face does not have it.
    SDL_Texture* Emoji(const std::string& emoji, int* width = nullptr, int* height = nullptr);

    // Releases textures not used for a while; call once per presented picture.
    void EndFrame();

    // Texts laid out and rasterised so far, and logged failures.
    std::size_t BuiltCount() const { return _built; }

private:
    enum Face { Sans, SansBold, Cjk, CjkBold, EmojiFace, FaceCount };
    struct Paragraph;
    struct Piece;
    struct Line;
    struct Cached {
        TextBlock block;
        std::uint64_t lastUsed = 0;
    };
    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    bool Resolve(Face face);
    TTF_Font* Font(Face face, int pixelSize);
    bool Has(Face face, int pixelSize, char32_t cp);
    std::vector<Paragraph> Paragraphs(const TextRequest& request, std::string& why);
    void ChooseFaces(Paragraph& paragraph, std::string& why);
    int Width(const Paragraph& paragraph, std::size_t from, std::size_t to);
    std::vector<Line> LayOut(const TextRequest& request, std::string& why);
    void Wrap(const Paragraph& paragraph, int limit, const std::string& language, std::vector<Line>& lines);
    Line MakeLine(const Paragraph& paragraph, std::size_t from, std::size_t to);
    void LineMetrics(Line& line, const TextRequest& request);
    TextBlock Build(const TextRequest& request);
    SDL_Surface* RenderRun(Face face, int pixelSize, const std::string& text, Color color, std::string& why);
    void Fail(const std::string& text, const std::string& why);

    SDL_Renderer* _renderer = nullptr;
    struct FontFile {
        std::string path;
        int index = 0;
    };
    FontFile _files[FaceCount];
    bool _resolved[FaceCount] = {};
    bool _available[FaceCount] = {};
    std::map<std::pair<int, int>, TTF_Font*> _fonts;  // (face, pixel size)
    TTF_Font* _emoji = nullptr;  // at its one bitmap size
    bool _ttfStarted = false;

    std::unordered_map<std::string, Cached> _blocks;
    std::unordered_map<std::string, Picture> _pictures;
    std::set<std::string> _failed;
    LineBreaker _breaker;
    std::uint64_t _frame = 0;
    std::size_t _built = 0;
};

}  // namespace zembrio
