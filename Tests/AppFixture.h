#pragma once
// A test fixture that runs the shipped scene on the headless backend and
// drives it as a user would.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Engine/Driver.h"
#include "Engine/ScriptHost.h"

namespace zembrio::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return _path; }
    std::string File(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

class AppTest : public ::testing::Test {
protected:
    // The store stays in memory unless a path is given.
    void StartApp(const std::string& storePath = "");
    void SetUp() override { StartApp(); }

    HeadlessHost& Host() { return *_host; }
    HeadlessBackend& Backend() { return _host->Backend(); }
    Driver& D() { return *_driver; }
    Scene& GetScene() { return _host->GetApp().GetScene(); }
    SceneObject& Get(const std::string& path) { return _driver->Get(path); }
    template <class T> T& Component(const std::string& path) {
        T* c = Get(path).GetComponent<T>();
        if (!c) throw std::runtime_error("'" + path + "' has no such component");
        return *c;
    }

    void Tap(const std::string& path) { ASSERT_EQ(_driver->Tap(path), "") << path; }
    void Press(const std::string& path) { ASSERT_EQ(_driver->Press(path), "") << path; }
    void Release(const std::string& path) { ASSERT_EQ(_driver->Release(path), "") << path; }
    bool Shown(const std::string& path) { return _driver->Shown(path); }
    std::string Text(const std::string& path) { return _driver->Text(path); }
    void Wait(float seconds) { _driver->Wait(seconds); }
    void Frames(int n) { _driver->Frames(n); }
    void Restart() { _host->Restart(); }
    // A later start: the onboarding was seen, so the first frame shows the menu.
    void StartOnMenu() {
        _host->Store().SetInt("Onboarding", 1);
        Restart();
        Frames(1);
    }
    // A later start, then the menu entry `button`, which shows `screen`.
    void StartOn(const std::string& button, const std::string& screen) {
        StartOnMenu();
        Tap(button);
        ASSERT_TRUE(Shown(screen)) << screen;
    }

    // Samples of a tone loud enough to count as a voice.
    static std::vector<float> Voice(float seconds, int rate = 44100);

private:
    std::unique_ptr<HeadlessHost> _host;
    std::unique_ptr<Driver> _driver;
};

}  // namespace zembrio::testing
