#pragma once
// The title's help toggle: opens the general tutorial over the other title panels, and closes it.
#include "gui/GUIToggleButton.h"

class SkiGameManager;

class GUITutorialsButton : public GUIToggleButton {
public:
    static inline bool isShowHelp = false;  // the help is open
    engine::Ref<SkiGameManager> gameManager;  // whose title windows the tutorial puts away

    void Fields(engine::FieldVisitor& f) override;

    bool Toggled() const override;
    void SetToggled(bool value) override;

protected:
    void Update() override;
};
