// The recorder's player on the result screens: play, pause and resume, the
// replay after the end, the slider, and when the shared player is shown.

#include <gtest/gtest.h>

#include <string>

#include "Assets/Scripts/CryTranslationResult.h"
#include "Engine/Audio.h"
#include "Tests/RoadFixture.h"

namespace zembrio::testing {
namespace {

constexpr float kFrame = 1.0f / 60;

class AudioPlayerTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        RecordToResult("Menu/SpeakButton", Voice(3));  // about two seconds kept
        ASSERT_EQ(ShownScreen(), "SpeakTranslationResult");
    }
    SoundOutput& Output() { return Component<SoundOutput>("RecorderPlayer"); }
    Slider& Bar() { return Component<Slider>("RecorderPlayer/AudioSlider"); }
    void Press() { Tap("SpeakTranslationResult/PlayButton"); }
};

TEST_F(AudioPlayerTest, ThreePressesPlayPauseAndResumeWhereItStopped) {
    Press();
    EXPECT_TRUE(Output().IsPlaying());
    Wait(0.5f);
    const float paused = Output().Time();
    EXPECT_NEAR(paused, 0.5f, 2 * kFrame);
    EXPECT_FLOAT_EQ(Bar().Value(), paused);

    Press();
    const float at = Output().Time();
    EXPECT_FALSE(Output().IsPlaying());
    Wait(0.5f);
    EXPECT_EQ(Output().Time(), at);
    EXPECT_EQ(Bar().Value(), at);

    Press();
    EXPECT_TRUE(Output().IsPlaying());
    Wait(0.25f);
    EXPECT_NEAR(Output().Time(), at + 0.25f, 2 * kFrame);
}

TEST_F(AudioPlayerTest, PressAfterThePlaybackEndedPlaysFromTheStart) {
    Press();
    Wait(2.5f);
    EXPECT_FALSE(Output().IsPlaying());
    EXPECT_EQ(Bar().Value(), 0);
    Press();
    EXPECT_TRUE(Output().IsPlaying());
    Wait(0.25f);
    EXPECT_NEAR(Output().Time(), 0.25f, 2 * kFrame);
    // A pause and a resume in between, then the end: the pause is forgotten
    // there, so the next press plays from the start again.
    Press();
    EXPECT_FALSE(Output().IsPlaying());
    Press();
    EXPECT_TRUE(Output().IsPlaying());
    Wait(2.5f);
    EXPECT_FALSE(Output().IsPlaying());
    Press();
    EXPECT_TRUE(Output().IsPlaying());
    Wait(0.25f);
    EXPECT_NEAR(Output().Time(), 0.25f, 2 * kFrame);
}

TEST_F(AudioPlayerTest, SliderSpansTheClipAndMovingItDoesNotSeek) {
    EXPECT_EQ(Bar().MinValue(), 0);
    EXPECT_FLOAT_EQ(Bar().MaxValue(), Recording()->Length());
    EXPECT_EQ(Bar().Direction(), SliderDirection::LeftToRight);
    Press();
    Wait(0.5f);
    D().Press("RecorderPlayer/AudioSlider");  // at its middle, about one second
    EXPECT_NEAR(Output().Time(), 0.5f + kFrame, 2 * kFrame);
    EXPECT_FLOAT_EQ(Bar().Value(), Output().Time());
}

TEST_F(AudioPlayerTest, SharedPlayerIsShownWithEitherResultScreenAndNowhereElse) {
    EXPECT_TRUE(Shown("RecorderPlayer/AudioSlider"));
    EXPECT_TRUE(Shown("SpeakTranslationResult/PlayButton"));
    Press();
    Game().OnClickMenu();
    EXPECT_FALSE(Shown("RecorderPlayer"));
    EXPECT_FALSE(Output().IsPlaying());  // leaving stops the playback

    Tap("Menu/CryButton");
    EXPECT_FALSE(Shown("RecorderPlayer"));
    Tap(kMic);
    Wait(2);
    Tap(kMic);
    EXPECT_FALSE(Shown("RecorderPlayer"));  // recognising
    Wait(kLongestRecognizing);
    ASSERT_EQ(ShownScreen(), "CryTranslationResult");
    EXPECT_TRUE(Shown("RecorderPlayer/AudioSlider"));
    Tap("CryTranslationResult/PlayButton");
    EXPECT_TRUE(Output().IsPlaying());
    EXPECT_EQ(Output().Clip(), Component<CryTranslationResult>("CryTranslationResult").AudioPlayer->audioClip);

    for (const char* entry : {"Menu/HistoryButton", "Menu/EmojiButton", "Menu/SettingsButton"}) {
        Game().OnClickMenu();
        Tap(entry);
        EXPECT_FALSE(Shown("RecorderPlayer")) << entry;
    }
}

}  // namespace
}  // namespace zembrio::testing
