/*
 * Tracks the place in the row twice: an index that picks the page whose texts are active, and a
 * fraction that is the scroll target. Next advances both together, while Update moves the
 * scrollbar after them over later frames. Each showing resets both, so the pages start again from
 * the first.
 */
#include "Assets/Scripts/Onboarding.h"

#include "Assets/Scripts/GameManager.h"
#include "Engine/Registry.h"
#include "Engine/Runtime.h"
#include "Engine/Widgets.h"

namespace zembrio {

void Onboarding::Show() {
    Screen::Show();
    ResetValues();
    LayoutGroup->SetPaddingLeft(ScreenWidth() < kWideWidth ? 0 : kWideInset);
    GameManager::Instance->SetOnboardingStatus(true);
}

void Onboarding::ResetValues() {
    Scrollbar->SetValue(0);
    _pointValue = 0;
    _index = 0;
    UpdateTexts();
}

void Onboarding::UpdateTexts() {
    for (OnboardingItem* page : AllScreens) page->Texts->SetActive(false);
    // The range check covers an empty page list, where index 0 has no page.
    if (_index >= 0 && _index < static_cast<int>(AllScreens.size())) AllScreens[_index]->Texts->SetActive(true);
}

void Onboarding::OnCLickNext() {
    const int pages = static_cast<int>(AllScreens.size());
    if (_index < pages - 1) {
        ++_index;
        // With 5 pages a step is 1/4, so the fourth press reaches 1. A list of one page or none
        // takes the other branch, so the divisor is at least 1.
        _pointValue += 1.0f / static_cast<float>(pages - 1);
        UpdateTexts();
    } else {
        GameManager::Instance->OpenMenuScreen();
    }
}

void Onboarding::Update() {
    // Forward only, not clamped to the target: it may overshoot by one step.
    if (_pointValue > Scrollbar->Value()) Scrollbar->SetValue(Scrollbar->Value() + DeltaTime());
}

ZEMBRIO_COMPONENT(Onboarding) {
    type.Link("Scrollbar", &Onboarding::Scrollbar);
    type.Link("AllScreens", &Onboarding::AllScreens);
    type.Link("LayoutGroup", &Onboarding::LayoutGroup);
    type.Handler("OnCLickNext", &Onboarding::OnCLickNext);
}

}  // namespace zembrio
