#pragma once
// The run's booster buttons: each shows how many of its booster the player owns, lights up when the
// booster can be used now and uses one when touched; an empty one opens the refill popup. While the
// avalanche warning is up the lit button shakes with it, and one empty button wears a marker.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"
#include "player/Booster.h"

#include "core/SkiGameManager.h"
#include "engine/GameObject.h"
#include "engine/render/TextMesh.h"

class GUIPopupBuy;

class GUIBooster : public engine::Behaviour {
public:
    engine::Ref<Booster> booster;
    engine::Ref<GUITransitionAnimator> content;
    engine::Ref<engine::GameObject> activeSprite, inactiveSprite;
    engine::Ref<engine::TextMesh> leftCountText;
    engine::Ref<engine::GameObject> FreeUseObj;  // the marker of an empty button (may be absent)
    engine::Ref<engine::TextMesh> countText;     // carried in scene data
    engine::Ref<GUIButton> button;
    engine::Ref<engine::Transform> scaleNode;    // carried in scene data
    engine::Ref<GUIPopupBuy> popupBuy;           // where an empty button sends the player
    bool IsOpen = false;

    void Fields(engine::FieldVisitor& f) override;

    void UseBooster();
    void UpdateActive();
    void OnStateChanged(SkiGameManager::State state);
    void OnWarningSnow(bool isWarning, engine::Vector3 scale, engine::Vector3 rotation);
    bool ActiveShown() const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    bool m_usedThisRun = false;
    int m_shownCount = -1;
    engine::Ref<SkiGameManager> m_listenedManager;
    void ShowMarker(bool on);
    void ShowButton(bool on);
};

// Puts the marker on one empty booster button while the avalanche warning is up, the pocket
// rocket's first.
class BoostersWarning : public engine::Behaviour {
public:
    engine::Ref<GUIBooster> Rocket, Bule;

    void Fields(engine::FieldVisitor& f) override {
        f("Rocket", Rocket);
        f("Bule", Bule);
    }
    void OnWarningSnow(bool isWarning, engine::Vector3 scale, engine::Vector3 rotation);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
