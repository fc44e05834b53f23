#pragma once
// The chest that floats in at the top of the screen now and then during a run, bobbing up and
// down. The game manager says when it shows; a tap stops the run and opens its reward window.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/GameObject.h"

class GUIFlyChestReward;

class FlyChest : public engine::Behaviour {
public:
    engine::Ref<GUIButton> BtnObj;
    engine::Ref<GUITransitionAnimator> Content;
    engine::Ref<GUIFlyChestReward> reward;
    float FlyRange = 1.f;      // half the height of the bobbing
    float FlyRangeTime = 1.f;  // the bobbing speeds up by 1/FlyRangeTime each second

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    static FlyChest* Instance() { return s_instance.Get(); }

    void Show();
    void Hide();
    bool IsShowing() const;
    float Offset() const { return m_value; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    static inline engine::Ref<FlyChest> s_instance;
    engine::Vector3 m_rest{0.f};  // the button's place in the panel, which the bobbing moves about
    float m_value = 0.f;
    bool m_downUp = true;  // moving up
    float m_moveSpeed = 0.f;

    void OnClick();
};
