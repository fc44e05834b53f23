#pragma once
// Leaving a run: the home button (closes the shop, goes to the title after a run, or asks first
// during a pause) and the two buttons of the back-to-menu confirmation.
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
