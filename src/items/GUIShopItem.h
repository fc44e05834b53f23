#pragma once
// One tile of a shop carousel: the item's icon with its badges (new, cost, savings, lock, owned,
// equipped), refreshed from the item's state.
#include "items/Item.h"

#include "gui/GUIDropShadowText.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

class GUIShopItem : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> iconObject;
    engine::Ref<engine::GameObject> newObject;
    engine::Ref<engine::GameObject> costObject;
    engine::Ref<GUIDropShadowText> costText;
    engine::Ref<engine::GameObject> savingsObject;
    engine::Ref<GUIDropShadowText> savingsText;
    engine::Ref<engine::GameObject> lockedObject;
    engine::Ref<engine::Renderer> cracksSprite;
    engine::Ref<engine::GameObject> unlockedObject;
    engine::Ref<engine::GameObject> equippedObject;
    engine::Vector3 unlockedObjectEquippedScale{1.f};
    engine::Vector3 unlockedObjectNormalScale{0.5f};
    engine::Ref<engine::Renderer> sprite;
    engine::MaterialRef normalSpriteMaterial;
    engine::MaterialRef cutoffSpriteMaterial;
    engine::Ref<engine::GameObject> starCenterNode;

    void Fields(engine::FieldVisitor& f) override;

    // Bought with the coins of the runs: every item but the publisher's products, and the slopes,
    // which carry a coin price (the start button of a locked slope shows it).
    static bool SoldForCoins(const Item& item);

    Item* GetItem() const { return m_item.Get(); }
    void SetItem(Item* item);
    bool IsNew() const { return m_item && m_item->IsNew(); }
    void SetIsNew(bool isNew);
    float CutoffRatio() const { return m_cutoffRatio; }
    void SetCutoffRatio(float ratio);
    void OnTabVisible();
    void OnTabHidden();
    int getCost() const { return m_item ? m_item->CurrentCost() : 0; }
    // A locked item, not a product, with a price the player can pay now.
    bool canBuyEquip() const;
    // The looks against the item its set wears; the free-slope trial shows its tiles without prices.
    void UpdateState(const Item* equippedItem, bool isADMap);
    // The lock's cracks: 1 whole, 0 fallen away.
    void SetCracks(float cutoff);

    // The tile's scale, eased by its carousel on real time.
    void ScaleTo(const engine::Vector3& scale, double now, float duration);
    void SnapScale(const engine::Vector3& scale);
    void StepScale(double now);

private:
    engine::Ref<Item> m_item;
    float m_cutoffRatio = 0.f;
    engine::Vector3 m_scaleFrom{1.f}, m_scaleTo{1.f};
    double m_scaleStart = 0.0;
    float m_scaleDuration = 0.f;
    bool m_scaling = false;
};
