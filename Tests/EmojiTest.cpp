// The emoji sound board through the shipped scene: presses, single plays,
// the loop timer and its panel, leaving the board, and items that lack a
// sound or a background.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Assets/EmojiItemView.h"
#include "Assets/Scripts/Emoji.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/TimerItemView.h"
#include "Engine/Audio.h"
#include "Engine/PreferenceStore.h"
#include "Engine/Widgets.h"
#include "Tests/AppFixture.h"

namespace zembrio::testing {
namespace {

const std::string kCaption = "Emoji/TimerButton/Caption";
const std::string kDigits = "Emoji/TimerButton/Digits";

class EmojiTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartOn("Menu/EmojiButton", "Emoji");
    }
    static std::string Item(int i) { return "Emoji/EmojiItem#" + std::to_string(i); }
    static std::string Option(int i) { return "TimerPanel/TimerOption#" + std::to_string(i); }
    EmojiItemView& View(int i) { return Component<EmojiItemView>(Item(i)); }
    SoundOutput& Output() { return Component<SoundOutput>("GameManager"); }
    int ItemCount() { return static_cast<int>(Component<Emoji>("Emoji").AllEmojiItemViews.size()); }

    // How an item looks: playing (second background, enlarged picture) or normal.
    bool LooksPlaying(int i) {
        EmojiItemView& v = View(i);
        return v.BackgroundImage->sprite == v.Backgrounds[1] && v.Image->Object().LocalScale() == Vec3{1.25f, 1.25f, 1};
    }
    bool LooksNormal(int i) {
        EmojiItemView& v = View(i);
        return v.BackgroundImage->sprite == v.Backgrounds[0] && v.Image->Object().LocalScale() == Vec3{1, 1, 1};
    }
    bool AllNormal() {
        for (int i = 0; i < ItemCount(); ++i)
            if (!LooksNormal(i)) return false;
        return !GameManager::Instance->EmojiIsPlaying;
    }
    bool Sounds(int i) { return Output().IsPlaying() && Output().Clip() == View(i).AudioClip; }

    // A press and one frame of exactly `dt` seconds, so that times add up without rounding.
    void PressFor(int item, float dt) { ASSERT_EQ(D().Press(Item(item), dt), "") << Item(item); }
    void SetTimer(int option) {
        Tap("Emoji/TimerButton");
        ASSERT_TRUE(Shown("Emoji/TimerPanel"));
        Tap(Option(option));
        Tap("TimerPanel/SaveTimerValueButton");
        ASSERT_FALSE(Shown("Emoji/TimerPanel"));
    }
};

TEST_F(EmojiTest, EveryItemPlaysItsOwnSound) {
    std::set<std::string> sounds;
    for (int i = 0; i < ItemCount(); ++i) {
        SCOPED_TRACE(Item(i));
        ASSERT_NE(View(i).AudioClip, nullptr);
        sounds.insert(View(i).AudioClip->Name());
        EXPECT_TRUE(LooksNormal(i));
        Press(Item(i));
        EXPECT_TRUE(LooksPlaying(i));
        EXPECT_TRUE(Sounds(i));
    }
    EXPECT_EQ(sounds.size(), static_cast<std::size_t>(ItemCount()));
}

TEST_F(EmojiTest, APressActsAtTouchDownAndASecondPressStops) {
    Press(Item(0));
    EXPECT_TRUE(LooksPlaying(0));
    EXPECT_TRUE(Sounds(0));
    Release(Item(0));
    EXPECT_TRUE(LooksPlaying(0));
    EXPECT_TRUE(Sounds(0));

    Tap(Item(0));
    EXPECT_TRUE(AllNormal());
    EXPECT_FALSE(Output().IsPlaying());

    // The board has forgotten it, so the next press starts it again.
    Tap(Item(0));
    EXPECT_TRUE(LooksPlaying(0));
    EXPECT_TRUE(Sounds(0));
}

TEST_F(EmojiTest, APressOnAnotherItemSwitchesToItFromItsStart) {
    Tap(Item(0));
    Wait(0.2f);
    Tap(Item(1));
    EXPECT_TRUE(LooksNormal(0));
    EXPECT_TRUE(LooksPlaying(1));
    EXPECT_TRUE(Sounds(1));
    EXPECT_LT(Output().Time(), 0.05f);
    EXPECT_TRUE(GameManager::Instance->EmojiIsPlaying);
}

TEST_F(EmojiTest, ASinglePlayEndsWhenTheTimeLeftReachesZero) {
    View(0).AudioClip = SoundClip::Create("Half", 22050, 1, 44100);  // exactly 0.5 s
    PressFor(0, 0.25f);
    EXPECT_TRUE(LooksPlaying(0));
    Host().Step(0.25f);  // 0.5 s counted: the time left is 0, which ends the play
    EXPECT_TRUE(AllNormal());
    EXPECT_FALSE(Output().IsPlaying());

    // The board still remembers it: the next press on it plays nothing, the one after starts it.
    Tap(Item(0));
    EXPECT_TRUE(AllNormal());
    EXPECT_FALSE(Output().IsPlaying());
    Tap(Item(0));
    EXPECT_TRUE(LooksPlaying(0));
}

TEST_F(EmojiTest, ASoundOfTheShippedBoardEndsAfterItsOwnLength) {
    const float length = View(2).AudioClip->Length();
    Tap(Item(2));
    Wait(length - 0.05f);
    EXPECT_TRUE(LooksPlaying(2));
    Wait(0.1f);
    EXPECT_TRUE(AllNormal());
    EXPECT_FALSE(Output().IsPlaying());
}

TEST_F(EmojiTest, TickingAnOptionSetsTheTimerAtOnce) {
    struct Case {
        int option;
        float value;  // 0 keeps the shipped value
        std::string digits;
    };
    for (const Case& c : {Case{0, 0, "0:10"}, Case{1, 0, "0:30"}, Case{2, 0, "1:00"}, Case{3, 0, "5:00"},
                          Case{3, 3600, "0:00"}, Case{3, 3725, "2:05"}}) {
        SCOPED_TRACE(Option(c.option));
        SetUp();
        if (c.value > 0) Component<TimerItemView>(Option(c.option)).Value = c.value;
        Tap("Emoji/TimerButton");
        Tap(Option(c.option));
        EXPECT_FALSE(Shown(kCaption));
        EXPECT_TRUE(Shown(kDigits));
        EXPECT_EQ(Text(kDigits), c.digits);
        EXPECT_TRUE(Shown("Emoji/TimerPanel"));  // only the save button closes it
    }
}

TEST_F(EmojiTest, TheTimerCountsOnlyWhileAnEmojiSoundsAndLoopsTheSound) {
    SetTimer(2);  // 60 s
    EXPECT_EQ(Text(kDigits), "1:00");
    Wait(2.0f);
    EXPECT_EQ(Text(kDigits), "1:00");

    Tap(Item(0));
    Frames(1);
    EXPECT_EQ(Text(kDigits), "0:59");
    Wait(1.5f);
    EXPECT_TRUE(Output().Loop());
    EXPECT_TRUE(Sounds(0));  // past the sound's own length, looping
    EXPECT_TRUE(LooksPlaying(0));

    Tap(Item(0));  // stops; the time stands still
    const std::string left = Text(kDigits);
    EXPECT_EQ(left, "0:58");
    EXPECT_FALSE(Output().IsPlaying());
    Wait(3.0f);
    EXPECT_EQ(Text(kDigits), left);

    Tap(Item(1));  // continues from that time
    Wait(1.0f);
    EXPECT_EQ(Text(kDigits), "0:57");
    EXPECT_TRUE(Sounds(1));
}

TEST_F(EmojiTest, TheTimerEndsInTheFirstFrameThatBeginsBelowZero) {
    SetTimer(0);  // 10 s
    PressFor(0, 0.25f);
    for (int frame = 1; frame < 40; ++frame) Host().Step(0.25f);
    // 10 s counted: the time left is exactly 0, which is not yet below zero.
    EXPECT_EQ(Text(kDigits), "0:00");
    Host().Step(0.25f);
    EXPECT_TRUE(Shown(kDigits));
    EXPECT_EQ(Text(kDigits), "0:00");  // -0.25 shows without a sign
    EXPECT_TRUE(LooksPlaying(0));
    EXPECT_TRUE(Output().Loop());
    EXPECT_TRUE(Output().IsPlaying());

    Host().Step(0.25f);
    EXPECT_TRUE(Shown(kCaption));
    EXPECT_FALSE(Shown(kDigits));
    EXPECT_FALSE(Output().Loop());
    EXPECT_FALSE(Output().IsPlaying());
    EXPECT_TRUE(AllNormal());

    // The timer is no longer set: the next press on another emoji plays once.
    Tap(Item(1));
    EXPECT_FALSE(Output().Loop());
    EXPECT_TRUE(Shown(kCaption));
}

TEST_F(EmojiTest, TheTimerButtonCancelsASetTimerAndOpensThePanelOtherwise) {
    SetTimer(1);
    Tap(Item(0));
    Wait(1.0f);
    ASSERT_TRUE(Output().Loop());

    Tap("Emoji/TimerButton");
    EXPECT_FALSE(Shown("Emoji/TimerPanel"));
    EXPECT_TRUE(Shown(kCaption));
    EXPECT_FALSE(Shown(kDigits));
    EXPECT_FALSE(Output().IsPlaying());
    EXPECT_FALSE(Output().Loop());
    EXPECT_TRUE(AllNormal());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Component<Toggle>(Option(i)).IsOn());
    // Forgotten: a press on the same emoji starts it.
    Tap(Item(0));
    EXPECT_TRUE(Sounds(0));

    Tap("Emoji/TimerButton");
    EXPECT_TRUE(Shown("Emoji/TimerPanel"));
    EXPECT_TRUE(Sounds(0));  // opening the panel leaves a sound playing
}

TEST_F(EmojiTest, TheSaveButtonIsInteractableWhileAnOptionIsTicked) {
    Tap("Emoji/TimerButton");
    EXPECT_NE(D().Tap("TimerPanel/SaveTimerValueButton"), "");
    Tap(Option(1));
    EXPECT_TRUE(Component<Button>("TimerPanel/SaveTimerValueButton").interactable);
    Tap(Option(3));  // another option replaces it
    EXPECT_FALSE(Component<Toggle>(Option(1)).IsOn());
    EXPECT_EQ(Text(kDigits), "5:00");

    Tap(Option(3));  // unticking keeps the time chosen last
    EXPECT_FALSE(Component<Button>("TimerPanel/SaveTimerValueButton").interactable);
    EXPECT_TRUE(Shown(kDigits));
    EXPECT_EQ(Text(kDigits), "5:00");
    Tap("TimerPanel/CloseButton");
    Tap(Item(0));
    Wait(1.0f);
    EXPECT_EQ(Text(kDigits), "4:58");
    EXPECT_TRUE(Output().Loop());
}

TEST_F(EmojiTest, LeavingTheBoardSilencesItAndKeepsTheTimer) {
    SetTimer(1);  // 30 s
    Tap(Item(3));
    Wait(2.0f);
    const std::string left = Text(kDigits);

    Tap("MenuButton");
    ASSERT_TRUE(Shown("Menu"));
    EXPECT_FALSE(Output().IsPlaying());
    EXPECT_TRUE(AllNormal());
    Wait(3.0f);

    Tap("Menu/EmojiButton");
    EXPECT_TRUE(AllNormal());
    EXPECT_EQ(Text(kDigits), left);
    EXPECT_TRUE(Shown(kDigits));
    // The board still remembers the emoji: the first press plays nothing.
    Tap(Item(3));
    EXPECT_FALSE(Output().IsPlaying());
    Tap(Item(3));
    EXPECT_TRUE(Sounds(3));
    Wait(1.0f);
    EXPECT_TRUE(Output().Loop());
    EXPECT_NE(Text(kDigits), left);
}

TEST_F(EmojiTest, AnyScreenChangeStopsTheBoardsSound) {
    Tap(Item(4));
    ASSERT_TRUE(Sounds(4));
    GameManager::Instance->OnClickOpenScreen(&Component<Emoji>("Emoji"));  // the board opened again
    EXPECT_FALSE(Output().IsPlaying());
    EXPECT_TRUE(AllNormal());
    EXPECT_TRUE(Shown("Emoji"));
}

TEST_F(EmojiTest, AnItemWithoutASoundPlaysNothingAndReturnsToNormal) {
    View(0).AudioClip = nullptr;
    for (bool timer : {false, true}) {
        SCOPED_TRACE(timer ? "timer set" : "no timer");
        if (timer) SetTimer(0);
        else Tap(Item(1));  // a sounding item is stopped by the press as usual
        Tap(Item(0));
        EXPECT_FALSE(Output().IsPlaying());
        EXPECT_TRUE(AllNormal());
        Wait(1.0f);
        EXPECT_TRUE(AllNormal());
        if (timer) {
            EXPECT_EQ(Text(kDigits), "0:10");  // nothing sounded, nothing was counted
        }
        Tap(Item(0));  // remembered: plays nothing
        Tap(Item(2));
        EXPECT_TRUE(Sounds(2));
        Tap(Item(2));
    }
}

TEST_F(EmojiTest, AnItemWithFewerThanTwoBackgroundsKeepsItsPicture) {
    for (std::size_t count : {0u, 1u}) {
        SCOPED_TRACE(std::to_string(count) + " backgrounds");
        SetUp();
        EmojiItemView& v = View(0);
        const Sprite shown = v.BackgroundImage->sprite;
        v.Backgrounds.resize(count);
        Tap(Item(0));
        EXPECT_EQ(v.BackgroundImage->sprite, shown);
        EXPECT_EQ(v.Image->Object().LocalScale(), (Vec3{1.25f, 1.25f, 1}));
        EXPECT_TRUE(Sounds(0));
        Tap(Item(1));
        EXPECT_EQ(v.BackgroundImage->sprite, shown);
        EXPECT_EQ(v.Image->Object().LocalScale(), (Vec3{1, 1, 1}));
        Tap("MenuButton");
        Tap("Menu/EmojiButton");
        EXPECT_EQ(v.BackgroundImage->sprite, shown);
    }
}

}  // namespace
}  // namespace zembrio::testing
