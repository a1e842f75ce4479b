#pragma once
// The history screen: one row for every saved recording, newest on top.
// Every showing lists the saved clip names that have no row yet (read from
// the store, never a recording) and refreshes every row; a save puts its
// row on top at once.

#include <string>
#include <vector>

#include "Assets/Scripts/Screen.h"
#include "Engine/SoundClip.h"
#include "Engine/Sprite.h"

namespace zembrio {

class SoundHistoryItem;

class SoundHistory : public Screen {
public:
    // Scene settings.
    SceneObject* ItemTemplate = nullptr;  // the row template; its root carries a SoundHistoryItem
    SceneObject* Content = nullptr;       // the parent of the rows, position 0 on top
    Sprite SpeakImage;
    Sprite CryImage;
    Sprite BlueRectangle;
    Sprite YellowRectangle;

    void Show() override;
    // The row of a recording just saved, on top of the list, holding its clip.
    void CreateNewItem(SoundClipPtr audioClip, std::string name);

private:
    void CreateItems();
    void CreateSoundHistoryItems();
    SceneObject* CreateItem(const std::string& name, bool first, SoundClipPtr audioClip);

    // Every row made in this run, in the order of Content's children.
    std::vector<SoundHistoryItem*> AllItems;
};

}  // namespace zembrio
