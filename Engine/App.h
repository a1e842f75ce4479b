#pragma once
// One run of the app: the runtime, the localisation and the loaded scene,
// with the frame loop and the input that reaches the scene.
//
// Frame(dt), in this order:
//   1. the runtime's frame time and the backend's per-frame step (the
//      headless backend moves its clock, microphone and voices here);
//   2. queued input: pointer press, release and click, drags, the wheel,
//      focus changes, typed text;
//   3. Start steps, Update steps, routines, layout (Scene::RunFrame);
//   4. the store's read error, if one came up: during the start (the
//      constructor and the first frame) it stops the app with a
//      std::runtime_error; later it is logged once.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Localization.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"

namespace zembrio {

class PreferenceStore;
class Mixer;

struct AppConfig {
    // The headless runner's seed unless one is given, so that its scripts repeat.
    static constexpr std::uint64_t kDefaultSeed = 20270101;

    std::string assetDir = ZEMBRIO_ASSET_DIR;
    std::string scenePath;  // "" is <assetDir>/Scenes/Main.json
    std::uint64_t seed = kDefaultSeed;  // of the runtime's random draws
};

// The seed of a start of the player: `chosen` when one is given; else
// kDefaultSeed on the headless runner; else a new one from the system's
// random source, so that the desktop's draws differ from one start to the next.
std::uint64_t StartSeed(bool headless, std::optional<std::uint64_t> chosen);

class App {
public:
    // Loads the string tables and the scene; throws SceneError with one
    // clear message when either is broken, std::runtime_error when the store
    // cannot be read.
    App(Backend& backend, PreferenceStore& prefs, Mixer& mixer, const AppConfig& config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Scene& GetScene() { return *_scene; }
    Runtime& GetRuntime() { return *_runtime; }
    Localization& GetLocalization() { return _localization; }

    void Frame(float deltaTime);

    // Pointer input at canvas coordinates; hits the topmost shown object.
    void PointerDown(Vec2 point);
    void PointerUp(Vec2 point);
    void PointerMove(Vec2 point);
    void Wheel(Vec2 point, float amount);
    void Focus(bool hasFocus);
    void TextInput(const std::string& utf8);
    void Backspace();

    struct Input {
        enum Kind { Down, Up, Move, WheelTurn, FocusChange, Text, Erase } kind = Down;
        Vec2 point;
        float amount = 0;
        bool flag = false;
        std::string text;
    };

private:
    void Deliver(const Input& input);
    void CheckStore();

    AppConfig _config;
    Backend& _backend;
    Mixer& _mixer;
    Localization _localization;
    std::unique_ptr<Runtime> _runtime;
    std::unique_ptr<Scene> _scene;
    std::deque<Input> _queue;
    bool _started = false;  // the first frame has run
    bool _storeErrorLogged = false;

    SceneObject* _pressed = nullptr;  // got the press
    SceneObject* _clickable = nullptr;  // would get the click
    SceneObject* _dragged = nullptr;
    Vec2 _lastPoint;
};

}  // namespace zembrio
