/*
 * Runs the item catalog at play time: it loads the sets, keeps copies of items as children of its
 * own object, and hands granted products to the shop. Load puts the catalog and the stored slope
 * in order first, then lets each ItemSet equip its item, and last adds the skill of the current
 * suit. Grants go through OnBuyProductResponse, so a product reaches the player only while
 * something listens to that event. Child copies are told apart by object name and active state,
 * which the per-run buffs depend on.
 */
#include "items/ItemManager.h"
#include "items/Suits.h"
#include "items/ItemLinks.h"

#include "core/Launcher.h"
#include "core/SkiGameManager.h"
#include "items/GUIShop.h"
#include "persistence/GameState.h"
#include "persistence/Profile.h"
#include "platform/PlayerPrefs.h"
#include "platform/Text.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "persistence/GameStateKeys.h"
#include "platform/PrefKeys.h"

#include <map>

// Names must match exactly, case included, and empty references in the list are passed over.
ItemSet* ItemManager::FindItemSet(std::string_view itemSetName) const {
    for (const auto& set : itemSets)
        if (set && set->name() == itemSetName) return set.Get();
    return nullptr;
}

ItemSet* ItemManager::GetItemSet(std::string_view itemSetName) const {
    if (ItemSet* set = FindItemSet(itemSetName)) return set;
    engine::Debug::LogError("Item set does not exist: " + std::string(itemSetName));
    return nullptr;
}

// Compares addresses, not names: the catalog's own item counts as current, while the equipped copy
// made from it does not.
bool ItemManager::IsItemCurrent(const Item& item) const {
    for (const auto& set : itemSets)
        if (set && set->CurrentItem() == &item) return true;
    return false;
}

void ItemManager::Awake() {
    // Set before the call below, so that whatever runs there can already reach this manager
    // through Instance().
    s_instance = this;
    // The profile's item migration may be waiting for a catalog.
    GameState::OnItemCatalogReady();
}

void ItemManager::Start() {
    TrimSlopes();
    // Start and Load both try to subscribe, since the game manager may not exist yet at the first
    // of them. m_stateSubscription lets only one succeed; a second Add would tell the boosters
    // twice.
    if (SkiGameManager* gm = SkiGameManager::Instance(); gm && !m_stateSubscription) {
        gm->OnStateChanged.Add(this, [this](SkiGameManager::State s) { OnStateChanged(int(s)); });
        m_stateSubscription = 1;
    }
}

void ItemManager::OnDestroy() {
    if (SkiGameManager* gm = SkiGameManager::Instance(); gm && m_stateSubscription) gm->OnStateChanged.Remove(this);
    // Clears the shared reference only if it still points here, so a manager that woke later keeps
    // its place.
    if (s_instance.Get() == this) s_instance.Reset();
}

// This build is the old game's: two of the slope entries are not offered.
void ItemManager::TrimSlopes() {
    // Start and Load both call this; the flag makes the second call do nothing.
    if (m_trimmed || !Launcher::oldGame) return;
    m_trimmed = true;
    ItemSet* set = FindItemSet(kSlopeSet);
    if (!set) return;
    static const std::array<std::string_view, 2> kNotOffered = {"Slope_07", "Product_ThreeMap1"};
    ItemSet& slopes = *set;
    std::erase_if(slopes.items, [](const engine::Ref<Item>& item) {
        return item && std::find(kNotOffered.begin(), kNotOffered.end(), item->Name()) != kNotOffered.end();
    });
    // Keeps the default inside the shortened list. With six entries and a default of 5, removing
    // both names leaves four, and min(5, 3) gives 3. A default of -1 stays -1, and an emptied set
    // also ends at -1, meaning none.
    slopes.defaultIndex = std::min(slopes.defaultIndex, int(slopes.items.size()) - 1);
}

// Both spawning states start the boosters' run and Restarting stops it; other states leave the
// boosters alone.
void ItemManager::OnStateChanged(int state) {
    using S = SkiGameManager::State;
    const bool started = state == int(S::Spawning) || state == int(S::FreeMapSpawning);
    if (!started && state != int(S::Restarting)) return;
    for (const auto& booster : boosters)
        if (Booster* b = booster.Get()) started ? b->OnGameStarted() : b->OnGameStopped();
}

void ItemManager::Load() {
    // The trimming comes before the sets load, because they turn stored names into list positions
    // that a later removal would shift.
    TrimSlopes();
    if (SkiGameManager* gm = SkiGameManager::Instance(); gm && !m_stateSubscription) {
        gm->OnStateChanged.Add(this, [this](SkiGameManager::State s) { OnStateChanged(int(s)); });
        m_stateSubscription = 1;
    }
    // Copies the flag one way: a profile with kNewGoldCostumes set also gets kShiningGoldSuit, and
    // neither is ever cleared here.
    if (GameState::GetInt(statekeys::kShiningGoldSuit) != 1 && GameState::GetInt(statekeys::kNewGoldCostumes) == 1)
        GameState::SetInt(statekeys::kShiningGoldSuit, 1);
    // At the first load a seasonal window that is open makes its slope the current one.
    if (ItemSet* slopes = FindItemSet(kSlopeSet); !m_seasonChosen && slopes) {
        // Marked only once the slope set is found, so a load without it leaves the choice to a
        // later one. After that, a slope the player picks is not overwritten by another load.
        m_seasonChosen = true;
        const std::string season = ItemLinks::Get().seasonalSlopeName();
        // Written to the preference before the sets load, since ItemSet::Load reads it there. That
        // load still equips the seasonal slope only if it is unlocked, and otherwise falls back to
        // the default.
        if (!season.empty() && slopes->IndexOf(season) >= 0) platform::PlayerPrefs::SetString(slopes->CurrentKey(), season);
    }
    for (const auto& set : itemSets)
        if (set) set->Load();

    // The suit's skill, kept in "Currentsuit" by the shop: the item of that name in its set.
    const Suit* suit = SuitWithSkill(platform::PlayerPrefs::GetString(prefkeys::kCurrentSuit));
    if (!suit) return;
    const ItemSet* set = FindItemSet(suit->skillSet);
    const int index = set ? set->IndexOf(suit->skill) : -1;
    // A suit whose skill set or skill item is not in the catalog gets no copy.
    if (index < 0) return;
    if (const Item* skill = set->items[size_t(index)].Get()) MakeSkillCopy(*skill);
}

void ItemManager::MakeSkillCopy(const Item& skill) {
    if (Item* old = combinationItemSets.Get()) {
        // Deactivated first, so that the old skill's disabling runs before the new copy's enabling
        // applies its effect.
        old->gameObject().SetActive(false);
        engine::Destroy(&old->gameObject());
    }
    engine::GameObject* copy = engine::Instantiate(skill.gameObject(), &transform());
    copy->SetName(skill.Name());
    combinationItemSets = copy->GetComponent<Item>();
}

// Drops the reference only; unlike MakeSkillCopy it neither deactivates nor destroys anything.
void ItemManager::ForgetSkillCopy() { combinationItemSets.Reset(); }

void ItemManager::MarkCurrentItemsUsed() {
    for (const auto& set : itemSets)
        if (Item* item = set ? set->CurrentItem() : nullptr) {
            item->SetIsNew(false);
            item->SetHasBeenUsed(true);
        }
}

// Counts owned items that have a price. Free items and consumables are left out, and costs must
// have been refreshed before, because an item with an unknown cost reads as unlocked.
int ItemManager::CountPurchasedItems() const {
    int count = 0;
    for (const auto& set : itemSets)
        if (set)
            for (const auto& item : set->items)
                if (item && item->CurrentCost() > 0 && item->Unlocked() && !dynamic_cast<Item_ConsumableProduct*>(item.Get()))
                    ++count;
    return count;
}

bool ItemManager::HasNewSelectableItem() const {
    for (const auto& set : itemSets)
        if (set && set->HasNewSelectableItem()) return true;
    return false;
}

bool ItemManager::CanBuyAnyItem() const {
    for (const auto& set : itemSets)
        if (set && set->CanBuyAnyItem()) return true;
    return false;
}

void ItemManager::RefreshCurrentCosts() {
    for (const auto& set : itemSets)
        if (set) set->RefreshCurrentCosts();
}

// Each set equips its first item that requires the given one, so a single call can change several
// sets.
void ItemManager::SelectDependentItems(const Item& item) {
    for (const auto& set : itemSets)
        if (set) set->SelectDependentItems(item);
}

// Puts the selection back to the defaults but keeps ownership, whereas ItemSet::DebugReset also
// locks the items.
void ItemManager::DebugReset() {
    for (const auto& set : itemSets)
        if (set) set->SetCurrentIndex(set->defaultIndex);
}

// ---------------------------------------------------------------- grants

std::string ItemManager::GetAndroidProductId(const std::string& srcId) {
    // Keys match by exact case, and an id not listed comes back unchanged. "product_paoxs" becomes
    // "Slope_02", while "Slope_02" stays as it is.
    static const std::map<std::string, std::string, std::less<>> table = {
        {"product_coinpackage_a", "Product_CoinPackA_noyidong"},
        {"product_coinpackage_b", "Product_CoinPackB_noyidong"},
        {"product_jinbct", "Product_CoinDoubler"},
        {"product_huangjj", "Suit_Shininggold"},
        {"product_revive", "Gizmo_SecondChanceJetpack"},
        {"product_speedup_blue", "Booster_SuperBlueBoost_20"},
        {"product_speedup_rocket", "Booster_PocketRocket_10"},
        {"product_paoxs", "Slope_02"},
        {"product_yingxy", "Slope_03"},
        {"product_guaiws", "Slope_04"},
        {"product_beijq", "Slope_05"},
        {"product_shensg", "Slope_China1"},
        {"product_superbag2", "Product_ThreeMap"},
    };
    auto it = table.find(srcId);
    return it == table.end() ? srcId : it->second;
}

// The first item of that name, ignoring case, decides the answer: if it is not an Item_Product the
// result is nullptr and the search goes no further.
Item_Product* ItemManager::getItemProductforItemSets(const std::string& itemName) const {
    for (const auto& set : itemSets)
        if (set)
            for (const auto& item : set->items)
                if (item && platform::Text::EqualsIgnoreCase(item->Name(), itemName)) return dynamic_cast<Item_Product*>(item.Get());
    return nullptr;
}

bool ItemManager::RedeemCodeAddItem(const std::string& productName, int count) {
    // The game logs a redeem code's grant, start ("RedeemCodeAddItem") and end ("ReddemCodeFinish!!"),
    // at error level so that the problem report keeps them.
    engine::Debug::LogError("RedeemCodeAddItem: " + productName);
    if (productName == "Item_SuperBlueBoost" || productName == "Item_PocketRocket") {
        GUIShop* shop = GUIShop::Instance();
        // Boosters are added through the shop, so without one the code is refused before anything
        // changes.
        if (!shop || count <= 0) return false;
        if (productName == "Item_SuperBlueBoost")
            shop->addBlueBooster(count);
        else
            shop->addRocketBooster(count);
        GameState::SaveInBackground();
        engine::Debug::LogError("ReddemCodeFinish!!");
        return true;
    }
    if (productName == "Item_Coin") {
        if (count <= 0) return false;
        GameState::IncrementCoinCount(count);
        GameState::SaveInBackground();
        engine::Debug::LogError("ReddemCodeFinish!!");
        return true;
    }
    bool granted = false;
    // Raised only around the loop, so listeners called from it can tell a redeemed product from a
    // bought one.
    ItemPublisherFacts::isFromRedeemCode = true;
    // One event is raised for each unit: a count of 3 sends the same product three times. A count
    // of zero or less skips the loop and answers false.
    for (int i = 0; i < count; ++i) {
        Item_Product* product = getItemProductforItemSets(GetAndroidProductId(productName));
        if (!product) break;
        // Handed over in the member because OnRedeemCodeAddItem takes no argument.
        m_processingProduct = product;
        // True means that a listener was there to take the product, not that it confirmed the
        // grant.
        granted = OnBuyProductResponse.HasSubscribers();
        OnRedeemCodeAddItem();
    }
    ItemPublisherFacts::isFromRedeemCode = false;
    engine::Debug::LogError("ReddemCodeFinish!!");
    return granted;
}

void ItemManager::OnRedeemCodeAddItem() {
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->SetPopupEnabled(false);
    FinishBuyProduct(m_processingProduct.Get(), true, "");
    m_processingProduct.Reset();
}

void ItemManager::FinishBuyProduct(Item_Product* product, bool success, const std::string& error) {
    // The caller's pointer was read before this reset, so the product still reaches the listeners
    // below.
    m_processingProduct.Reset();
    if (!OnBuyProductResponse.HasSubscribers()) {
        engine::Debug::LogError("ItemManager: no shop takes the answer for " + (product ? product->Name() : std::string("a product")));
        return;
    }
    // Traces that a listener takes the bought product's answer.
    engine::Debug::Log("------OnBuyProductResponse != null");
    OnBuyProductResponse(product, success, error);
}

// ---------------------------------------------------------------- per-run buffs

engine::GameObject* ItemManager::ActiveChild(std::string_view name) const {
    for (size_t i = 0; i < transform().childCount(); ++i) {
        engine::GameObject& child = transform().GetChild(i).gameObject();
        // Inactive children are ignored, so a copy that was switched off no longer counts as
        // present.
        if (child.activeSelf() && child.name() == name) return &child;
    }
    return nullptr;
}

void ItemManager::CreateInstanceByGame(const std::string& value) {
    if (ActiveChild(value)) return;
    for (const auto& set : itemSets) {
        if (!set) continue;
        for (const auto& item : set->items) {
            if (!item) continue;
            const std::string& n = item->Name();
            bool* made = n == "Gizmo_CoinMagnet" ? &CoinMagnet : n == "Powerup_Gold" ? &CabinDun : nullptr;
            // An active child with the plain name is the worn copy, which makes the buff needless;
            // the flag blocks a second one in the same run.
            if (!made || *made || ActiveChild(n)) continue;
            engine::GameObject* copy = engine::Instantiate(item->gameObject(), &transform());
            // The suffix sets the buff apart from a worn copy of the same item, and
            // DestrInstanceByGame searches for exactly this name.
            copy->SetName(n + "(Clone)");
            *made = true;
        }
    }
}

void ItemManager::DestrInstanceByGame() {
    if (CoinMagnet) {
        if (engine::GameObject* magnet = ActiveChild("Gizmo_CoinMagnet(Clone)"))
            if (auto* item = magnet->GetComponent<Item>()) {
                item->Destroy();
                if (magnet->activeSelf()) magnet->SetActive(false);
            }
        // Cleared even when no copy was found, so the next run can make one again.
        CoinMagnet = false;
    }
    if (CabinDun) {
        if (engine::GameObject* gold = ActiveChild("Powerup_Gold(Clone)")) {
            gold->SetActive(false);
            engine::Destroy(gold);
        }
        CabinDun = false;
    }
}

std::optional<ItemSetNames> ItemManager::GetItemSetNames(std::string_view itemSetName) {
    const ItemSet* set = GetItemSet(itemSetName);
    if (!set) return std::nullopt;
    ItemSetNames names{set->CurrentKey(), {}};
    // An empty entry becomes an empty string, which keeps each name at the index its item has in
    // the set.
    for (const auto& item : set->items) names.items.push_back(item ? item->Name() : std::string());
    return names;
}
