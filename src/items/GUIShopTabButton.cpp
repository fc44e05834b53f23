/*
 * Switches the shop to this button's tab on a click, and shows either the active or the inactive
 * object to match the toggled state.
 */
#include "items/GUIShopTabButton.h"

#include "items/GUIShop.h"

void GUIShopTabButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("activeObject", activeObject);
    f("inactiveObject", inactiveObject);
    f("newObject", newObject);
}

void GUIShopTabButton::SetToggled(bool toggled) {
    if (auto* on = activeObject.Get()) on->SetActive(toggled);
    if (auto* off = inactiveObject.Get()) off->SetActive(!toggled);
}

void GUIShopTabButton::Click(engine::Vector3 position) {
    GUIShop* shop = GUIShop::Instance();
    // A click on the current tab ends here, before the base click.
    if (!shop || shop->CurrentTabIndex() == m_tabIndex) return;
    shop->SetCurrentTabIndex(m_tabIndex);
    GUIButton::Click(position);
}
