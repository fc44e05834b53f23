#pragma once
// A shop tab's button: switches the shop to its tab, and wears the tab's "new" badge while the tab
// is hidden.
#include "gui/GUIButton.h"

#include "engine/GameObject.h"

class GUIShopTabButton : public GUIButton {
public:
    engine::Ref<engine::GameObject> activeObject;
    engine::Ref<engine::GameObject> inactiveObject;
    engine::Ref<engine::GameObject> newObject;

    void Fields(engine::FieldVisitor& f) override;

    // The position of its tab among all the tabs the shop was given.
    int TabIndex() const { return m_tabIndex; }
    void SetTabIndex(int index) { m_tabIndex = index; }
    void SetToggled(bool toggled);
    void Click(engine::Vector3 position) override;

private:
    int m_tabIndex = 0;
};
