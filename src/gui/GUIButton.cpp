#include "gui/GUIButton.h"

#include "core/SkiGameManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"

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

void GUIButton::OnDisable() {
    SetPressed(false);
    Deactivate();
}

void GUIButton::SetPressed(bool pressed) {
    if (pressed == m_pressed) return;
    m_pressed = pressed;
    engine::Transform* back = transform().Find("Back");
    auto* face = back ? back->gameObject().GetComponent<engine::Renderer>() : nullptr;
    if (!face) return;
    if (pressed) {
        m_restMaterial = face->sharedMaterial();
        m_pressedMaterial = face->material();
        const engine::Color c = m_pressedMaterial->GetColor("_Color");
        m_pressedMaterial->SetColor("_Color", engine::Color(c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a));
        return;
    }
    // Back on the shared material, so that the face batches with the others again; unless the click
    // gave the face another look meanwhile (a toggle), which stays.
    if (m_restMaterial && face->sharedMaterial() == m_pressedMaterial) face->SetSharedMaterial(m_restMaterial);
    m_restMaterial.reset();
    m_pressedMaterial.reset();
}
