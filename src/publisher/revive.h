#pragma once
// The revive offer: when the avalanche catches a skier without a second chance, the game stops and a
// popup offers one more life for a rewarded video. Its number counts down from 4 on real time; only
// when it has run out does the close button come, through which the player gives up the run.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "core/timeControl.h"
#include "engine/GameObject.h"
#include "engine/render/TextMesh.h"

#include <memory>

class revive {
public:
    static constexpr int kCountdownFrom = 4;

    // Makes the popup from its template under `parent` and takes its buttons and number.
    void init(engine::GameObject* popupTemplate, engine::Transform& parent);
    void setShowRevive();
    // The timer's tick, once a second of real time.
    void change();
    void setHideRevive();

    GUITransitionAnimator* Popup() const { return m_guiRevive.Get(); }
    bool Showing() const;
    int Number() const { return m_number0; }

private:
    engine::Ref<GUITransitionAnimator> m_guiRevive;
    engine::Ref<GUIButton> reviveOkButton, reviveCloseButton;
    engine::Ref<engine::TextMesh> m_numberMesh;
    int m_number0 = kCountdownFrom;
    std::unique_ptr<timeControl> m_timeControl;
    bool m_timerRunning = false;

    void ShowNumber(bool visible);
    void ShowCloseButton(bool visible);
};

// Holds the game manager's revive offer: the popup's template comes from scene data, on the game
// manager's own object, and the popup is made under the manager when it is created.
class ReviveOffer : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> guiRevivePrefab;

    void Fields(engine::FieldVisitor& f) override { f("guiRevivePrefab", guiRevivePrefab); }

    static ReviveOffer* Instance() { return s_instance.Get(); }
    revive& Offer() { return m_revive; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<ReviveOffer> s_instance;
    revive m_revive;
};

// The popup's video button: a watched video revives the skier where the run ended.
class ReviveOkbutton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
    void BuyItem();
    static void OnVideoAdsResult(bool watched);
};

// The popup's close button, shown once the count-down is over: the run finishes.
class ReviveCloseButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};
