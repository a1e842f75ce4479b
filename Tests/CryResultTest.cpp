// The cry result screen through the shipped scene: the draw of two reasons
// and a percentage pair, the five-minute hold of the first reason by the
// local clock, the filling bar, the change-reason panel, save and repeat.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "Assets/Scripts/AudioClipHelper.h"
#include "Assets/Scripts/CryTranslationResult.h"
#include "Engine/Audio.h"
#include "Engine/Wav.h"
#include "Tests/RoadFixture.h"

namespace zembrio::testing {
namespace {

class CryResultTest : public RoadTest {
protected:
    static constexpr const char* kBlock = "CryTranslationResult/CryResult";

    CryTranslationResult& Screen() { return Component<CryTranslationResult>("CryTranslationResult"); }
    TextLabel& First(int i) { return Component<TextLabel>(std::string(kBlock) + "/FirstReason#" + std::to_string(i)); }
    TextLabel& Second(int i) { return Component<TextLabel>(std::string(kBlock) + "/SecondReason#" + std::to_string(i)); }
    Toggle& Choice(int i) { return Component<Toggle>("ChangeReasonPanel/Card/ReasonToggle#" + std::to_string(i)); }
    Image& Bar() { return Component<Image>(std::string(kBlock) + "/Bar/Slider"); }
    bool DrawSoundPlaying() { return Component<SoundOutput>("CryTranslationResult").IsPlaying(); }

    // The index of the one shown label among the reasons named `name`.
    int ShownOne(const char* name) {
        const auto v = ShownAmong(kBlock, name, 3);
        EXPECT_EQ(v.size(), 1u) << name;
        return v.empty() ? -1 : v[0];
    }
    int ShownFirst() { return ShownOne("FirstReason"); }
    int ShownSecond() { return ShownOne("SecondReason"); }
    // Records in crying mode and stops in the frame in which the result shows.
    void RecordUntilResult(bool voice) {
        if (voice) Backend().mic.SetSamples(Voice(3), 44100);
        else Backend().mic.SetSilence();
        Record("Menu/CryButton", 2);
        for (int i = 0; i < 13 * 60 && !Shown("CryTranslationResult"); ++i) Frames(1);
        ASSERT_EQ(ShownScreen(), "CryTranslationResult");
    }
    // Another view update of the last result, as the controller opens it.
    void Visit() { Game().OnClickOpenScreen(&Screen()); }
    void Advance(std::chrono::milliseconds by) { Backend().clockShift += by; }

    // Every label reads one percentage of the pair followed by its own reason text.
    void ExpectLabelsReadOnePercentage(int& first, int& second) {
        const std::string f = First(0).Text().substr(0, 4), s = Second(0).Text().substr(0, 4);
        first = std::stoi(f.substr(0, 2));
        second = std::stoi(s.substr(0, 2));
        EXPECT_EQ(f, std::to_string(first) + "% ");
        EXPECT_EQ(s, std::to_string(second) + "% ");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(First(i).Text(), f + First(i).SourceText());
            EXPECT_EQ(Second(i).Text(), s + Second(i).SourceText());
            EXPECT_EQ(First(i).SourceText().find('%'), std::string::npos);
        }
    }
};

TEST_F(CryResultTest, VoiceDrawsTwoDifferentReasonsAPairThePlaysTheSoundAndFillsTheBar) {
    RecordUntilResult(true);
    EXPECT_TRUE(Shown("CryTranslationResult/NormalTitleText"));
    EXPECT_FALSE(Shown("CryTranslationResult/FailedTitleText"));
    EXPECT_TRUE(Shown("CryTranslationResult/SaveButton/SaveIcon"));
    EXPECT_FALSE(Shown("CryTranslationResult/SaveButton/SavedIcon"));
    EXPECT_TRUE(Shown("CryTranslationResult/ChangeReasonButton"));
    EXPECT_FALSE(Shown("CryTranslationResult/RepeatButton"));
    EXPECT_TRUE(DrawSoundPlaying());
    EXPECT_EQ(Bar().FillAmount(), 0);

    const int first = ShownFirst(), second = ShownSecond();
    EXPECT_NE(first, second);
    int p1 = 0, p2 = 0;
    ExpectLabelsReadOnePercentage(p1, p2);
    EXPECT_EQ(p1 + p2, 100);
    EXPECT_TRUE(p1 >= 65 && p1 <= 90 && p1 % 5 == 0) << p1;

    // The bar grows 0.75 a second and stops in the first frame at or past its target.
    const float target = p1 / 100.0f, step = 0.75f / 60;
    float last = 0;
    int frames = 0;
    for (; frames < 200; ++frames) {
        Frames(1);
        const float now = Bar().FillAmount();
        if (now == last) break;
        EXPECT_NEAR(now - last, step, 1e-4f);
        EXPECT_LT(last, target);
        last = now;
    }
    EXPECT_GE(last, target);
    EXPECT_LT(last, target + step + 1e-4f);
    EXPECT_NEAR(frames / 60.0f, target / 0.75f, 2.0f / 60);
}

TEST_F(CryResultTest, FirstReasonIsHeldForFiveMinutesWhileTheSecondAndThePairAreDrawnEachVisit) {
    RecordUntilResult(true);
    const int held = ShownFirst();
    std::set<int> pairs, seconds;
    for (int visit = 0; visit < 20; ++visit) {
        Advance(std::chrono::seconds(14));  // 280 s in all, within five minutes of the draw
        Visit();
        SCOPED_TRACE(visit);
        EXPECT_EQ(ShownFirst(), held);
        EXPECT_NE(ShownSecond(), held);
        seconds.insert(ShownSecond());
        int p1 = 0, p2 = 0;
        ExpectLabelsReadOnePercentage(p1, p2);
        pairs.insert(p1);
    }
    EXPECT_EQ(seconds.size(), 2u);
    EXPECT_GT(pairs.size(), 1u);

    std::set<int> firsts;
    for (int visit = 0; visit < 12; ++visit) {
        Advance(std::chrono::minutes(6));
        Visit();
        firsts.insert(ShownFirst());
        EXPECT_NE(ShownSecond(), ShownFirst());
    }
    EXPECT_GT(firsts.size(), 1u);
}

TEST_F(CryResultTest, FirstReasonStaysAtExactlyFiveMinutesAndIsDrawnAgainJustAfter) {
    RecordUntilResult(true);
    // A visit at exactly five minutes after the last draw holds the first
    // reason, and so does not restart the hold: the visit a millisecond
    // later draws again. A draw at the boundary gives another first reason
    // two times in three, so ten rounds leave it no room to pass unseen.
    int held = ShownFirst();
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        Advance(std::chrono::minutes(5));
        Visit();
        EXPECT_EQ(ShownFirst(), held);
        Advance(std::chrono::milliseconds(1));
        Visit();  // a new draw, the start of the next hold
        held = ShownFirst();
    }
}

TEST_F(CryResultTest, PanelPutsTheTickedReasonFirstAndKeepsThePair) {
    RecordUntilResult(true);
    Wait(2);  // the bar has filled and the sound ended
    const int before = ShownFirst();
    const int chosen = (before + 1) % 3;
    int p1 = 0, p2 = 0;
    ExpectLabelsReadOnePercentage(p1, p2);
    ASSERT_TRUE(Choice(0).IsOn());  // the scene's initial choice

    Tap("CryTranslationResult/ChangeReasonButton");
    EXPECT_TRUE(Shown("ChangeReasonPanel"));
    EXPECT_TRUE(Choice(0).IsOn());  // opening sets nothing
    Tap("ChangeReasonPanel/Card/ReasonToggle#" + std::to_string(chosen));
    Tap("ChangeReasonPanel/Card/SaveReasonButton");
    EXPECT_FALSE(Shown("ChangeReasonPanel"));
    EXPECT_EQ(ShownFirst(), chosen);
    EXPECT_NE(ShownSecond(), chosen);
    int q1 = 0, q2 = 0;
    ExpectLabelsReadOnePercentage(q1, q2);
    EXPECT_EQ(q1, p1);
    EXPECT_LT(Bar().FillAmount(), 0.05f);  // refilling from 0
    EXPECT_TRUE(DrawSoundPlaying());

    // Still first at a visit within five minutes of the last random draw.
    Advance(std::chrono::minutes(2));
    Visit();
    EXPECT_EQ(ShownFirst(), chosen);
    Tap("CryTranslationResult/ChangeReasonButton");
    EXPECT_TRUE(Choice(chosen).IsOn());
}

TEST_F(CryResultTest, PanelSaveWithNothingTickedKeepsTheFirstReason) {
    RecordUntilResult(true);
    // First put a reason other than the first choice in first place.
    const int chosen = ShownFirst() == 2 ? 1 : 2;
    const std::string toggle = "ChangeReasonPanel/Card/ReasonToggle#" + std::to_string(chosen);
    Tap("CryTranslationResult/ChangeReasonButton");
    Tap(toggle);
    Tap("ChangeReasonPanel/Card/SaveReasonButton");
    ASSERT_EQ(ShownFirst(), chosen);

    Tap("CryTranslationResult/ChangeReasonButton");
    Tap(toggle);  // unticks the only ticked choice
    for (int i = 0; i < 3; ++i) ASSERT_FALSE(Choice(i).IsOn());
    Tap("ChangeReasonPanel/Card/SaveReasonButton");
    EXPECT_FALSE(Shown("ChangeReasonPanel"));
    EXPECT_EQ(ShownFirst(), chosen);
    EXPECT_NE(ShownSecond(), chosen);
}

TEST_F(CryResultTest, PanelLeftOpenIsStillOpenAtTheNextVisit) {
    RecordUntilResult(true);
    Tap("CryTranslationResult/ChangeReasonButton");
    Game().OnClickMenu();
    RecordUntilResult(true);
    EXPECT_TRUE(Shown("ChangeReasonPanel"));
}

TEST_F(CryResultTest, NoVoiceShowsOnlyTheFailureTitleAndRepeatAndRepeatOpensTheCryTranslator) {
    RecordUntilResult(false);
    EXPECT_TRUE(Shown("CryTranslationResult/FailedTitleText"));
    EXPECT_TRUE(Shown("CryTranslationResult/RepeatButton"));
    for (const char* hidden : {"CryTranslationResult/NormalTitleText", "CryTranslationResult/CryResult",
                               "CryTranslationResult/ChangeReasonButton", "CryTranslationResult/SaveButton"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_FALSE(DrawSoundPlaying());

    Game().SetTranslatorMode(TranslatorMode::Speak);
    Tap("CryTranslationResult/RepeatButton");
    EXPECT_EQ(ShownScreen(), "Translator");
    EXPECT_TRUE(Shown("MenuButton"));
    EXPECT_EQ(Game().GetTranslatorMode(), TranslatorMode::Cry);
}

TEST_F(CryResultTest, SaveShowsTheSavedIconThenStoresUnderTheFirstReasonAndShowsMenu) {
    RecordUntilResult(true);
    const std::string reason = First(ShownFirst()).SourceText();
    const SoundClipPtr recording = Recording();
    Tap("CryTranslationResult/SaveButton");
    EXPECT_TRUE(Shown("CryTranslationResult/SaveButton/SavedIcon"));
    EXPECT_FALSE(Shown("CryTranslationResult/SaveButton/SaveIcon"));
    EXPECT_EQ(ShownScreen(), "CryTranslationResult");
    Frames(1);
    EXPECT_EQ(ShownScreen(), "Menu");
    EXPECT_EQ(Game().GetClipFilePath(), "Cry=" + reason + ".wav");
    // The store holds the recording, in the 16-bit form of its values.
    const SoundClipPtr stored = AudioClipHelper::LoadClip("Cry=" + reason + ".wav");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Channels(), recording->Channels());
    EXPECT_EQ(stored->Frequency(), recording->Frequency());
    ASSERT_EQ(stored->ValueCount(), recording->ValueCount());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < stored->ValueCount(); ++i)
        if (stored->Data()[i] != wav::FromPcm(wav::ToPcmRounded(recording->Data()[i]))) ++differing;
    EXPECT_EQ(differing, 0u);

    RecordUntilResult(true);
    EXPECT_TRUE(Shown("CryTranslationResult/SaveButton/SaveIcon"));
    EXPECT_FALSE(Shown("CryTranslationResult/SaveButton/SavedIcon"));
}

}  // namespace
}  // namespace zembrio::testing
