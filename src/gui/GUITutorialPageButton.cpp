/*
 * On a tap, restarts the button's punch and moves the shared GUITutorials panel by one page,
 * unless the class-wide m_canClick flag is off.
 */
#include "gui/GUITutorialPageButton.h"

#include "gui/GUITutorials.h"

#include "engine/GameObject.h"
#include "engine/tween/Tween.h"

void GUITutorialPageButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("moveRight", moveRight);
}

void GUITutorialPageButton::Awake() { m_baseScale = transform().localScale(); }

void GUITutorialPageButton::Click(engine::Vector3 position) {
    if (!m_canClick) return;
    GUIButton::Click(position);
    engine::Tween::Stop(gameObject());
    // A punch cut short leaves a changed scale, so quick taps would otherwise add up.
    transform().SetLocalScale(m_baseScale);
    engine::Tween::PunchScale(gameObject(), engine::Vector3(0.5f), 0.5f);
    if (GUITutorials* tutorials = GUITutorials::Instance()) tutorials->MovePage(moveRight ? +1 : -1);
}
