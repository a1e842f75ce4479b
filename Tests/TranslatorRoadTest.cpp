// The road of one translation, driven through the shipped scene on the
// headless backend: start and navigation, the translator screen, the
// recognising screen and the speech result.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Assets/Scripts/Recognize.h"
#include "Assets/Scripts/SpeakTranslationResult.h"
#include "Tests/RoadFixture.h"

namespace zembrio::testing {
namespace {

// ------------------------------------------------------------ navigation

TEST_F(AppTest, FirstStartShowsSplashAndEveryLaterStartShowsMenu) {
    // The onboarding flag is unset here, so the first start must end on the splash. It is then
    // written by hand, because this test does not tap through the splash.
    Frames(1);
    EXPECT_TRUE(Shown("Splash"));
    EXPECT_FALSE(Shown("Menu"));
    Host().Store().SetInt("Onboarding", 7);  // any non-zero value counts as seen
    // The second round shows that a start with the flag set does not clear it.
    for (int start = 0; start < 2; ++start) {
        Restart();
        Frames(1);
        EXPECT_TRUE(Shown("Menu"));
        EXPECT_FALSE(Shown("Splash"));
        EXPECT_FALSE(Shown("MenuButton"));
    }
}

using NavigationTest = RoadTest;

TEST_F(NavigationTest, MenuEntriesOpenTheirScreensAndTheMenuButtonShowsOnlyOnTranslatorAndEmoji) {
    // One row per menu entry. The screen name is compared with the one shown after the tap, and
    // menuButton says whether the shared menu button must be visible there.
    struct Case {
        std::string button, screen;
        bool menuButton;
        TranslatorMode mode;  // the mode was Cry before the tap
    };
    const std::vector<Case> cases = {
        {"Menu/SpeakButton", "Translator", true, TranslatorMode::Speak},
        {"Menu/CryButton", "Translator", true, TranslatorMode::Cry},
        {"Menu/HistoryButton", "SoundHistory", false, TranslatorMode::Cry},
        {"Menu/EmojiButton", "Emoji", true, TranslatorMode::Cry},
        {"Menu/SettingsButton", "Settings", false, TranslatorMode::Cry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Each row starts from Cry, so an entry that leaves the mode alone is told apart from one
        // that sets it: only the speech row expects a change. Without this the Speak left by the
        // first row would leak into the history, emoji and settings rows.
        Game().SetTranslatorMode(TranslatorMode::Cry);
        Tap(c.button);
        EXPECT_EQ(ShownScreen(), c.screen);
        EXPECT_EQ(Shown("MenuButton"), c.menuButton);
        EXPECT_EQ(Game().GetTranslatorMode(), c.mode);
        Game().OnClickMenu();
        EXPECT_EQ(ShownScreen(), "Menu");
        EXPECT_FALSE(Shown("MenuButton"));
    }
}

TEST_F(NavigationTest, MenuButtonLeadsBackAndOnlyTheSpeechEntrySetsSpeak) {
    Tap("Menu/CryButton");
    Tap("MenuButton");
    EXPECT_EQ(ShownScreen(), "Menu");
    // OpenTranslatorScreen only changes the screen and keeps the mode, here the Cry set by the
    // menu entry. OnClickOpenTranslatorScreen, called next, also switches to Speak.
    Game().OpenTranslatorScreen();
    EXPECT_EQ(ShownScreen(), "Translator");
    EXPECT_EQ(Game().GetTranslatorMode(), TranslatorMode::Cry);
    Game().OnClickOpenTranslatorScreen();
    EXPECT_EQ(Game().GetTranslatorMode(), TranslatorMode::Speak);
}

TEST_F(NavigationTest, OpeningTheShownScreenRebuildsIt) {
    Tap("Menu/SpeakButton");
    SceneObject& strip = Get("Translator/Wave/VectorImage");
    // A copy of the position, while strip is a reference that follows the object. The later
    // comparisons need the old value, and the last one is exact because a rebuild must put the
    // strip back, not merely near, its start.
    const Vec3 start = strip.WorldPosition();
    TapIn(kMic, 0.5f);
    Step(0.5f);
    EXPECT_LT(strip.WorldPosition().x, start.x);
    Game().OnClickOpenTranslatorScreen();  // while the translator is shown
    EXPECT_EQ(strip.WorldPosition().x, start.x);
}

// -------------------------------------------------------------- the road

struct RoadCase {
    // entry is the path of the menu button that starts the road. result is the name of the final
    // screen and also the prefix of the paths looked up on it. name only labels the test instance.
    std::string name, entry, result;
    bool voice;
};

class TheRoad : public RoadTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(TheRoad, RecordingLeadsThroughRecognisingToTheResultOfTheMode) {
    const RoadCase& c = GetParam();
    // The microphone is filled before the recording starts. Its content alone decides between the
    // normal and the failed result, while the entry decides which result screen follows.
    if (c.voice) Backend().mic.SetSamples(Voice(3), 44100);
    else Backend().mic.SetSilence();
    Record(c.entry, 2);
    EXPECT_EQ(ShownScreen(), "Recognize");
    EXPECT_FALSE(Shown("MenuButton"));
    // The verdict is already fixed when the recognising screen appears. The wait that follows only
    // plays the steps and does not change it.
    EXPECT_EQ(Game().GetRecognizeResultType(), c.voice ? ResultType::Normal : ResultType::Failed);
    Wait(kLongestRecognizing);
    EXPECT_EQ(ShownScreen(), c.result);
    EXPECT_FALSE(Shown("MenuButton"));
    // The two titles exclude each other, and saving is offered only for a normal result. Playing
    // stays possible after a failure, since the clip exists either way.
    EXPECT_EQ(Shown(c.result + "/NormalTitleText"), c.voice);
    EXPECT_EQ(Shown(c.result + "/FailedTitleText"), !c.voice);
    EXPECT_EQ(Shown(c.result + "/SaveButton"), c.voice);
    EXPECT_TRUE(Shown(c.result + "/PlayButton"));
    ASSERT_TRUE(Recording());
    // The clip carries the name of the mode it was recorded in, and its length is the time
    // recorded, with a tolerance of 0.05 seconds for the frames around the taps.
    EXPECT_EQ(Recording()->Name(), c.entry == "Menu/SpeakButton" ? "Speak" : "Cry");
    EXPECT_NEAR(Recording()->Length(), 2.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TheRoad,
    ::testing::Values(RoadCase{"speech_voice", "Menu/SpeakButton", "SpeakTranslationResult", true},
                      RoadCase{"speech_silence", "Menu/SpeakButton", "SpeakTranslationResult", false},
                      RoadCase{"cry_voice", "Menu/CryButton", "CryTranslationResult", true},
                      RoadCase{"cry_silence", "Menu/CryButton", "CryTranslationResult", false}),
    [](const auto& info) { return info.param.name; });

// ----------------------------------------------------- the translator screen

using TranslatorTest = RoadTest;

TEST_F(TranslatorTest, TimerCapStopsAtTheFirstFramePastSixSeconds) {
    Backend().mic.SetSamples(Voice(7), 44100);
    Tap("Menu/SpeakButton");
    TapIn(kMic, 0.5f);  // starts, and the frame counts half a second
    // The tap's frame gives 0.5 and eleven more give 5.5, together 6.0. Halves are exact in
    // binary, so no rounding error can push the sum over the limit early. The cap must therefore
    // compare with "greater than", and the extra millisecond below is what trips it.
    for (int i = 0; i < 11; ++i) Step(0.5f);
    // Exactly 6.0 seconds: still recording.
    EXPECT_EQ(ShownScreen(), "Translator");
    EXPECT_TRUE(Recorder::isRecording);
    EXPECT_EQ(Text("Translator/Timer"), "0:06");
    Step(0.001f);
    EXPECT_EQ(ShownScreen(), "Recognize");
    EXPECT_FALSE(Recorder::isRecording);
    // The label keeps its last text after the screen has been left.
    EXPECT_EQ(Component<TextLabel>("Translator/Timer").Text(), "0:06");
    // The screen is idle again at the next visit.
    Game().OnClickOpenTranslatorScreen();
    Frames(1);
    EXPECT_FALSE(Shown("Translator/Timer"));
    EXPECT_EQ(Component<Image>(kMic).sprite.name, "emoji:🎙️");
}

TEST_F(TranslatorTest, TimerLabelCountsRoundedSeconds) {
    struct Case {
        float seconds;
        const char* label;
    };
    // The values fit rounding to the thousandth first and cutting to whole seconds afterwards:
    // 0.9994 becomes 0.999 and shows 0, 0.9996 becomes 1.000 and shows 1, while 5.5 is cut to 5
    // and not rounded up to 6.
    const Case cases[] = {{0.5f, "0:00"}, {0.9994f, "0:00"}, {0.9996f, "0:01"}, {1.0f, "0:01"}, {5.5f, "0:05"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Every case needs a fresh start. Otherwise the recording of the case before would still
        // be running and the tap would end it instead of starting one. The whole time of a case
        // passes in the single frame of that tap.
        Restart();
        Frames(1);
        Tap("Menu/SpeakButton");
        TapIn(kMic, c.seconds);
        EXPECT_TRUE(Shown("Translator/Timer"));
        EXPECT_EQ(Text("Translator/Timer"), c.label);
    }
}

TEST_F(TranslatorTest, RecordingStateShowsPictureTimerAndLocksTogglesUntilTheSecondTap) {
    Backend().mic.SetSamples(Voice(3), 44100);
    Tap("Menu/SpeakButton");
    Frames(2);
    EXPECT_FALSE(Shown("Translator/Timer"));
    // The label is reset even while it is hidden, so no old time can flash up when a recording
    // starts.
    EXPECT_EQ(Text("Translator/Timer"), "0:00");
    EXPECT_EQ(Component<Image>(kMic).sprite.name, "emoji:🎙️");
    EXPECT_TRUE(Component<Toggle>("Translator/Pets/PetCat").IsInteractable());

    Tap(kMic);
    EXPECT_TRUE(Recorder::isRecording);
    EXPECT_TRUE(Shown("Translator/Timer"));
    EXPECT_EQ(Component<Image>(kMic).sprite.name, "emoji:⏹️");
    for (const char* t : {"Translator/Pets/PetDog", "Translator/Pets/PetCat"}) EXPECT_FALSE(Component<Toggle>(t).IsInteractable()) << t;

    Wait(2);
    Tap(kMic);  // ends the recorder's recording and the screen's state in one tap
    EXPECT_FALSE(Recorder::isRecording);
    EXPECT_EQ(ShownScreen(), "Recognize");
    // The toggles are read while the recognising screen is shown: they are unlocked by the end of
    // the recording, not by the next visit to the translator.
    for (const char* t : {"Translator/Pets/PetDog", "Translator/Pets/PetCat"}) EXPECT_TRUE(Component<Toggle>(t).IsInteractable()) << t;
}

TEST_F(TranslatorTest, StripSlidesLeftWhileRecordingAndIsResetByShow) {
    Tap("Menu/SpeakButton");
    SceneObject& strip = Get("Translator/Wave/VectorImage");
    const RectLayout& layout = strip.Layout();
    EXPECT_EQ(layout.anchoredPosition.x, 0);
    // With the pivot at the left edge, a position of 0 means that the strip starts flush with its
    // anchor.
    EXPECT_EQ(layout.pivot.x, 0);
    const Vec3 p0 = strip.WorldPosition();
    const float x0 = p0.x;
    TapIn(kMic, 0.25f);
    Step(0.5f);
    // The strip moves 2 units a second: 0.25 seconds in the tap's frame and 0.5 in the step make
    // 0.75, so it stands 1.5 units left of its start. The frame that starts the recording already
    // moves it.
    EXPECT_FLOAT_EQ(strip.WorldPosition().x, x0 - 2 * 0.75f);
    EXPECT_EQ(strip.WorldPosition().y, p0.y);
    // Ends the recording first, so that the next visit finds the screen idle. The strip must be
    // back at its start without another recording.
    Tap(kMic);
    Game().OnClickMenu();
    Tap("Menu/SpeakButton");
    EXPECT_EQ(strip.Layout().anchoredPosition.x, 0);
    EXPECT_FLOAT_EQ(strip.WorldPosition().x, x0);
}

// The recorder and the screen's clock are separate. Capture goes on while another screen is shown,
// but the clock only advances on the translator screen, and the final tap keeps as much sound as
// the clock has counted.
TEST_F(TranslatorTest, LeavingDuringARecordingKeepsItRunningAndTheNextVisitIsInRecordingState) {
    Backend().mic.SetSamples(Voice(8), 44100);
    Tap("Menu/SpeakButton");
    Tap(kMic);
    Wait(1.5f);
    Tap("MenuButton");
    Wait(1);
    EXPECT_TRUE(Recorder::isRecording);
    Tap("Menu/SpeakButton");
    EXPECT_TRUE(Shown("Translator/Timer"));
    // The label reads 0:00 on return, yet the time counted before leaving is not lost: the kept
    // length checked at the end still includes those 1.5 seconds.
    EXPECT_EQ(Text("Translator/Timer"), "0:00");
    EXPECT_EQ(Component<Image>(kMic).sprite.name, "emoji:⏹️");
    Tap(kMic);
    EXPECT_EQ(ShownScreen(), "Recognize");
    // The time off screen does not count: about 1.5 s of the 2.5 s captured are kept.
    EXPECT_NEAR(Recording()->Length(), 1.55f, 0.05f);
}

TEST_F(TranslatorTest, CapWithoutAMicrophoneReturnsToIdleWithoutAScreenChange) {
    Backend().mic.SetNone();
    Tap("Menu/SpeakButton");
    Tap(kMic);
    EXPECT_FALSE(Recorder::isRecording);
    // The screen enters its recording state although the recorder did not start. Only the cap, or
    // another tap, brings it back, which is why the wait goes just past six seconds.
    EXPECT_TRUE(Shown("Translator/Timer"));
    Wait(6.1f);
    EXPECT_EQ(ShownScreen(), "Translator");
    EXPECT_FALSE(Shown("Translator/Timer"));
    EXPECT_TRUE(Component<Toggle>("Translator/Pets/PetDog").IsInteractable());
    EXPECT_FALSE(Recording());  // nothing was handed over
}

// ------------------------------------------------------ the recognising screen

class RecognizeTest : public RoadTest {
protected:
    // Returns how many of the four steps are ticked and sets prefix to whether they are the first
    // ones without a gap. On, on, off, off gives 2 and true; on, off, on, off gives 2 and false.
    // With nothing ticked it gives 0 and true.
    int TickedPrefix(bool& prefix) {
        prefix = true;
        int ticked = 0;
        bool gap = false;
        for (int i = 0; i < 4; ++i) {
            const bool on = Component<Toggle>("Recognize/Option#" + std::to_string(i)).IsOn();
            if (on) {
                ++ticked;
                if (gap) prefix = false;
            } else {
                gap = true;
            }
        }
        return ticked;
    }
};

TEST_F(RecognizeTest, StepsTickInOrderWithPausesOfOneToThreeSecondsWhateverTheVoiceTest) {
    // Even rounds have a voice and odd rounds silence; the first three use speech and the last
    // three the cry. All four combinations occur, and the repeats give varying pauses more chances
    // to leave their range.
    for (int round = 0; round < 6; ++round) {
        const bool voice = round % 2 == 0;
        SCOPED_TRACE(round);
        if (voice) Backend().mic.SetSamples(Voice(3), 44100);
        else Backend().mic.SetSilence();
        Game().OnClickMenu();
        Record(round < 3 ? "Menu/SpeakButton" : "Menu/CryButton", 2);
        ASSERT_EQ(ShownScreen(), "Recognize");
        bool prefix = false;
        EXPECT_EQ(TickedPrefix(prefix), 1);  // the first is ticked as the screen shows

        // Holds the frame of each tick, starting with the first step at frame 0. Its size is thus
        // the number of ticks seen so far.
        std::vector<int> tickFrames = {0};
        int frame = 0;
        // The frame limit, 20 seconds at 60 frames a second, only keeps a stuck screen from
        // looping for ever. Four pauses of at most 181 frames end well before it.
        while (Shown("Recognize") && frame < 20 * 60) {
            Frames(1);
            ++frame;
            if (!Shown("Recognize")) break;
            const int ticked = TickedPrefix(prefix);
            ASSERT_TRUE(prefix);
            // Adds at most one entry per frame. If two steps ticked together, the second would be
            // entered one frame later and its pause of 1 would fail the lower bound below.
            if (ticked > static_cast<int>(tickFrames.size())) tickFrames.push_back(frame);
        }
        tickFrames.push_back(frame);  // the last pause ends with the result screen
        // Four ticks and the change to the result screen make five entries, hence four pauses.
        ASSERT_EQ(tickFrames.size(), 5u);
        for (std::size_t i = 1; i < tickFrames.size(); ++i) {
            // One to three seconds are 60 to 180 frames; the upper bound allows one more for a
            // pause that ends between two frames.
            const int pause = tickFrames[i] - tickFrames[i - 1];
            EXPECT_GE(pause, 60);
            EXPECT_LE(pause, 181);
        }
        EXPECT_EQ(ShownScreen(), round < 3 ? "SpeakTranslationResult" : "CryTranslationResult");
    }
}

TEST_F(RecognizeTest, LeavingDuringAPauseStopsItAndTheNextVisitStartsFromTheFirstStep) {
    Backend().mic.SetSamples(Voice(3), 44100);
    Record("Menu/SpeakButton", 2);
    Wait(3.5f);  // at least two steps ticked
    bool prefix = false;
    // The first step is ticked at once and the first pause lasts about three seconds at most, so a
    // second tick is certain by now. Four pauses of at least one second cannot be over yet, so the
    // screen is still the recognising one.
    ASSERT_GE(TickedPrefix(prefix), 2);
    Game().OnClickMenu();
    // Long enough for the abandoned steps to have finished. If they kept running, they would open
    // the result over the menu.
    Wait(kLongestRecognizing);
    EXPECT_EQ(ShownScreen(), "Menu");
    Record("Menu/SpeakButton", 2);
    EXPECT_EQ(TickedPrefix(prefix), 1);
    EXPECT_TRUE(Component<Toggle>("Recognize/Option#0").IsOn());
}

TEST_F(RecognizeTest, WithoutStepsTheResultFollowsAtOnce) {
    // Emptied before the recording, since the steps begin as soon as the screen shows. With none
    // there is no pause at all, so the result is checked without any wait.
    Component<Recognize>("Recognize").Options.clear();
    Backend().mic.SetSamples(Voice(3), 44100);
    Record("Menu/CryButton", 2);
    EXPECT_EQ(ShownScreen(), "CryTranslationResult");
}

// ------------------------------------------------------ the speech result

class SpeakResultTest : public RoadTest {
protected:
    static constexpr int kPhrases = 12;
    // Gives the indices of the visible phrases, each of which can be passed to PhrasePath.
    std::vector<int> ShownPhrases() { return ShownAmong("SpeakTranslationResult/TranslateText", "Phrase", kPhrases); }
    std::string PhrasePath(int i) { return "SpeakTranslationResult/TranslateText/Phrase#" + std::to_string(i); }
    SpeakTranslationResult& Screen() { return Component<SpeakTranslationResult>("SpeakTranslationResult"); }
};

TEST_F(SpeakResultTest, NormalShowsOnePhraseAndSaveAndFailedShowsOnlyTheFailureTitle) {
    RecordToResult("Menu/SpeakButton", Voice(3));
    ASSERT_EQ(ShownScreen(), "SpeakTranslationResult");
    const auto phrases = ShownPhrases();
    ASSERT_EQ(phrases.size(), 1u);
    EXPECT_FALSE(Text(PhrasePath(phrases[0])).empty());
    EXPECT_TRUE(Shown("SpeakTranslationResult/TranslateText"));
    EXPECT_TRUE(Shown("SpeakTranslationResult/SaveButton/SaveIcon"));
    EXPECT_FALSE(Shown("SpeakTranslationResult/SaveButton/SavedIcon"));
    EXPECT_EQ(Component<Image>("SpeakTranslationResult/PetImage").sprite, Screen().SpeakSprite);

    Game().OnClickMenu();
    // An empty recording leads to the failed result. It runs in the same app on purpose: the
    // phrase, title and save button left by the normal visit must be hidden again.
    RecordToResult("Menu/SpeakButton", {});
    ASSERT_EQ(ShownScreen(), "SpeakTranslationResult");
    EXPECT_TRUE(ShownPhrases().empty());
    EXPECT_FALSE(Shown("SpeakTranslationResult/TranslateText"));
    EXPECT_FALSE(Shown("SpeakTranslationResult/NormalTitleText"));
    EXPECT_TRUE(Shown("SpeakTranslationResult/FailedTitleText"));
    EXPECT_FALSE(Shown("SpeakTranslationResult/SaveButton"));
    EXPECT_TRUE(Shown("SpeakTranslationResult/RepeatButton"));
}

TEST_F(SpeakResultTest, PetPictureAndSavedNameFollowTheModeAtTheVisit) {
    RecordToResult("Menu/SpeakButton", Voice(3));
    // The mode is changed after the result was shown, and the same screen is then opened again.
    // Picture and file name must follow the mode at that opening, not the one the clip was
    // recorded in.
    Game().SetTranslatorMode(TranslatorMode::Cry);
    Game().OnClickOpenScreen(&Screen());
    EXPECT_EQ(Component<Image>("SpeakTranslationResult/PetImage").sprite, Screen().CrySprite);
    // Read after the reopening, so that the index belongs to the visit that is saved.
    const int phrase = ShownPhrases().at(0);
    Tap("SpeakTranslationResult/SaveButton");
    Frames(1);
    EXPECT_EQ(Game().GetClipFilePath(), "Cry=" + Text(PhrasePath(phrase)) + ".wav");
}

TEST_F(SpeakResultTest, SaveShowsTheSavedIconThenStoresUnderTheNameAndShowsMenu) {
    struct Case {
        std::string name;
        std::string typed;  // "" keeps the phrase as the scene gives it
        bool hideField;
        std::string expected;  // "" is "Speak=" + the phrase + ".wav"
    };
    // Each bar becomes one space, so "a|b||c" turns into "a b  c" with two spaces before the c.
    // The empty text is typed as a single space because "" already means "leave the phrase alone".
    // A hidden field adds nothing to the name.
    const std::vector<Case> cases = {
        {"as shown", "", false, ""},
        {"list separator", "a|b||c", false, "Speak=a b  c.wav"},
        {"empty text", " ", false, "Speak= .wav"},
        {"no text field", "", true, "Speak=.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game().OnClickMenu();
        RecordToResult("Menu/SpeakButton", Voice(3));
        ASSERT_EQ(ShownScreen(), "SpeakTranslationResult");
        // A new visit shows the unsaved icon again.
        EXPECT_TRUE(Shown("SpeakTranslationResult/SaveButton/SaveIcon"));
        const int phrase = ShownPhrases().at(0);
        const std::string field = PhrasePath(phrase) + "/Text";
        if (!c.typed.empty()) Component<TextInputField>(field).SetText(c.typed);
        if (c.hideField) Get(field).SetActive(false);
        // Taken after the typing and before the tap, while the phrase is still on screen.
        const std::string expected = c.expected.empty() ? "Speak=" + Text(field) + ".wav" : c.expected;

        Tap("SpeakTranslationResult/SaveButton");
        EXPECT_TRUE(Shown("SpeakTranslationResult/SaveButton/SavedIcon"));
        EXPECT_FALSE(Shown("SpeakTranslationResult/SaveButton/SaveIcon"));
        EXPECT_EQ(ShownScreen(), "SpeakTranslationResult");
        // Saving takes two stages: the tap only swaps the icons, and the next frame stores the
        // clip and opens the menu.
        Frames(1);
        EXPECT_EQ(ShownScreen(), "Menu");
        EXPECT_EQ(Game().GetClipFilePath(), expected);
        // The scene is reused between rounds, so a field left hidden would also spoil a later
        // visit that shows this phrase.
        if (c.hideField) Get(field).SetActive(true);
    }
}

TEST_F(SpeakResultTest, LeavingBeforeTheSaveResumesSavesNothing) {
    RecordToResult("Menu/SpeakButton", Voice(3));
    Tap("SpeakTranslationResult/SaveButton");
    // Leaves between the tap and the next frame, which drops the pending save. One frame would
    // normally finish it, so three are enough to show that it does not come later.
    Game().OnClickMenu();
    Frames(3);
    EXPECT_EQ(Game().GetClipFilePath(), "");
}

TEST_F(SpeakResultTest, RepeatGoesBackToTheTranslatorInSpeechModeWithoutSaving) {
    RecordToResult("Menu/SpeakButton", {});
    // Set to Cry so that the Speak expected below can only come from the repeat button.
    Game().SetTranslatorMode(TranslatorMode::Cry);
    Tap("SpeakTranslationResult/RepeatButton");
    EXPECT_EQ(ShownScreen(), "Translator");
    EXPECT_EQ(Game().GetTranslatorMode(), TranslatorMode::Speak);
    EXPECT_EQ(Game().GetClipFilePath(), "");
}

}  // namespace
}  // namespace zembrio::testing
