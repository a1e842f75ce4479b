/*
 * Passes presses on an emoji item to the shared Emoji object and switches the item between its
 * playing and normal looks. Both state methods also write GameManager's EmojiIsPlaying flag, and
 * OnDisable goes through SetNormalState, so disabling an item clears that flag too.
 */
#include "Assets/EmojiItemView.h"

#include "Assets/Scripts/Emoji.h"
#include "Assets/Scripts/GameManager.h"
#include "Engine/Registry.h"
#include "Engine/Widgets.h"

namespace zembrio {

void EmojiItemView::OnPointerDown(const PointerEvent&) { GameManager::Instance->Emoji->OnClickEmojiItemView(this); }

void EmojiItemView::ShowBackground(std::size_t index) {
    // With one background, index 1 fails this test, so the playing state changes only the scale.
    if (index < Backgrounds.size()) BackgroundImage->SetSprite(Backgrounds[index]);
}

void EmojiItemView::UpdateView() { ShowBackground(0); }

void EmojiItemView::SetPlayingState() {
    GameManager::Instance->EmojiIsPlaying = true;
    ShowBackground(1);
    Image->Object().SetLocalScale(kPlayingScale);
}

void EmojiItemView::SetNormalState() {
    ShowBackground(0);
    Image->Object().SetLocalScale(kNormalScale);
    GameManager::Instance->EmojiIsPlaying = false;
}

ZEMBRIO_COMPONENT(EmojiItemView) {
    type.Link("Image", &EmojiItemView::Image);
    type.Link("BackgroundImage", &EmojiItemView::BackgroundImage);
    type.Field("Backgrounds", &EmojiItemView::Backgrounds);
    type.Field("AudioClip", &EmojiItemView::AudioClip);
}

}  // namespace zembrio
