#pragma once
// The base of every screen: Show switches the screen's own object on, Hide
// switches it off. An override calls the base first, then does its own work.

#include "Engine/Scene.h"

namespace zembrio {

class Screen : public Component {
public:
    virtual void Show();
    virtual void Hide();
};

}  // namespace zembrio
