#pragma once
// Text and emoji pictures for the SDL renderer.
//
// Fonts come from fontconfig ("Noto Sans CJK JP" regular and bold, "Noto
// Color Emoji"), falling back to the Debian paths of the Noto packages. The
// text face covers Latin, Cyrillic and Japanese; SDL_ttf does no fallback,
// so a text is split into runs per font and emoji code points (with their
// joiners and modifiers) go to the emoji face. That face has one bitmap
// size (128 pixels) and colour only through the Blended renderers; its runs
// are scaled to the text's size.
//
// A laid-out text (wrapped to a width, lines aligned, rich-text tags applied)
// becomes one texture, cached by its text, size, style and width, so a frame
// that shows the same text again rasterises nothing. Textures unused for a
// few seconds are released. A text that cannot be rendered, in whole or in
// part, is logged once: "text failed to render: "<text>" (<why>)".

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

    // Finds and opens the fonts; false with `error` when no text face opens
    // (emoji then draw as nothing and every text logs its failure).
    bool Open(SDL_Renderer* renderer, std::string& error);
    void Close();

    // The cached block for `request`, laid out and rasterised on first use.
    const TextBlock& Get(const TextRequest& request);
    // An emoji glyph as a picture, cropped to its visible pixels; nullptr
    // (logged once) when the emoji face does not have it.
    SDL_Texture* Emoji(const std::string& emoji, int* width = nullptr, int* height = nullptr);

    // Releases textures not used for a while; call once per frame.
    void EndFrame();

    // Texts laid out and rasterised so far, and logged failures.
    std::size_t BuiltCount() const { return _built; }

private:
    enum Face { Regular, Bold, EmojiFace, FaceCount };
    struct Unit;
    struct Line;
    struct Cached {
        TextBlock block;
        std::uint64_t lastUsed = 0;
    };
    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    TTF_Font* Font(Face face, int pixelSize);
    Face FaceFor(char32_t cp, Face textFace, Face previous, bool emojiStyle, bool& missing);
    TextBlock Build(const TextRequest& request);
    std::vector<Unit> SplitUnits(const TextRequest& request, std::string& why);
    void Measure(Unit& unit);
    std::vector<Line> WrapLines(std::vector<Unit> units, int limit);
    void LineMetrics(std::vector<Line>& lines, const TextRequest& request);
    SDL_Surface* RenderRun(Face face, int pixelSize, const std::string& text, Color color, std::string& why);
    void Fail(const std::string& text, const std::string& why);

    SDL_Renderer* _renderer = nullptr;
    struct FontFile {
        std::string path;
        int index = 0;
    };
    FontFile _files[FaceCount];
    bool _available[FaceCount] = {};
    std::map<std::pair<int, int>, TTF_Font*> _fonts;  // (face, pixel size)
    TTF_Font* _emoji = nullptr;  // at its one bitmap size
    bool _ttfStarted = false;

    std::unordered_map<std::string, Cached> _blocks;
    std::unordered_map<std::string, Picture> _pictures;
    std::set<std::string> _failed;
    std::uint64_t _frame = 0;
    std::size_t _built = 0;
};

}  // namespace zembrio
