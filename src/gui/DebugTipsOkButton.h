#pragma once
// The confirm button of a developer notice: it closes the game.
#include "gui/GUIButton.h"

class DebugTipsOkButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};
