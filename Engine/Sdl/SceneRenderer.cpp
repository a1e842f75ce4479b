/*
 * Paints a scene tree through SDL and can digest the same tree into a number, so that an unchanged
 * frame need not be painted. Drawing stores the view, clears the output, then recurses from the
 * root's children, handing each object the clip rectangle it must stay inside and must restore.
 * Shapes and PNG files become textures in two caches, stamped with the current frame number; text
 * and emoji come from the text renderer. EndFrame advances that number and drops shapes that have
 * gone unused. The digest walk mirrors the drawing walk, so the two have to change together.
 */
#include "Engine/Sdl/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <type_traits>
#include <vector>

#include <SDL2/SDL_image.h>

#include "Engine/Localization.h"
#include "Engine/Runtime.h"
#include "Engine/Sdl/Shapes.h"

namespace zembrio {

namespace {

constexpr float kDefaultCornerRadius = 32;  // canvas pixels, for "shape:roundrect"
constexpr float kInputPadding = 16;         // canvas pixels around a text field's text
// Larger boxes get a mask of this side, stretched to the box when drawn.
constexpr int kMaxShapeSide = 4096;
// Counted in EndFrame calls, not in time.
constexpr std::uint64_t kUnusedFrames = 600;

// Rounds b outwards, so a partly covered pixel stays inside: from 10.4, 20.2 wide, it spans 10 to
// 31. Rectangles that do not meet give a zero width or height, never a negative one, and
// DrawObject tests for that.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_FRect& b) {
    const int x0 = std::max(a.x, static_cast<int>(std::floor(b.x)));
    const int y0 = std::max(a.y, static_cast<int>(std::floor(b.y)));
    const int x1 = std::min(a.x + a.w, static_cast<int>(std::ceil(b.x + b.w)));
    const int y1 = std::min(a.y + a.h, static_cast<int>(std::ceil(b.y + b.h)));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The selected language, whose rules wrap the lines.
std::string Language() {
    // Without a runtime or a selected locale the text wraps by English rules.
    Runtime* runtime = Runtime::TryCurrent();
    const Locale* locale = runtime ? runtime->GetLocalization().SelectedLocale() : nullptr;
    return locale ? locale->code : "en";
}

// A box of the picture's proportions, centred in `box`.
SDL_FRect Fit(SDL_FRect box, float width, float height) {
    // An empty picture or box is returned unfitted, which also avoids dividing by zero. Otherwise
    // the tighter side decides: a 100 x 50 picture in a 200 x 200 box is scaled by 2 and sits 50
    // down.
    if (width <= 0 || height <= 0 || box.w <= 0 || box.h <= 0) return box;
    const float s = std::min(box.w / width, box.h / height);
    const float w = width * s, h = height * s;
    return {box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
}

// f must lie between 0 and 1, or a channel may not fit its byte. Alpha is kept.
Color Darken(Color c, float f) {
    auto ch = [&](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * f)); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

Color Disabled(Color c) {
    // Towards grey, at half the alpha.
    const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    // Keeps 35% of the channel and takes 65% from the grey. Opaque red has a grey of 76.5 and
    // becomes 139, 50, 50 with alpha 127.
    auto ch = [&](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * 0.35f + grey * 0.65f)); };
    return {ch(c.r), ch(c.g), ch(c.b), static_cast<std::uint8_t>(c.a / 2)};
}

// An image's colour as drawn: its button or toggle may change it.
Color ImageColor(const SceneObject& object, const Image& image) {
    // A button takes precedence: the toggle is looked at only when the object has no button.
    // DrawImage and AddObject both call this, so a press changes the digest as well as the
    // picture.
    Color color = image.color;
    if (auto* button = object.GetComponent<Button>()) {
        if (!button->interactable) color = Disabled(color);
        else if (button->IsPressed()) color = Darken(color, 0.8f);
    } else if (auto* toggle = object.GetComponent<Toggle>(); toggle && !toggle->interactable) {
        color.a = static_cast<std::uint8_t>(color.a / 2);
    }
    return color;
}

// The caret blinks twice a second in the focused field.
bool CaretShown(const TextInputField& field) {
    // The state flips every 500 ms. It is also part of the digest, so a focused field brings a new
    // digest at each flip.
    return TextInputField::Focused() == &field && field.interactable && (SDL_GetTicks() / 500) % 2 == 0;
}

// FNV-1a over the bytes of what is drawn.
class Digest {
public:
    // Adds each value in turn.
    template <class... T>
    void Add(const T&... values) {
        (One(values), ...);
    }
    std::uint64_t Value() const { return _hash; }

private:
    // Hashes the value's own bytes, so a type with padding would add bytes that mean nothing and
    // could differ between equal values. Callers pass plain scalars or arrays of them.
    template <class T>
    void One(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&value, sizeof value);
    }
    void One(const std::string& text) {
        // The length goes first, so that "ab" then "c" does not feed the same bytes as "a" then
        // "bc".
        One(text.size());
        Bytes(text.data(), text.size());
    }
    void One(Color c) { One(std::array<std::uint8_t, 4>{c.r, c.g, c.b, c.a}); }
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) _hash = (_hash ^ p[i]) * 0x100000001B3ull;
    }
    std::uint64_t _hash = 0xCBF29CE484222325ull;
};

// Follows DrawObject's walk and adds what the drawing methods read. A new property that affects
// the picture must be added here too, or changing it alone leaves the digest as it was and the
// redraw may be skipped. Hidden objects add nothing, nor do their children.
void AddObject(Digest& d, const SceneObject& object) {
    if (!object.ActiveSelf()) return;
    const Rect r = object.WorldRect();
    d.Add(std::array<float, 4>{r.x, r.y, r.w, r.h});
    for (const auto& c : object.Components()) {
        if (auto* image = dynamic_cast<const Image*>(c.get()))
            d.Add(image->sprite.name, ImageColor(object, *image), image->filled ? image->FillAmount() : 1.0f,
                  image->preserveAspect, image->cornerRadius);
        else if (auto* label = dynamic_cast<const TextLabel*>(c.get()))
            d.Add(label->text, label->color, label->bold, label->fontSize, label->align);
        else if (auto* field = dynamic_cast<const TextInputField*>(c.get()))
            d.Add(field->text, field->color, field->fontSize, field->multiLine, CaretShown(*field));
    }
    // The count separates nesting from sequence: an object holding one child feeds 1 here, where
    // two childless siblings each feed 0.
    d.Add(object.ChildCount());
    for (std::size_t i = 0; i < object.ChildCount(); ++i) AddObject(d, *object.Child(i));
}

void DrawTexture(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height, SDL_FRect dst, Color color,
                 float fill) {
    // The tint is stored in the texture, and cached textures are shared between images, so both
    // values are set before every copy.
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_Rect src{0, 0, width, height};
    if (fill < 1) {
        // A partial fill cuts the picture instead of squeezing it: the source is cut to whole
        // columns and the target shrinks by the same ratio. With 10 columns and a fill of 0.25,
        // 2.5 rounds to 3 and the target keeps 0.3 of its width.
        src.w = static_cast<int>(std::lround(width * fill));
        dst.w *= static_cast<float>(src.w) / static_cast<float>(std::max(1, width));
    }
    // A very small fill can round to no columns at all.
    if (src.w <= 0 || dst.w <= 0) return;
    SDL_RenderCopyF(renderer, texture, &src, &dst);
}

}  // namespace

// ------------------------------------------------------------------ Viewport

Viewport Viewport::Fit(int width, int height, Vec2 canvas) {
    // The smaller ratio wins, so the whole canvas fits. A 1080 x 2400 output with a 1080 x 1920
    // canvas gives scale 1 and offsetY 240, a bar above and below. With an empty output or canvas,
    // the scale stays 1 and the offsets 0.
    Viewport v;
    v.width = width;
    v.height = height;
    v.canvas = canvas;
    if (width <= 0 || height <= 0 || canvas.x <= 0 || canvas.y <= 0) return v;
    v.scale = std::min(static_cast<float>(width) / canvas.x, static_cast<float>(height) / canvas.y);
    v.offsetX = (static_cast<float>(width) - canvas.x * v.scale) / 2;
    v.offsetY = (static_cast<float>(height) - canvas.y * v.scale) / 2;
    return v;
}

// The inverse of ToPixels; points over the bars give coordinates outside the canvas.
Vec2 Viewport::ToCanvas(Vec2 pixel) const {
    if (scale <= 0) return {};
    return {(pixel.x - offsetX) / scale, (pixel.y - offsetY) / scale};
}

Vec2 Viewport::ToPixels(Vec2 point) const { return {offsetX + point.x * scale, offsetY + point.y * scale}; }

SDL_FRect Viewport::ToPixels(const Rect& r) const {
    const Vec2 a = ToPixels(Vec2{r.x, r.y});
    return {a.x, a.y, r.w * scale, r.h * scale};
}

// ------------------------------------------------------------- the renderer

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, TextRenderer& text, std::string assetDir)
    : _renderer(renderer), _text(text), _assetDir(std::move(assetDir)) {}

// Destroying an SDL renderer also frees its textures, so this object must go first, while the
// renderer still exists. Entries without a texture record failed attempts.
SceneRenderer::~SceneRenderer() {
    for (auto* cache : {&_shapes, &_pngs})
        for (auto& [name, t] : *cache)
            if (t.texture) SDL_DestroyTexture(t.texture);
}

// Keyed by the sprite alone, so only the first reason for a name is printed, however many frames
// ask for it.
void SceneRenderer::Missing(const std::string& sprite, const std::string& why) {
    if (_missing.insert(sprite).second) std::fprintf(stderr, "sprite not found: %s (%s)\n", sprite.c_str(), why.c_str());
}

// SDL holds a single clip rectangle and this replaces it. Nothing is stacked, so whoever narrows
// it has to set the old one again.
void SceneRenderer::SetClip(const SDL_Rect& clip) { SDL_RenderSetClipRect(_renderer, &clip); }

void SceneRenderer::Draw(const Scene& scene, const Viewport& view) {
    // The methods below read the scale and offsets from here, so this comes before any object is
    // drawn.
    _view = view;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(_renderer, nullptr);
    const SDL_FRect canvas = view.ToPixels(Rect{0, 0, view.canvas.x, view.canvas.y});
    const SDL_Rect clip = Intersect(SDL_Rect{0, 0, view.width, view.height}, canvas);
    // A phone screen that fills the window is cleared to its background:
    // the same pixels as a fill, without a fill to draw (a software GL
    // driver generates code for a fill on first use, some milliseconds of
    // the first frame).
    const bool bars = clip.x > 0 || clip.y > 0 || clip.w < view.width || clip.h < view.height;
    const Color under = bars ? kLetterbox : kBackground;
    SDL_SetRenderDrawColor(_renderer, under.r, under.g, under.b, 255);
    SDL_RenderClear(_renderer);
    SetClip(clip);
    if (bars) {
        SDL_SetRenderDrawColor(_renderer, kBackground.r, kBackground.g, kBackground.b, 255);
        SDL_RenderFillRect(_renderer, &clip);
    }
    const SceneObject& root = scene.Root();
    // The root only holds the others: its own components are not drawn.
    for (std::size_t i = 0; i < root.ChildCount(); ++i) DrawObject(*root.Child(i), clip);
    SDL_RenderSetClipRect(_renderer, nullptr);
}

// Works from the view passed in, not the stored one, and touches no texture, so it can run before
// Draw to decide whether to draw.
std::uint64_t SceneRenderer::Signature(const Scene& scene, const Viewport& view) const {
    Digest d;
    d.Add(std::array<float, 5>{view.scale, view.offsetX, view.offsetY, view.canvas.x, view.canvas.y},
          std::array<int, 2>{view.width, view.height},
          Language());  // the language's rules wrap the lines
    const SceneObject& root = scene.Root();
    for (std::size_t i = 0; i < root.ChildCount(); ++i) AddObject(d, *root.Child(i));
    return d.Value();
}

void SceneRenderer::DrawObject(const SceneObject& object, const SDL_Rect& clip) {
    // An empty clip skips the whole subtree, since a child's clip can only be the same or smaller.
    if (!object.ActiveSelf() || clip.w <= 0 || clip.h <= 0) return;
    const SDL_FRect box = _view.ToPixels(object.WorldRect());
    for (const auto& c : object.Components()) {
        if (auto* image = dynamic_cast<const Image*>(c.get())) DrawImage(object, *image, box);
        else if (auto* label = dynamic_cast<const TextLabel*>(c.get())) DrawLabel(*label, box);
        else if (auto* field = dynamic_cast<const TextInputField*>(c.get())) DrawInput(*field, box, clip);
    }
    if (object.ChildCount() == 0) return;
    const bool clips = object.ClipsChildren();
    // Intersecting with the inherited clip keeps a scroll view inside another from showing outside
    // the outer one.
    const SDL_Rect inner = clips ? Intersect(clip, box) : clip;
    if (clips) SetClip(inner);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) DrawObject(*object.Child(i), inner);
    // Later siblings rely on finding the parent's clip in force again.
    if (clips) SetClip(clip);
}

void SceneRenderer::DrawImage(const SceneObject& object, const Image& image, SDL_FRect box) {
    const Color color = ImageColor(object, image);
    if (color.a == 0 || box.w <= 0 || box.h <= 0) return;
    const float fill = image.filled ? image.FillAmount() : 1.0f;
    if (fill <= 0) return;
    const std::string& name = image.sprite.name;

    if (name.empty()) return;  // no picture
    // A plain rectangle needs no mask or texture, so it is filled directly and keeps its
    // fractional edges.
    if (name == "shape:rect") {
        SDL_FRect r = box;
        r.w *= fill;
        SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(_renderer, &r);
        return;
    }
    if (name.rfind("shape:", 0) == 0) {
        const std::string shape = name.substr(6);
        if (!shapes::IsKnown(shape)) {
            Missing(name, "no such shape");
            return;
        }
        SDL_FRect at = image.preserveAspect && shapes::KeepsAspect(shape) ? Fit(box, 1, 1) : box;
        // Whole pixels, so that the mask lands 1:1 and its edges stay crisp.
        at = {std::round(at.x), std::round(at.y), std::round(at.w), std::round(at.h)};
        // A side under half a pixel rounds to 0, but a mask needs at least one pixel each way.
        const int w = std::clamp(static_cast<int>(at.w), 1, kMaxShapeSide);
        const int h = std::clamp(static_cast<int>(at.h), 1, kMaxShapeSide);
        // The radius is in canvas pixels and the mask in output pixels: the default 32 at scale
        // 0.5 gives 16. A radius of 0 means the default, not square corners.
        const float radius = (image.cornerRadius > 0 ? image.cornerRadius : kDefaultCornerRadius) * _view.scale;
        if (const Texture* t = Shape(shape, w, h, radius)) DrawTexture(_renderer, t->texture, w, h, at, color, fill);
        return;
    }
    if (name.rfind("emoji:", 0) == 0) {
        int w = 0, h = 0;
        SDL_Texture* t = _text.Emoji(name.substr(6), &w, &h);
        if (!t) return;  // logged by the text renderer
        const SDL_FRect at = image.preserveAspect ? Fit(box, static_cast<float>(w), static_cast<float>(h)) : box;
        DrawTexture(_renderer, t, w, h, at, color, fill);
        return;
    }
    if (name.rfind("png:", 0) == 0) {
        // Null means the file could not be used; Png logged the reason on the first attempt.
        if (const Texture* t = Png(name.substr(4))) {
            const SDL_FRect at = image.preserveAspect ? Fit(box, static_cast<float>(t->width), static_cast<float>(t->height)) : box;
            DrawTexture(_renderer, t->texture, t->width, t->height, at, color, fill);
        }
        return;
    }
    Missing(name, "a sprite is \"png:NAME\", \"emoji:X\" or \"shape:NAME\"");
}

const SceneRenderer::Texture* SceneRenderer::Shape(const std::string& name, int width, int height, float radius) {
    char key[160];
    // One mask per shape and pixel size, for example "roundrect|200|80|16.0". The radius counts
    // only for roundrect, to one decimal, so other shapes share a mask whatever their radius.
    std::snprintf(key, sizeof key, "%s|%d|%d|%.1f", name.c_str(), width, height, name == "roundrect" ? radius : 0.0f);
    auto it = _shapes.find(key);
    if (it == _shapes.end()) {
        Texture t;
        std::vector<std::uint8_t> mask;
        if (shapes::Rasterize(name, width, height, radius, mask)) {
            std::vector<std::uint32_t> pixels(mask.size());
            // White pixels carry the mask in their alpha, 0x80 becoming 0x80FFFFFF. Multiplying
            // white by the tint gives the tint, so one texture serves every colour.
            for (std::size_t i = 0; i < mask.size(); ++i) pixels[i] = (static_cast<std::uint32_t>(mask[i]) << 24) | 0xFFFFFF;
            t.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
            if (t.texture) {
                SDL_UpdateTexture(t.texture, nullptr, pixels.data(), width * 4);
                SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
            } else {
                Missing("shape:" + name, std::string("SDL_CreateTexture: ") + SDL_GetError());
            }
            t.width = width;
            t.height = height;
        }
        // Stored even when it failed, so a shape that cannot be made is not rasterized again every
        // frame.
        it = _shapes.emplace(key, t).first;
    }
    it->second.lastUsed = _frame;
    // The pointer stays good when other entries are added, as an unordered_map does not move its
    // elements; it ends when EndFrame erases the entry.
    return it->second.texture ? &it->second : nullptr;
}

const SceneRenderer::Texture* SceneRenderer::Png(const std::string& name) {
    auto it = _pngs.find(name);
    if (it == _pngs.end()) {
        Texture t;
        const std::string path = (std::filesystem::path(_assetDir) / "Sprites" / name).string();
        if (SDL_Surface* s = IMG_Load(path.c_str())) {
            t.texture = SDL_CreateTextureFromSurface(_renderer, s);
            // The size is read before the surface is freed; the texture has its own copy of the
            // pixels.
            t.width = s->w;
            t.height = s->h;
            SDL_FreeSurface(s);
            if (t.texture) {
                SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
            } else {
                Missing("png:" + name, std::string("SDL_CreateTextureFromSurface: ") + SDL_GetError());
            }
        } else {
            Missing("png:" + name, path + ": " + IMG_GetError());
        }
        // A failed load is remembered as well, so a file that appears later is not picked up by
        // this renderer.
        it = _pngs.emplace(name, t).first;
    }
    it->second.lastUsed = _frame;
    return it->second.texture ? &it->second : nullptr;
}

TextRequest SceneRenderer::LabelRequest(const TextLabel& label, float boxWidth, float scale) {
    TextRequest request;
    request.text = label.text;
    request.style = {label.bold, label.color, label.fontSize};
    request.scale = scale;
    // Kept at 1 or more, because DrawInput uses 0 for a field that does not wrap.
    request.wrapWidth = std::max(1.0f, std::floor(boxWidth));
    request.align = label.align;
    request.language = Language();
    return request;
}

// Rounding to whole pixels keeps the text sharp: a block 51 wide, centred in a box at 100 that is
// 200 wide, lands at 174.5 and moves to 175. A block taller than the box sticks out equally above
// and below.
SDL_FRect SceneRenderer::LabelPlace(TextAlign align, SDL_FRect box, int width, int height) {
    float x = box.x;
    if (align == TextAlign::Center) x += (box.w - static_cast<float>(width)) / 2;
    else if (align == TextAlign::Right) x += box.w - static_cast<float>(width);
    const float y = box.y + (box.h - static_cast<float>(height)) / 2;
    return {std::round(x), std::round(y), static_cast<float>(width), static_cast<float>(height)};
}

void SceneRenderer::DrawLabel(const TextLabel& label, SDL_FRect box) {
    if (label.text.empty() || label.color.a == 0) return;
    // The box sets the wrapping width but no clip, so long text can run past it, up to the clip
    // inherited from its parents.
    const TextBlock& block = _text.Get(LabelRequest(label, box.w, _view.scale));
    if (!block.texture) return;
    const SDL_FRect dst = LabelPlace(label.align, box, block.width, block.height);
    SDL_RenderCopyF(_renderer, block.texture, nullptr, &dst);
}

void SceneRenderer::DrawInput(const TextInputField& field, SDL_FRect box, const SDL_Rect& clip) {
    const float pad = kInputPadding * _view.scale;
    // Padding is taken from both sides, and a tiny box still leaves 1 pixel to lay out in.
    const SDL_FRect inner{box.x + pad, box.y + pad, std::max(1.0f, box.w - 2 * pad), std::max(1.0f, box.h - 2 * pad)};
    TextRequest request;
    request.text = field.text;
    request.style = {false, field.color, field.fontSize};
    request.scale = _view.scale;
    request.wrapWidth = field.multiLine ? std::floor(inner.w) : 0;
    request.align = TextAlign::Left;
    request.rich = false;
    request.language = Language();
    const TextBlock& block = _text.Get(request);
    // One line sits in the middle; several start at the top.
    const float y = field.multiLine ? inner.y : inner.y + (inner.h - static_cast<float>(block.caretHeight)) / 2;
    const SDL_Rect own = Intersect(clip, box);
    // Text too long for the field is cut at the box's edge, so it may run into the padding, and
    // never shows outside a surrounding scroll view.
    SetClip(own);
    if (block.texture) {
        const SDL_FRect dst{std::round(inner.x), std::round(y), static_cast<float>(block.width),
                            static_cast<float>(block.height)};
        SDL_RenderCopyF(_renderer, block.texture, nullptr, &dst);
    }
    if (CaretShown(field)) {
        // Starts from the same rounded corner as the text, so the two cannot drift apart by a
        // pixel. The width stays at 2 or more output pixels when the scale is small.
        const SDL_FRect caret{std::round(inner.x) + static_cast<float>(block.caretX), std::round(y) + static_cast<float>(block.caretY),
                              std::max(2.0f, 4 * _view.scale), static_cast<float>(block.caretHeight)};
        SDL_SetRenderDrawColor(_renderer, field.color.r, field.color.g, field.color.b, field.color.a);
        SDL_RenderFillRectF(_renderer, &caret);
    }
    SetClip(clip);
}

void SceneRenderer::EndFrame() {
    ++_frame;
    // Comes before the early return, so the text renderer hears of every frame.
    _text.EndFrame();
    if (_frame % 120 != 0) return;
    for (auto it = _shapes.begin(); it != _shapes.end();) {
        // Only shapes are swept: their keys hold pixel sizes, so a box that changes size leaves a
        // mask behind for each one. PNG textures, one per name, stay until the destructor. A shape
        // last used at frame 100 is kept up to 700 and goes at the next sweep, 720.
        if (it->second.lastUsed + kUnusedFrames < _frame) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _shapes.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zembrio
