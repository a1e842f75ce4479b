#pragma once
// Shared steps of the translation road tests: the app started on the menu
// (the onboarding was seen), taps within frames of a chosen length, and a
// recording made as a user makes it.

#include <string>
#include <vector>

#include "Assets/Recorder/AudioPlayer.h"
#include "Assets/Recorder/Recorder.h"
#include "Assets/Scripts/GameManager.h"
#include "Engine/PreferenceStore.h"
#include "Engine/Widgets.h"
#include "Tests/AppFixture.h"

namespace zembrio::testing {

inline constexpr const char* kMic = "Translator/MicrophoneButton";
// Four analysis steps of at most three seconds each, and a frame to spare.
inline constexpr float kLongestRecognizing = 12.1f;

class RoadTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartOnMenu();
    }

    GameManager& Game() { return *GameManager::Instance; }
    AudioPlayer& Player() { return Component<AudioPlayer>("RecorderPlayer"); }
    SoundClipPtr Recording() { return Player().audioClip; }

    // One frame of `dt` seconds in which the object gets a press, a release
    // (and so a click), only a press, or only a release.
    void TapIn(const std::string& path, float dt) { ASSERT_EQ(D().Tap(path, dt), "") << path; }
    void PressIn(const std::string& path, float dt) { ASSERT_EQ(D().Press(path, dt), "") << path; }
    void ReleaseIn(const std::string& path, float dt) { ASSERT_EQ(D().Release(path, dt), "") << path; }
    void Step(float dt) { Host().Step(dt); }

    // From the menu: the entry, a tap on the microphone, `seconds`, another tap.
    void Record(const std::string& entry, float seconds) {
        Tap(entry);
        Tap(kMic);
        Wait(seconds);
        Tap(kMic);
    }
    // Records with the given input and waits out the recognising screen.
    void RecordToResult(const std::string& entry, std::vector<float> input, float seconds = 2) {
        if (input.empty()) Backend().mic.SetSilence();
        else Backend().mic.SetSamples(std::move(input), 44100);
        Record(entry, seconds);
        Wait(kLongestRecognizing);
    }

    // The one screen shown, or "" when none or several are.
    std::string ShownScreen() {
        static const std::vector<std::string> screens = {
            "Splash",       "Onboarding",           "Menu",         "Translator", "Recognize",
            "SpeakTranslationResult", "CryTranslationResult", "SoundHistory", "Emoji",
            "Settings",     "Languages"};
        std::string shown;
        for (const auto& s : screens) {
            if (!Shown(s)) continue;
            if (!shown.empty()) return "";
            shown = s;
        }
        return shown;
    }
    // Indices of the shown objects among the siblings named `name` under `parent`.
    std::vector<int> ShownAmong(const std::string& parent, const std::string& name, int count) {
        std::vector<int> shown;
        for (int i = 0; i < count; ++i)
            if (Shown(parent + "/" + name + "#" + std::to_string(i))) shown.push_back(i);
        return shown;
    }
};

}  // namespace zembrio::testing
