#pragma once
// The title's help toggle: opens the general tutorial over the other title panels, and closes it.
#include "gui/GUIToggleButton.h"

class GUITutorialsButton : public GUIToggleButton {
public:
    static inline bool isShowHelp = false;  // the help is open

    bool Toggled() const override;
    void SetToggled(bool value) override;

protected:
    void Update() override;
};
