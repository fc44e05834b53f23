#pragma once
// The in-run buff offer: early in some runs the game stops and offers a coin magnet and gold coins
// for the rest of the run against a rewarded video; closing it, or the back key, lets the run go on.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/GameObject.h"

class GUIPlayingBUFF : public engine::Behaviour {
public:
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<GUIButton> closeButton, videoButton;

    static constexpr const char* kMagnetName = "Gizmo_CoinMagnet";
    static constexpr const char* kGoldName = "Powerup_Gold";

    void Fields(engine::FieldVisitor& f) override;

    static GUIPlayingBUFF* Instance() { return s_instance.Get(); }

    // Opens the offer and stops the run until it is closed or taken.
    void Open();
    void Close();
    void showVideo();
    bool IsShowing() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    static inline engine::Ref<GUIPlayingBUFF> s_instance;
    float m_stateTimer = 0.f;
    double m_lastUpdateTime = 0.0;
    engine::Vector3 m_buttonScale{1.f};

    void OnVideo(bool watched);
    void HideAndGoOn();
};
