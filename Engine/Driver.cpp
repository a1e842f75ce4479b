#include "Engine/Driver.h"

#include <cmath>
#include <stdexcept>

#include "Engine/Widgets.h"

namespace zembrio {

SceneObject* Driver::Find(const std::string& path, std::string* error) {
    auto matches = GetScene().FindByPath(path);
    if (matches.size() == 1) return matches.front();
    if (error) {
        if (matches.empty()) *error = "no object matches '" + path + "'";
        else *error = std::to_string(matches.size()) + " objects match '" + path + "' (for example " +
                      matches[0]->Path() + " and " + matches[1]->Path() + ")";
    }
    return nullptr;
}

SceneObject& Driver::Get(const std::string& path) {
    std::string error;
    SceneObject* o = Find(path, &error);
    if (!o) throw std::runtime_error(error);
    return *o;
}

std::string Driver::CanTouch(SceneObject& object) {
    if (!object.ActiveInHierarchy()) return "'" + object.Path() + "' is not shown";
    // The control that would take the touch: the object or the nearest one above it.
    for (SceneObject* o = &object; o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            if (c->PointerInterests() == kPointerNone) continue;
            if (!c->IsInteractable()) return "'" + o->Path() + "' is not interactable";
        }
        if (Scene::FindHandler(o, kPointerDown) == o || Scene::FindHandler(o, kPointerClick) == o) break;
    }
    return "";
}

std::string Driver::Touch(const std::string& path, bool down, bool up) {
    std::string error;
    SceneObject* o = Find(path, &error);
    if (!o) return error;
    if (auto why = CanTouch(*o); !why.empty()) return why;
    if (down) _host.GetApp().PointerDownOn(*o);
    if (up) _host.GetApp().PointerUpOn(*o);
    _host.Step(kFrameTime);
    return "";
}

std::string Driver::Tap(const std::string& path) { return Touch(path, true, true); }
std::string Driver::Press(const std::string& path) { return Touch(path, true, false); }
std::string Driver::Release(const std::string& path) { return Touch(path, false, true); }

void Driver::Frames(int count) {
    for (int i = 0; i < count; ++i) _host.Step(kFrameTime);
}

void Driver::Wait(float seconds) {
    if (!(seconds > 0)) return;
    Frames(static_cast<int>(std::ceil(seconds * 60.0 - 1e-6)));
}

bool Driver::Shown(const std::string& path) {
    SceneObject* o = Find(path);
    return o && o->ActiveInHierarchy();
}

std::string Driver::Text(const std::string& path, std::string* error) {
    std::string why;
    SceneObject* o = Find(path, &why);
    if (!o) {
        if (error) *error = why;
        return "";
    }
    if (auto* l = o->GetComponent<TextLabel>()) return l->Text();
    if (auto* f = o->GetComponent<TextInputField>()) return f->Text();
    if (auto* l = o->GetComponentInChildren<TextLabel>()) return l->Text();
    if (auto* f = o->GetComponentInChildren<TextInputField>()) return f->Text();
    if (error) *error = "'" + o->Path() + "' shows no text";
    return "";
}

}  // namespace zembrio
