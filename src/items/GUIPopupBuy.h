#pragma once
// The refill popup of an empty booster button: the run stands still while it offers that booster
// for a rewarded video, one pocket rocket or two super blue boosts; closing it goes to the pause.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"
#include "player/Booster.h"

#include "engine/GameObject.h"

class GUIPopupBuy : public engine::Behaviour {
public:
    engine::Ref<GUIButton> remindMeButton;
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<engine::GameObject> GetHuojian, GetBlue;
    engine::Ref<GUIButton> GetHuojianBtn, GetBlueBtn;

    static constexpr const char* kPocketRocketName = "Booster_PocketRocket";

    void Fields(engine::FieldVisitor& f) override;

    // Opens the offer of that booster: the rocket's or the blue boost's, by its kind.
    void Offer(Booster& booster);
    void RemindMe();
    void ADGetGoods();
    // A watched video's refill of the offered booster: one pocket rocket, or two of the other.
    void ADGetPopupItem();
    bool IsShowing() const;
    Booster* Offered() const { return m_offered.Get(); }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<Booster> m_offered;
    float m_stateTimer = 0.f;
    double m_lastUpdateTime = 0.0;
    void OnVideo(bool watched);
    void UpdateButtonPulsing(GUIButton* node, float period, float amount);
};
