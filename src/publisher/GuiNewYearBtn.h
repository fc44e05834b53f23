#pragma once
// The New Year button of the title's menu: it joins the menu while the Chinese New Year season is
// open, breathes, and opens the New Year push in popup-only mode unless another popup or a menu
// window is open.
#include "gui/GUIButton.h"

#include "engine/GameObject.h"

class GuiNewYearBtn : public GUIButton {
public:
    engine::Ref<engine::GameObject> scaleNode;  // breathes
    static constexpr float kPulsePeriod = 3.f, kPulseAmount = 0.1f;

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;

protected:
    void Start() override;
    void Update() override;
};
