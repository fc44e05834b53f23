// The grants of products: packages, coin packs, booster bundles and slopes handed out in one step,
// and the direct grants that rewards, gifts and codes call by name. A grant changes the game state
// and saves it; when the product is the tile selected in the open shop, the tile plays its unlock,
// or the coin pack its count-up.
#include "items/GUIShop.h"

#include "items/ItemManager.h"

#include "core/LocaleManager.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "persistence/GameState.h"
#include "platform/PlayerPrefs.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "persistence/GameStateKeys.h"
#include "platform/PrefKeys.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace {

// BuyProductRespose() tells these two boosters from other products by name, not by class.
constexpr const char* kSpeedUp1 = "Booster_SuperBlueBoost_20";
constexpr const char* kSpeedUp2 = "Booster_PocketRocket_10";

// Marks each key as owned but leaves saving to the caller. Running it twice changes nothing,
// unlike the coin and booster grants, which add up.
void SetAll(std::initializer_list<const char*> keys) {
    for (const char* key : keys) GameState::SetInt(key, 1);
}

// Only the exact value 1 counts as owned, and one missing key fails the whole list.
bool AllOwned(std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (GameState::GetInt(key) != 1) return false;
    return true;
}

// Names the single slopes that earn 1000 coins in both buymap() and BuyProductRespose(). A new
// slope product gets no such bonus until it is listed here.
bool IsSlopeProduct(const std::string& n) {
    return n == "Slope_02" || n == "Slope_03" || n == "Slope_04" || n == "Slope_05" || n == "Slope_China1" || n == "Slope_07";
}

}  // namespace

// These two add to the gizmos tab's boosters, whereas the package branches of BuyProductRespose()
// add to the products tab's.
void GUIShop::addBlueBooster(int number) { AddToBooster(BoosterItem(kGizmosTab, kBlueBoosterItem), number); }
void GUIShop::addRocketBooster(int number) { AddToBooster(BoosterItem(kGizmosTab, kRocketBoosterItem), number); }

// Checks everything before changing anything, so a false result means stock and coins are
// untouched. A cost of 0 is accepted; a negative one is refused, since -cost would then add coins.
// Buying 3 for 500 with 1200 coins and a stock of 2 leaves 700 coins and a stock of 5.
bool GUIShop::buyPopupItem(Item_Booster& item) {
    Booster* booster = item.booster.Get();
    const int cost = item.CurrentCost();
    if (!booster || item.count <= 0 || cost < 0) return false;
    if (CoinCount() < cost) {
        engine::Debug::LogF("GUIShop: {} costs {} coins and the player has {}; nothing is bought", item.Name(), cost, CoinCount());
        return false;
    }
    // The price and the stock leave in one save.
    booster->SetCurrentCount(booster->CurrentCount() + item.count);
    GameState::IncrementCoinCount(-cost);
    GameState::SaveInBackground();
    return true;
}

// Takes boosters back from the gizmos tab's stock, and does nothing unless both booster items are
// found. After that each kind is handled by itself, so skipping one does not stop the other.
void GUIShop::PopupItem_BoosterCountSUB(int rockets, int blueBoosts) {
    Item_Booster* rocketItem = BoosterItem(kGizmosTab, kRocketBoosterItem);
    Item_Booster* blueItem = BoosterItem(kGizmosTab, kBlueBoosterItem);
    if (!rocketItem || !blueItem) return;
    for (auto [item, amount] : {std::pair{rocketItem, rockets}, std::pair{blueItem, blueBoosts}}) {
        Booster* booster = item->booster.Get();
        if (!booster) continue;
        // Subtracting a negative amount would raise the stock: 3 - (-2) = 5.
        if (amount < 0) {
            engine::Debug::LogWarningF("GUIShop: {} of {} cannot be taken back", amount, item->Name());
            continue;
        }
        // An amount larger than the stock is skipped whole, not cut down: a stock of 3 with an
        // amount of 5 stays at 3.
        if (booster->CurrentCount() >= amount) booster->SetCurrentCount(booster->CurrentCount() - amount);
    }
    GameState::SaveInBackground();
}

// Replaces the stored value with the number, then reloads the gizmos tab's item so that it agrees
// with the game state.
void GUIShop::AddRevive(int number) {
    GameState::SetInt(kSecondChanceItem, number);
    ReloadSecondChance(kGizmosTab, kSecondChanceItem);
}

void GUIShop::get91Gift() {
    AddToBooster(BoosterItem(kProductsTab, kBlueBoosterItem), 5);
    AddToBooster(BoosterItem(kProductsTab, kRocketBoosterItem), 5);
}

// The redeem key is written here but not tested, so the caller decides whether the reward is still
// due; a second call would add another 3000 coins.
void GUIShop::duihuanmaReward() {
    SetAll({"Slope_05", "Suit_Santaclaus", "Powerup_CabinBoosts"});
    GameState::IncrementCoinCount(3000);
    GameState::SetInt(statekeys::kRedeemReward, 1);
    GameState::SaveInBackground();
}

// Gives the coins and slopes that belong to a map product when its tile is not the selected one.
// It does not save; BuyProductRespose() does so after calling it.
void GUIShop::buymap(Item_Product& product) {
    const std::string& n = product.Name();
    if (IsSlopeProduct(n)) {
        GameState::IncrementCoinCount(1000);
        // With isFromRedeemCode set the coins are still granted, but nothing is equipped.
        if (!ItemPublisherFacts::isFromRedeemCode) EquipItem();
    } else if (n == "Product_ThreeMap") {
        GameState::IncrementCoinCount(2000);
        SetAll({"Slope_04", "Slope_05", "Slope_China1"});
    } else if (n == "Product_ThreeMap1") {
        GameState::IncrementCoinCount(2000);
        SetAll({"Slope_02", "Slope_03", "Slope_07"});
    }
    // Runs after the branches so that slopes just set there count: a grant of Product_ThreeMap
    // sets its three slopes above and gets its own key here. The same test marks the bundle when
    // its slopes were gathered separately.
    if (GameState::GetInt("Product_ThreeMap") != 1 && AllOwned({"Slope_04", "Slope_05", "Slope_China1"}))
        GameState::SetInt("Product_ThreeMap", 1);
    if (GameState::GetInt("Product_ThreeMap1") != 1 && AllOwned({"Slope_02", "Slope_03", "Slope_07"}))
        GameState::SetInt("Product_ThreeMap1", 1);
}

// The suit bundle's sets, each with the items its check leaves out: the free first item, for most
// sets the last, and those that seasons, events and gifts give.
namespace {

// One row per set. The two flags drop items by position and the names drop them by match, so
// reordering a set in the catalog changes what the flags leave out.
struct BundleSetRule {
    const char* set;
    bool skipFirst, skipLast;
    std::array<std::string_view, 4> skipped;
};

constexpr BundleSetRule kSuitBundleRules[] = {
    {ItemManager::kCostumeSet, true, true, {"Costume_China1qin", "Costume_Dracula", "Costume_Santa", "Costume_Gold"}},
    {ItemManager::kScarfSet, true, true, {"Scarf_Sweden", "Scarf_Dracula", "Scarf_Santa", "Scarf_Bling"}},
    {ItemManager::kSnowmobileSet, true, true, {"Snowmobile_Qin2", "Snowmobile_Coffin", "Snowmobile_Sleigh", "Snowmobile_Gold"}},
    {ItemManager::kUpgradeSet, false, false, {}},
    {ItemManager::kPowerupSet, false, true, {}},
};

// Holds when each item the rules keep has a nonzero key, a looser test than AllOwned(), which
// wants exactly 1. Null entries are passed over, not counted as missing.
bool SuitBundleContentsOwned(const ItemManager& manager) {
    for (const BundleSetRule& rule : kSuitBundleRules) {
        const ItemSet* set = manager.GetItemSet(rule.set);
        // A catalog without the set cannot show the bundle complete.
        if (!set) return false;
        const auto& items = set->items;
        const size_t first = rule.skipFirst ? 1 : 0;
        // With six items and both flags set, first is 1 and end is 5, so indexes 1 to 4 are
        // checked. The empty() test keeps the unsigned size from wrapping round on 0 - 1; a set of
        // one item gives first 1 and end 0, and the loop does not run.
        const size_t end = rule.skipLast && !items.empty() ? items.size() - 1 : items.size();
        for (size_t i = first; i < end; ++i) {
            const Item* item = items[i].Get();
            if (!item || std::find(rule.skipped.begin(), rule.skipped.end(), item->Name()) != rule.skipped.end()) continue;
            if (GameState::GetInt(item->Name()) == 0) return false;
        }
    }
    return true;
}

}  // namespace

// Marks the two big packages as owned once their contents have been gathered by other means. It
// only sets keys and never clears them, and the saving is left to the caller.
void GUIShop::getdetialisbuy() {
    if (!GameState::IsInstantiated()) return;
    // These nine keys are the same ones the Product_SlopeBigPackage branch of BuyProductRespose()
    // grants; the two lists have to change together.
    if (AllOwned({"Product_ThreeMap", "Slope_05", "Slope_04", "Slope_China1", "Slope_02", "Slope_03",
                  "Gizmo_SecondChanceJetpack", "Product_CoinDoubler", "Gizmo_CoinMagnet"}))
        GameState::SetInt("Product_SlopeBigPackage", 1);
    const ItemManager* manager = ItemManager::Instance();
    // The suit is tested before the sets, so the walk through the catalog happens only when its
    // key is already set.
    if (manager && GameState::GetInt("Suit_Shininggold") != 0 && SuitBundleContentsOwned(*manager))
        GameState::SetInt("Product_SuitBigPackage", 1);
}

// Grants a product in stages: contents by name, a save, then either the selected tile's path with
// its effects or a quieter path for everything else. On failure or a null product it returns
// before releasing the popup flag or the tab lock; OnPayAnswer() has already released them through
// EndPaymentWait().
void GUIShop::BuyProductRespose(Item_Product* product, bool success, const std::string&) {
    if (!success || !product) return;
    SkiGameManager* gm = SkiGameManager::Instance();
    if (gm) gm->SetPopupEnabled(false);
    LockCurrentTab(false);
    const std::string& n = product->Name();
    Item_Booster* boosterA = BoosterItem(kProductsTab, kBlueBoosterItem);
    Item_Booster* boosterB = BoosterItem(kProductsTab, kRocketBoosterItem);

    // The packages' contents.
    if (n == "Product_SlopeBigPackage") {
        GameState::IncrementCoinCount(10000);
        SetAll({"Product_ThreeMap", "Slope_05", "Slope_04", "Slope_China1", "Slope_02", "Slope_03", "Gizmo_SecondChanceJetpack",
                "Product_CoinDoubler", "Gizmo_CoinMagnet"});
        AddToBooster(boosterA, 10);
        AddToBooster(boosterB, 5);
        GameState::SetInt(n, 1);
        ReloadSecondChance(kProductsTab, kSecondChanceItem);
    } else if (n == "Product_SuitBigPackage") {
        GameState::IncrementCoinCount(10000);
        // The items come from the catalog's sets, so the bundle follows the catalog. Without a
        // manager only the coins and the package's own key are granted.
        if (ItemManager* manager = ItemManager::Instance())
            for (const char* setName : ItemManager::kSuitBundleSets)
                if (const ItemSet* set = manager->GetItemSet(setName))
                    for (const auto& item : set->items)
                        if (item) GameState::SetInt(item->Name(), 1);
        GameState::SetInt(n, 1);
    } else if (n == "Product_OneDimePackage") {
        GameState::IncrementCoinCount(888);
        AddToBooster(boosterA, 3);
        AddToBooster(boosterB, 3);
        GameState::SetInt(n, 1);
    } else if (n == "Product_CoinBigPackage") {
        // This branch adds no coins; for an Item_CoinPack those are dealt with further down.
        AddToBooster(boosterA, 10);
        AddToBooster(boosterB, 5);
        GameState::SetInt(n, 1);
    } else if (n == "Product_Gift_A") {
        GameState::SetInt(n, 1);
        addBlueBooster(30);
        addRocketBooster(20);
        GameState::SetInt(kSecondChanceItem, 1);
        ReloadSecondChance(kGizmosTab, kSecondChanceItem);
    } else if (n == "Product_Gift_B") {
        // The unlock is kept both as a key in the game state and as a flag in memory, so code that
        // reads the flag sees it at once.
        SetAll({"Product_Gift_B", statekeys::kUnlockAllTheProps});
        ItemPublisherFacts::unlockAllTheProps = true;
    } else if (n == "Product_Gift_C") {
        GameState::SetInt(n, 1);
        addBlueBooster(130);
        addRocketBooster(80);
        SetAll({"Slope_China1", "Slope_02", "Slope_03", "Slope_04", "Slope_05"});
    }
    // Saves the package contents now, because the selected coin pack's path returns before the
    // later saves.
    GameState::SaveInBackground();
    if (dynamic_cast<Item_CoinPack*>(product)) platform::PlayerPrefs::SetInt(prefkeys::kCoinPackBought, 1);
    // The HasKey() test keeps a value that is already stored.
    if (!platform::PlayerPrefs::HasKey(prefkeys::kCoinHasBought)) platform::PlayerPrefs::SetInt(prefkeys::kCoinHasBought, 1);

    GUIShopTab* tab = CurrentTab();
    // Compares objects, not names, so a product of the same name on another tab does not count as
    // selected. A hidden shop also sends the grant down the quieter path.
    const bool selected = tab && tab->SelectedItem() == product && m_state != State::Hidden;
    if (selected) {
        if (n == kSpeedUp1 || n == kSpeedUp2) {
            // Here the booster that was bought receives its own count; the unlock, the tile
            // effects and EquipItem() are left out for it.
            if (auto* booster = dynamic_cast<Item_Booster*>(product)) AddToBooster(booster, booster->count);
        } else if (dynamic_cast<Item_CoinPack*>(product)) {
            // Hands the pack over to the GivingCoins state and leaves, whereas the path for
            // unselected packs adds coinCount directly.
            SetState(State::GivingCoins);
            return;
        } else {
            if (auto* doubler = dynamic_cast<Item_CoinDoubler*>(product); doubler && doubler->productIdFree != "coindoubler")
                GameState::SetInt(statekeys::kProductGirl, 1);
            if (GUIShopItem* tile = tab->SelectedGUIItem()) {
                // Both flags are set before UpdateState(), which reads them to draw the tile; the
                // other way round the tile would be drawn from the old values.
                product->SetIsNew(false);
                product->SetUnlocked(true);
                const ItemSet* set = tab->SelectedItemSet();
                tile->UpdateState(set ? set->CurrentItem() : nullptr, false);
                // Looked up after the update, so the half-second growth from zero plays only if
                // the unlocked mark is now visible.
                if (auto* unlocked = tile->unlockedObject.Get(); unlocked && unlocked->activeInHierarchy())
                    engine::Tween::ScaleFrom(*unlocked, engine::Vector3(0.f), 0.5f);
                if (SoundManager* sound = SoundManager::Instance(); sound && purchaseSuccessSound.Get())
                    sound->PlaySound(purchaseSuccessSound.Get());
                if (auto* effect = unlockEffectPrefab.Get()) engine::Instantiate(*effect, &tile->transform());
            }
            // The coin amounts and slope lists repeat those of buymap(), which this path does not
            // call, so a change to one belongs in the other. Unlike there, other products are
            // equipped too.
            if (IsSlopeProduct(n)) {
                GameState::IncrementCoinCount(1000);
                EquipItem();
            } else if (n == "Product_ThreeMap") {
                GameState::IncrementCoinCount(2000);
                SetAll({"Slope_04", "Slope_05", "Slope_China1"});
            } else if (n == "Product_ThreeMap1") {
                GameState::IncrementCoinCount(2000);
                SetAll({"Slope_02", "Slope_03", "Slope_07"});
            } else {
                EquipItem();
            }
            // Placed after the branches so that slopes set there count. The test of the bundle's
            // own key keeps later purchases from granting and equipping it again.
            if (GameState::GetInt("Product_ThreeMap") != 1 && AllOwned({"Slope_04", "Slope_05", "Slope_China1"})) {
                GameState::SetInt("Product_ThreeMap", 1);
                EquipItem();
            }
            if (GameState::GetInt("Product_ThreeMap1") != 1 && AllOwned({"Slope_02", "Slope_03", "Slope_07"})) {
                GameState::SetInt("Product_ThreeMap1", 1);
                EquipItem();
            }
            // Comes after the bundle checks because Product_ThreeMap, which they may just have
            // set, is among the keys it asks for.
            getdetialisbuy();
        }
        GameState::SaveInBackground();
        // The shop is closed last, once the grant has been saved and the tile updated.
        if ((n == "Product_ThreeMap" || n == "Product_ThreeMap1") && gm && gm->ShowShop()) gm->SetShowShop(false);
        return;
    }
    // From here on the product is not the selected tile or the shop is hidden, so no unlock effect
    // is created, though the success sound still plays.
    if (!dynamic_cast<Item_CoinPack*>(product)) {
        if (auto* doubler = dynamic_cast<Item_CoinDoubler*>(product); doubler && doubler->productIdFree != "coindoubler")
            GameState::SetInt(statekeys::kProductGirl, 1);
        buymap(*product);
        // A speed-up bought from outside the shop fills the products tab's booster of its kind; the
        // stock is saved with the rest of the grant below.
        if (n == kSpeedUp1 && boosterA) AddToBooster(boosterA, boosterA->count);
        if (n == kSpeedUp2 && boosterB) AddToBooster(boosterB, boosterB->count);
        // Unlocks before the tab is refreshed below, so the refresh can already see the new state.
        product->SetUnlocked(true);
        if (SoundManager* sound = SoundManager::Instance(); sound && purchaseSuccessSound.Get())
            sound->PlaySound(purchaseSuccessSound.Get());
        if (tab) tab->UpdateState();
    } else {
        // The cast is valid because the dynamic_cast in the condition has just established the
        // type.
        GameState::IncrementCoinCount(static_cast<Item_CoinPack*>(product)->coinCount);
    }
    GameState::SaveInBackground();
}

// ---------------------------------------------------------------- paying for products

bool GUIShop::CanPayFor(const Item& item) {
    // Accepts products with a price text that are neither sold for coins nor locked until an
    // update. A consumable may be paid for again, so an unlocked one still passes; any other
    // product passes only while locked.
    const auto* product = dynamic_cast<const Item_Product*>(&item);
    if (!product || GUIShopItem::SoldForCoins(item) || product->price.empty() || product->lockedUntilUpdate) return false;
    return dynamic_cast<const Item_ConsumableProduct*>(product) || !product->Unlocked();
}

void GUIShop::PayForProduct() {
    GUIShopTab* tab = CurrentTab();
    auto* product = dynamic_cast<Item_Product*>(tab ? tab->SelectedItem() : nullptr);
    // m_payingProduct doubles as the busy mark: while one payment waits for its answer, a further
    // call returns here.
    if (!product || m_state != State::Browsing || m_payingProduct || !CanPayFor(*product)) return;
    auto& pay = ItemLinks::Get().payForProduct;
    // Tested before anything is locked, so this exit has nothing to undo.
    if (!pay.Provided()) {
        ShowMessage("GUI_SHOP_PAY_FAILED", true);
        return;
    }
    // The shop holds still until the publisher answers.
    m_payingProduct = product;
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->SetPopupEnabled(true);
    LockCurrentTab(true);
    UpdateItemDetails();
    // The callback may run after the shop or the product has gone, so it holds references it can
    // test, plus a copy of the name for finding the product again.
    engine::Ref<GUIShop> self = this;
    engine::Ref<Item_Product> ref = product;
    std::string name = product->Name();
    pay(product->getProductId(), TextsOf(*product).name, product->price, [self, ref, name](PayAnswer answer) {
        if (GUIShop* shop = self.Get())
            shop->OnPayAnswer(ref, name, answer);
        else if (answer == PayAnswer::Paid)
            engine::Debug::LogError("Shop: " + name + " was paid for after the shop went; nothing grants it");
    });
}

void GUIShop::EndPaymentWait() {
    // Undoes the popup flag and the tab lock that PayForProduct() set. With no payment pending it
    // returns at once, leaving alone a popup that something else has enabled.
    if (!m_payingProduct) return;
    m_payingProduct.Reset();
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->SetPopupEnabled(false);
    LockCurrentTab(false);
}

void GUIShop::OnPayAnswer(const engine::Ref<Item_Product>& ref, const std::string& name, PayAnswer answer) {
    // The wait ends first, whatever the answer, so no exit below leaves the tab locked.
    EndPaymentWait();
    if (answer != PayAnswer::Paid) {
        // Only Failed gets the failure text; any other unpaid answer is reported as cancelled.
        const char* key = answer == PayAnswer::Failed ? "GUI_SHOP_PAY_FAILED" : "GUI_SHOP_PAY_CANCELLED";
        engine::Debug::LogF("Shop: the payment for {} was {}; nothing is granted", name,
                            answer == PayAnswer::Failed ? "refused" : "cancelled");
        // An open shop shows the message itself and refreshes the details; with the shop hidden, a
        // toast carries the same text.
        if (m_state != State::Hidden) {
            UpdateItemDetails();
            ShowMessage(key, true);
        } else {
            ItemLinks::Get().videoToast("提示", LocaleManager::Text(key), "");
        }
        return;
    }
    // The product's object went with a catalog rebuilt meanwhile: the same product by name.
    Item_Product* product = ref.Get();
    ItemManager* manager = ItemManager::Instance();
    if (!product && manager) product = manager->getItemProductforItemSets(name);
    // The manager is required even when the product object survived, because the purchase is
    // finished through it.
    if (!product || !manager) {
        engine::Debug::LogError("Shop: " + name + " was paid for but is not in the catalog; nothing grants it");
        return;
    }
    engine::Debug::LogF("Shop: {} paid for", name);
    // The details are refreshed after this call, so that they are built from the granted state.
    manager->FinishBuyProduct(product, true, "");
    if (m_state != State::Hidden) UpdateItemDetails();
}
