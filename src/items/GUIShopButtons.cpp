/*
 * Turns taps on the shop's buttons into an opening of the shop at a chosen place, or into a move
 * within it. The title's buttons and the coin counter share one helper that asks the game manager
 * to show the shop and reads back whether it did, while the results button goes through a restart
 * in shop mode. Guards run before anything changes, and the base click comes last, so a refused
 * tap returns without it. Badges, offsets and coin texts are refreshed when a button is activated
 * or enabled, from the items and the coin count at that moment.
 */
#include "items/GUIShopButtons.h"

#include "items/GUIShop.h"
#include "items/ItemManager.h"

#include "core/SkiGameManager.h"
#include "gui/GUINumberText.h"
#include "persistence/GameState.h"
#include "world/MaterialManager.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"

namespace {

// The shop opens from the title and from the results; elsewhere the buttons leave it closed.
bool OpenShop() {
    SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm) return false;
    using State = SkiGameManager::State;
    if (gm->state() != State::Title && gm->state() != State::ShowingLeaderboard) return false;
    gm->SetShowShop(true);
    // The answer is the flag read back after the request, so callers go on only when the manager
    // reports the shop as showing.
    return gm->ShowShop();
}

}  // namespace

// ---------------------------------------------------------------- the title's shop button

void GUIShopButton::Fields(engine::FieldVisitor& f) {
    // Hands the base's fields to the visitor first, then each own field under a string name; a
    // field added to the class stays unknown to the visitor until it is listed here.
    GUIButton::Fields(f);
    f("transitionAnimator", transitionAnimator);
    f("scaleNode", scaleNode);
    f("normalOffset", normalOffset);
    f("pulseOffset", pulseOffset);
    f("newObject", newObject);
}

void GUIShopButton::Click(engine::Vector3 position) {
    SkiGameManager* gm = SkiGameManager::Instance();
    // These checks stand before OpenShop() because that call already changes the manager's state.
    if (!gm || gm->panduanPingbi() || gm->menuBar() || gm->PopupEnabled()) return;
    if (!OpenShop()) return;
    Deactivate();
    GUIButton::Click(position);
}

void GUIShopButton::OnActivate() {
    GUIButton::OnActivate();
    const ItemManager* manager = ItemManager::Instance();
    // Without an item manager the badge is hidden and the flag below becomes false, so neither
    // keeps a value from an earlier activation.
    if (auto* badge = newObject.Get()) badge->SetActive(manager && manager->HasNewSelectableItem());
    m_canBuyAnyItem = manager && manager->CanBuyAnyItem();
    if (auto* node = scaleNode.Get()) node->transform().SetLocalPosition(pulseOffset);
}

// ---------------------------------------------------------------- the special offer

void GUIShopSpecialButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("item", item);
    f("sprite", sprite);
    f("newObject", newObject);
    f("transitionAnimator", transitionAnimator);
    f("scaleNode", scaleNode);
    f("normalOffset", normalOffset);
    f("pulseOffset", pulseOffset);
    f("isAdWall", isAdWall);
}

void GUIShopSpecialButton::OnActivate() {
    GUIButton::OnActivate();
    // With isAdWall set only the base activation runs: no item is checked and the object is not
    // hidden.
    if (isAdWall) return;
    Item* offered = item.Get();
    // The offer hides itself unless the item is locked and sells at exactly its discount price.
    // With a discountCost of 500 and a CurrentCost() of 800 the discount is not in force, so the
    // object is switched off.
    if (!offered || offered->Unlocked() || offered->CurrentCost() != offered->discountCost) {
        gameObject().SetActive(false);
        return;
    }
    if (auto* r = sprite.Get())
        if (MaterialManager* materials = MaterialManager::Instance()) materials->UpdateTexture(r, offered->iconTextureName);
    // An exact match counts as affordable: 500 coins against a cost of 500 gives the pulse offset,
    // 499 the normal one.
    m_canBuyItem = GUIShop::CoinCount() >= offered->CurrentCost();
    if (auto* node = scaleNode.Get()) node->transform().SetLocalPosition(m_canBuyItem ? pulseOffset : normalOffset);
    if (auto* badge = newObject.Get()) badge->SetActive(offered->IsNew());
}

void GUIShopSpecialButton::Click(engine::Vector3 position) {
    SkiGameManager* gm = SkiGameManager::Instance();
    // OpenShop() is last in the chain so that short-circuiting keeps the shop closed when an
    // earlier guard refuses.
    if (!gm || gm->panduanPingbi() || gm->PopupEnabled() || !OpenShop()) return;
    Deactivate();
    // The item is handed over only after the opening was accepted, so a refused tap leaves no
    // selection behind. With no item the shop still opens.
    if (GUIShop* shop = GUIShop::Instance())
        if (Item* offered = item.Get()) shop->SelectItemOnOpen(*offered);
    GUIButton::Click(position);
}

// ---------------------------------------------------------------- the coin counter

void GUIMoneyButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("transitionAnimator", transitionAnimator);
    f("moneyText", moneyText);
}

void GUIMoneyButton::OnEnable() {
    GUIButton::OnEnable();
    // The count is a snapshot taken on enabling; this class does not follow later changes.
    if (auto* text = moneyText.Get()) text->text = GroupedWholeNumber(GUIShop::CoinCount());
}

void GUIMoneyButton::Click(engine::Vector3 position) {
    GUITransitionAnimator* panel = transitionAnimator.Get();
    // A tap is dropped unless the panel exists and reports itself as showing.
    if (!panel || !panel->IsShowing()) return;
    SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm || gm->PopupEnabled() || !OpenShop()) return;
    Deactivate();
    // The pack comes from the products tab through the fixed argument 3. If the shop, the tab or
    // the pack is missing, the tap still opens the shop, only without a chosen item.
    if (GUIShop* shop = GUIShop::Instance())
        if (GUIShopTab* products = shop->Tab(GUIShop::kProductsTab))
            if (Item* pack = products->SelectedItem_(3)) shop->SelectItemOnOpen(*pack);
    GUIButton::Click(position);
}

// ---------------------------------------------------------------- the results' shop button

void GUIGameOverShop::Click(engine::Vector3 position) {
    SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm || gm->state() != SkiGameManager::State::ShowingLeaderboard) return;
    Deactivate();
    gm->Restart(SkiGameManager::RestartMode::Shop);
    if (GUIShop* shop = GUIShop::Instance()) shop->SetCurrentTabIndex(GUIShop::kSlopesTab);
    GUIButton::Click(position);
}

// ---------------------------------------------------------------- the coins button in the shop

void GUIShopCoinButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("productTabButton", productTabButton);
    f("productItemIndex", productItemIndex);
    f("clickEffectPrefab", clickEffectPrefab);
    f("coinCountText", coinCountText);
}

void GUIShopCoinButton::Click(engine::Vector3 position) {
    GUIShop* shop = GUIShop::Instance();
    GUIShopTabButton* tabButton = productTabButton.Get();
    if (!shop || !tabButton || shop->CurrentTabIndex() == tabButton->TabIndex()) return;
    // The tab's own button does the switch, and CurrentTab() is read only afterwards, since before
    // it would still give the old tab.
    tabButton->Click(position);
    if (GUIShopTab* tab = shop->CurrentTab()) {
        // Limits the index to the last item: index 5 in a tab of 4 gives min(5, 3) = 3, and an
        // empty tab gives 0 rather than -1.
        tab->SnapToItemIndex(std::min(productItemIndex, std::max(0, tab->ItemCount() - 1)));
        shop->UpdateItemDetails();
    }
    ShowClickEffect();
    GUIButton::Click(position);
}

void GUIShopCoinButton::OnActivate() {
    GUIButton::OnActivate();
    // Restores the unit scale in case a punch from OnBuyFail() was cut off midway.
    if (auto* text = coinCountText.Get()) text->transform().SetLocalScale(engine::Vector3(1.f));
}

void GUIShopCoinButton::ShowClickEffect() {
    // One effect lives at a time: a second tap destroys the first one's object before a new one is
    // made.
    if (auto* old = m_clickEffect.Get()) engine::Destroy(old);
    m_clickEffect.Reset();
    if (auto* prefab = clickEffectPrefab.Get()) m_clickEffect = engine::Instantiate(*prefab, &transform());
}

void GUIShopCoinButton::OnBuyFail() {
    if (auto* text = coinCountText.Get()) {
        // Scale and running tween are reset first, so repeated failures do not punch from an
        // already enlarged text.
        text->transform().SetLocalScale(engine::Vector3(1.f));
        engine::Tween::Stop(*text);
        engine::Tween::PunchScale(*text, engine::Vector3(0.2f), 0.5f);
    }
}

// ---------------------------------------------------------------- the suit window's buttons

void GUISuitlockBuyButton::Click(engine::Vector3 position) {
    GUIShop* shop = GUIShop::Instance();
    GUIShopTab* tab = shop ? shop->CurrentTab() : nullptr;
    const Item* item = tab ? tab->SelectedItem() : nullptr;
    // An item implies a tab and a tab implies a shop, so the shop pointer needs no further check
    // below.
    if (!item) return;
    // Reports the tab whose locked suit part sends the player to its slope.
    engine::Debug::Log("444+++++" + std::to_string(shop->CurrentTabIndex()));
    const std::string& n = item->Name();
    // Exact item names pick the destination, per tab. Scarf_Dracula on the costumes tab runs
    // gotomonster(), which goes to Product_ThreeMap on the slopes tab; a name not listed moves
    // nowhere but still gets the base click.
    switch (shop->CurrentTabIndex()) {
        case GUIShop::kGizmosTab:
            if (n == "Suit_Terracotta") gotoshenshou();
            if (n == "Suit_Dracula") gotomonster();
            if (n == "Suit_Santaclaus") gotobeiji();
            break;
        case GUIShop::kSnowmobilesTab:
            if (n == "Snowmobile_Qin2" || n == "Snowmobile_Qin1") gotoshenshou();
            if (n == "Snowmobile_Coffin") gotomonster();
            if (n == "Snowmobile_Sleigh") gotobeiji();
            break;
        case GUIShop::kCostumesTab:
            if (n == "Costume_China1qin" || n == "Scarf_Sweden") gotoshenshou();
            if (n == "Costume_Dracula" || n == "Scarf_Dracula") gotomonster();
            if (n == "Costume_Santa" || n == "Scarf_Santa") gotobeiji();
            break;
        default:
            break;
    }
    GUIButton::Click(position);
}

void GUISuitlockBuyButton::gotoshenshou() {
    if (GUIShop* shop = GUIShop::Instance()) shop->gotoItem(GUIShop::kSlopesTab, "Slope_03");
}
void GUISuitlockBuyButton::gotomonster() {
    if (GUIShop* shop = GUIShop::Instance()) shop->gotoItem(GUIShop::kSlopesTab, "Product_ThreeMap");
}
void GUISuitlockBuyButton::gotobeiji() {
    if (GUIShop* shop = GUIShop::Instance()) shop->gotoItem(GUIShop::kSlopesTab, "Slope_China1");
}

void GUISuitskillokButton::Click(engine::Vector3 position) {
    if (GUIShop* shop = GUIShop::Instance()) {
        shop->suitSkillHide();
        shop->Unlockshop();
    }
    GUIButton::Click(position);
}
