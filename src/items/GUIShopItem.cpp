/*
 * Draws one shop tile from the item assigned to it: icon, badge, price, lock, cracks and equipped
 * look. Assigning an item only stores it, so the state update has to follow before the parts match
 * it, and the icon's texture is loaded when the tab becomes visible and released when it is
 * hidden. A cutoff ratio switches the icon between its normal and cutoff materials. Scaling is
 * driven by the caller's clock: it moves only when stepped, with times from the same clock that
 * started it.
 */
#include "items/GUIShopItem.h"

#include "items/Slope.h"

#include "gui/GUINumberText.h"
#include "persistence/GameState.h"
#include "world/MaterialManager.h"

#include "engine/Math.h"

#include <algorithm>

void GUIShopItem::Fields(engine::FieldVisitor& f) {
    f("iconObject", iconObject);
    f("newObject", newObject);
    f("costObject", costObject);
    f("costText", costText);
    f("savingsObject", savingsObject);
    f("savingsText", savingsText);
    f("lockedObject", lockedObject);
    f("cracksSprite", cracksSprite);
    f("unlockedObject", unlockedObject);
    f("equippedObject", equippedObject);
    f("unlockedObjectEquippedScale", unlockedObjectEquippedScale);
    f("unlockedObjectNormalScale", unlockedObjectNormalScale);
    f("sprite", sprite);
    f("normalSpriteMaterial", normalSpriteMaterial);
    f("cutoffSpriteMaterial", cutoffSpriteMaterial);
    f("starCenterNode", starCenterNode);
}

namespace {
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
    // Skips objects already in the wanted state, so repeated refreshes make no needless
    // SetActive() calls.
    if (auto* go = o.Get(); go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

bool GUIShopItem::SoldForCoins(const Item& item) {
    // Whatever is not a product sells for coins; a product does so only as a Slope with a base
    // cost above 0. The test reads cost, not CurrentCost(), so a discount cannot change how an
    // item is sold.
    if (!dynamic_cast<const Item_Product*>(&item)) return true;
    return dynamic_cast<const Slope*>(&item) && item.cost > 0;
}

void GUIShopItem::SetItem(Item* item) {
    m_item = item;
    // Zero stands for the normal material, so the next nonzero ratio sets up the cutoff texture
    // for the new item.
    m_cutoffRatio = 0.f;
}

void GUIShopItem::SetIsNew(bool isNew) {
    // Writes to the item as well as the badge, so a later UpdateState() does not bring the old
    // mark back.
    if (m_item) m_item->SetIsNew(isNew);
    Show(newObject, isNew);
}

// Material and texture are swapped only on crossing zero. Going from 0 to 0.3 loads the "_cutoff"
// texture, 0.3 to 0.6 only writes the shader value, and 0.6 to 0 restores the normal icon.
void GUIShopItem::SetCutoffRatio(float ratio) {
    if (ratio == m_cutoffRatio) return;
    engine::Renderer* r = sprite.Get();
    MaterialManager* materials = MaterialManager::Instance();
    if (r && m_item) {
        if (ratio != 0.f) {
            if (m_cutoffRatio == 0.f) {
                if (materials) materials->UnloadTexture(r);
                if (cutoffSpriteMaterial.Get()) r->SetSharedMaterial(cutoffSpriteMaterial.Get());
                if (materials) materials->UpdateTexture(r, m_item->iconTextureName + "_cutoff");
            }
            if (auto m = r->material()) m->SetFloat("_Cutoff", ratio);
        } else {
            if (materials) materials->UnloadTexture(r);
            if (normalSpriteMaterial.Get()) r->SetSharedMaterial(normalSpriteMaterial.Get());
            if (materials) materials->UpdateTexture(r, m_item->iconTextureName);
        }
    }
    m_cutoffRatio = ratio;
}

void GUIShopItem::OnTabVisible() {
    if (auto* r = sprite.Get(); r && m_item)
        if (MaterialManager* materials = MaterialManager::Instance()) materials->UpdateTexture(r, m_item->iconTextureName);
}

void GUIShopItem::OnTabHidden() {
    if (auto* r = sprite.Get())
        if (MaterialManager* materials = MaterialManager::Instance()) materials->UnloadTexture(r);
}

bool GUIShopItem::canBuyEquip() const {
    const Item* item = m_item.Get();
    // A current cost of 0 counts as not buyable, in line with UpdateState(), which shows no price
    // for it.
    if (!item || !SoldForCoins(*item) || item->Unlocked() || item->CurrentCost() == 0) return false;
    return GameState::CoinCount() >= item->CurrentCost();
}

void GUIShopItem::SetCracks(float cutoff) {
    if (auto* r = cracksSprite.Get())
        if (auto m = r->material()) m->SetFloat("_Cutoff", cutoff);
}

// Works in two passes: price and cracks first, then the equipped, unlocked or locked look. The
// second pass can hide the price again, so the order matters.
void GUIShopItem::UpdateState(const Item* equippedItem, bool isADMap) {
    const Item* item = m_item.Get();
    if (!item) return;
    Show(newObject, item->IsNew());
    const bool unlocked = item->Unlocked();
    const bool product = !SoldForCoins(*item);
    auto writeCost = [&] {
        if (auto* text = costText.Get()) text->SetText(GroupedWholeNumber(item->CurrentCost()));
        const bool saving = item == equippedItem && item->CurrentCost() < item->cost;
        if (saving) {
            // A cost of 900 now at 700 reads "Save 200!".
            if (auto* text = savingsText.Get()) text->SetText("Save " + GroupedWholeNumber(item->cost - item->CurrentCost()) + "!");
        }
        Show(savingsObject, saving);
    };
    // With isADMap set, each branch leaves the price object hidden, even where the cost text is
    // written.
    if (!isADMap) {
        if (product) {
            Show(costObject, false);
            SetCracks(1.f);
        } else if (unlocked) {
            Show(costObject, false);
        } else {
            if (item->CurrentCost() != 0) {
                Show(costObject, true);
                writeCost();
            } else {
                Show(costObject, false);
            }
            SetCracks(1.f);
        }
    } else if (dynamic_cast<const Item_slope*>(item)) {
        Show(costObject, false);
        if (!unlocked) SetCracks(0.99f);
    } else if (unlocked) {
        Show(costObject, false);
    } else {
        writeCost();
        Show(costObject, false);
        SetCracks(0.99f);
    }
    Show(starCenterNode, false);

    // An unlocked non-consumable product gets the equipped look whatever equippedItem is; other
    // items must be both unlocked and the equipped one.
    const bool equippedLook = (item == equippedItem && unlocked) ||
                              (unlocked && dynamic_cast<const Item_NonConsumableProduct*>(item));
    if (equippedLook) {
        Show(equippedObject, true);
        Show(unlockedObject, true);
        Show(costObject, false);
        Show(lockedObject, false);
        if (auto* u = unlockedObject.Get()) u->transform().SetLocalScale(unlockedObjectEquippedScale);
    } else {
        Show(equippedObject, false);
        if (!unlocked) {
            Show(lockedObject, true);
            if (auto* l = lockedObject.Get()) {
                // Puts a lock that was scaled or turned back to its resting pose.
                l->transform().SetLocalScale(engine::Vector3(1.f));
                l->transform().SetLocalEulerZ(0.f);
            }
            Show(unlockedObject, false);
        } else {
            Show(lockedObject, false);
            Show(unlockedObject, true);
            if (auto* u = unlockedObject.Get()) u->transform().SetLocalScale(unlockedObjectNormalScale);
        }
    }
}

// Starts from the present scale, so a call in the middle of a scaling carries on without a jump. A
// duration of 0 or less applies the target at once and keeps StepScale() from dividing by it.
void GUIShopItem::ScaleTo(const engine::Vector3& scale, double now, float duration) {
    m_scaleFrom = transform().localScale();
    m_scaleTo = scale;
    m_scaleStart = now;
    m_scaleDuration = duration;
    m_scaling = duration > 0.f;
    if (!m_scaling) transform().SetLocalScale(scale);
}

void GUIShopItem::SnapScale(const engine::Vector3& scale) {
    // Without clearing the flag, the next StepScale() would overwrite the snapped scale.
    m_scaling = false;
    transform().SetLocalScale(scale);
}

void GUIShopItem::StepScale(double now) {
    if (!m_scaling) return;
    // Started at 10.0 for 0.5 seconds, a step at 10.25 gives 0.5, halfway; one at 10.6 gives 1.2,
    // clamped to 1, which lands on the target and ends the scaling.
    const float u = std::clamp(float((now - m_scaleStart) / m_scaleDuration), 0.f, 1.f);
    transform().SetLocalScale(m_scaleFrom + (m_scaleTo - m_scaleFrom) * u);
    if (u >= 1.f) m_scaling = false;
}
