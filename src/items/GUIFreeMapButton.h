#pragma once
// The button that opens the free slope trial, from the title or the results of a free-slope run.
#include "gui/GUIButton.h"

#include "engine/GameObject.h"

class GUIFreeMapButton : public GUIButton {
public:
    engine::Ref<engine::GameObject> scaleNode;  // breathes while the button shows

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};
