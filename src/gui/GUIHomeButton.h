#pragma once
// Leaving a run or the game: the home button (closes the shop, goes to the title after a run, or asks
// first during a pause), the two buttons of the back-to-menu confirmation and the two of the quit
// prompt.
#include "gui/GUIButton.h"

class SkiGameManager;

class GUIHomeButton : public GUIButton {
public:
    engine::Ref<SkiGameManager> gameManager;  // whose shop, run or question it leaves

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};

class GUIBackMenu : public GUIButton {
public:
    engine::Ref<SkiGameManager> gameManager;  // whose run it ends

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};

class GUIBackMenuCancel : public GUIButton {
public:
    engine::Ref<SkiGameManager> gameManager;  // whose question it closes

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};

// Saves, then ends the game.
class GUIQuit : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

class GUICancel : public GUIButton {
public:
    engine::Ref<SkiGameManager> gameManager;  // whose quit prompt it closes

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};
