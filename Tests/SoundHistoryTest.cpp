// The history screen, driven through the shipped scene: saves made on the
// translation road, saved clip lists put into the store as an earlier run
// left them, restarts, and presses on the rows' play buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets/Scripts/AudioClipHelper.h"
#include "Assets/Scripts/SoundHistoryItem.h"
#include "Engine/Audio.h"
#include "Tests/RefusingDb.h"
#include "Tests/RoadFixture.h"
#include "Tests/StoreFiles.h"

namespace zembrio::testing {
namespace {

const std::string kContent = "SoundHistory/List/Content";
const std::string kSpeakPet = "emoji:🐶";
const std::string kCryPet = "emoji:😿";
const std::string kBlue = "emoji:🟦";
const std::string kYellow = "emoji:🟨";
const std::string kPlay = "shape:play";
const std::string kLoading = "shape:ring";
const std::string kNotice = "Menu/SaveFailedNotice";

class HistoryTest : public RoadTest {
protected:
    // Rows are addressed by place, 0 being the top, so an index used before a save can mean
    // another row after it.
    std::string Row(int i) { return kContent + "/SoundHistoryItem#" + std::to_string(i); }
    int RowCount() { return static_cast<int>(Get(kContent).ChildCount()); }
    // The saved clip names of the rows, top first.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 0; i < RowCount(); ++i) names.push_back(Component<SoundHistoryItem>(Row(i)).FileString);
        return names;
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (int i = 0; i < RowCount(); ++i) labels.push_back(Text(Row(i) + "/Label"));
        return labels;
    }
    std::string Picture(int row, const std::string& part) { return Component<Image>(Row(row) + "/" + part).sprite.name; }
    std::string PlayPicture(int row) { return Picture(row, "PlayButton"); }
    SoundOutput& Output(int row) { return Component<SoundOutput>(Row(row) + "/AudioPlayer"); }
    // Null until the row has loaded its recording or was given one by a save. Tests compare the
    // pointer itself to tell a kept clip from one loaded again.
    SoundClipPtr RowClip(int row) { return Component<AudioPlayer>(Row(row) + "/AudioPlayer").audioClip; }
    void TapPlay(int row) { Tap(Row(row) + "/PlayButton"); }

    void OpenHistory() {
        // The history button lies on the menu, so from another screen the menu is opened first. A
        // failed ASSERT below ends only this helper, not the test that called it.
        if (!Shown("Menu")) Game().OnClickMenu();
        Tap("Menu/HistoryButton");
        ASSERT_TRUE(Shown("SoundHistory"));
    }
    void LeaveHistory() { Tap("SoundHistory/BackButton"); }

    // Recordings saved in an earlier run of the app: `samples` long each.
    void SavedEarlier(const std::vector<std::string>& names, int samples = 4410) {
        // Saved in the order given, so the last name is the newest and becomes row 0.
        for (const auto& name : names) {
            ASSERT_TRUE(AudioClipHelper::SaveClip(SoundClip::Create("Speak", samples, 1, 44100), name));
        }
        // Rows for earlier recordings are made from the saved list at the first showing after a
        // start, so the restart must follow the saves.
        Restart();
        Frames(1);
    }
    void ListEarlier(const std::string& list) {
        // Writes the list alone, without recordings: the rows appear, but a press on one finds
        // nothing to load. Each entry must end with a bar.
        Host().Store().SetString(AudioClipHelper::AllClipNamesKey, list);
        Restart();
        Frames(1);
    }
    // Records a voice in speech mode and saves it from the result screen;
    // gives the saved clip name that the result screen built.
    std::string RecordAndSave(float seconds = 2) {
        if (Shown("SoundHistory")) LeaveHistory();
        // The voice is a second longer than the time asked for: 3 s of voice for the default 2.
        RecordToResult("Menu/SpeakButton", Voice(seconds + 1), seconds);
        EXPECT_EQ(ShownScreen(), "SpeakTranslationResult");
        Tap("SpeakTranslationResult/SaveButton");
        Frames(1);
        EXPECT_EQ(ShownScreen(), "Menu");
        return Game().GetClipFilePath();
    }
    static std::string LabelOf(const std::string& name) {
        // For "Speak=Hello.wav" the start is 6 and the length 15 - 4 - 6 = 5, giving "Hello". The
        // name must end in ".wav" and hold one '=' at most, since a row's label stops at a second
        // '=' and this one does not. Without '=', npos + 1 wraps to 0 and the label starts at the
        // front.
        const std::size_t start = name.find('=') + 1;
        return name.substr(start, name.size() - 4 - start);
    }
};

TEST_F(HistoryTest, ListedNamesShowNewestFirstWithTheirModePictures) {
    OpenHistory();
    EXPECT_EQ(RowCount(), 0);  // no saved clip list yet

    SavedEarlier({"Speak=Hello.wav", "Cry=Hungry.wav"});
    OpenHistory();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cry=Hungry.wav", "Speak=Hello.wav"}));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Hungry", "Hello"}));
    EXPECT_EQ(Picture(0, "PetImage"), kCryPet);
    EXPECT_EQ(Picture(0, "RectangleImage"), kYellow);
    EXPECT_EQ(Picture(1, "PetImage"), kSpeakPet);
    EXPECT_EQ(Picture(1, "RectangleImage"), kBlue);

    // A press leaves the loading picture while the row waits; leaving and
    // coming back adds no row, keeps the order and puts the play picture back.
    TapPlay(1);
    // The load waits for the frame after the press, so the ring is still there when Tap returns.
    EXPECT_EQ(PlayPicture(1), kLoading);
    LeaveHistory();
    OpenHistory();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cry=Hungry.wav", "Speak=Hello.wav"}));
    EXPECT_EQ(PlayPicture(0), kPlay);
    EXPECT_EQ(PlayPicture(1), kPlay);
}

TEST_F(HistoryTest, EntriesAreTakenApartIntoLabelAndModePictures) {
    const std::string longText(5000, 'w');
    const struct {
        // An entry needs ".wav" in lower case to give a row. Its label is the part after the first
        // '=', up to a second one, with every ".wav" taken out: "x.wavy.wav" becomes "xy" and
        // "a=b.wav" becomes "a". With no '=' the whole entry serves as the label.
        std::string entry;
        std::string label;  // "" when the entry gives no row
        // False only for a mode that reads, blanks trimmed, as exactly "Cry" or as a whole number
        // other than 0. The rest, such as "cry", "Dog", "1x" or no mode, falls back to the speech
        // pictures.
        bool speakPictures;
    } cases[] = {
        {"Speak=a=b.wav", "a", true},
        {"Cry=x.wavy.wav", "xy", false},
        {"Speak=Hello", "", true},
        {"Cry=Hungry.WAV", "", true},
        {"", "", true},
        {"speak=Lower.wav", "Lower", true},
        {"Dog=Woof.wav", "Woof", true},
        {"cry=Small.wav", "Small", true},
        {" Cry\t=Blanks.wav", "Blanks", false},
        {"0=Zero.wav", "Zero", true},
        {"1=One.wav", "One", false},
        {"+1=Plus.wav", "Plus", false},
        {"-3=Minus.wav", "Minus", false},
        {"1x=Mixed.wav", "Mixed", true},
        {"NoMode.wav", "NoMode", true},
        {"Speak=Say \"hi\", it's me.wav", "Say \"hi\", it's me", true},
        {"Cry=Голодный 空腹です.wav", "Голодный 空腹です", false},
        {"Speak=" + longText + ".wav", longText, true},
    };
    std::string list;
    // The empty entry leaves two bars in a row in the list, which must not make a blank row.
    for (const auto& c : cases) list += c.entry + "|";
    ListEarlier(list);
    OpenHistory();

    std::vector<std::string> names;
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c)
        if (!c->label.empty()) names.push_back(c->entry);
    ASSERT_EQ(Names(), names);
    int row = 0;
    // Walked backwards because the newest entry is on top: row 0 is the last case, the 5000-letter
    // label. The row number moves on only for entries that have a row.
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) {
        if (c->label.empty()) continue;
        SCOPED_TRACE(c->entry.substr(0, 40));
        EXPECT_EQ(Text(Row(row) + "/Label"), c->label);
        EXPECT_EQ(Picture(row, "PetImage"), c->speakPictures ? kSpeakPet : kCryPet);
        EXPECT_EQ(Picture(row, "RectangleImage"), c->speakPictures ? kBlue : kYellow);
        ++row;
    }
}

TEST_F(HistoryTest, ANameListedTwiceHasOneRowAtItsNewestPlace) {
    // Counted from the end, the last Dup takes row 0 and Other row 1; the first Dup then adds
    // nothing.
    ListEarlier("Cry=Dup.wav|Speak=Other.wav|Cry=Dup.wav|");
    OpenHistory();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cry=Dup.wav", "Speak=Other.wav"}));
}

// The order of the rows when A, B and C were saved in an earlier run.
TEST_F(HistoryTest, RowsKeepTheirOrderThroughSavesAndRestarts) {
    const std::vector<std::string> abc = {"Speak=A.wav", "Speak=B.wav", "Speak=C.wav"};
    {
        SCOPED_TRACE("first showing, then a save, then a restart");
        SavedEarlier(abc);
        OpenHistory();
        EXPECT_EQ(Names(), (std::vector<std::string>{"Speak=C.wav", "Speak=B.wav", "Speak=A.wav"}));
        const std::string d = RecordAndSave();
        // Read while the menu is still up: once the list has been shown, a save puts its row on
        // top by itself, without another showing.
        EXPECT_EQ(Names(), (std::vector<std::string>{d, "Speak=C.wav", "Speak=B.wav", "Speak=A.wav"}));
        OpenHistory();
        EXPECT_EQ(Labels(), (std::vector<std::string>{LabelOf(d), "C", "B", "A"}));

        Restart();
        Frames(1);
        OpenHistory();
        EXPECT_EQ(Names(), (std::vector<std::string>{d, "Speak=C.wav", "Speak=B.wav", "Speak=A.wav"}));
        // None is loaded: each first press shows the loading picture.
        for (int i = 0; i < 4; ++i) {
            TapPlay(i);
            EXPECT_EQ(PlayPicture(i), kLoading) << i;
        }
    }
    {
        SCOPED_TRACE("a save before the first showing");
        StartApp();
        // StartApp begins with a store that lacks the first block's recordings, so the onboarding
        // flag has to be set again for the next start to reach the menu.
        Host().Store().SetInt("Onboarding", 1);
        SavedEarlier(abc);
        const std::string d = RecordAndSave();
        // The earlier rows are not made yet. The first showing must set them below this one and
        // not add it twice, although the saved list names it too.
        EXPECT_EQ(Names(), (std::vector<std::string>{d}));
        OpenHistory();
        EXPECT_EQ(Names(), (std::vector<std::string>{d, "Speak=C.wav", "Speak=B.wav", "Speak=A.wav"}));
        EXPECT_EQ(Labels(), (std::vector<std::string>{LabelOf(d), "C", "B", "A"}));
    }
}

TEST_F(HistoryTest, ASavedRowHoldsItsClipAndPlaysAtTheFirstPress) {
    SavedEarlier({"Speak=Old.wav"});
    OpenHistory();
    const std::string name = RecordAndSave();
    const SoundClipPtr recording = Recording();
    OpenHistory();
    ASSERT_EQ(Names(), (std::vector<std::string>{name, "Speak=Old.wav"}));
    // The row holds the very clip that was recorded, not a copy read back from the store, which is
    // why the press below plays at once with no loading picture.
    EXPECT_EQ(RowClip(0), recording);

    TapPlay(0);
    EXPECT_EQ(PlayPicture(0), kPlay);
    EXPECT_TRUE(Output(0).IsPlaying());
}

TEST_F(HistoryTest, ARowScrolledAboveTheListTakesNoTouch) {
    std::string list;
    // Fourteen rows, more than the list's window holds, so that there is something to scroll.
    for (char c = 'A'; c <= 'N'; ++c) list += std::string("Speak=") + c + ".wav|";
    ListEarlier(list);
    OpenHistory();
    const Rect window = Get("SoundHistory/List").WorldRect();
    Host().GetApp().Wheel(window.Center(), -100);  // to the end of the list
    Frames(1);
    // A row whose play button now lies on screen above the list's window,
    // where the screen shows only the title.
    int row = -1;
    Vec2 at;
    for (int i = 0; i < RowCount() && row < 0; ++i) {
        at = Get(Row(i) + "/PlayButton").WorldRect().Center();
        // Y grows downwards, so a centre between 0 and the window's top edge is on screen but
        // above the list. The loop ends at the first such row, which leaves its centre in `at`.
        if (at.y >= 0 && at.y < window.y) row = i;
    }
    ASSERT_GE(row, 0);
    // Pressed at a point, not through the row's path, so what lies there on screen decides who
    // gets the touch.
    Host().GetApp().PointerDown(at);
    Host().GetApp().PointerUp(at);
    Frames(1);
    // This is the check that tells: the listed names have no recordings, so a touched row would
    // not play either, but it would show the ring.
    EXPECT_EQ(PlayPicture(row), kPlay);
    EXPECT_FALSE(Output(row).IsPlaying());
    EXPECT_TRUE(Shown("SoundHistory"));
}

TEST_F(HistoryTest, FirstPressLoadsInALaterFrameThenPressesPauseAndResume) {
    // One second of sound, so that it is still going through the frames below; the default 4410
    // samples last only 0.1 s.
    SavedEarlier({"Speak=Hello.wav"}, 44100);
    OpenHistory();
    TapPlay(0);
    EXPECT_EQ(PlayPicture(0), kLoading);
    EXPECT_FALSE(Output(0).IsPlaying());
    EXPECT_EQ(RowClip(0), nullptr);

    Frames(1);
    // The play picture also stands while the row sounds; the ring is for a waiting load only.
    EXPECT_EQ(PlayPicture(0), kPlay);
    EXPECT_TRUE(Output(0).IsPlaying());
    ASSERT_NE(RowClip(0), nullptr);
    EXPECT_EQ(RowClip(0)->Name(), "Speak=Hello.wav");
    EXPECT_EQ(RowClip(0)->Samples(), 44100);

    TapPlay(0);
    EXPECT_FALSE(Output(0).IsPlaying());
    const float pausedAt = Output(0).Time();
    // A position past 0 is needed for the last check to tell a resume from a start at the
    // beginning.
    EXPECT_GT(pausedAt, 0);
    Frames(3);
    TapPlay(0);
    EXPECT_TRUE(Output(0).IsPlaying());
    EXPECT_NEAR(Output(0).Time(), pausedAt, 1e-4);  // resumed where it was
}

TEST_F(HistoryTest, APressWhileTheLoadWaitsDoesNothingMore) {
    SavedEarlier({"Speak=Hello.wav"}, 44100);
    OpenHistory();
    TapPlay(0);
    // Tap runs a frame of its own, so the load asked for by the first press happens during this
    // one. The press must neither pause the sound nor ask for another load.
    TapPlay(0);  // in the frame in which the load runs
    ASSERT_TRUE(Output(0).IsPlaying());
    const SoundClipPtr loaded = RowClip(0);
    Frames(2);
    EXPECT_EQ(RowClip(0), loaded) << "loaded a second time";
    EXPECT_TRUE(Output(0).IsPlaying());
    // The sound began in the second tap's frame, so two frames later it stands at two frame times;
    // a fresh start would have set it back.
    EXPECT_NEAR(Output(0).Time(), 2 * Driver::kFrameTime, 1e-4);  // not started again
}

TEST_F(HistoryTest, LeavingWhileARowWaitsLoadsNothingAndTheNextPressLoads) {
    SavedEarlier({"Speak=Hello.wav"});
    OpenHistory();
    TapPlay(0);
    LeaveHistory();
    // Enough frames for the load to have run if leaving had not dropped it.
    Frames(2);
    OpenHistory();
    EXPECT_EQ(PlayPicture(0), kPlay);
    EXPECT_EQ(RowClip(0), nullptr);
    EXPECT_FALSE(Output(0).IsPlaying());

    TapPlay(0);
    EXPECT_EQ(PlayPicture(0), kLoading);
    Frames(1);
    EXPECT_TRUE(Output(0).IsPlaying());
}

TEST_F(HistoryTest, TwoRowsSoundTogether) {
    // A second each, so the first row is still sounding when the second starts. Each row has its
    // own output, and starting one stops no other.
    SavedEarlier({"Speak=One.wav", "Cry=Two.wav"}, 44100);
    OpenHistory();
    TapPlay(0);
    Frames(1);
    TapPlay(1);
    Frames(1);
    EXPECT_TRUE(Output(0).IsPlaying());
    EXPECT_TRUE(Output(1).IsPlaying());
}

TEST_F(HistoryTest, AMissingRecordingPlaysNothingAndIsTriedAgainAtTheNextPress) {
    ListEarlier("Speak=Gone.wav|");
    OpenHistory();
    TapPlay(0);
    Frames(1);
    EXPECT_FALSE(Output(0).IsPlaying());
    // With the clip left null after a failed load, the next press takes the loading path again
    // instead of playing nothing.
    EXPECT_EQ(RowClip(0), nullptr);
    EXPECT_EQ(PlayPicture(0), kPlay);

    // The recording turns up in the store; the next press loads it.
    ASSERT_TRUE(AudioClipHelper::SaveClip(SoundClip::Create("Speak", 4410, 1, 44100), "Speak=Gone.wav"));
    TapPlay(0);
    EXPECT_EQ(PlayPicture(0), kLoading);
    Frames(1);
    EXPECT_TRUE(Output(0).IsPlaying());
}

// A second save of a name already listed keeps the first recording: the new
// one is saved as "=2" before ".wav", with the same label.
TEST_F(HistoryTest, ASecondSaveUnderOneNameKeepsBothRecordings) {
    RecordToResult("Menu/SpeakButton", Voice(3));
    ASSERT_EQ(ShownScreen(), "SpeakTranslationResult");
    const std::string phrase = Text("SpeakTranslationResult/TranslateText");
    ASSERT_FALSE(phrase.empty());
    // The app picks the phrase, so the name is built from what the screen shows. It is taken in
    // the store only after the result screen is up, so the clash has to be noticed at the save.
    const std::string name = "Speak=" + phrase + ".wav";
    const std::string second = "Speak=" + phrase + "=2.wav";
    // The same phrase saved in an earlier run, with a short recording.
    ASSERT_TRUE(AudioClipHelper::SaveClip(SoundClip::Create("Speak", 100, 1, 44100), name));

    Tap("SpeakTranslationResult/SaveButton");
    Frames(1);
    ASSERT_EQ(ShownScreen(), "Menu");
    EXPECT_FALSE(Shown(kNotice));
    EXPECT_EQ(Host().Store().GetString(AudioClipHelper::AllClipNamesKey), name + "|" + second + "|");
    // Read before the restart, since the new run has recorded nothing.
    const int recorded = Recording()->Samples();

    Restart();
    Frames(1);
    OpenHistory();
    ASSERT_EQ(Names(), (std::vector<std::string>{second, name}));
    // The label ends at the second '=', so the "=2" never shows.
    EXPECT_EQ(Labels(), (std::vector<std::string>{phrase, phrase}));
    TapPlay(0);
    TapPlay(1);
    // Row 0 loaded during the tap on row 1; this frame loads row 1.
    Frames(1);
    ASSERT_TRUE(RowClip(0) && RowClip(1));
    EXPECT_EQ(RowClip(0)->Samples(), recorded);
    EXPECT_EQ(RowClip(1)->Samples(), 100);
}

// The store file refuses the save's writes, as a full disk would.
TEST_F(HistoryTest, ARefusedSaveKeepsNothingAddsNoRowAndLogsOnce) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    // A store in a file, because the refusal is set up on that file from outside the app.
    StartApp(path);
    Host().Store().SetInt("Onboarding", 1);
    ASSERT_TRUE(AudioClipHelper::SaveClip(SoundClip::Create("Speak", 100, 1, 44100), "Speak=Earlier.wav"));
    Restart();
    Frames(1);
    RefusingDb refusing(path);
    // The refusal names the list's key, not the clip's own keys, so the lookups after the restart
    // show whether a save that fails at the list leaves parts of the clip behind.
    refusing.Refuse(AudioClipHelper::AllClipNamesKey);

    RecordToResult("Menu/SpeakButton", Voice(3));
    const std::size_t logsBefore = Backend().system.logs.size();
    Tap("SpeakTranslationResult/SaveButton");
    Frames(1);
    const std::string name = Game().GetClipFilePath();
    EXPECT_EQ(ShownScreen(), "Menu");
    ASSERT_EQ(Backend().system.logs.size(), logsBefore + 1);
    const std::string& line = Backend().system.logs.back();
    EXPECT_NE(line.find(name), std::string::npos) << line;
    EXPECT_NE(line.find("disk is full"), std::string::npos) << line;
    // The history has not been shown in this run, so even the earlier recording has no row yet,
    // and any row here would come from the refused save.
    EXPECT_EQ(RowCount(), 0);
    // The menu says so for about three seconds.
    EXPECT_TRUE(Shown(kNotice));
    EXPECT_EQ(Text(kNotice + "/Label"), "The recording could not be saved.");
    // The two waits bracket the three seconds: still there after 2.8, gone after 3.1.
    Wait(2.8f);
    EXPECT_TRUE(Shown(kNotice));
    Wait(0.3f);
    EXPECT_FALSE(Shown(kNotice));

    Restart();
    Frames(1);
    EXPECT_FALSE(Host().Store().HasKey(name + "0"));
    EXPECT_FALSE(Host().Store().HasKey(name + "size"));
    EXPECT_EQ(Host().Store().GetString(AudioClipHelper::AllClipNamesKey), "Speak=Earlier.wav|");
    OpenHistory();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Speak=Earlier.wav"}));
}

// The saved clip list lies on pages that the disk has since damaged; the
// start reads only what lies elsewhere.
TEST_F(HistoryTest, ADamagedListShowsNoRowsIsLoggedOnceAndTheSaveIsRefusedAndSaid) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    const std::string marker(200, 'Q');
    StartApp(path);
    Host().Store().SetInt("Onboarding", 1);
    // Long enough to spill from the table's page onto overflow pages, which hold nothing but a
    // four-byte link and a stretch of Qs. The onboarding flag stays on a page that can be read.
    Host().Store().SetString(AudioClipHelper::AllClipNamesKey, "Speak=" + std::string(20'000, 'Q') + ".wav|");
    StartApp();  // closes the file
    // Skipping the four link bytes, the marker picks out those overflow pages. Breaking the link
    // makes the read of the list fail, while the start still works.
    ASSERT_GT(DamagePages(path, [&](std::string_view page) { return page.substr(4, marker.size()) == marker; }), 0);
    const std::string before = FileBytes(path);
    StartApp(path);
    Frames(1);
    ASSERT_EQ(ShownScreen(), "Menu");

    const std::size_t logsBefore = Backend().system.logs.size();
    OpenHistory();
    Frames(1);
    EXPECT_EQ(RowCount(), 0);
    ASSERT_EQ(Backend().system.logs.size(), logsBefore + 1);
    const std::string readLine = Backend().system.logs.back();
    EXPECT_NE(readLine.find(path), std::string::npos) << readLine;
    EXPECT_NE(readLine.find("malformed"), std::string::npos) << readLine;
    LeaveHistory();
    OpenHistory();
    Frames(1);
    EXPECT_EQ(Backend().system.logs.size(), logsBefore + 1) << "logged once";

    // A save has to add its name to the list. As the list cannot be read, the save is refused and
    // the old list is not replaced by a new one.
    RecordAndSave();
    EXPECT_TRUE(Shown(kNotice));
    EXPECT_NE(Backend().system.logs.back().find("was not saved"), std::string::npos) << Backend().system.logs.back();
    EXPECT_NE(Backend().system.logs.back().find("malformed"), std::string::npos) << Backend().system.logs.back();
    // Leaving the menu while it shows takes the notice away for good.
    OpenHistory();
    EXPECT_EQ(RowCount(), 0);
    LeaveHistory();
    EXPECT_TRUE(Shown("Menu"));
    // The notice's three seconds are not over yet, so it is the leaving that ended it.
    EXPECT_FALSE(Shown(kNotice));

    // Moves the app to another store, which closes the file before its bytes are compared.
    StartApp();
    // Compared inside EXPECT_TRUE so that a failure does not print the whole file.
    EXPECT_TRUE(FileBytes(path) == before) << "the damaged file was written to";
}

}  // namespace
}  // namespace zembrio::testing
