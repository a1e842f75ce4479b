// The engine's own behaviour, on a small scene of probes under Tests/Assets.

#include <gtest/gtest.h>

#include <algorithm>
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

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void Start(const std::string& store = "") {
        driver.reset();
        host.reset();
        HostOptions options;
        options.storePath = store;
        options.app.assetDir = std::string(ZEMBRIO_TEST_DIR) + "/Assets";
        host = std::make_unique<HeadlessHost>(options);
        driver = std::make_unique<Driver>(*host);
    }
    Probe& P(const std::string& path) { return *driver->Get(path).GetComponent<Probe>(); }
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<Driver> driver;
};

TEST_F(EngineTest, EveryCreationStepRunsBeforeAnyStartAndHiddenObjectsDoNotStart) {
    EXPECT_EQ(P("Root").log, (std::vector<std::string>{"awake", "enable"}));
    EXPECT_EQ(P("Hidden").log, (std::vector<std::string>{"awake"}));
    driver->Frames(1);
    EXPECT_EQ(P("Root").log.back(), "start");
    EXPECT_EQ(P("Inner").log.back(), "start");
    EXPECT_EQ(P("Hidden").log.back(), "awake");
    EXPECT_EQ(P("Deep").updates, 0);
}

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
    p.StartSteps();
    driver->Frames(1);
    EXPECT_EQ(p.log, (std::vector<std::string>{"step 1", "update", "step 2"}));

    // Shown by an update earlier in the scene order, in the middle of the
    // update phase: it starts in the next frame, before its first update.
    Probe& deep = P("Deep");
    deep.logUpdates = true;
    P("Root").showOnUpdate = &driver->Get("Hidden");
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
    EXPECT_EQ(std::count(P("Inner").log.begin(), P("Inner").log.end(), "disable"), 1);
}

TEST_F(EngineTest, ARoutineRunsItsFirstPartInsideTheStartingCall) {
    driver->Frames(1);
    Probe& p = P("Inner");
    p.log.clear();
    p.StartSteps();
    EXPECT_EQ(p.log, (std::vector<std::string>{"step 1"}));
}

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
    host->Step(0.25f);
    EXPECT_EQ(exact.log.size(), 1u);
    host->Step(0.25f);
    EXPECT_EQ(exact.log.back(), "step 2");

    driver->Frames(1);
    Probe& p = P("Inner");
    p.waitSeconds = 1.0f;
    p.log.clear();
    p.StartSteps();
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
    EXPECT_EQ(host->GetApp().GetScene().RunningRoutineCount(), 0u);
}

TEST_F(EngineTest, ARoutineCannotStartOnAHiddenObject) {
    Probe& p = P("Deep");
    p.StartSteps();
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "step 1"), 0);
}

TEST_F(EngineTest, ClicksReachBoundHandlersWithTheirArguments) {
    driver->Frames(1);
    ASSERT_EQ(driver->Tap("Go"), "");
    EXPECT_EQ(P("Panel").clicks, 1);
    EXPECT_EQ(P("Panel").log.back(), "named go");
    // Tapping a label inside the button reaches the button.
    ASSERT_EQ(driver->Tap("Go/Label"), "");
    EXPECT_EQ(P("Panel").clicks, 2);
}

TEST_F(EngineTest, APressAloneIsNoClick) {
    ASSERT_EQ(driver->Press("Go"), "");
    EXPECT_EQ(P("Panel").clicks, 0);
    ASSERT_EQ(driver->Release("Go"), "");
    EXPECT_EQ(P("Panel").clicks, 1);
}

TEST_F(EngineTest, ToggleNotifiesOnlyThroughItsNotifyingSetter) {
    driver->Frames(1);
    Toggle& t = *driver->Get("Check").GetComponent<Toggle>();
    Probe& p = P("Panel");
    p.log.clear();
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
    EXPECT_NE(driver->Tap("Check"), "");
}

TEST_F(EngineTest, SliderAndScrollbarHoldTheirRange) {
    struct Case {
        float min, max, set, expected;
    };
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
    const Case cases[] = {{0.9994f, "0:00"}, {0.9995f, "0:01"}, {61, "1:01"}, {3600, "0:00"},
                          {-5, "0:05"},      {59.9996f, "1:00"}, {0, "0:00"},  {600.4f, "10:00"}};
    for (const Case& c : cases) EXPECT_EQ(FormatTimeSpan(c.seconds), c.text) << c.seconds;
}

TEST_F(EngineTest, PathsMatchByTheirLastPartsAndPickNamesakesByIndex) {
    std::string error;
    EXPECT_EQ(driver->Find("Panel/Go")->Path(), "Root/Panel/Go");
    EXPECT_EQ(driver->Find("Item#1")->SiblingIndex(), 5);
    EXPECT_EQ(driver->Find("Item", &error), nullptr);
    EXPECT_NE(error.find("2 objects match"), std::string::npos) << error;
    EXPECT_EQ(driver->Find("Nowhere", &error), nullptr);
    EXPECT_NE(error.find("no object matches"), std::string::npos);
}

TEST_F(EngineTest, APrefabCopyLinksToItsOwnParts) {
    Scene& scene = host->GetApp().GetScene();
    SceneObject* prefab = scene.FindById("row");
    ASSERT_NE(prefab, nullptr);
    SceneObject* a = scene.Instantiate(*prefab, driver->Get("Panel"));
    SceneObject* b = scene.Instantiate(*prefab, driver->Get("Panel"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Parent(), &driver->Get("Panel"));
    EXPECT_NE(a->GetComponentInChildren<TextLabel>(), b->GetComponentInChildren<TextLabel>());
    EXPECT_EQ(a->GetComponent<Probe>()->log.front(), "awake");
    EXPECT_FALSE(prefab->ActiveInHierarchy());
}

TEST_F(EngineTest, FocusChangesReachActiveComponents) {
    driver->Frames(1);
    host->GetApp().Focus(false);
    driver->Frames(1);
    EXPECT_EQ(P("Inner").log.back(), "focus off");
    EXPECT_NE(P("Hidden").log.back(), "focus off");
}

TEST_F(EngineTest, LabelsFollowTheSelectedLanguageAndTheChoiceIsRemembered) {
    TempDir dir;
    Start(dir.File("store.db"));
    Localization& l = host->GetApp().GetLocalization();
    EXPECT_EQ(driver->Text("Go/Label"), "Hello");
    l.SetSelectedLocale(l.GetLocale("ru"));
    EXPECT_EQ(driver->Text("Go/Label"), "Привет");
    l.SetSelectedLocale(l.GetLocale("xx"));  // no such locale: nothing changes
    EXPECT_EQ(driver->Text("Go/Label"), "Привет");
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
        h.Backend().system.language = c.system;
        h.Restart();  // the memory store holds no earlier choice
        Driver d(h);
        EXPECT_EQ(d.Text("Go/Label"), c.shown) << c.system;
    }
}

TEST_F(EngineTest, AnOutputKeepsTimeAndStopsWhenItsObjectIsSwitchedOff) {
    SoundOutput& out = *driver->Get("Sound").GetComponent<SoundOutput>();
    out.Play();
    driver->Frames(30);
    EXPECT_TRUE(out.IsPlaying());
    EXPECT_NEAR(out.Time(), 0.5f, 0.02f);
    out.Pause();
    driver->Frames(30);
    EXPECT_NEAR(out.Time(), 0.5f, 0.02f);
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
    EXPECT_EQ(out.Time(), 0);
    out.SetLoop(true);
    out.Play();
    driver->Wait(length + 0.05f);
    EXPECT_TRUE(out.IsPlaying());
}

// -------------------------------------------------------------- the loader

struct BrokenScene {
    const char* what;
    const char* object;
    const char* expected;  // in the message, besides the file and the object
};

class SceneLoaderTest : public ::testing::TestWithParam<BrokenScene> {};

TEST_P(SceneLoaderTest, ABrokenSceneFailsWithOneMessageNamingFileObjectAndField) {
    const BrokenScene& c = GetParam();
    const std::string text = std::string(R"({"objects": [{"name": "Top", "id": "top", "children": [)") + c.object + "]}]}";
    Scene scene;
    try {
        SceneLoader::LoadText(scene, text, "Broken.json", std::string(ZEMBRIO_TEST_DIR) + "/Assets");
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
        std::string n = info.param.what;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// -------------------------------------------------------------- the runner

struct ScriptCase {
    const char* name;
    const char* script;
    int line;
    const char* why;  // "" when the script holds
};

class ScriptRunnerTest : public EngineTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptRunnerTest, PlaysLinesAndNamesTheFirstThatFails) {
    const ScriptCase& c = GetParam();
    std::ostringstream err;
    const int code = RunScriptText(*host, c.script, "test.zs", err);
    if (std::string(c.why).empty()) {
        EXPECT_EQ(code, 0) << err.str();
        return;
    }
    EXPECT_NE(code, 0);
    EXPECT_NE(err.str().find("test.zs:" + std::to_string(c.line) + ":"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptRunnerTest,
    ::testing::Values(
        ScriptCase{"holds", "# a comment\n\ntap Go\nwait 0.5\nframes 2\nexpect shown Panel/Go\nexpect hidden Hidden\n"
                            "expect text Go/Label Hello\nplatform android\nfocus off\nwidth 1500\nmic none\nmic silence\nrestart\n",
                   0, ""},
        ScriptCase{"unknown_command", "tap Go\njump Go\n", 2, "unknown command 'jump'"},
        ScriptCase{"bad_number", "wait soon\n", 1, "bad number 'soon'"},
        ScriptCase{"bad_frames", "frames 1.5\n", 1, "bad number '1.5'"},
        ScriptCase{"missing_object", "tap Nowhere\n", 1, "no object matches 'Nowhere'"},
        ScriptCase{"ambiguous_object", "expect shown Item\n", 1, "2 objects match 'Item'"},
        ScriptCase{"hidden_object", "tap Deep\n", 1, "is not shown"},
        ScriptCase{"not_interactable", "tap Locked\n", 1, "is not interactable"},
        ScriptCase{"expectation_shown", "expect shown Hidden\n", 1, "hidden"},
        ScriptCase{"expectation_text", "expect text Go/Label Bye\n", 1, "expected text \"Bye\""},
        ScriptCase{"expectation_link", "expect link https://\n", 1, "none was opened"},
        ScriptCase{"unreadable_mic", "mic /no/such/file.wav\n", 1, "cannot read"},
        ScriptCase{"bad_platform", "platform desktop\n", 1, "android, iphone or other"},
        ScriptCase{"screenshot_headless", "screenshot shot.png\n", 1, "desktop window"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, AnUnreadableScriptIsReported) {
    std::ostringstream err;
    EXPECT_NE(RunScript(*host, "/no/such/script.zs", err), 0);
    EXPECT_NE(err.str().find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace zembrio::testing
