#pragma once
// Screen widgets: pictures, labels, buttons, toggles, sliders, scrollbars,
// text input, row layout, scroll view, and a helper that shows one object
// while any of a list is shown.
//
// Setters that can notify come in two forms (SetIsOn / SetIsOnWithoutNotify):
// an unchanged value returns early; otherwise the value is stored, then
// listeners hear of it.

#include <string>
#include <vector>

#include "Engine/Math.h"
#include "Engine/Registry.h"
#include "Engine/Scene.h"
#include "Engine/Sprite.h"

namespace zembrio {

// A picture with a tint; a filled image shows the left part, fillAmount 0-1.
class Image : public Component {
public:
    Sprite sprite;
    Color color;
    bool filled = false;
    bool raycastTarget = true;
    bool preserveAspect = true;
    float cornerRadius = 0;  // rounded corners for "shape:" sprites, canvas pixels

    void SetSprite(const Sprite& s) { sprite = s; }
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

    bool IsRaycastTarget() const override { return raycastTarget; }

    float _fillAmount = 1;  // set through the scene file as "fillAmount"
};

// Keeps a text in the selected language: with a key, the text is its
// translation now and after every change of language.
class LocalizedText {
public:
    LocalizedText() = default;
    LocalizedText(const LocalizedText&) = delete;
    LocalizedText& operator=(const LocalizedText&) = delete;
    ~LocalizedText();
    // `text` must outlive this (both belong to one component).
    void Follow(const std::string& key, std::string& text);

private:
    int _listener = -1;
};

enum class TextAlign { Left, Center, Right };

// A label. With a localisation key its text follows the selected language.
// Its text may hold <b>, <color=#rrggbb> and <size=N> tags.
class TextLabel : public Component {
public:
    std::string text;
    std::string key;
    float fontSize = 48;
    Color color{40, 40, 60, 255};
    bool bold = false;
    TextAlign align = TextAlign::Center;
    bool raycastTarget = false;

    const std::string& Text() const { return text; }
    void SetText(const std::string& t) { text = t; }
    // The label's own text in the current language: the translation of its
    // key, or the text the scene gave it when it has no key.
    std::string SourceText() const;

    void Awake() override;
    bool IsRaycastTarget() const override { return raycastTarget; }

private:
    std::string _sceneText;
    LocalizedText _localized;
};

// A text field the user can type into when it is focused.
class TextInputField : public Component {
public:
    std::string text;
    std::string key;
    bool interactable = true;
    float fontSize = 48;
    Color color{40, 40, 60, 255};
    bool multiLine = true;

    const std::string& Text() const { return text; }
    void SetText(const std::string& t) { text = t; }

    void Awake() override { _localized.Follow(key, text); }
    ~TextInputField() override;
    unsigned PointerInterests() const override { return kPointerClick; }
    void OnPointerClick(const PointerEvent&) override;
    void OnDisable() override;
    bool IsRaycastTarget() const override { return true; }
    bool IsInteractable() const override { return interactable; }

    static TextInputField* Focused();
    static void ClearFocus();
    void InsertText(const std::string& utf8);
    void Backspace();

private:
    LocalizedText _localized;
};

class Button : public Component {
public:
    bool interactable = true;
    Event onClick;

    bool IsPressed() const { return _pressed; }
    unsigned PointerInterests() const override { return kPointerDown | kPointerUp | kPointerClick; }
    void OnPointerDown(const PointerEvent&) override { _pressed = true; }
    void OnPointerUp(const PointerEvent&) override { _pressed = false; }
    void OnPointerClick(const PointerEvent&) override;
    void OnDisable() override { _pressed = false; }
    bool IsInteractable() const override { return interactable; }

private:
    bool _pressed = false;
};

class ToggleGroup;

class Toggle : public Component {
public:
    bool isOn = false;
    bool interactable = true;
    SceneObject* graphic = nullptr;  // shown while on (a checkmark)
    ToggleGroup* group = nullptr;
    Event onValueChanged;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetInteractable(bool value) { interactable = value; }

    void Awake() override;
    unsigned PointerInterests() const override { return kPointerClick; }
    void OnPointerClick(const PointerEvent&) override;
    bool IsInteractable() const override { return interactable; }

private:
    void Store(bool on);
};

// Toggles that link the same group: turning one on turns the others off.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = true;
    void TurnOthersOff(Toggle* on);
};

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Component {
public:
    SceneObject* fillRect = nullptr;    // stretched from the start to the value
    SceneObject* handleRect = nullptr;  // placed at the value
    bool interactable = true;

    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    float Value() const { return _value; }
    SliderDirection Direction() const { return _direction; }
    float NormalizedValue() const;
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetValue(float v);
    void SetDirection(SliderDirection d) { _direction = d; }

    void Awake() override { SetValue(_value); }
    void OnLayout() override;
    unsigned PointerInterests() const override { return kPointerDown | kPointerDrag; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e, Vec2) override { OnPointerDown(e); }
    bool IsInteractable() const override { return interactable; }

    float _min = 0, _max = 1, _value = 0;
    SliderDirection _direction = SliderDirection::LeftToRight;
};

class Scrollbar : public Component {
public:
    SceneObject* handleRect = nullptr;
    float size = 0.2f;  // the handle's share of the track
    bool vertical = false;

    float Value() const { return _value; }
    void SetValue(float v);

    void OnLayout() override;
    unsigned PointerInterests() const override { return kPointerDown | kPointerDrag; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e, Vec2) override { OnPointerDown(e); }

    float _value = 0;
};

// Places the shown children one after another, from the left (horizontal)
// or the top, after the insets; optionally grows to hold them.
class RowLayout : public Component {
public:
    bool horizontal = true;
    int paddingLeft = 0;
    int paddingTop = 0;
    int paddingRight = 0;
    int paddingBottom = 0;
    float spacing = 0;
    bool fitContent = false;

    int PaddingLeft() const { return paddingLeft; }
    void SetPaddingLeft(int inset) { paddingLeft = inset; }
    void Arrange();
    void OnLayout() override { Arrange(); }
};

// A window onto `content`, which is moved by the wheel, by dragging, or by a
// linked scrollbar. Children outside the window are clipped.
class ScrollView : public Component {
public:
    SceneObject* content = nullptr;
    Scrollbar* scrollbar = nullptr;
    bool horizontal = false;

    float Position() const { return _position; }  // 0 start .. 1 end
    void SetPosition(float p);

    void OnLayout() override;
    unsigned PointerInterests() const override { return kPointerDrag | kPointerScroll; }
    void OnDrag(const PointerEvent&, Vec2 delta) override;
    void OnScroll(float amount) override;
    bool IsRaycastTarget() const override { return true; }
    bool ClipsChildren() const override { return true; }

private:
    float Overflow() const;
    float _position = 0;
};

// Keeps `target` shown exactly while any of `sources` is shown. Put it on
// each source; it reacts to their switching on and off at once.
class ShowWhileShown : public Component {
public:
    SceneObject* target = nullptr;
    std::vector<SceneObject*> sources;

    void OnEnable() override { Refresh(); }
    void OnDisable() override { Refresh(); }
    void Refresh();
};

}  // namespace zembrio
