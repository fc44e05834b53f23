/*
 * Decides what a catalog item costs, whether it is unlocked or new, and what it changes in the
 * game. Ownership, viewed and used marks live in GameState under keys built from the item's name,
 * so two objects of one name share them. RefreshCurrentCost has to run before the base unlock
 * test, which reads the price it leaves. Effects take two routes: OnEnable and OnDisable follow a
 * worn copy, while Load follows ownership. An effect applied while SkiGameManager or
 * MaterialManager is absent is dropped silently and has to be applied again.
 */
#include "items/Item.h"
#include "items/ItemLinks.h"

#include "core/Pool.h"
#include "core/SkiGameManager.h"
#include "persistence/GameState.h"
#include "persistence/Profile.h"
#include "platform/PlayerPrefs.h"
#include "player/PlayerSkier.h"
#include "scoring/LevelManager.h"
#include "world/MaterialManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <map>

namespace {

// The Christmas 2022 items: display name -> the game-state key the Christmas events write.
const std::map<std::string, std::string, std::less<>>& Christmas2022Items() {
    // Keyed by displayName, not by the object name that the ownership keys use. Being local to the
    // function, the table is built on the first call and is ready whenever it is asked for.
    static const std::map<std::string, std::string, std::less<>> table = {
        {"COSTUME_CHRISTMAS", "Christmas2022Costume"},
        {"SCARF_CHRISTMASBRAKKA", "Christmas2022ScarfBrakka"},
        {"SNOWMOBILE_DRAGON1", "Christmas2022Snowmobile"},
    };
    return table;
}

void SetSkinTexture(const std::string& materialName, const std::string& textureName) {
    if (materialName.empty()) return;
    if (MaterialManager* materials = MaterialManager::Instance()) materials->SetSkinTexture(materialName, textureName);
}

// A worn item's device preference: 1 while it is worn, gone when it comes off.
void HoldPreference(const std::string& key, bool worn) {
    if (key.empty()) return;
    if (worn)
        platform::PlayerPrefs::SetInt(key, 1);
    else
        platform::PlayerPrefs::DeleteKey(key);
}

void SetCoinMultiplier(int multiplier) {
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->coinMultiplier = multiplier;
}

}  // namespace

// ---------------------------------------------------------------- Item

void Item::Fields(engine::FieldVisitor& f) {
    f("cost", cost);
    f("discountCost", discountCost);
    f("newCost", newCost);
    f("discountYear", discountYear);
    f("discountMonth", discountMonth);
    f("discountDay", discountDay);
    f("requiredLevel", requiredLevel);
    f("requiredItem", requiredItem);
    f("lockedUntilUpdate", lockedUntilUpdate);
    f("displayName", displayName);
    f("description", description);
    f("iconTextureName", iconTextureName);
    f("bannerTextureName", bannerTextureName);
    f("iOSBannerUrl", iOSBannerUrl);
    f("googlePlayBannerUrl", googlePlayBannerUrl);
    f("amazonBannerUrl", amazonBannerUrl);
    f("nookBannerUrl", nookBannerUrl);
    f("selectSound", selectSound);
    f("achievements", achievements);
    f("achievementFlags", achievementFlags);
    f("des", des);
    f("adWallType", adWallType);
    f("slopeName", slopeName);
    f("slopeDescription_T", slopeDescription_T);
    f("guiReward", guiReward);
}

void Item::Validate(engine::FieldErrors& e) const {
    e.Require(cost >= 0, "cost", "must not be negative");
    e.Require(requiredLevel >= 0, "requiredLevel", "must not be negative");
}

bool Item::OwnedFlag() const { return GameState::GetInt(Name()) != 0; }

// The first test that applies decides. An unowned item with a current cost of 500 stays locked at
// any level; at cost 0 with requiredLevel 3 it opens at level 3, provided its prerequisite is
// unlocked too.
bool Item::BaseUnlocked() const {
    if (lockedUntilUpdate) return false;
    // These items answer by their event key alone: ownership flag, price and level below are not
    // consulted.
    if (IsChristmas2022Itme(displayName)) return IsChristmas2022ItmeUnlocked(displayName);
    if (OwnedFlag()) return true;
    // The current cost is 0 until RefreshCurrentCost runs, so before that a priced item passes
    // here as free.
    if (m_currentCost > 0) return false;
    const LevelManager* levels = LevelManager::Instance();
    // Without a LevelManager the player counts as level 1, so a requiredLevel of 0 or 1 still
    // passes.
    const int level = levels ? levels->CurrentLevel() : 1;
    if (level < requiredLevel) return false;
    // A chain of prerequisites that loops back is data gone wrong: it never unlocks.
    static int s_depth = 0;
    if (!requiredItem) return true;
    // s_depth is shared by all items and counts the prerequisite tests in progress. Depths 0 to 32
    // go on; at 33 the answer is false and travels back through the callers, each lowering the
    // count, so the next test starts from 0 again.
    if (s_depth > 32) return false;
    ++s_depth;
    // A virtual call: a prerequisite that is a product is judged by its own rule, not by this one.
    const bool unlocked = requiredItem->Unlocked();
    --s_depth;
    return unlocked;
}

// The unlock-all flag wins even over lockedUntilUpdate.
bool Item::Unlocked() const { return ItemPublisherFacts::unlockAllTheProps || BaseUnlocked(); }

// Price, level and prerequisite play no part, so a product with cost 0 is not unlocked by that.
bool Item::ProductUnlocked() const { return ItemLinks::Get().seasonalSlopeOpen(Name()) || OwnedFlag(); }

void Item::SetUnlocked(bool unlocked) {
    if (unlocked)
        GameState::SetInt(Name(), 1);
    else
        GameState::DeleteKey(Name());
}

// The stored number is the challenge count when last seen. A missing key reads as -1, so even an
// item with no challenges starts as new; one seen with 3 challenges becomes new again once it has
// 4.
bool Item::IsNew() const { return GameState::GetInt(ViewedKey(), -1) < AchievementCount(); }

void Item::SetIsNew(bool isNew) {
    if (isNew)
        GameState::DeleteKey(ViewedKey());
    else if (IsNew())
        GameState::SetInt(ViewedKey(), AchievementCount());
}

bool Item::HasBeenUsed() const { return GameState::HasKey(UsedKey()); }

void Item::SetHasBeenUsed(bool used) {
    if (used)
        GameState::SetInt(UsedKey(), 1);
    else if (GameState::HasKey(UsedKey()))
        GameState::DeleteKey(UsedKey());
}

void Item::RefreshCurrentCost() {
    m_currentCost = cost;
    // A discountCost of 0 is a real discount: it makes the item free, which also lets it past the
    // price test in BaseUnlocked. Without a profile there is no install date, so the full cost
    // stands.
    if (discountCost < 0 || !GameState::IsInstantiated() || !GameState::PersistentProfile()) return;
    const platform::DateTime installed = GameState::PersistentProfile()->FirstInstallDate().ToLocalTime();
    const int y = installed.Year(), m = installed.Month(), d = installed.Day();
    // Compares year, then month, then day. With a discount date of 15 June 2020, an install on 15
    // June 2020 or 31 December 2019 passes all three tests, while 16 June 2020 stops at the third
    // and keeps the full cost.
    if (y > discountYear) return;
    if (y == discountYear && m > discountMonth) return;
    if (y == discountYear && m == discountMonth && d > discountDay) return;
    m_currentCost = discountCost;
}

void Item::Destroy() { engine::Destroy(&gameObject()); }

bool Item::IsChristmas2022Itme(const std::string& name) {
    auto it = Christmas2022Items().find(name);
    return it != Christmas2022Items().end() && !it->second.empty();
}

bool Item::IsChristmas2022ItmeUnlocked(const std::string& name) {
    if (!IsChristmas2022Itme(name)) return false;
    // The key's presence counts, not its value. The check above guarantees that find succeeds.
    return GameState::HasKey(Christmas2022Items().find(name)->second);
}

// ---------------------------------------------------------------- the family

void Item_Product::Fields(engine::FieldVisitor& f) {
    Item::Fields(f);
    f("productIdPaid", productIdPaid);
    f("productIdFree", productIdFree);
    f("price", price);
}

// The flag is stored first because Load reads Unlocked; the effect then follows the change at
// once, in either direction.
void Item_NonConsumableProduct::SetUnlocked(bool unlocked) {
    Item::SetUnlocked(unlocked);
    Load();
}

void Item_Booster::Fields(engine::FieldVisitor& f) {
    Item_Product::Fields(f);
    f("booster", booster);
    f("count", count);
    f("commonIconTextureName", commonIconTextureName);
    f("description_popupbuy", description_popupbuy);
}

void Item_CoinPack::Fields(engine::FieldVisitor& f) {
    Item_Product::Fields(f);
    f("coinCount", coinCount);
    f("adFree", adFree);
}

void Item_Key::Fields(engine::FieldVisitor& f) {
    Item::Fields(f);
    f("key", key);
}
void Item_Key::OnEnable() { HoldPreference(key, true); }
void Item_Key::OnDisable() { HoldPreference(key, false); }

void Item_Coinsuit::Fields(engine::FieldVisitor& f) {
    Item_Product::Fields(f);
    f("key", key);
}
void Item_Coinsuit::OnEnable() { HoldPreference(key, true); }
void Item_Coinsuit::OnDisable() { HoldPreference(key, false); }

void Item_Skin::Fields(engine::FieldVisitor& f) {
    Item_Key::Fields(f);
    f("materialName", materialName);
    f("textureName", textureName);
}
// Taking the skin off clears the preference through Item_Key, but leaves the material's texture as
// it was set.
void Item_Skin::OnEnable() {
    Item_Key::OnEnable();
    SetSkinTexture(materialName, textureName);
}

void Item_ChallengeStar::Fields(engine::FieldVisitor& f) {
    Item::Fields(f);
    f("index", index);
}

void Item_CoinDoubler::Fields(engine::FieldVisitor& f) {
    Item_Product::Fields(f);
    f("adFree", adFree);
}
// Sets 1 as well as 2, so losing ownership takes the doubling back. An item of this class under
// another name leaves the multiplier alone.
void Item_CoinDoubler::Load() {
    if (Name() == "Product_CoinDoubler") SetCoinMultiplier(Unlocked() ? 2 : 1);
}

void Item_CoinDoubler_new::Fields(engine::FieldVisitor& f) {
    Item::Fields(f);
    f("adFree", adFree);
}
// SetUnlocked does not call Load for this class, so a change of ownership reaches the multiplier
// only when Load is called separately. Unlocked here is the base rule, with price and level.
void Item_CoinDoubler_new::Load() {
    if (Name() == "Product_CoinDoubler") SetCoinMultiplier(Unlocked() ? 2 : 1);
}

void Item_CoinDoubler_360::Fields(engine::FieldVisitor& f) {
    Item::Fields(f);
    f("adFree", adFree);
}
void Item_CoinDoubler_360::OnEnable() { SetCoinMultiplier(2); }
void Item_CoinDoubler_360::OnDisable() { SetCoinMultiplier(1); }

void Item_CoinMagnet::Fields(engine::FieldVisitor& f) {
    Item::Fields(f);
    f("prefab", prefab);
}
void Item_CoinMagnet::OnEnable() {
    if (prefab) engine::Instantiate(prefab->gameObject());
}
// No handle to the instantiated magnet is kept, so it is found again through its singleton.
void Item_CoinMagnet::OnDisable() {
    if (CoinMagnet* magnet = CoinMagnet::Instance()) engine::Destroy(&magnet->gameObject());
}
void Item_CoinMagnet::Destroy() {
    CoinMagnet* magnet = CoinMagnet::Instance();
    if (!magnet) return;
    engine::Destroy(&magnet->gameObject());
    Item::Destroy();
}

void Item_ReplacePrefab::Fields(engine::FieldVisitor& f) {
    Item::Fields(f);
    f("materialName", materialName);
    f("oldTextureName", oldTextureName);
    f("newTextureName", newTextureName);
    f("skierOverrides", skierOverrides);
}
void Item_ReplacePrefab::OnEnable() {
    for (const auto& o : skierOverrides) Pool::Replace(o.oldPrefab.Get(), o.newPrefab.Get());
    SetSkinTexture(materialName, newTextureName);
}
void Item_ReplacePrefab::OnDisable() {
    // m_flag is static: while it is cleared, any copy of this class that is disabled keeps its
    // replacements and texture, so whoever clears it has to set it again.
    if (!m_flag) return;
    for (const auto& o : skierOverrides) Pool::Revert(o.oldPrefab.Get());
    SetSkinTexture(materialName, oldTextureName);
}

void Item_SecondChance::Fields(engine::FieldVisitor& f) {
    Item_Product::Fields(f);
    f("secondChancePlayerPrefab", secondChancePlayerPrefab);
}
// Storing null when the item is not owned also clears a prefab that Load2 put there.
void Item_SecondChance::Load() {
    if (SkiGameManager* gm = SkiGameManager::Instance())
        gm->secondChancePlayerPrefab = Unlocked() ? secondChancePlayerPrefab.Get() : nullptr;
}
void Item_SecondChance::Load2() {
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->secondChancePlayerPrefab = secondChancePlayerPrefab.Get();
}

void Item_Skis::Fields(engine::FieldVisitor& f) {
    Item::Fields(f);
    f("skierLateralDragRatio", skierLateralDragRatio);
    f("skierGroundSuctionRatio", skierGroundSuctionRatio);
}
void Item_Skis::Validate(engine::FieldErrors& e) const {
    Item::Validate(e);
    e.Require(skierLateralDragRatio >= 0.f, "skierLateralDragRatio", "must not be negative");
    e.Require(skierGroundSuctionRatio >= 0.f, "skierGroundSuctionRatio", "must not be negative");
}
void Item_Skis::OnEnable() {
    PlayerSkier::skierLateralDragRatio = skierLateralDragRatio;
    PlayerSkier::skierGroundSuctionRatio = skierGroundSuctionRatio;
}
// The ratios are static, and 1 is their neutral value. When skis are swapped, the old copy has to
// be disabled before the new one is enabled, or this reset overwrites the new ratios.
void Item_Skis::OnDisable() {
    PlayerSkier::skierLateralDragRatio = 1.f;
    PlayerSkier::skierGroundSuctionRatio = 1.f;
}
