/*
 * Runs the ticking as a routine started by each showing, which ends by handing over to the game
 * manager.
 */
#include "Assets/Scripts/Recognize.h"

#include "Assets/Scripts/GameManager.h"
#include "Engine/Registry.h"
#include "Engine/Runtime.h"
#include "Engine/Widgets.h"

namespace zembrio {

void Recognize::Show() {
    Screen::Show();
    // Clears the ticks of an earlier showing before the routine sets them again.
    for (Toggle* option : Options) option->SetIsOn(false);
    StartRoutine(WaitAnimation());
}

Routine Recognize::WaitAnimation() {
    for (Toggle* option : Options) {
        option->SetIsOn(true);
        co_await WaitSeconds{GetDelay()};
    }
    GameManager::Instance->OpenTranslationResultScreen();
}

// Drawn anew for each option: four options take 4 to 12 seconds altogether.
float Recognize::GetDelay() { return RandomRange(1.0f, 3.0f); }

ZEMBRIO_COMPONENT(Recognize) { type.Link("Options", &Recognize::Options); }

}  // namespace zembrio
