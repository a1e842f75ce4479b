#pragma once
// One item of the emoji sound board: a picture, a background and a sound.
// A press (at touch-down) goes to the board. The playing state shows the
// second background and enlarges the picture; the normal state shows the
// first background at the picture's own size. Switching the item off (every
// hide of the board) returns it to normal.

#include <vector>

#include "Engine/Math.h"
#include "Engine/Scene.h"
#include "Engine/SoundClip.h"
#include "Engine/Sprite.h"

namespace zembrio {

class Image;

class EmojiItemView : public Component {
public:
    static constexpr Vec3 kPlayingScale{1.25f, 1.25f, 1.0f};
    static constexpr Vec3 kNormalScale{1.0f, 1.0f, 1.0f};

    zembrio::Image* Image = nullptr;       // the emoji's picture
    zembrio::Image* BackgroundImage = nullptr;
    std::vector<Sprite> Backgrounds;       // [0] normal, [1] playing
    SoundClipPtr AudioClip;                // may be none: the item then plays nothing

    void UpdateView();
    void SetPlayingState();
    void SetNormalState();

    unsigned PointerInterests() const override { return kPointerDown; }
    void OnPointerDown(const PointerEvent&) override;
    void OnDisable() override { SetNormalState(); }

private:
    // Shows Backgrounds[index]; an item with fewer pictures keeps the one it has.
    void ShowBackground(std::size_t index);
};

}  // namespace zembrio
