/*
 * Turns object paths into pointer input and reads back what the scene shows. Tap, Press and
 * Release all run through Touch, which finds the object, checks that it is shown and interactable,
 * checks that nothing covers its centre, and only then sends the input and steps one frame.
 * Refusals come back as text and leave the app without input or a frame, so a script can report
 * them and go on.
 */
#include "Engine/Driver.h"

#include <cmath>
#include <stdexcept>

#include "Engine/Widgets.h"

namespace zembrio {

SceneObject* Driver::Find(const std::string& path, std::string* error) {
    auto matches = GetScene().FindByPath(path);
    if (matches.size() == 1) return matches.front();
    if (error) {
        // An ambiguous path is refused rather than resolved to the first match; naming two of the
        // matches shows the script's writer how to lengthen the path.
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
    // Checks the whole parent chain, so an object inside a hidden parent is refused too.
    if (!object.ActiveInHierarchy()) return "'" + object.Path() + "' is not shown";
    // The control that would take the touch: the object or the nearest one above it.
    for (SceneObject* o = &object; o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            if (c->PointerInterests() == kPointerNone) continue;
            if (!c->IsInteractable()) return "'" + o->Path() + "' is not interactable";
        }
        // The walk ends at the first object that handles a press or click itself. A disabled
        // control further up does not matter, since the touch would not get that far.
        if (Scene::FindHandler(o, kPointerDown) == o || Scene::FindHandler(o, kPointerClick) == o) break;
    }
    return "";
}

namespace {
// The control a touch at `o` goes to: the nearest object, from it upwards,
// that wants a press or a click.
SceneObject* Receiver(SceneObject* o) {
    return Scene::FindHandler(o, static_cast<PointerInterest>(kPointerDown | kPointerClick));
}

bool IsWithin(const SceneObject* o, const SceneObject& ancestor) {
    for (; o; o = o->Parent())
        if (o == &ancestor) return true;
    return false;
}
}  // namespace

std::string Driver::Covering(SceneObject& object, Vec2 point) {
    SceneObject* hit = GetScene().Raycast(point);
    // A hit on the object itself or on something inside it counts as reaching it, such as the
    // label drawn on top of a button.
    if (IsWithin(hit, object)) return "";
    // A part that takes no touch itself (a label on a button) is reached
    // through the control it belongs to.
    if (SceneObject* receiver = Receiver(hit); receiver && receiver == Receiver(&object)) return "";
    if (!hit) return "nothing can be touched at the centre of '" + object.Path() + "'";
    return "'" + object.Path() + "' is covered by " + hit->Path();
}

std::string Driver::Touch(const std::string& path, bool down, bool up, float dt) {
    std::string error;
    SceneObject* o = Find(path, &error);
    if (!o) return error;
    if (auto why = CanTouch(*o); !why.empty()) return why;
    const Vec2 centre = o->WorldRect().Center();
    if (auto why = Covering(*o, centre); !why.empty()) return why;
    if (down) _host.GetApp().PointerDown(centre);
    if (up) _host.GetApp().PointerUp(centre);
    _host.Step(dt);
    return "";
}

std::string Driver::Tap(const std::string& path, float dt) { return Touch(path, true, true, dt); }
std::string Driver::Press(const std::string& path, float dt) { return Touch(path, true, false, dt); }
std::string Driver::Release(const std::string& path, float dt) { return Touch(path, false, true, dt); }

void Driver::Frames(int count) {
    for (int i = 0; i < count; ++i) _host.Step(kFrameTime);
}

void Driver::Wait(float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    // The small allowance absorbs float error: 0.1f times 60 is slightly above 6, and rounding
    // that up would run 7 frames instead of 6.
    Frames(static_cast<int>(std::ceil(seconds * 60.0 - 1e-6)));
}

// A path that matches nothing or several objects also gives false, without saying which.
bool Driver::Shown(const std::string& path) {
    SceneObject* o = Find(path);
    return o && o->ActiveInHierarchy();
}

// Text on the object itself comes before text below it, and a label before a field. `error` is
// written only on failure, so an empty result with `error` untouched means the text itself is
// empty.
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
