#pragma once
// Draws a scene into an SDL renderer: every object shown in the hierarchy,
// depth first, a parent before its children, from each object's rectangle
// layout. Images (sprite, tint, horizontal fill), labels, the text input
// field with its caret; a scroll view clips what it holds. A button's image
// darkens while pressed and turns grey and half transparent while the button
// cannot be used; a toggle that cannot be used is half transparent.
//
// Sprites: "png:NAME" from <assetDir>/Sprites/, "emoji:X" from the emoji
// face, "shape:NAME" drawn here (Shapes.h); "" is no picture. A sprite
// that cannot be drawn is logged once: "sprite not found: NAME (why)".

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include <SDL2/SDL.h>

#include "Engine/Scene.h"
#include "Engine/Sdl/TextRenderer.h"
#include "Engine/Widgets.h"

namespace zembrio {

// The canvas scaled to fit the output, centred, with bars where the
// proportions differ.
struct Viewport {
    float scale = 1;               // output pixels per canvas pixel
    float offsetX = 0, offsetY = 0;  // where the canvas's corner lands
    int width = 0, height = 0;     // the output, in pixels
    Vec2 canvas{1080, 1920};

    static Viewport Fit(int width, int height, Vec2 canvas);
    Vec2 ToCanvas(Vec2 pixel) const;
    Vec2 ToPixels(Vec2 point) const;
    SDL_FRect ToPixels(const Rect& r) const;
};

class SceneRenderer {
public:
    static constexpr Color kBackground{0xFF, 0xF6, 0xEC, 0xFF};
    static constexpr Color kLetterbox{0x2B, 0x28, 0x38, 0xFF};

    SceneRenderer(SDL_Renderer* renderer, TextRenderer& text, std::string assetDir);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the output and draws the scene; the caller presents it.
    void Draw(const Scene& scene, const Viewport& view);
    // A digest of everything Draw reads: the view, and for each shown object
    // its rectangle and what its pictures, texts and fields would draw. Two
    // frames with the same digest look the same, so the second needs no
    // drawing.
    std::uint64_t Signature(const Scene& scene, const Viewport& view) const;
    // Releases pictures not drawn for a while; once per presented picture.
    void EndFrame();

    // How a label in a box `boxWidth` output pixels wide is laid out, in
    // the selected language, and where its block of `width` x `height`
    // lands in `box`: centred vertically, across by its alignment.
    static TextRequest LabelRequest(const TextLabel& label, float boxWidth, float scale);
    static SDL_FRect LabelPlace(TextAlign align, SDL_FRect box, int width, int height);

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };

    void DrawObject(const SceneObject& object, const SDL_Rect& clip);
    void DrawImage(const SceneObject& object, const Image& image, SDL_FRect box);
    void DrawLabel(const TextLabel& label, SDL_FRect box);
    void DrawInput(const TextInputField& field, SDL_FRect box, const SDL_Rect& clip);
    const Texture* Shape(const std::string& name, int width, int height, float radius);
    const Texture* Png(const std::string& name);
    void Missing(const std::string& sprite, const std::string& why);
    void SetClip(const SDL_Rect& clip);

    SDL_Renderer* _renderer;
    TextRenderer& _text;
    std::string _assetDir;
    Viewport _view;
    std::unordered_map<std::string, Texture> _shapes;
    std::unordered_map<std::string, Texture> _pngs;
    std::set<std::string> _missing;
    std::uint64_t _frame = 0;
};

}  // namespace zembrio
