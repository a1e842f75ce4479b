#pragma once
// What the scripted runner drives: an app on a backend that can also be
// restarted, and the backend's knobs (microphone input, platform, width).
// HeadlessHost is the deterministic one; the desktop backend has its own.

#include <memory>
#include <optional>
#include <string>

#include "Engine/App.h"
#include "Engine/Audio.h"
#include "Engine/Headless/HeadlessBackend.h"
#include "Engine/PreferenceStore.h"
#include "Engine/System.h"

namespace zembrio {

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual App& GetApp() = 0;
    virtual void Step(float deltaTime) = 0;  // one frame
    virtual void Restart() = 0;
    // "" when done, else why not.
    virtual std::string SetMic(const std::string& what) = 0;  // a WAV path, "silence" or "none"
    virtual std::string SetPlatform(RuntimePlatform platform) = 0;
    virtual std::string SetWidth(int pixels) = 0;
    virtual std::optional<std::string> LastLink() = 0;
    virtual std::string Screenshot(const std::string& path);
};

struct HostOptions {
    std::string storePath;  // "" keeps the store in memory
    AppConfig app;
};

class HeadlessHost : public ScriptHost {
public:
    // Throws std::runtime_error when the store cannot be opened or read, SceneError
    // when the scene is broken.
    explicit HeadlessHost(HostOptions options = {});
    ~HeadlessHost() override;

    App& GetApp() override { return *_app; }
    HeadlessBackend& Backend() { return _backend; }
    PreferenceStore& Store() { return *_store; }
    Mixer& GetMixer() { return _mixer; }

    void Step(float deltaTime) override;
    void Restart() override;
    std::string SetMic(const std::string& what) override;
    std::string SetPlatform(RuntimePlatform platform) override;
    std::string SetWidth(int pixels) override;
    std::optional<std::string> LastLink() override;

private:
    void OpenStore();
    HostOptions _options;
    HeadlessBackend _backend;
    Mixer _mixer;
    std::unique_ptr<PreferenceStore> _store;
    std::unique_ptr<App> _app;
};

}  // namespace zembrio
