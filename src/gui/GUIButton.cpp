#include "gui/GUIButton.h"

#include "core/SkiGameManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

void GUIButton::Fields(engine::FieldVisitor& f) {
    f("center", center);
    f("radius", radius);
    f("height", height);
    f("clickSound", clickSound);
    f("clickOnEnterPress", clickOnEnterPress);
    f("clickOnBackPress", clickOnBackPress);
}

void GUIButton::Methods(engine::MethodTable& m) { m("Activate", &GUIButton::Activate); }

void GUIButton::Click(engine::Vector3) {
    engine::Debug::Log("Button name :" + gameObject().name());
    if (OnClick.HasSubscribers()) OnClick();
}

void GUIButton::Activate() {
    if (m_active) return;
    m_active = true;
    OnActivate();
}

void GUIButton::Deactivate() {
    CancelInvoke();
    if (!m_active) return;
    m_active = false;
    OnDeactivate();
}

void GUIButton::OnActivate() {
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->AddActiveButton(*this);
}

void GUIButton::OnDeactivate() {
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->RemoveActiveButton(*this);
}

// Touchable only once the enabling has finished and the next delayed-call step has run.
void GUIButton::OnEnable() { Invoke("Activate", 0.f); }

void GUIButton::OnDisable() { Deactivate(); }
