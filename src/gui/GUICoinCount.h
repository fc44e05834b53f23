#pragma once
// The coin counter, and the "+N" label that flies from the skier to it when a pick-up gives more
// than one coin.
#include "gui/GUIDropShadowText.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/Component.h"
#include "engine/render/Camera.h"

class GUICoinCount : public engine::Behaviour {
public:
    engine::Ref<GUIDropShadowText> coinCountText;
    engine::Ref<GUIDropShadowText> addedCountText;
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    float autoHideDelay = 0.f;
    float addedCountHideDelay = 2.f;
    float addedCountMoveDuration = 1.f;
    engine::Vector3 addedCountPlayerOffset{0.f, 1.f, 0.f};  // carried; not used
    engine::Vector3 addedCountTextOffset{0.5f, 0.25f, 0.f};
    engine::Ref<engine::Camera> guiCamera;  // where the "+N" label flies to

    void Fields(engine::FieldVisitor& f) override;

    static GUICoinCount* Instance() { return s_instance.Get(); }
    void ShowAddedCoinCount(int amount);

protected:
    void Awake() override { s_instance = this; }
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<GUICoinCount> s_instance;
    int m_lastCoinsCollected = -1;
    float m_autoHideTimer = 0.f;
    float m_addedCountHideTimer = 0.f;
};
