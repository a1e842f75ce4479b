/*
 * Owns the runtime and the scene, and runs one frame at a time. The pointer, wheel, focus and text
 * methods only queue an input; Frame starts the runtime's and backend's frame, delivers the queue
 * in order and then runs the scene, so components get their input before that frame's update. A
 * press remembers which objects took it, and later moves and the release go by that memory and not
 * by what then lies under the pointer. Store read errors are looked for at the start and after
 * each frame.
 */
#include "Engine/App.h"

#include <filesystem>
#include <random>
#include <stdexcept>

#include "Engine/Audio.h"
#include "Engine/PreferenceStore.h"
#include "Engine/Registry.h"
#include "Engine/SceneLoader.h"
#include "Engine/System.h"
#include "Engine/Widgets.h"

namespace zembrio {

namespace {
App::Input Make(App::Input::Kind kind, Vec2 point) {
    App::Input i;
    i.kind = kind;
    i.point = point;
    return i;
}
}  // namespace

// A chosen seed wins even in a headless run. Without one, headless runs repeat the same sequence,
// and other runs draw two 32-bit values to fill the 64 bits.
std::uint64_t StartSeed(bool headless, std::optional<std::uint64_t> chosen) {
    if (chosen) return *chosen;
    if (headless) return AppConfig::kDefaultSeed;
    std::random_device system;
    return (static_cast<std::uint64_t>(system()) << 32) ^ system();
}

App::App(Backend& backend, PreferenceStore& prefs, Mixer& mixer, const AppConfig& config)
    : _config(config), _backend(backend), _mixer(mixer) {
    if (_config.scenePath.empty())
        _config.scenePath = (std::filesystem::path(_config.assetDir) / "Scenes" / "Main.json").string();
    std::string error;
    const std::string tables = (std::filesystem::path(_config.assetDir) / "Localization").string();
    if (!_localization.LoadFolder(tables, error)) throw SceneError(error);
    _runtime = std::make_unique<Runtime>(backend, prefs, _localization, mixer, _config.seed);
    _localization.SelectInitial(&prefs, backend.System().SystemLanguage());
    // Choosing the language has just read the store. Checking here makes a read error stop the
    // start before the scene is loaded.
    CheckStore();
    _scene = std::make_unique<Scene>();
    SceneLoader::Load(*_scene, _config.scenePath, _config.assetDir);
}

App::~App() {
    // The scene's components reach the runtime while they go.
    _scene.reset();
    _runtime.reset();
}

void App::Frame(float deltaTime) {
    _runtime->BeginFrame(deltaTime);
    _backend.BeginFrame(deltaTime, _mixer);
    while (!_queue.empty()) {
        Input input = std::move(_queue.front());
        // Taken off the queue before delivery, so an input queued by a handler goes to the end and
        // is still handled in this frame.
        _queue.pop_front();
        Deliver(input);
    }
    _scene->RunFrame();
    CheckStore();
    // Set after the check above, so a read error in the first frame still throws; from the second
    // frame on it is only logged, once.
    _started = true;
}

void App::CheckStore() {
    if (_storeErrorLogged) return;
    const std::string error = _runtime->Prefs().ReadError();
    if (error.empty()) return;
    // What the start read decides what the user sees first (the onboarding,
    // the language); read as "nothing stored" it would look like all data
    // were gone. Later the asking screen shows what it shows for nothing
    // stored, and the store writes nothing more.
    if (!_started) throw std::runtime_error(error);
    DebugLog(error + "; nothing more is written to it in this run");
    _storeErrorLogged = true;
}

void App::PointerDown(Vec2 point) { _queue.push_back(Make(Input::Down, point)); }
void App::PointerUp(Vec2 point) { _queue.push_back(Make(Input::Up, point)); }
void App::PointerMove(Vec2 point) { _queue.push_back(Make(Input::Move, point)); }
void App::Wheel(Vec2 point, float amount) {
    Input i = Make(Input::WheelTurn, point);
    i.amount = amount;
    _queue.push_back(i);
}
void App::Focus(bool hasFocus) {
    Input i = Make(Input::FocusChange, Vec2{});
    i.flag = hasFocus;
    _queue.push_back(i);
}
void App::TextInput(const std::string& utf8) {
    Input i = Make(Input::Text, Vec2{});
    i.text = utf8;
    _queue.push_back(i);
}
void App::Backspace() { _queue.push_back(Make(Input::Erase, Vec2{})); }

namespace {
template <class F> void ForInterested(SceneObject* o, PointerInterest interest, F f) {
    if (!o || !o->ActiveInHierarchy()) return;
    // Copies: a handler may add components (never in practice) or switch the object off.
    std::vector<Component*> targets;
    for (auto& c : o->Components())
        if (c->PointerInterests() & interest) targets.push_back(c.get());
    for (Component* c : targets) f(*c);
}
}  // namespace

void App::Deliver(const Input& input) {
    switch (input.kind) {
        case Input::Down: {
            SceneObject* hit = _scene->Raycast(input.point);
            _lastPoint = input.point;
            // The three searches can end at different objects, for example a button for the click
            // and a list around it for the drag.
            _pressed = Scene::FindHandler(hit, kPointerDown);
            _clickable = Scene::FindHandler(hit, kPointerClick);
            _dragged = Scene::FindHandler(hit, kPointerDrag);
            const PointerEvent e{input.point};
            ForInterested(_pressed, kPointerDown, [&](Component& c) { c.OnPointerDown(e); });
            break;
        }
        case Input::Up: {
            const PointerEvent e{input.point};
            // Cleared before any handler runs, so no handler finds the old press still in place.
            SceneObject* pressed = std::exchange(_pressed, nullptr);
            SceneObject* clickable = std::exchange(_clickable, nullptr);
            _dragged = nullptr;
            ForInterested(pressed, kPointerUp, [&](Component& c) { c.OnPointerUp(e); });
            SceneObject* hit = _scene->Raycast(input.point);
            // A click needs the release to resolve to the same object as the press; letting go
            // elsewhere gives OnPointerUp but no click.
            if (clickable && Scene::FindHandler(hit, kPointerClick) == clickable) {
                // Clicking something other than a text field ends text entry before the click is
                // handled.
                if (TextInputField::Focused() && !clickable->GetComponent<TextInputField>())
                    TextInputField::ClearFocus();
                ForInterested(clickable, kPointerClick, [&](Component& c) { c.OnPointerClick(e); });
            }
            break;
        }
        case Input::Move: {
            const Vec2 delta = input.point - _lastPoint;
            _lastPoint = input.point;
            const PointerEvent e{input.point};
            if (_dragged) {
                ForInterested(_dragged, kPointerDrag, [&](Component& c) { c.OnDrag(e, delta); });
                // A drag is not a click.
                if (std::abs(delta.x) + std::abs(delta.y) > 12) _clickable = nullptr;
            }
            break;
        }
        case Input::WheelTurn: {
            SceneObject* target = Scene::FindHandler(_scene->Raycast(input.point), kPointerScroll);
            ForInterested(target, kPointerScroll, [&](Component& c) { c.OnScroll(input.amount); });
            break;
        }
        case Input::FocusChange: _scene->NotifyFocus(input.flag); break;
        case Input::Text:
            if (auto* f = TextInputField::Focused()) f->InsertText(input.text);
            break;
        case Input::Erase:
            if (auto* f = TextInputField::Focused()) f->Backspace();
            break;
    }
}

}  // namespace zembrio
