#pragma once
// The buttons that open and steer the shop: the title's shop button, the coin counter, the results
// screen's shop button, the coins button inside the shop, and the suit window's two buttons.
#include "items/GUIShopTabButton.h"
#include "items/Item.h"

#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

// The title's shop button: its badge tells of new items, and it pulses while something is affordable.
class GUIShopButton : public GUIButton {
public:
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<engine::GameObject> scaleNode;
    engine::Vector3 normalOffset{-1.5f, -1.5f, 0.f};
    engine::Vector3 pulseOffset{-2.f, -2.f, 0.f};
    engine::Ref<engine::GameObject> newObject;

    void Fields(engine::FieldVisitor& f) override;
    bool CanBuyAnyItem() const { return m_canBuyAnyItem; }
    void Click(engine::Vector3 position) override;
    void OnActivate() override;

private:
    bool m_canBuyAnyItem = false;
};

// The title's offer of one discounted item: shown while the item is locked and its discount runs,
// pulsing while the player can afford it; touched, it opens the shop on that item.
class GUIShopSpecialButton : public GUIButton {
public:
    engine::Ref<Item> item;
    engine::Ref<engine::Renderer> sprite;
    engine::Ref<engine::GameObject> newObject;
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<engine::GameObject> scaleNode;
    engine::Vector3 normalOffset{1.5f, -1.5f, 0.f};
    engine::Vector3 pulseOffset{2.f, -2.f, 0.f};
    bool isAdWall = false;

    void Fields(engine::FieldVisitor& f) override;
    bool CanBuyItem() const { return m_canBuyItem; }
    void Click(engine::Vector3 position) override;
    void OnActivate() override;

private:
    bool m_canBuyItem = false;
};

// The coin counter: touched on the title or the results, it opens the shop at the coin packs.
class GUIMoneyButton : public GUIButton {
public:
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<engine::TextMesh> moneyText;

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;

protected:
    void OnEnable() override;
};

// The results screen's shop button: a restart that opens the shop on the slopes.
class GUIGameOverShop : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

// Inside the shop: jumps to the coin packs.
class GUIShopCoinButton : public GUIButton {
public:
    engine::Ref<GUIShopTabButton> productTabButton;
    int productItemIndex = 0;
    engine::Ref<engine::GameObject> clickEffectPrefab;
    engine::Ref<engine::GameObject> coinCountText;

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
    void OnActivate() override;
    void ShowClickEffect();
    void OnBuyFail();

private:
    engine::Ref<engine::GameObject> m_clickEffect;
};

// The details' button that names what unlocks the selected part: it leads to the slope whose
// product brings it.
class GUISuitlockBuyButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
    static void gotoshenshou();
    static void gotomonster();
    static void gotobeiji();
};

// The suit window's button: closes it and frees the shop.
class GUISuitskillokButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};
