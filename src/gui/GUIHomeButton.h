#pragma once
// Leaving a run or the game: the home button (closes the shop, goes to the title after a run, or asks
// first during a pause), the two buttons of the back-to-menu confirmation and the two of the quit
// prompt.
#include "gui/GUIButton.h"

class GUIHomeButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

class GUIBackMenu : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

class GUIBackMenuCancel : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

// Saves, then ends the game.
class GUIQuit : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

class GUICancel : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};
