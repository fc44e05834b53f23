#pragma once
// The fly chest's reward window: 100 coins at once (its button comes after a short delay), or 200
// coins and a minute of doubled coin pickups for a watched video, or later. The run stands still
// while it shows and goes to the pause when it closes.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/GameObject.h"

class GUIFlyChestReward : public engine::Behaviour {
public:
    static constexpr int kCoins = 100, kVideoCoins = 200;
    static constexpr float kPutOff = 90.f;  // seconds of run time a taken chest puts the next one off

    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<GUIButton> okayButton, remindemeButton, videoButton;
    float ShowOKButton = 1.5f;  // seconds of real time before the okay button shows

    void Fields(engine::FieldVisitor& f) override;

    void Open();
    void Okay();
    void Close();
    void showVideo();
    bool IsShowing() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    float showOKTime = 0.f;
    float m_stateTimer = 0.f;
    double m_lastUpdateTime = 0.0;  // 0: the window's clock starts at the next frame
    engine::Vector3 m_videoScale{1.f};

    void ResetClock();
    void OnVideo(bool watched);
    // The chest was taken: the next one comes later.
    static void PutOffNextChest();
};
