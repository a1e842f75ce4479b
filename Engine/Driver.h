#pragma once
// Drives an app as a user would: find an object by its path, tap it, wait,
// look at what is shown. Used by the scripted runner and by tests.

#include <string>

#include "Engine/ScriptHost.h"

namespace zembrio {

class TextLabel;

class Driver {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    explicit Driver(ScriptHost& host) : _host(host) {}
    Scene& GetScene() { return _host.GetApp().GetScene(); }

    // The one object whose name path ends with `path`; nullptr and `error`
    // when none or several match.
    SceneObject* Find(const std::string& path, std::string* error = nullptr);
    SceneObject& Get(const std::string& path);  // throws std::runtime_error

    // Each returns "" when done, else why the user could not do it. A tap is
    // a press, a release and a click at the object's centre, then one frame
    // of `dt` seconds. The touch goes through the pointer's hit test, so an
    // object under another one cannot be touched.
    std::string Tap(const std::string& path, float dt = kFrameTime);
    std::string Press(const std::string& path, float dt = kFrameTime);
    std::string Release(const std::string& path, float dt = kFrameTime);

    void Frames(int count);
    void Wait(float seconds);  // whole frames of 1/60 s, rounded up

    bool Shown(const std::string& path);
    // The text of the label or text field on the object (or the first shown
    // one below it); "" and `error` when it has none.
    std::string Text(const std::string& path, std::string* error = nullptr);

private:
    std::string CanTouch(SceneObject& object);
    // Why a finger at `point` would not reach the object; "" when it would.
    std::string Covering(SceneObject& object, Vec2 point);
    // A press and/or a release at the object's centre, then one frame.
    std::string Touch(const std::string& path, bool down, bool up, float dt);
    ScriptHost& _host;
};

}  // namespace zembrio
