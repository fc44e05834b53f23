#pragma once
// The results screen's offer of more coins: a rewarded video doubles the run's coins, or triples
// them every fourth results screen. It is taken once; the panel goes with the results screen.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/GameObject.h"
#include "engine/render/TextMesh.h"

class GUIMultipleRewards : public engine::Behaviour {
public:
    engine::Ref<GUITransitionAnimator> TransitionAnimator;
    engine::Ref<GUIButton> OKButton;
    engine::Ref<engine::TextMesh> OKButtonText, OKButtonText2, CoinText;

    void Fields(engine::FieldVisitor& f) override;

    static GUIMultipleRewards* Instance() { return s_instance.Get(); }

    void SetCoinNextText(int count, int multiple);
    void Show();
    void Hide();
    void OnClick();
    bool IsShowing() const;
    int Count() const { return m_Count; }
    int Multiple() const { return m_Multiple; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    static inline engine::Ref<GUIMultipleRewards> s_instance;
    int m_Count = 0;
    int m_Multiple = 2;
    float m_stateTimer = 0.f;
    double m_lastUpdateTime = 0.0;  // 0: the pulse clock has not started
    engine::Vector3 m_buttonScale{1.f};

    void OnVideo(bool watched);
};
