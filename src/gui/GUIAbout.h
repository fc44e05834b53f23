#pragma once
// The about button and panel of the title menu. The button takes itself off the screen in its first
// frame, so nothing the player touches opens the panel; the panel still answers the back key.
#include "gui/GUIToggleButton.h"

#include "engine/Component.h"
#include "engine/GameObject.h"

#include <vector>

class SkiGameManager;

class GUIAboutButton : public GUIToggleButton {
public:
    engine::Ref<SkiGameManager> gameManager;  // whose about window it opens and closes

    void Fields(engine::FieldVisitor& f) override;
    // Distribution channels whose builds show no about button at all.
    static bool HiddenOnChannel(int channel) { return channel == 4 || channel == 21; }

    bool Toggled() const override;
    // Opens or closes the about panel; opening it closes the other title windows. Ignored while a
    // blocking popup shows.
    void SetToggled(bool value) override;

protected:
    void Start() override;
    void Update() override;

private:
    void HideOnChannel();
};

class GUIAboutPanel : public engine::Behaviour {
public:
    // Shown only where the publisher's customer service is switched on.
    std::vector<engine::Ref<engine::GameObject>> HideObject;

    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
};
