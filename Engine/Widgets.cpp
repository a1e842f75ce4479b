/*
 * Runs the behaviour of the screen widgets and registers their fields for the scene file. Pointer
 * handlers and setters mostly just store a value; the layout methods later turn that value into
 * anchors, offsets and sizes on the linked objects' RectLayout. Sliders, scrollbars and scroll
 * views share the 0 to 1 position as their common measure, and canvas y grows downwards
 * throughout. Texts with a localisation key are bound to the current language in Awake, after
 * which the language listener rewrites them. One file-wide pointer holds the text field that has
 * the focus.
 */
#include "Engine/Widgets.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "Engine/Localization.h"
#include "Engine/Runtime.h"

namespace zembrio {

// An enumeration written by its value's name in the scene file.
template <class E> void LoadNamed(E& out, const Json& v, std::initializer_list<std::pair<const char*, E>> names) {
    // The list of accepted names is built up front because both errors quote it; for TextAlign it
    // reads "left", "center", "right". The match is exact, so "Left" is refused, and on either
    // error out keeps the value it had.
    std::string expected;
    for (auto& [name, value] : names) expected += (expected.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    if (!v.is_string()) throw FieldError("expected one of " + expected);
    const std::string s = v.get<std::string>();
    for (auto& [name, value] : names) {
        if (s == name) {
            out = value;
            return;
        }
    }
    throw FieldError("unknown value '" + s + "' (expected one of " + expected + ")");
}

// A template specialisation has to be declared before its first use, so the codecs stay above the
// blocks that register fields of these types.
template <> struct FieldCodec<SliderDirection> {
    static void Load(SliderDirection& out, const Json& v, LoadContext&) {
        LoadNamed(out, v, {{"LeftToRight", SliderDirection::LeftToRight}, {"RightToLeft", SliderDirection::RightToLeft},
                           {"BottomToTop", SliderDirection::BottomToTop}, {"TopToBottom", SliderDirection::TopToBottom}});
    }
};

template <> struct FieldCodec<TextAlign> {
    static void Load(TextAlign& out, const Json& v, LoadContext&) {
        LoadNamed(out, v, {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}});
    }
};

// -------------------------------------------------------------------- Image

void Image::SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

ZEMBRIO_COMPONENT(Image) {
    type.Field("sprite", &Image::sprite);
    type.Field("color", &Image::color);
    type.Field("filled", &Image::filled);
    type.Field("fillAmount", &Image::_fillAmount);
    type.Field("raycastTarget", &Image::raycastTarget);
    type.Field("preserveAspect", &Image::preserveAspect);
    type.Field("cornerRadius", &Image::cornerRadius);
}

// ------------------------------------------------------------ LocalizedText

void LocalizedText::Follow(const std::string& key, std::string& text) {
    // Without a key the text stays as it is and _listener stays -1, which tells the destructor
    // that there is nothing to remove.
    if (key.empty()) return;
    text = Localisation().Translate(key);
    // The listener holds the text by reference but its own copy of the key, so changing the
    // component's key later does not change what is translated. A text set by hand on a keyed
    // component lasts until the next change of language.
    _listener = Localisation().AddListener([&text, key] { text = Localisation().Translate(key); });
}

LocalizedText::~LocalizedText() {
    // A component may be destroyed when no runtime is current, so the runtime is asked for with
    // TryCurrent and the removal is skipped when there is none. While a runtime exists the
    // listener must go, since it refers to a text that is about to disappear.
    if (_listener >= 0)
        if (auto* rt = Runtime::TryCurrent()) rt->GetLocalization().RemoveListener(_listener);
}

// ---------------------------------------------------------------- TextLabel

std::string TextLabel::SourceText() const {
    // Reads the saved scene text rather than the public text, so a later SetText does not show up
    // here. Before Awake a label without a key gives an empty string.
    if (key.empty()) return _sceneText;
    return Localisation().Translate(key);
}

void TextLabel::Awake() {
    // Has to come before Follow, which overwrites text with the translation when there is a key.
    _sceneText = text;
    _localized.Follow(key, text);
}

ZEMBRIO_COMPONENT(TextLabel) {
    type.Field("text", &TextLabel::text);
    type.Field("key", &TextLabel::key);
    type.Field("fontSize", &TextLabel::fontSize);
    type.Field("color", &TextLabel::color);
    type.Field("bold", &TextLabel::bold);
    type.Field("align", &TextLabel::align);
    type.Field("raycastTarget", &TextLabel::raycastTarget);
}

// ----------------------------------------------------------- TextInputField

namespace {
// At most one field has the focus. The pointer owns nothing, so a field clears it when it is
// disabled or destroyed; otherwise Focused would hand out a dangling pointer.
TextInputField* g_focused = nullptr;
}

TextInputField::~TextInputField() {
    if (g_focused == this) g_focused = nullptr;
}

void TextInputField::OnPointerClick(const PointerEvent&) {
    if (interactable) g_focused = this;
}

void TextInputField::OnDisable() {
    if (g_focused == this) g_focused = nullptr;
}

TextInputField* TextInputField::Focused() { return g_focused; }
void TextInputField::ClearFocus() { g_focused = nullptr; }

void TextInputField::InsertText(const std::string& utf8) {
    // Checks interactable again because a field can be made non-interactable while it still holds
    // the focus.
    if (interactable) text += utf8;
}

// Continuation bytes have the form 10xxxxxx, so the loop steps back over them to the lead byte.
// For "aé", bytes 61 C3 A9, it moves from A9 to C3 and erases both, leaving "a". The test i > 0
// ends the search at the first byte even if no lead byte is found.
void TextInputField::Backspace() {
    if (!interactable || text.empty()) return;
    // Drop the last UTF-8 sequence whole.
    std::size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
}

ZEMBRIO_COMPONENT(TextInputField) {
    type.Field("text", &TextInputField::text);
    type.Field("key", &TextInputField::key);
    type.Field("interactable", &TextInputField::interactable);
    type.Field("fontSize", &TextInputField::fontSize);
    type.Field("color", &TextInputField::color);
    type.Field("multiLine", &TextInputField::multiLine);
}

// ------------------------------------------------------------------- Button

void Button::OnPointerClick(const PointerEvent&) {
    if (interactable) onClick.Invoke();
}

ZEMBRIO_COMPONENT(Button) {
    type.Field("interactable", &Button::interactable);
    type.Field("onClick", &Button::onClick);
}

// ------------------------------------------------------------------- Toggle

void Toggle::Awake() {
    // Brings the checkmark in line with the state from the scene without invoking onValueChanged.
    if (graphic) graphic->SetActive(isOn);
}

void Toggle::Store(bool on) {
    isOn = on;
    if (graphic) graphic->SetActive(on);
}

// The new state is stored before any listener runs, so a listener that sets the same value again
// returns at once instead of looping. The others in the group are turned off first, so their
// listeners run before this toggle's own.
void Toggle::SetIsOn(bool on) {
    if (isOn == on) return;
    Store(on);
    if (on && group) group->TurnOthersOff(this);
    onValueChanged.Invoke(on);
}

// Leaves the group alone as well as the listeners: turning a toggle on this way does not turn the
// others off.
void Toggle::SetIsOnWithoutNotify(bool on) {
    if (isOn == on) return;
    Store(on);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!interactable) return;
    // In a group that must keep one toggle on, clicking the one that is on does nothing. The rule
    // sits here and not in SetIsOn, because TurnOthersOff has to be able to switch the previous
    // one off.
    if (isOn && group && !group->allowSwitchOff) return;
    SetIsOn(!isOn);
}

void ToggleGroup::TurnOthersOff(Toggle* on) {
    // Toggles of a group are found among the scene's components that link it.
    std::vector<Toggle*> members;
    // The lambda calls itself, so it needs a named std::function. Inactive objects are walked too.
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        for (auto& c : o.Components())
            if (auto* t = dynamic_cast<Toggle*>(c.get()); t && t->group == this) members.push_back(t);
        for (std::size_t i = 0; i < o.ChildCount(); ++i) walk(*o.Child(i));
    };
    walk(GetScene().Root());
    // Switching off starts only after the walk has ended, because SetIsOn runs listeners, and
    // these could change the tree being walked. Passing false never calls TurnOthersOff again, so
    // there is no recursion between the toggles.
    for (Toggle* t : members)
        if (t != on) t->SetIsOn(false);
}

ZEMBRIO_COMPONENT(Toggle) {
    type.Field("isOn", &Toggle::isOn);
    type.Field("interactable", &Toggle::interactable);
    type.Field("graphic", &Toggle::graphic);
    type.Field("group", &Toggle::group);
    type.Field("onValueChanged", &Toggle::onValueChanged);
}

ZEMBRIO_COMPONENT(ToggleGroup) { type.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

// ------------------------------------------------------------------- Slider

float Slider::NormalizedValue() const { return _max > _min ? (_value - _min) / (_max - _min) : 0.0f; }

void Slider::SetMinValue(float v) {
    _min = v;
    // Pulls the value into the new range: with a value of 2 in 0 to 10, a minimum of 5 makes it 5.
    SetValue(_value);
}

void Slider::SetMaxValue(float v) {
    _max = v;
    SetValue(_value);
}

void Slider::SetValue(float v) {
    // The bounds are set one at a time, so the minimum may lie above the maximum for a while;
    // std::clamp is undefined for reversed bounds, hence the sorting. NaN would pass through the
    // clamp and becomes the lower bound instead.
    const float lo = std::min(_min, _max), hi = std::max(_min, _max);
    _value = std::isnan(v) ? lo : std::clamp(v, lo, hi);
}

namespace {
// Places `fill` over the first `t` of the track and `handle` at `t`, along
// the slider's direction.
void PlaceAlong(SceneObject* fill, SceneObject* handle, float t, SliderDirection d) {
    const bool reverse = d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
    const bool vertical = d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom;
    // Canvas y grows downwards, so bottom-to-top runs from 1 to 0.
    const bool flip = vertical ? !reverse : reverse;
    // With t = 0.25 the fill spans 0 to 0.25 for left-to-right and top-to-bottom, and 0.75 to 1
    // for right-to-left and bottom-to-top.
    const float a = flip ? 1 - t : 0, b = flip ? 1 : t;
    if (fill) {
        RectLayout& r = fill->Layout();
        if (vertical) {
            r.anchorMin = {0, a};
            r.anchorMax = {1, b};
            // The anchors alone give the length along the track; the size across it is left as the
            // scene set it.
            r.sizeDelta.y = 0;
        } else {
            r.anchorMin = {a, 0};
            r.anchorMax = {b, 1};
            r.sizeDelta.x = 0;
        }
        r.anchoredPosition = {0, 0};
    }
    if (handle) {
        RectLayout& r = handle->Layout();
        // Both anchors meet at one point on the track, so the handle keeps the length its own
        // sizeDelta gives it.
        const float at = flip ? 1 - t : t;
        if (vertical) {
            r.anchorMin = {0, at};
            r.anchorMax = {1, at};
        } else {
            r.anchorMin = {at, 0};
            r.anchorMax = {at, 1};
        }
        r.anchoredPosition = {0, 0};
    }
}

// Gives the point's share of the rectangle from its left or top edge. A drag beyond the ends stays
// at 0 or 1, and a rectangle without extent gives 0 instead of dividing by zero.
float AlongRect(const SceneObject& o, Vec2 point, bool vertical) {
    const Rect r = o.WorldRect();
    if (vertical) return r.h > 0 ? std::clamp((point.y - r.y) / r.h, 0.0f, 1.0f) : 0;
    return r.w > 0 ? std::clamp((point.x - r.x) / r.w, 0.0f, 1.0f) : 0;
}
}  // namespace

void Slider::OnLayout() { PlaceAlong(fillRect, handleRect, NormalizedValue(), _direction); }

void Slider::OnPointerDown(const PointerEvent& e) {
    if (!interactable) return;
    const bool vertical = _direction == SliderDirection::BottomToTop || _direction == SliderDirection::TopToBottom;
    float t = AlongRect(Object(), e.position, vertical);
    // Undoes the flip of PlaceAlong, so the handle lands under the pointer. For right-to-left over
    // 0 to 10, a press a quarter from the left gives t = 0.75 and the value 7.5.
    if (_direction == SliderDirection::RightToLeft || _direction == SliderDirection::BottomToTop) t = 1 - t;
    SetValue(_min + (_max - _min) * t);
}

ZEMBRIO_COMPONENT(Slider) {
    type.Field("minValue", &Slider::_min);
    type.Field("maxValue", &Slider::_max);
    type.Field("value", &Slider::_value);
    type.Field("direction", &Slider::_direction);
    type.Field("fillRect", &Slider::fillRect);
    type.Field("handleRect", &Slider::handleRect);
    type.Field("interactable", &Slider::interactable);
}

// ---------------------------------------------------------------- Scrollbar

void Scrollbar::SetValue(float v) { _value = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void Scrollbar::OnLayout() {
    if (!handleRect) return;
    RectLayout& r = handleRect->Layout();
    const float s = std::clamp(size, 0.0f, 1.0f);
    // The handle travels only over the track it does not cover: with size 0.2, value 0.5 puts it
    // at 0.4 to 0.6 and value 1 at 0.8 to 1.
    const float start = (1 - s) * _value;
    if (vertical) {
        r.anchorMin = {0, start};
        r.anchorMax = {1, start + s};
    } else {
        r.anchorMin = {start, 0};
        r.anchorMax = {start + s, 1};
    }
    r.sizeDelta = {0, 0};
    r.anchoredPosition = {0, 0};
}

void Scrollbar::OnPointerDown(const PointerEvent& e) { SetValue(AlongRect(Object(), e.position, vertical)); }

ZEMBRIO_COMPONENT(Scrollbar) {
    type.Field("value", &Scrollbar::_value);
    type.Field("size", &Scrollbar::size);
    type.Field("vertical", &Scrollbar::vertical);
    type.Field("handleRect", &Scrollbar::handleRect);
}

// ---------------------------------------------------------------- RowLayout

void RowLayout::Arrange() {
    SceneObject& self = Object();
    float at = horizontal ? static_cast<float>(paddingLeft) : static_cast<float>(paddingTop);
    float across = 0;
    bool any = false;
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        SceneObject* child = self.Child(i);
        // Hidden children take neither room nor spacing.
        if (!child->ActiveSelf()) continue;
        // The size is measured before the anchors collapse to one point and is then written back
        // as sizeDelta. A child stretched by its anchors would otherwise lose that part of its
        // size.
        const Vec2 size = child->Size();
        RectLayout& r = child->Layout();
        r.anchorMin = r.anchorMax = {0, 0};
        r.sizeDelta = size;
        if (any) at += spacing;
        any = true;
        if (horizontal) {
            // anchoredPosition places the pivot, so the pivot's share of the size is added to the
            // near edge. With left inset 10, spacing 5 and widths 40 and 60 with centred pivots, x
            // becomes 30 and then 85, and at ends at 115.
            r.anchoredPosition = {at + r.pivot.x * size.x, static_cast<float>(paddingTop) + r.pivot.y * size.y};
            at += size.x;
            across = std::max(across, size.y);
        } else {
            r.anchoredPosition = {static_cast<float>(paddingLeft) + r.pivot.x * size.x, at + r.pivot.y * size.y};
            at += size.y;
            across = std::max(across, size.x);
        }
    }
    if (!fitContent || !self.Parent()) return;
    const Vec2 parent = self.Parent()->Size();
    RectLayout& own = self.Layout();
    if (horizontal) {
        const float total = at + static_cast<float>(paddingRight);
        // Size is the anchors' span of the parent plus sizeDelta, so the span is taken off: a
        // total of 125 in a parent 100 wide with anchors 0 to 1 gives 25.
        own.sizeDelta.x = total - (own.anchorMax.x - own.anchorMin.x) * parent.x;
    } else {
        const float total = at + static_cast<float>(paddingBottom);
        own.sizeDelta.y = total - (own.anchorMax.y - own.anchorMin.y) * parent.y;
    }
}

ZEMBRIO_COMPONENT(RowLayout) {
    type.Field("horizontal", &RowLayout::horizontal);
    type.Field("paddingLeft", &RowLayout::paddingLeft);
    type.Field("paddingTop", &RowLayout::paddingTop);
    type.Field("paddingRight", &RowLayout::paddingRight);
    type.Field("paddingBottom", &RowLayout::paddingBottom);
    type.Field("spacing", &RowLayout::spacing);
    type.Field("fitContent", &RowLayout::fitContent);
}

// --------------------------------------------------------------- ScrollView

float ScrollView::Overflow() const {
    if (!content) return 0;
    const Vec2 view = Object().Size();
    const Vec2 inner = content->Size();
    return std::max(0.0f, horizontal ? inner.x - view.x : inner.y - view.y);
}

void ScrollView::SetPosition(float p) {
    _position = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
    // OnLayout reads the position back from a linked scrollbar, so without this the next layout
    // would undo the change.
    if (scrollbar) scrollbar->SetValue(_position);
}

void ScrollView::OnLayout() {
    if (!content) return;
    if (scrollbar) _position = scrollbar->Value();
    // An overflow of 400 at position 0.5 moves the content by -200. Content that fits has no
    // overflow and stays at the start.
    const float offset = -Overflow() * _position;
    RectLayout& r = content->Layout();
    if (horizontal) {
        // Anchors and pivot at the leading edge make the offset count from the window's start; the
        // other axis is not touched.
        r.anchorMin.x = r.anchorMax.x = 0;
        r.pivot.x = 0;
        r.anchoredPosition.x = offset;
    } else {
        r.anchorMin.y = r.anchorMax.y = 0;
        r.pivot.y = 0;
        r.anchoredPosition.y = offset;
    }
}

void ScrollView::OnDrag(const PointerEvent&, Vec2 delta) {
    const float overflow = Overflow();
    if (overflow <= 0) return;
    const float canvasDelta = horizontal ? delta.x : delta.y;
    // Dividing by the overflow makes the content follow the pointer: a drag of 100 with an
    // overflow of 400 lowers the position by 0.25, which shifts the content by 100.
    SetPosition(_position - canvasDelta / overflow);
}

void ScrollView::OnScroll(float amount) {
    const float overflow = Overflow();
    if (overflow <= 0) return;
    // One notch of the wheel moves about a sixth of a screen.
    SetPosition(_position - amount * 300.0f / overflow);
}

ZEMBRIO_COMPONENT(ScrollView) {
    type.Field("content", &ScrollView::content);
    type.Field("scrollbar", &ScrollView::scrollbar);
    type.Field("horizontal", &ScrollView::horizontal);
}

// ----------------------------------------------------------- ShowWhileShown

void ShowWhileShown::Refresh() {
    if (!target) return;
    bool any = false;
    // A source under a hidden ancestor counts as hidden, and empty links are skipped. With no
    // sources at all the target is hidden.
    for (SceneObject* s : sources)
        if (s && s->ActiveInHierarchy()) any = true;
    target->SetActive(any);
}

ZEMBRIO_COMPONENT(ShowWhileShown) {
    type.Link("target", &ShowWhileShown::target);
    type.Link("sources", &ShowWhileShown::sources);
}

}  // namespace zembrio
