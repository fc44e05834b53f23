#pragma once
// A page button of the tutorials: a tap turns the page forward or back with a punch.
#include "gui/GUIButton.h"

#include "engine/Math.h"

class GUITutorials;

class GUITutorialPageButton : public GUIButton {
public:
    bool moveRight = true;
    static inline bool m_canClick = true;  // cleared while the redeem-code window shows

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;

protected:
    void Awake() override;

private:
    engine::Vector3 m_baseScale{1.f};
};
