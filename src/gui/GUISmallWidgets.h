#pragma once
// Small widgets of the screens: the challenge star, the self-closing warning, the tutorial page
// dot, a size in screen pixels, and the frame-rate text.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/Component.h"
#include "engine/GameObject.h"

class GUIStar : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> activeSprite;
    engine::Ref<engine::GameObject> inactiveSprite;
    engine::Ref<engine::GameObject> activateEffectPrefab;

    void Fields(engine::FieldVisitor& f) override;

    bool Active() const { return m_active; }
    void SetActive(bool active);
    void ShowActivateEffect();

protected:
    void Start() override { SetActive(m_active); }

private:
    bool m_active = false;
};

// Closes itself after 1.5 s of game time unless a button closes it first.
class GUIWarning : public engine::Behaviour {
public:
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<GUIButton> okayButton;
    engine::Ref<GUIButton> remindemeButton;
    float closeTime = 0.f;

    void Fields(engine::FieldVisitor& f) override;

    void Show();
    void Okay() { HideIfShowing(); }
    void Close() { HideIfShowing(); }

protected:
    void Start() override;
    void Update() override;

private:
    void HideIfShowing();
};

class GUIPageBlip : public GUIButton {
public:
    engine::Ref<engine::GameObject> activeSprite;
    engine::Ref<engine::GameObject> inactiveSprite;

    void Fields(engine::FieldVisitor& f) override;

    void SetActive(bool active);
    int PageIndex() const { return m_pageIndex; }
    void SetPageIndex(int index) { m_pageIndex = index; }
    void Click(engine::Vector3) override {}

private:
    int m_pageIndex = 0;
};

// Sizes its object to pixelWidth x pixelHeight screen pixels, centred on the bottom edge.
class GUIPixelScale : public engine::Behaviour {
public:
    int pixelWidth = 0;
    int pixelHeight = 0;

    void Fields(engine::FieldVisitor& f) override;
    static void Place(engine::Transform& t, int pixelWidth, int pixelHeight, float screenWidth, float screenHeight);

protected:
    void Update() override;
};

// "paused" while the game stands still, else the frame rate while it is below 100.
class GUIDebugText : public engine::Behaviour {
protected:
    void Update() override;
};
