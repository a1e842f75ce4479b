/*
 * Passes the option's time to the emoji board, which it reaches through the game manager.
 */
#include "Assets/Scripts/TimerItemView.h"

#include "Assets/Scripts/Emoji.h"
#include "Assets/Scripts/GameManager.h"
#include "Engine/Registry.h"
#include "Engine/Widgets.h"

namespace zembrio {

void TimerItemView::OnClickToggle(bool isOn) {
    // Acting on an untick as well could let the option being left overwrite the newly picked time.
    if (isOn) GameManager::Instance->Emoji->SetTimerValue(Value);
}

ZEMBRIO_COMPONENT(TimerItemView) {
    type.Link("Toggle", &TimerItemView::Toggle);
    type.Field("Value", &TimerItemView::Value);
    type.Handler("OnClickToggle", &TimerItemView::OnClickToggle);
}

}  // namespace zembrio
