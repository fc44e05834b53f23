/*
 * Deactivates the button first, then asks the game manager for the trial panel and runs the base
 * click.
 */
#include "items/GUIFreeMapButton.h"

#include "core/SkiGameManager.h"

void GUIFreeMapButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("scaleNode", scaleNode);
}

void GUIFreeMapButton::Click(engine::Vector3 position) {
    Deactivate();
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->SetShowFreeMap(true);
    GUIButton::Click(position);
}
