#pragma once
// The introduction pages shown at the first start: a row of pages stepped
// through with Next. Being shown marks the onboarding as seen; Next on the
// last page leaves for the menu. The row scrolls towards the current page at
// one whole scrollbar range per second.

#include <vector>

#include "Assets/Scripts/OnboardingItem.h"
#include "Assets/Scripts/Screen.h"

namespace zembrio {

class Scrollbar;
class RowLayout;

class Onboarding : public Screen {
public:
    // Displays at least this wide get the row's wide left inset.
    static constexpr int kWideWidth = 1500;
    static constexpr int kWideInset = 200;

    zembrio::Scrollbar* Scrollbar = nullptr;
    std::vector<OnboardingItem*> AllScreens;  // the pages, in showing order
    RowLayout* LayoutGroup = nullptr;

    void Show() override;
    void OnCLickNext();

    void Update() override;

private:
    void ResetValues();
    void UpdateTexts();

    float _pointValue = 0;  // scroll target: 0 first page .. 1 last page
    int _index = 0;         // the current page in AllScreens
};

}  // namespace zembrio
