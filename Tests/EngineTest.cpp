// The engine's own behaviour, on a small scene of probes under Tests/Assets.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Engine/Audio.h"
#include "Engine/Driver.h"
#include "Engine/Localization.h"
#include "Engine/SceneLoader.h"
#include "Engine/ScriptHost.h"
#include "Engine/ScriptRunner.h"
#include "Engine/Widgets.h"
#include "Tests/AppFixture.h"
#include "Tests/EngineProbe.h"

namespace zembrio::testing {
namespace {

// Runs the small scene in a headless host, with a driver that finds, taps and reads its objects by
// path. SetUp runs no frame, so a test begins with awake and enable in the log of a shown probe
// but no start; several tests run one frame first to get past that.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    // A second call replaces the running host, for instance with one whose store path names a
    // file. The driver is built on the host, so it is dropped first and made again last. Probe
    // references taken before the call belong to the old host.
    void Start(const std::string& store = "") {
        driver.reset();
        host.reset();
        HostOptions options;
        options.storePath = store;
        options.app.assetDir = std::string(ZEMBRIO_TEST_DIR) + "/Assets";
        host = std::make_unique<HeadlessHost>(options);
        driver = std::make_unique<Driver>(*host);
    }
    // The path must name an object that carries a Probe, as the component is dereferenced at once.
    // Hidden objects are found too, which is how tests read the logs of Hidden and Deep.
    Probe& P(const std::string& path) { return *driver->Get(path).GetComponent<Probe>(); }
    // Declared before the driver because members are destroyed in reverse order: at the end of a
    // test the driver, which is built on the host, goes first here too.
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<Driver> driver;
};

// Building the host has already run Awake, and OnEnable where the object is shown, so the logs are
// compared before a frame has passed. The one frame that follows starts Root and Inner, while
// Hidden still ends with awake and Deep, which sits beneath it, gets no update.
TEST_F(EngineTest, EveryCreationStepRunsBeforeAnyStartAndHiddenObjectsDoNotStart) {
    EXPECT_EQ(P("Root").log, (std::vector<std::string>{"awake", "enable"}));
    EXPECT_EQ(P("Hidden").log, (std::vector<std::string>{"awake"}));
    driver->Frames(1);
    EXPECT_EQ(P("Root").log.back(), "start");
    EXPECT_EQ(P("Inner").log.back(), "start");
    EXPECT_EQ(P("Hidden").log.back(), "awake");
    EXPECT_EQ(P("Deep").updates, 0);
}

// Inner lies under Panel, so hiding Panel holds its count at 3 while Root, outside Panel, goes on
// to 3 + 2 = 5. The two missed frames are not made up for: one frame after Panel returns, Inner
// stands at 4.
TEST_F(EngineTest, PerFrameStepsRunOnlyWhileActiveInTheHierarchy) {
    driver->Frames(3);
    EXPECT_EQ(P("Inner").updates, 3);
    driver->Get("Panel").SetActive(false);
    driver->Frames(2);
    EXPECT_EQ(P("Inner").updates, 3);
    EXPECT_EQ(P("Root").updates, 5);
    driver->Get("Panel").SetActive(true);
    driver->Frames(1);
    EXPECT_EQ(P("Inner").updates, 4);
}

TEST_F(EngineTest, AFrameUpdatesBeforeItResumesRoutinesAndStartsWhatAnUpdateShows) {
    driver->Frames(1);
    Probe& p = P("Inner");
    p.logUpdates = true;
    p.log.clear();
    // Step 1 is logged inside this call, ahead of the frame. The frame then updates, and as the
    // short wait is over by its routine phase, step 2 comes after the update. Step 3 has to wait
    // for another frame.
    p.StartSteps();
    driver->Frames(1);
    EXPECT_EQ(p.log, (std::vector<std::string>{"step 1", "update", "step 2"}));

    // Shown by an update earlier in the scene order, in the middle of the
    // update phase: it starts in the next frame, before its first update.
    Probe& deep = P("Deep");
    deep.logUpdates = true;
    P("Root").showOnUpdate = &driver->Get("Hidden");
    // In the first frame Root's update switches Hidden on and Deep logs just enable; start and
    // update come in the second. Root's update switches Hidden on again in that second frame, and
    // the exact comparison shows that this adds no second enable.
    driver->Frames(2);
    EXPECT_EQ(deep.log, (std::vector<std::string>{"awake", "enable", "start", "update"}));
}

TEST_F(EngineTest, SwitchingOffReachesTheComponentsOfDescendants) {
    driver->Frames(1);
    driver->Get("Panel").SetActive(false);
    EXPECT_EQ(P("Panel").log.back(), "disable");
    EXPECT_EQ(P("Inner").log.back(), "disable");
    // Switching off an object that is already out of the hierarchy notifies nobody.
    driver->Get("Inner").SetActive(false);
    // The count tells what the last entry could not: a second disable would leave the same word at
    // the end of the log but raise the count to 2.
    EXPECT_EQ(std::count(P("Inner").log.begin(), P("Inner").log.end(), "disable"), 1);
}

// StartSteps runs the coroutine up to its first co_await before it returns, so step 1 is there
// with no frame between the call and the check. Code after such a call can rely on the first part
// being done.
TEST_F(EngineTest, ARoutineRunsItsFirstPartInsideTheStartingCall) {
    driver->Frames(1);
    Probe& p = P("Inner");
    p.log.clear();
    p.StartSteps();
    EXPECT_EQ(p.log, (std::vector<std::string>{"step 1"}));
}

// RunRoutines is called directly to repeat the routine phase without beginning a new frame. The
// log then shows how far the routine got: step 1 at the start, step 2 after one frame and step 3
// after another, with nothing added by the extra phases.
TEST_F(EngineTest, AShortWaitResumesInTheNextFrameNeverTheSameOne) {
    driver->Frames(1);
    Probe& p = P("Inner");
    p.log.clear();
    p.StartSteps();
    // The routine phase of the frame that is running now must not resume it:
    // start it from within a frame by a tap-like event would be the same.
    host->GetApp().GetScene().RunRoutines();
    EXPECT_EQ(p.log.size(), 1u);
    driver->Frames(1);
    EXPECT_EQ(p.log.back(), "step 2");
    // Nor does a wait for the next frame end in the frame in which it began.
    host->GetApp().GetScene().RunRoutines();
    EXPECT_EQ(p.log.back(), "step 2");
    driver->Frames(1);
    EXPECT_EQ(p.log.back(), "step 3");
}

TEST_F(EngineTest, ASecondsWaitResumesOnceThatMuchFrameTimeHasPassed) {
    // Frames of a quarter second: exactly half a second is enough.
    host->Step(0.25f);
    Probe& exact = P("Panel");
    exact.waitSeconds = 0.5f;
    exact.log.clear();
    exact.StartSteps();
    // The first quarter second leaves 0.25 s of the wait, and the next brings the sum to exactly
    // 0.5 s; reaching the length is enough to resume. Both values are exact in binary floating
    // point, so rounding cannot shift the result.
    host->Step(0.25f);
    EXPECT_EQ(exact.log.size(), 1u);
    host->Step(0.25f);
    EXPECT_EQ(exact.log.back(), "step 2");

    driver->Frames(1);
    Probe& p = P("Inner");
    p.waitSeconds = 1.0f;
    p.log.clear();
    p.StartSteps();
    // At about 60 frames a second the wait ends near frame 60, where summed frame times may land
    // just short or just past. The checks therefore stand on either side, after 59 and 61 frames.
    // Step 2 is counted, as step 3 may already follow it in the log.
    driver->Frames(59);
    EXPECT_EQ(p.log.size(), 1u);
    driver->Frames(2);
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "step 2"), 1);
}

TEST_F(EngineTest, SwitchingAnObjectOffStopsItsRoutinesForGood) {
    driver->Frames(1);
    Probe& p = P("Inner");
    p.log.clear();
    p.StartSteps();
    driver->Get("Panel").SetActive(false);  // an ancestor
    driver->Get("Panel").SetActive(true);
    driver->Frames(5);
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "step 2"), 0);
    // A routine that was merely paused would log no step 2 either. The count of 0 shows that the
    // scene has let go of it, so switching Panel on again has nothing to resume.
    EXPECT_EQ(host->GetApp().GetScene().RunningRoutineCount(), 0u);
}

TEST_F(EngineTest, ARoutineCannotStartOnAHiddenObject) {
    Probe& p = P("Deep");
    // Steps() is evaluated before StartRoutine can look at the object. With step 1 missing from
    // the log, the coroutine must begin suspended, and its first part runs only once StartRoutine
    // has accepted it.
    p.StartSteps();
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "step 1"), 0);
}

TEST_F(EngineTest, ClicksReachBoundHandlersWithTheirArguments) {
    driver->Frames(1);
    // Tap returns an empty string when the touch is made and the reason otherwise, so a failed
    // assertion prints why. One tap on Go reaches two handlers on Panel's probe: Clicked counts,
    // and Named logs the argument "go".
    ASSERT_EQ(driver->Tap("Go"), "");
    EXPECT_EQ(P("Panel").clicks, 1);
    EXPECT_EQ(P("Panel").log.back(), "named go");
}

// A touch lands where a finger at the object's centre would: on what is on
// top there, and from it on the control that takes it.
TEST_F(EngineTest, ATouchReachesWhatIsOnTopAtTheObjectsCentre) {
    struct Case {
        const char* path;
        const char* why;  // "" when the touch is made
        int clicks;
    };
    const Case cases[] = {
        {"Go", "", 1},
        {"Go/Label", "", 1},  // takes no touch itself, so its button does
        {"Panel", "", 1},     // the button at its centre takes it
        {"Inner", "'Root/Panel/Inner' is covered by Root/Panel/Go", 0},
        {"Buried", "'Root/Panel/Buried' is covered by Root/Panel/Lid", 0},
        {"Sound", "nothing can be touched at the centre of 'Root/Sound'", 0},
    };
    driver->Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The scene is not restarted between cases, so clicks add up on Panel's probe. The
        // difference before and after the tap is what belongs to the case.
        const int before = P("Panel").clicks;
        EXPECT_EQ(driver->Tap(c.path), c.why);
        EXPECT_EQ(P("Panel").clicks - before, c.clicks);
    }
    // Press and Release give the same refusal as Tap, so a covered object cannot be reached by
    // sending the two halves of a tap separately.
    EXPECT_NE(driver->Press("Buried").find("covered by"), std::string::npos);
    EXPECT_NE(driver->Release("Buried").find("covered by"), std::string::npos);
}

TEST_F(EngineTest, APressAloneIsNoClick) {
    ASSERT_EQ(driver->Press("Go"), "");
    // The 0 here rules out a click at touch down; the 1 after the release shows which half of the
    // tap makes it.
    EXPECT_EQ(P("Panel").clicks, 0);
    ASSERT_EQ(driver->Release("Go"), "");
    EXPECT_EQ(P("Panel").clicks, 1);
}

TEST_F(EngineTest, ToggleNotifiesOnlyThroughItsNotifyingSetter) {
    driver->Frames(1);
    Toggle& t = *driver->Get("Check").GetComponent<Toggle>();
    Probe& p = P("Panel");
    p.log.clear();
    // The tick box reports to Flag on Panel's probe. Setting it on silently logs nothing, setting
    // on again changes nothing and logs nothing, and setting off logs "flag off". The tap then
    // flips it, which logs "flag on" just as the notifying setter would.
    t.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t.IsOn());
    EXPECT_TRUE(p.log.empty());
    t.SetIsOn(true);  // unchanged: nobody hears
    EXPECT_TRUE(p.log.empty());
    t.SetIsOn(false);
    EXPECT_EQ(p.log, (std::vector<std::string>{"flag off"}));
    ASSERT_EQ(driver->Tap("Check"), "");
    EXPECT_EQ(p.log.back(), "flag on");
    t.SetInteractable(false);
    // The toggle is still shown and on top, so the refusal can come only from its being not
    // interactable.
    EXPECT_NE(driver->Tap("Check"), "");
}

TEST_F(EngineTest, SliderAndScrollbarHoldTheirRange) {
    struct Case {
        float min, max, set, expected;
    };
    // A value inside the range stays as it is, such as 3 in 0 to 6.5. Outside it the nearer end is
    // taken: 7 gives 6.5, -1 gives 0, and 0 in the range 2 to 4 gives 2.
    const Case cases[] = {{0, 6.5f, 3, 3}, {0, 6.5f, 7, 6.5f}, {0, 6.5f, -1, 0}, {2, 4, 0, 2}};
    for (const Case& c : cases) {
        Slider s;
        s.SetMinValue(c.min);
        s.SetMaxValue(c.max);
        s.SetValue(c.set);
        EXPECT_FLOAT_EQ(s.Value(), c.expected) << c.set;
    }
    Slider s;
    s.SetMaxValue(10);
    s.SetValue(8);
    s.SetMaxValue(5);  // a narrower range pulls the value in
    EXPECT_FLOAT_EQ(s.Value(), 5);
    // A scrollbar has a fixed range from 0 to 1, with no setters for its ends used here: -0.5
    // becomes 0, 0.25 stays and 1.5 becomes 1.
    for (float v : {-0.5f, 0.25f, 1.5f}) {
        Scrollbar b;
        b.SetValue(v);
        EXPECT_FLOAT_EQ(b.Value(), std::clamp(v, 0.0f, 1.0f));
    }
}

TEST(TimeSpanTest, WritesMinutesAndSecondsRoundedToTheMillisecond) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Rounding to the millisecond comes first and the rest of the second is then cut off: 0.9994
    // becomes 0.999 and shows 0:00, while 59.9996 becomes 60.000 and shows 1:00. Whole hours are
    // dropped, so 3600 shows 0:00, and so is the sign, so -5 shows 0:05.
    const Case cases[] = {{0.9994f, "0:00"}, {0.9995f, "0:01"}, {61, "1:01"}, {3600, "0:00"},
                          {-5, "0:05"},      {59.9996f, "1:00"}, {0, "0:00"},  {600.4f, "10:00"}};
    for (const Case& c : cases) EXPECT_EQ(FormatTimeSpan(c.seconds), c.text) << c.seconds;
}

TEST_F(EngineTest, PathsMatchByTheirLastPartsAndPickNamesakesByIndex) {
    std::string error;
    EXPECT_EQ(driver->Find("Panel/Go")->Path(), "Root/Panel/Go");
    // The index counts from 0 among the objects that match, so #1 is the second Item. Its place
    // among its siblings, 5, tells it from the first one.
    EXPECT_EQ(driver->Find("Item#1")->SiblingIndex(), 5);
    // Without an index, two matches are an error and not a choice of the first. Find then returns
    // null and puts the reason into the string, which a caller may also leave out, as above.
    EXPECT_EQ(driver->Find("Item", &error), nullptr);
    EXPECT_NE(error.find("2 objects match"), std::string::npos) << error;
    EXPECT_EQ(driver->Find("Nowhere", &error), nullptr);
    EXPECT_NE(error.find("no object matches"), std::string::npos);
}

TEST_F(EngineTest, APrefabCopyLinksToItsOwnParts) {
    Scene& scene = host->GetApp().GetScene();
    // The prefab is found by its id and serves as a template: it is not active in the hierarchy
    // itself, yet its copies under Panel are live.
    SceneObject* prefab = scene.FindById("row");
    ASSERT_NE(prefab, nullptr);
    SceneObject* a = scene.Instantiate(*prefab, driver->Get("Panel"));
    SceneObject* b = scene.Instantiate(*prefab, driver->Get("Panel"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Parent(), &driver->Get("Panel"));
    // The copies must not share a label, or a text set on one row would show on the other.
    EXPECT_NE(a->GetComponentInChildren<TextLabel>(), b->GetComponentInChildren<TextLabel>());
    // No frame has run since the copy was made, so Awake was called by Instantiate itself.
    EXPECT_EQ(a->GetComponent<Probe>()->log.front(), "awake");
    EXPECT_FALSE(prefab->ActiveInHierarchy());
}

TEST_F(EngineTest, FocusChangesReachActiveComponents) {
    driver->Frames(1);
    host->GetApp().Focus(false);
    // The probes' logUpdates is off here, so the update in this frame adds no entry after "focus
    // off" and the last entry can be checked.
    driver->Frames(1);
    EXPECT_EQ(P("Inner").log.back(), "focus off");
    EXPECT_NE(P("Hidden").log.back(), "focus off");
}

TEST_F(EngineTest, LabelsFollowTheSelectedLanguageAndTheChoiceIsRemembered) {
    TempDir dir;
    // SetUp has already started a host without a store path. This replaces it with one that keeps
    // its store in a file, so that there is something to read the choice back from after the
    // restart below.
    Start(dir.File("store.db"));
    Localization& l = host->GetApp().GetLocalization();
    EXPECT_EQ(driver->Text("Go/Label"), "Hello");
    l.SetSelectedLocale(l.GetLocale("ru"));
    EXPECT_EQ(driver->Text("Go/Label"), "Привет");
    l.SetSelectedLocale(l.GetLocale("xx"));  // no such locale: nothing changes
    EXPECT_EQ(driver->Text("Go/Label"), "Привет");
    // The driver made before the restart goes on working after it, and Text looks the label up by
    // its path again.
    host->Restart();
    EXPECT_EQ(driver->Text("Go/Label"), "Привет");
}

TEST_F(EngineTest, TheFirstStartPicksTheSystemLanguageWhenAvailable) {
    struct Case {
        const char* system;
        const char* shown;
    };
    for (const Case& c : {Case{"ru_RU", "Привет"}, Case{"de", "Hello"}, Case{"", "Hello"}}) {
        HostOptions options;
        options.app.assetDir = std::string(ZEMBRIO_TEST_DIR) + "/Assets";
        HeadlessHost h(options);
        // The constructor has already made one start, before the language could be set. The
        // restart makes the start that counts here, where "ru_RU" picks the Russian table by its
        // language part, while "de", which has no table, and an empty language both show English.
        h.Backend().system.language = c.system;
        h.Restart();  // the memory store holds no earlier choice
        Driver d(h);
        EXPECT_EQ(d.Text("Go/Label"), c.shown) << c.system;
    }
}

TEST_F(EngineTest, AnOutputKeepsTimeAndStopsWhenItsObjectIsSwitchedOff) {
    SoundOutput& out = *driver->Get("Sound").GetComponent<SoundOutput>();
    out.Play();
    // At about 60 frames a second, 30 frames play about 0.5 s. The same number of frames under
    // Pause must leave the time there, hence the same tolerance on both checks.
    driver->Frames(30);
    EXPECT_TRUE(out.IsPlaying());
    EXPECT_NEAR(out.Time(), 0.5f, 0.02f);
    out.Pause();
    driver->Frames(30);
    EXPECT_NEAR(out.Time(), 0.5f, 0.02f);
    // The pause is lifted first, so that the output is stopped below by its object being switched
    // off and not by the pause.
    out.UnPause();
    driver->Get("Sound").SetActive(false);
    EXPECT_FALSE(out.IsPlaying());
}

TEST_F(EngineTest, AClipThatEndsStopsUnlessItLoops) {
    SoundOutput& out = *driver->Get("Sound").GetComponent<SoundOutput>();
    const float length = out.Clip()->Length();
    out.Play();
    driver->Wait(length + 0.05f);
    EXPECT_FALSE(out.IsPlaying());
    // A clip that ends goes back to its start, so the next Play does not continue from the end.
    // With looping on, the same stretch of time leaves the output playing.
    EXPECT_EQ(out.Time(), 0);
    out.SetLoop(true);
    out.Play();
    driver->Wait(length + 0.05f);
    EXPECT_TRUE(out.IsPlaying());
}

// ---------------------------------------------------------------- the seed

TEST(StartSeed, TheWindowDrawsANewSeedAtEveryStartTheRunnerKeepsItsOwnAGivenOneWins) {
    // The first argument tells whether the program runs headless, the second is the seed given, if
    // there is one. Without one the window gets different values from two calls and the headless
    // runner a constant, which lets its runs be repeated. A given 7 comes back in both modes.
    EXPECT_NE(StartSeed(false, std::nullopt), StartSeed(false, std::nullopt));
    EXPECT_EQ(StartSeed(true, std::nullopt), AppConfig::kDefaultSeed);
    for (const bool headless : {false, true}) EXPECT_EQ(StartSeed(headless, 7), 7u);
}

// -------------------------------------------------------------- the loader

struct BrokenScene {
    // Also becomes the test's name, once its spaces are replaced by underscores.
    const char* what;
    // The JSON of one object, set in as the single child of Top. It must be named Bad, because the
    // message is searched for Top/Bad.
    const char* object;
    const char* expected;  // in the message, besides the file and the object
};

class SceneLoaderTest : public ::testing::TestWithParam<BrokenScene> {};

TEST_P(SceneLoaderTest, ABrokenSceneFailsWithOneMessageNamingFileObjectAndField) {
    const BrokenScene& c = GetParam();
    // Top has the id "top" so that a case can refer to it: the duplicate id clashes with it, and
    // the unknown handler names it as a target that does exist, which leaves the handler as the
    // one thing wrong.
    const std::string text = std::string(R"({"objects": [{"name": "Top", "id": "top", "children": [)") + c.object + "]}]}";
    Scene scene;
    try {
        SceneLoader::LoadText(scene, text, "Broken.json", std::string(ZEMBRIO_TEST_DIR) + "/Assets");
        // Reached only if loading succeeds. An exception of another type is not caught below and
        // fails the test as well, so a broken scene has to end in a SceneError.
        FAIL() << c.what << ": no error";
    } catch (const SceneError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("Broken.json"), std::string::npos) << m;
        EXPECT_NE(m.find("Top/Bad"), std::string::npos) << m;
        EXPECT_NE(m.find(c.expected), std::string::npos) << m;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderTest,
    ::testing::Values(
        BrokenScene{"unknown type", R"({"name": "Bad", "components": [{"type": "Nope"}]})", "unknown component type 'Nope'"},
        BrokenScene{"unknown field", R"({"name": "Bad", "components": [{"type": "Image", "colour": "#fff"}]})",
                    "Image: unknown field 'colour'"},
        BrokenScene{"unknown handler",
                    R"({"name": "Bad", "components": [{"type": "Button", "onClick": [{"target": "top", "handler": "Nope"}]}]})",
                    "Button.onClick"},
        BrokenScene{"unknown link", R"({"name": "Bad", "components": [{"type": "Toggle", "graphic": "missing"}]})",
                    "Toggle.graphic: unknown id 'missing'"},
        BrokenScene{"wrong value type", R"({"name": "Bad", "components": [{"type": "Image", "fillAmount": "half"}]})",
                    "Image.fillAmount: expected a number"},
        BrokenScene{"missing link", R"({"name": "Bad", "components": [{"type": "ShowWhileShown", "sources": []}]})",
                    "ShowWhileShown.target: missing link"},
        BrokenScene{"duplicate id", R"({"name": "Bad", "id": "top"})", "id 'top' is used twice"},
        BrokenScene{"unknown key", R"({"name": "Bad", "visible": true})", "unknown key 'visible'"},
        BrokenScene{"missing sound", R"({"name": "Bad", "components": [{"type": "SoundOutput", "clip": "None.wav"}]})",
                    "SoundOutput.clip: cannot read sound file"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in the names of parameterized
        // tests.
        std::string n = info.param.what;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// Files around a scene: includes, the string tables, the files themselves.
struct BrokenFiles {
    // Serves as the test's name unchanged, so it is written with underscores.
    const char* what;
    // Under the asset folder: "/" ends a folder, "-" removes it, "->PATH" links to PATH.
    std::vector<std::pair<std::string, std::string>> files;
    // Each entry must occur somewhere in the message; their order is not checked.
    std::vector<std::string> expected;                       // in the message; "@" is the asset folder
};

// Repeats the opening and closing text around the inner one: Nested(2, "[", "", "]") gives "[[]]".
// Depth limits are tested this way without writing out the files.
std::string Nested(int levels, const std::string& open, const std::string& inner, const std::string& close) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += inner;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
}

class SceneFilesTest : public ::testing::TestWithParam<BrokenFiles> {};

// Host options reading from `assets`, given its Scenes folder and one
// string table.
HostOptions AssetFolder(const TempDir& assets) {
    std::filesystem::create_directories(assets.Path() / "Scenes");
    std::filesystem::create_directories(assets.Path() / "Localization");
    // A start needs at least one string table, so an empty one is enough here. The temporary
    // stream closes at the end of the statement, which has the text on disk before a host reads
    // it. Scenes/Main.json is left to the caller.
    std::ofstream(assets.File("Localization/en.json")) << R"({"name": "English", "strings": {}})";
    HostOptions options;
    options.app.assetDir = assets.Path().string();
    return options;
}

// Each start from a broken asset folder stops with one message naming the file.
TEST_P(SceneFilesTest, AStartFromBrokenFilesStopsWithOneMessageNamingThePath) {
    const BrokenFiles& c = GetParam();
    const TempDir assets;
    // The folder is filled before the case's own files are applied, so that a case can take away
    // what was put there, such as en.json or the whole Localization folder.
    const HostOptions options = AssetFolder(assets);
    for (const auto& [name, text] : c.files) {
        // Makes the folders on the way to the file, such as Scenes/Sub, since opening a stream for
        // writing does not create them.
        std::filesystem::create_directories(std::filesystem::path(assets.File(name)).parent_path());
        // The name is looked at before the text, so a folder entry can leave its text empty.
        // Removal has to take a folder with its contents, as Localization still holds en.json when
        // a case removes it.
        if (name.back() == '/') std::filesystem::create_directories(assets.File(name));
        else if (text == "-") std::filesystem::remove_all(assets.File(name));
        else if (text.rfind("->", 0) == 0) std::filesystem::create_symlink(text.substr(2), assets.File(name));
        else std::ofstream(assets.File(name)) << text;
    }
    try {
        // Building the host loads the string tables and the scene, so the error has to come out of
        // the constructor.
        HeadlessHost host(options);
        FAIL() << c.what << ": no error";
    } catch (const SceneError& e) {
        std::string m = e.what();
        for (std::string expected : c.expected) {
            // One expected text can name the folder several times, as the include chains do, so
            // the search is repeated until no "@" is left.
            for (auto at = expected.find('@'); at != std::string::npos; at = expected.find('@'))
                expected.replace(at, 1, assets.Path().string());
            EXPECT_NE(m.find(expected), std::string::npos) << m << "\nlacks: " << expected;
        }
    }
}

// Top takes in Part.json, which a case supplies, breaks or leaves out. Include paths start from
// the folder of the file that holds them: "../Main.json" in Scenes/Sub leads back to
// Scenes/Main.json.
const std::string kTop = R"({"objects": [{"name": "Top", "children": [{"include": "Part.json"}]}]})";

// The depth cases are sized to reach the limit they test. The 100 nested objects each add an
// object and a list, so with the outer pair the JSON is 202 levels deep, under the limit of 256,
// and the limit of 64 objects is the one that stops them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFilesTest,
    ::testing::Values(
        BrokenFiles{"include_of_itself",
                    {{"Scenes/Main.json", kTop}, {"Scenes/Part.json", R"({"name": "Part", "children": [{"include": "Part.json"}]})"}},
                    {"@/Scenes/Part.json: Top/Part: the include of", "makes a loop: @/Scenes/Main.json -> @/Scenes/Part.json -> @/Scenes/Part.json"}},
        BrokenFiles{"include_loop_through_others",
                    {{"Scenes/Main.json", kTop},
                     {"Scenes/Part.json", R"({"include": "Sub/Other.json"})"},
                     {"Scenes/Sub/Other.json", R"({"name": "Other", "children": [{"include": "../Main.json"}]})"}},
                    {"@/Scenes/Sub/Other.json: Top/Other: the include of", "makes a loop: @/Scenes/Main.json -> @/Scenes/Part.json -> @/Scenes/Sub/Other.json -> @/Scenes/Main.json"}},
        BrokenFiles{"objects_nested_too_deep",
                    {{"Scenes/Main.json", R"({"objects": [)" + Nested(100, R"({"name": "N", "children": [)", "", "]}") + "]}"}},
                    {"@/Scenes/Main.json: N/N/N/", "objects nested deeper than 64 levels"}},
        BrokenFiles{"json_nested_too_deep",
                    {{"Scenes/Main.json", R"({"prefabs": [{"name": "P", "components": [{"type": "Image", "fillAmount": )" +
                                              Nested(100000, "[", "", "]") + "}]}]}"}},
                    {"@/Scenes/Main.json: not valid JSON: line 1: lists and objects nested deeper than 256 levels"}},
        BrokenFiles{"number_too_large",
                    {{"Scenes/Main.json", R"({"canvas": [1e999, 1920]})"}},
                    {"@/Scenes/Main.json: not valid JSON: ", "number overflow"}},
        BrokenFiles{"number_too_large_in_an_include",
                    {{"Scenes/Main.json", kTop}, {"Scenes/Part.json", R"({"name": "Part", "scale": [1e999, 1, 1]})"}},
                    {"@/Scenes/Part.json: Top: not valid JSON: ", "number overflow"}},
        BrokenFiles{"scene_file_missing", {}, {"@/Scenes/Main.json: the scene file: cannot read", "No such file"}},
        BrokenFiles{"scene_file_a_folder", {{"Scenes/Main.json/", ""}},
                    {"@/Scenes/Main.json: the scene file: cannot read '@/Scenes/Main.json': it is a folder"}},
        BrokenFiles{"included_file_a_folder", {{"Scenes/Main.json", kTop}, {"Scenes/Part.json/", ""}},
                    {"@/Scenes/Main.json: Top: included file: cannot read '@/Scenes/Part.json': it is a folder"}},
        BrokenFiles{"included_file_missing", {{"Scenes/Main.json", kTop}},
                    {"@/Scenes/Main.json: Top: included file: cannot read '@/Scenes/Part.json'"}},
        // A regular file whose read fails: its first bytes map no memory.
        BrokenFiles{"included_file_unreadable",
                    {{"Scenes/Main.json", kTop}, {"Scenes/Part.json", R"({"include": "/proc/self/mem"})"}},
                    {"@/Scenes/Part.json: Top: included file: cannot read '/proc/self/mem': Input/output error"}},
        BrokenFiles{"string_tables_missing", {{"Scenes/Main.json", "{}"}, {"Localization", "-"}},
                    {"@/Localization: cannot list the string tables: No such file"}},
        BrokenFiles{"string_tables_none", {{"Scenes/Main.json", "{}"}, {"Localization/en.json", "-"}},
                    {"@/Localization: no string tables (files ending in .json)"}},
        BrokenFiles{"string_table_a_folder", {{"Scenes/Main.json", "{}"}, {"Localization/ru.json/", ""}},
                    {"string table: cannot read '@/Localization/ru.json': it is a folder"}},
        BrokenFiles{"string_table_unreadable", {{"Scenes/Main.json", "{}"}, {"Localization/ru.json", "->/proc/self/mem"}},
                    {"string table: cannot read '@/Localization/ru.json': Input/output error"}},
        BrokenFiles{"string_table_number_too_large",
                    {{"Scenes/Main.json", "{}"}, {"Localization/ru.json", R"({"name": 1e999, "strings": {}})"}},
                    {"@/Localization/ru.json: not valid JSON: ", "number overflow"}},
        BrokenFiles{"string_table_nested_too_deep",
                    {{"Scenes/Main.json", "{}"}, {"Localization/ru.json", "{\"x\":\n" + Nested(300, "{\"a\":", "1", "}") + "}"}},
                    {"@/Localization/ru.json: not valid JSON: line 2: lists and objects nested deeper than 256 levels"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SceneFiles, ThisFixtureStartsWhenNothingIsBroken) {
    const TempDir assets;
    const HostOptions options = AssetFolder(assets);
    std::ofstream(assets.File("Scenes/Main.json")) << kTop;
    std::ofstream(assets.File("Scenes/Part.json")) << R"({"name": "Part", "children": [{"include": "Leaf.json"}, {"include": "Leaf.json"}]})";
    std::ofstream(assets.File("Scenes/Leaf.json")) << R"({"name": "Leaf"})";
    HeadlessHost host(options);
    EXPECT_EQ(host.GetApp().GetScene().FindByPath("Top/Part/Leaf").size(), 2u);
}

// -------------------------------------------------------------- the runner

struct ScriptCase {
    const char* name;
    const char* script;
    // Counted from 1; 0 where the script holds, as the test then returns before using it.
    int line;
    const char* why;  // "" when the script holds
};

// EngineTest brings the fixture and its scene. The parameter comes through WithParamInterface
// because TestWithParam would add a second ::testing::Test base.
class ScriptRunnerTest : public EngineTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptRunnerTest, PlaysLinesAndNamesTheFirstThatFails) {
    const ScriptCase& c = GetParam();
    std::ostringstream err;
    // The script is passed as text, and "test.zs" is just the name that messages put before the
    // line number.
    const int code = RunScriptText(*host, c.script, "test.zs", err);
    if (std::string(c.why).empty()) {
        EXPECT_EQ(code, 0) << err.str();
        return;
    }
    EXPECT_NE(code, 0);
    EXPECT_NE(err.str().find("test.zs:" + std::to_string(c.line) + ":"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
}

// Numbers are tested on both sides of their bounds: wait 3600 holds and 3600.5 does not.
// 4294967297 is 2^32 + 1, which would turn into 1 if it were cut to 32 bits before the check. A
// nan compares false with both bounds, so looking for values outside them would miss it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptRunnerTest,
    ::testing::Values(
        ScriptCase{"holds", "# a comment\n\ntap Go\nwait 0.5\nframes 2\nexpect shown Panel/Go\nexpect hidden Hidden\n"
                            "expect text Go/Label Hello\nplatform android\nfocus off\nwidth 1500\nmic none\nmic silence\nrestart\n",
                   0, ""},
        ScriptCase{"unknown_command", "tap Go\njump Go\n", 2, "unknown command 'jump'"},
        ScriptCase{"bad_number", "wait soon\n", 1, "bad number 'soon'"},
        ScriptCase{"bad_frames", "frames 1.5\n", 1, "bad number '1.5'"},
        ScriptCase{"wait_inf", "frames 1\nwait inf\n", 2, "bad number 'inf' (wait takes seconds from 0 to 3600)"},
        ScriptCase{"wait_nan", "wait nan\n", 1, "bad number 'nan'"},
        ScriptCase{"wait_too_long", "wait 1e10\n", 1, "bad number '1e10'"},
        ScriptCase{"wait_past_the_bound", "wait 3600.5\n", 1, "bad number '3600.5'"},
        ScriptCase{"wait_negative", "wait -1\n", 1, "bad number '-1'"},
        ScriptCase{"wait_trailing_text", "wait 2s\n", 1, "bad number '2s'"},
        ScriptCase{"wait_the_bound", "wait 0\nwait 3600\n", 0, ""},
        ScriptCase{"frames_past_int", "frames 4294967297\n", 1,
                   "bad number '4294967297' (frames takes a whole number from 0 to 216000)"},
        ScriptCase{"frames_past_the_bound", "frames 216001\n", 1, "bad number '216001'"},
        ScriptCase{"frames_signed", "frames +3\n", 1, "bad number '+3'"},
        ScriptCase{"width_zero", "width 0\n", 1, "bad number '0' (width takes pixels from 1 to 16384)"},
        ScriptCase{"width_huge", "width 99999999999\n", 1, "bad number '99999999999'"},
        ScriptCase{"index_past_int", "tap Item#99999999999999999999\n", 1,
                   "bad index in 'Item#99999999999999999999' (#i takes a whole number from 0 to 999999)"},
        ScriptCase{"index_past_the_bound", "expect shown Item#1000000\n", 1, "bad index in 'Item#1000000'"},
        ScriptCase{"index_picks_a_namesake", "expect shown Item#1\n", 0, ""},
        ScriptCase{"missing_object", "tap Nowhere\n", 1, "no object matches 'Nowhere'"},
        ScriptCase{"ambiguous_object", "expect shown Item\n", 1, "2 objects match 'Item'"},
        ScriptCase{"hidden_object", "tap Deep\n", 1, "is not shown"},
        ScriptCase{"not_interactable", "tap Locked\n", 1, "is not interactable"},
        ScriptCase{"covered_object", "tap Go\ntap Buried\n", 2, "covered by Root/Panel/Lid"},
        ScriptCase{"expectation_shown", "expect shown Hidden\n", 1, "hidden"},
        ScriptCase{"expectation_text", "expect text Go/Label Bye\n", 1, "expected text \"Bye\""},
        ScriptCase{"expectation_link", "expect link https://\n", 1, "none was opened"},
        ScriptCase{"unreadable_mic", "mic /no/such/file.wav\n", 1, "cannot read"},
        ScriptCase{"mic_device", "mic /dev/zero\n", 1, "'/dev/zero' is not a 16-bit PCM WAV file: not a regular file"},
        ScriptCase{"mic_folder", "mic /\n", 1, "'/' is not a 16-bit PCM WAV file: not a regular file"},
        ScriptCase{"bad_platform", "platform desktop\n", 1, "android, iphone or other"},
        ScriptCase{"screenshot_headless", "screenshot shot.png\n", 1, "desktop window"}),
    [](const auto& info) { return std::string(info.param.name); });

// These failures concern the script file itself, so no line number is expected. /dev/zero has no
// end, so it must be refused by its kind before it is read, while /proc/self/mem passes as a
// regular file and fails at the read.
TEST_F(EngineTest, AnUnreadableScriptIsReported) {
    const std::pair<std::string, std::string> cases[] = {
        {"/no/such/script.zs", "cannot read '/no/such/script.zs': No such file"},
        {ZEMBRIO_TEST_DIR, "cannot read '" + std::string(ZEMBRIO_TEST_DIR) + "': it is a folder"},
        {"/dev/zero", "cannot read '/dev/zero': not a regular file"},
        // A regular file whose read fails: its first bytes map no memory.
        {"/proc/self/mem", "cannot read '/proc/self/mem': Input/output error"},
    };
    for (const auto& [path, expected] : cases) {
        std::ostringstream err;
        EXPECT_NE(RunScript(*host, path, err), 0);
        EXPECT_NE(err.str().find(expected), std::string::npos) << err.str();
    }
}

}  // namespace
}  // namespace zembrio::testing
