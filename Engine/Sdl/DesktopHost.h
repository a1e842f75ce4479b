#pragma once
// The desktop backend's state in one place: SDL, the window and renderer,
// fonts, the sound output and the Mixer (which outlive app restarts), the
// microphone, the system services, the store and the app. Init, the event
// handling, one frame, and the teardown in reverse order.
//
// Each frame steps the app (input, update, routines, layout) at 60 a
// second of wall time, but draws and presents only when the picture would
// differ from the one on screen (SceneRenderer::Signature), or the window
// was exposed, resized or regained focus; between frames the loop sleeps in
// SDL_WaitEventTimeout, so a still screen costs next to nothing.
//
// It is also the scripted runner's host on the desktop: each Step is one
// frame in the real window (drawn at up to about 60 pictures a second of
// wall time, under the same rule), and screenshots draw the current frame
// and read it back.
// While a sound plays or the microphone records, steps keep to real time,
// since the devices run on their own clocks; otherwise a script runs as
// fast as frames draw.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <SDL2/SDL.h>

#include "Engine/App.h"
#include "Engine/Audio.h"
#include "Engine/PreferenceStore.h"
#include "Engine/Runtime.h"
#include "Engine/ScriptHost.h"
#include "Engine/Sdl/Desktop.h"
#include "Engine/Sdl/SceneRenderer.h"
#include "Engine/Sdl/SdlAudioOutput.h"
#include "Engine/Sdl/SdlMicrophone.h"
#include "Engine/Sdl/SdlSystem.h"
#include "Engine/Sdl/TextRenderer.h"

namespace zembrio {

class DesktopHost;

class SdlBackend : public Backend {
public:
    explicit SdlBackend(DesktopHost& host) : _host(host) {}
    Microphone& Mic() override;
    SystemServices& System() override;
    int ScreenWidth() override;  // the phone screen's width as drawn in the window
    LocalDateTime Now() override { return std::chrono::system_clock::now(); }
    void Sleep(double seconds) override;
    // Closes finished captures; without a sound output, moves the voices on
    // by the frame time so that playback still ends.
    void BeginFrame(float deltaTime, Mixer& mixer) override;

private:
    DesktopHost& _host;
};

class DesktopHost : public ScriptHost {
public:
    static constexpr float kMaxFrameTime = 0.1f;

    explicit DesktopHost(DesktopOptions options);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // 0 when the window and the app are up; otherwise the exit code, after
    // one message on standard error.
    int Init();
    // Until the window closes, or the script's end; the exit code.
    int Run();

    App& GetApp() override { return *_app; }
    void Step(float deltaTime) override;
    void Restart() override;
    std::string SetMic(const std::string& what) override;
    std::string SetPlatform(RuntimePlatform platform) override;
    std::string SetWidth(int pixels) override;
    std::optional<std::string> LastLink() override { return _system.LastLink(); }
    std::string Screenshot(const std::string& path) override;

    // Reads every waiting SDL event; false once the window was asked to close.
    bool PumpEvents();
    void ProcessEvent(const SDL_Event& event);
    // The canvas's place in the window now.
    Viewport CurrentViewport() const;
    // Window coordinates (of mouse events) to canvas coordinates.
    Vec2 WindowToCanvas(float x, float y) const;

    SdlMicrophone& Mic() { return _microphone; }
    SdlSystem& System() { return _system; }
    TextRenderer& Text() { return _text; }
    bool HasSoundOutput() const { return _output.IsOpen(); }
    // Opens the sound output the first time a sound plays, so that a start
    // without sound neither waits for the device nor for its closing.
    void OpenSoundOutputWhenNeeded();
    int PixelWidth() const;
    // The width in pixels of the letterboxed phone screen in the window.
    int ScreenPixelWidth() const;
    // Pictures presented since the start.
    std::size_t PresentedCount() const { return _presented; }

private:
    void Draw();
    void Present();
    // Draws and presents when the picture changed or the window asked for
    // it; whether it did.
    bool ShowFrame();
    // Handles events until `until`, sleeping while none come.
    void WaitForEvents(std::chrono::steady_clock::time_point until);
    bool DevicesBusy();
    void FollowTextFocus();
    void OpenStore();
    void Shutdown();

    DesktopOptions _options;
    SdlBackend _backend{*this};
    SdlSystem _system;
    SdlMicrophone _microphone;
    Mixer _mixer;
    SdlAudioOutput _output;  // after the Mixer: closed before it goes
    std::string _storePath;
    std::unique_ptr<PreferenceStore> _store;
    std::unique_ptr<App> _app;

    bool _sdlStarted = false;
    bool _imageStarted = false;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    TextRenderer _text;
    std::unique_ptr<SceneRenderer> _scene;

    bool _quit = false;
    bool _soundStarted = false;  // SDL's audio subsystem is up
    bool _outputTried = false;
    // What the window shows: the signature of the presented picture, unless
    // the window lost it (exposed, resized, refocused).
    std::optional<std::uint64_t> _shown;
    std::size_t _presented = 0;
    bool _textInput = false;
    SDL_FingerID _finger = 0;
    bool _fingerDown = false;
    // Script pacing while the devices are busy: when it began, and the
    // frame time stepped since.
    std::chrono::steady_clock::time_point _lastPresent;
    bool _pacing = false;
    std::chrono::steady_clock::time_point _paceStart;
    double _pacedTime = 0;
};

}  // namespace zembrio
