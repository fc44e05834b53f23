#pragma once
// The shop's message popups: a panel with an okay button that comes only after a delay and then
// pulses; the okay button (and, once it shows, the back key) closes it. The bonus popup hands out
// boosters when it is made, the product popup shows the lines of the store the game is sold in.
#include "items/Item.h"

#include "gui/GUIButton.h"
#include "gui/GUIDropShadowText.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/TextMesh.h"

#include <string>
#include <vector>

class GUIShopPopup : public engine::Behaviour {
public:
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<GUIButton> okayButton;  // starts inactive in the template
    engine::AudioClipRef okayShowSound;
    float okayShowDelay = 4.f;  // seconds of game time
    engine::Event<> OnClosed;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;

    void ShowOkayButton();
    void Close();
    bool Closed() const { return m_closed; }

protected:
    void Awake() override { Create(); }
    void Update() override;
    // The popup's creation: what each kind does when it is made, after this base step.
    virtual void Create();

private:
    float m_pulseTimer = 0.f;
    bool m_closed = false;
};

class GUIShopBonusPopup : public GUIShopPopup {
public:
    engine::Ref<Item_Booster> superBlueBoosts, pocketRockets;
    int bonusSuperBlueBoostCount = 5;
    int bonusPocketRocketCount = 5;
    engine::Ref<GUIDropShadowText> santaText;
    engine::Ref<engine::TextMesh> pocketText, boostText;
    std::string titleText;  // a locale key

    void Fields(engine::FieldVisitor& f) override;

protected:
    void Create() override;
};

class GUIShopProductPopup : public GUIShopPopup {
public:
    struct PlatformText {
        std::vector<std::string> lines;
        void Fields(engine::FieldVisitor& f) { f("lines", lines); }
    };
    std::vector<engine::Ref<engine::TextMesh>> lineMeshes;
    PlatformText appStoreText, googlePlayText, amazonText;

    void Fields(engine::FieldVisitor& f) override;
    // Line i of the text into mesh i; the meshes past its lines are emptied.
    void SetupPlatform(const PlatformText& platformText);

protected:
    void Create() override;
};
