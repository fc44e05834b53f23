// The shop in the real game scene: buying with coins (its accounting, its one save, and what a
// process stopped mid-purchase leaves on disk), the suits, the grants of products, the rank levels
// that bring slopes and starting skiers, and a new player's road from the title to a run in what
// they bought.
#include "AppFixture.h"

#include "core/LocaleManager.h"
#include "core/SkiGameManager.h"
#include "gui/GUIStartButton.h"
#include "gui/GUITutorials.h"
#include "items/GUIShop.h"
#include "items/GUIShopButtons.h"
#include "items/GUIShopPopup.h"
#include "items/ItemManager.h"
#include "items/ItemSet.h"
#include "items/Slope.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "persistence/Profile.h"
#include "platform/FakePublisherSdk.h"
#include "platform/PlayerPrefs.h"
#include "publisher/KarvexSDKManager.h"
#include "publisher/PayPanel.h"
#include "scoring/Achievement.h"
#include "scoring/LevelManager.h"
#include "world/MaterialManager.h"

#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using State = SkiGameManager::State;
using ShopState = GUIShop::State;

// Checks the shop inside the running game: what a purchase charges, grants, dresses and saves, and
// which tab, window or message follows. Most tests go through StartOnTitle and OpenShop, pick an
// item with Select, act through Shop() and then compare the live GameState with the profile that
// OnDisk reads back. The helpers reach the shop and the catalog through singletons, so they need a
// started game, and the payment tests need MakeBridge as well. Many tables run all their cases in
// one game, so their loops reset coins, ownership keys and messages by hand.
class ShopTest : public apptest::GameTest {
protected:
    static GUIShop& Shop() { return *GUIShop::Instance(); }
    // A step is 1/45 s of game time, so Frames(45) plays one second.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(1.f / 45.f);
    }
    // Returns the first item with this name, searching the sets in order. For an unknown name it
    // records a failure and hands back the catalog's first item, so callers always get a valid
    // reference and the test can finish.
    static Item& Find(const std::string& name) {
        for (const auto& set : ItemManager::Instance()->itemSets)
            for (const auto& item : set->items)
                if (item && item->Name() == name) return *item;
        ADD_FAILURE() << "no item " << name;
        return *ItemManager::Instance()->itemSets[0]->items[0];
    }
    // Null when nothing in the set is worn, which is the usual state of the suit set; check before
    // using the name.
    static const Item* Worn(const char* set) { return ItemManager::Instance()->GetItemSet(set)->CurrentItem(); }
    void StartOnTitle() {
        ReadTheTutorial();  // the title's buttons wait while a tutorial shows
        std::string error;
        ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
        ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
        Frames(45);
    }
    // The click has to change the game's state at once, but the shop can be used only when its own
    // state reaches Browsing, hence the two separate checks.
    void OpenShop() {
        auto* button = engine::GameObject::Find("/GUI/ShopButtonPanel/ShopButton")->GetComponent<GUIShopButton>();
        button->Click(engine::Vector3(0.f));
        ASSERT_EQ(Gm().state(), State::Shop);
        ASSERT_TRUE(StepUntil([] { return Shop().state() == ShopState::Browsing; }));
    }
    // Checking the selection through CurrentTab also proves that the shop moved to the tab that
    // holds the item.
    void Select(const std::string& name) {
        Shop().SelectItem(Find(name));
        ASSERT_EQ(Shop().CurrentTab()->SelectedItem()->Name(), name);
    }
    // Buys the selected item and lets the purchase play out.
    static void BuyAndWait() {
        Shop().BuyItem();
        // The result of the wait is not checked here; callers judge the purchase by coins,
        // ownership, what is worn and the tab.
        StepUntil([] { return Shop().state() == ShopState::Browsing; }, 45 * 10);
    }
    // What a process stopped now leaves on disk: the profile as last written.
    static std::shared_ptr<Profile> OnDisk() {
        // Waits for pending writes but does not save anything itself, so a purchase that forgot to
        // save shows up as a difference between this profile and the live one.
        CloudFileManager::WaitForWrites();
        return Profile::Load(GameState::PersistentProfile()->UDID(), true);
    }
    // An unset reference counts as not visible.
    static bool Visible(const engine::Ref<GUIButton>& b) { return b && b->gameObject().activeInHierarchy(); }
    // The publisher's bridge as the start scene leaves it, with the desktop's payment panel.
    static void MakeBridge() {
        auto* go = engine::GameObject::Create("KarvexSDKManager");
        // The object stays inactive while the component is added, so the component has its panel
        // prefab by the time it becomes active.
        go->SetActive(false);
        go->AddComponent<KarvexSDKManager>()->payPanelPrefab = engine::World::Get().LoadTemplate("gui/PayPanel");
        go->SetActive(true);
    }
};

TEST_F(ShopTest, BuyingWithCoins) {
    struct Case {
        const char* name;
        const char* item;
        int coins;
        std::vector<const char*> owned;  // set to 1 beforehand
        int coinsAfter;
        std::vector<const char*> ownedAfter, wornAfter;
        int tabAfter;
    };
    // The amounts pin the prices. Costume_Gold costs 6000: 7000 leaves 1000, 6000 leaves 0 and
    // 5999 buys nothing. The suit takes 8000 once for all three parts. Costume_Dracula stays
    // locked even with 50000 coins until Product_ThreeMap is owned, and then costs 4000.
    const Case cases[] = {
        {"a costume with enough coins", "Costume_Gold", 7000, {}, 1000, {"Costume_Gold"}, {"Costume_Gold"}, 0},
        {"the exact price", "Costume_Gold", 6000, {}, 0, {"Costume_Gold"}, {"Costume_Gold"}, 0},
        {"a slope", "Slope_02", 5000, {}, 0, {"Slope_02"}, {"Slope_02"}, GUIShop::kSlopesTab},
        {"a suit, with its three parts for its one price", "Suit_Fireball", 9000, {}, 1000,
         {"Suit_Fireball", "Costume_China0", "Scarf_Fireball", "Snowmobile_Fireball"},
         {"Suit_Fireball", "Costume_China0", "Scarf_Fireball", "Snowmobile_Fireball"}, GUIShop::kGizmosTab},
        {"one coin short: the coin packs instead", "Costume_Gold", 5999, {}, 5999, {}, {}, GUIShop::kProductsTab},
        {"a part its slope still locks: no buy at all", "Costume_Dracula", 50000, {}, 50000, {}, {}, 0},
        {"the part once its slope is owned", "Costume_Dracula", 50000, {"Product_ThreeMap"}, 46000, {"Costume_Dracula"},
         {"Costume_Dracula"}, 0},
        {"an item already owned", "Costume_Gold", 9000, {"Costume_Gold"}, 9000, {}, {}, GUIShop::kProductsTab},
        {"no coins at all", "Slope_02", 0, {}, 0, {}, {}, GUIShop::kProductsTab},
    };
    StartOnTitle();
    OpenShop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call adds a difference, so this sets the balance exactly, downwards too: the first
        // case leaves 1000, and the second adds 6000 - 1000 = 5000 to start from 6000.
        GameState::IncrementCoinCount(c.coins - GameState::CoinCount());
        // Covers each key that a case buys or starts with. Without it Costume_Gold, bought in the
        // first case, would already be owned in the second.
        for (const char* key : {"Costume_Gold", "Slope_02", "Suit_Fireball", "Costume_China0", "Scarf_Fireball",
                                "Snowmobile_Fireball", "Costume_Dracula", "Product_ThreeMap"})
            GameState::DeleteKey(key);
        for (const char* key : c.owned) GameState::SetInt(key, 1);
        Select(c.item);
        BuyAndWait();
        EXPECT_EQ(GameState::CoinCount(), c.coinsAfter);
        EXPECT_GE(GameState::CoinCount(), 0);
        for (const char* key : c.ownedAfter) EXPECT_TRUE(Find(key).Unlocked()) << key;
        // Skipped when the case began with something owned, because the item of the already-owned
        // case is rightly unlocked although nothing was bought.
        if (c.ownedAfter.empty() && c.owned.empty()) {
            EXPECT_FALSE(Find(c.item).Unlocked());
        }
        // The table names items without their sets, so each name is looked for among the worn
        // items of all sets. For the suit case this finds four items, one per set.
        for (const char* key : c.wornAfter) {
            bool worn = false;
            for (const auto& set : ItemManager::Instance()->itemSets)
                worn = worn || (set->CurrentItem() && set->CurrentItem()->Name() == key);
            EXPECT_TRUE(worn) << key;
        }
        EXPECT_EQ(Shop().CurrentTabIndex(), c.tabAfter);
        // What was bought reached the disk with its price, without a save point of its own.
        if (!c.ownedAfter.empty()) {
            // Both halves of the purchase must be on disk together: the item without its price
            // would be free, and the price without the item would be lost coins.
            auto disk = OnDisk();
            ASSERT_TRUE(disk);
            EXPECT_EQ(disk->Coins(), GameState::PersistentProfile()->Coins());
            for (const char* key : c.ownedAfter) EXPECT_EQ(disk->GetInt(key), 1) << key;
        }
        // Takes away any message the case left, so the next one starts from a browsing shop.
        Shop().HideMessage();
    }
}

TEST_F(ShopTest, AProcessStoppedMidPurchaseKeepsEitherTheCoinsOrTheItem) {
    StartOnTitle();
    OpenShop();
    GameState::IncrementCoinCount(12000 - GameState::CoinCount());
    // Gives the first check a known balance on disk, since OnDisk sees only what has been saved.
    GameState::Save();
    Select("Slope_02");
    const int before = GameState::CoinCount();
    const int cost = Find("Slope_02").CurrentCost();
    // Reads the saved profile and requires one of two whole states: item owned and price gone, or
    // item not owned and coins untouched. With 12000 coins and a price of 5000 that is 7000 with
    // the slope or 12000 without it. Returns whether the slope is owned on disk.
    auto consistent = [&](const char* when) {
        auto disk = OnDisk();
        // An EXPECT with an early return, because a gtest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(disk) << when;
        if (!disk) return false;
        const bool owned = disk->GetInt("Slope_02") == 1;
        EXPECT_EQ(disk->Coins(), owned ? before - cost : before) << when;
        return owned;
    };
    consistent("before the purchase");
    Shop().BuyItem();
    ASSERT_EQ(Shop().state(), ShopState::Buying);
    // Here the result matters as well as the consistency: the slope must already be on disk
    // although the coins on screen have only begun to fall.
    EXPECT_TRUE(consistent("as the coins start to drain")) << "the purchase is saved as it starts, not as it ends";
    // About 0.44 s, which lands inside the drain, as the state check that follows confirms.
    Frames(20);
    ASSERT_EQ(Shop().state(), ShopState::Buying) << "the drain lasts over a second";
    consistent("half-way through the drain");
    StepUntil([] { return Shop().state() == ShopState::Browsing; });
    EXPECT_TRUE(consistent("after the drain"));
    EXPECT_EQ(GameState::CoinCount(), before - cost);
}

TEST_F(ShopTest, SuitsFormFromTheirPartsAndDressThem) {
    StartOnTitle();
    OpenShop();
    GameState::IncrementCoinCount(100000);
    // Owns the parts of two suits but wears none of them. Product_ThreeMap is there because
    // Costume_Dracula stays locked without it. Suit_Dracula is left out on purpose, since forming
    // it has to grant it.
    for (const char* key : {"Product_ThreeMap", "Costume_Dracula", "Scarf_Dracula", "Snowmobile_Coffin", "Scarf_Red",
                            "Costume_Gold", "Scarf_Bling", "Snowmobile_Gold", "Suit_Shininggold"})
        GameState::SetInt(key, 1);
    // A marker that tells the two ways into a suit apart: forming one from its parts leaves the
    // marker alone, while putting on a finished suit replaces it with an empty string.
    platform::PlayerPrefs::SetString("Currentsuit", "unchanged");
    ItemManager& manager = *ItemManager::Instance();
    GUIShopTab& gizmos = *Shop().Tab(GUIShop::kGizmosTab);
    auto wear = [&](const char* name) {
        Select(name);
        Shop().EquipItem();
    };
    auto windowOpen = [&] { return Shop().usesuitWindow->activeSelf(); };
    auto closeWindow = [&] {
        // Closes the window through its own button, so the unlocking of the shop is tested along
        // the player's path.
        engine::GameObject::Find("/GUI/Shop/Panel/SuitWindow/OkButton")->GetComponent<GUISuitskillokButton>()->Click(engine::Vector3(0.f));
    };

    wear("Costume_Dracula");
    wear("Scarf_Dracula");
    EXPECT_FALSE(windowOpen());
    // The suit set may have nothing worn at this point, so the name is read only when there is an
    // item.
    EXPECT_NE(Worn("suit") ? Worn("suit")->Name() : "", "Suit_Dracula");
    wear("Snowmobile_Coffin");
    ASSERT_TRUE(windowOpen()) << "the last part forms the suit";
    EXPECT_EQ(Worn("suit")->Name(), "Suit_Dracula");
    // Its key was not set above, so the value 1 comes from completing the three parts.
    EXPECT_EQ(GameState::GetInt("Suit_Dracula"), 1);
    EXPECT_EQ(Shop().suitskillText->Text(), LocaleManager::Text("ONSuit_Dracula"));
    // The worn suit supplies a skill; this copy must appear with the suit and go again when one
    // part changes.
    ASSERT_NE(manager.SkillCopy(), nullptr);
    EXPECT_EQ(manager.SkillCopy()->Name(), "Upgrade_DeepSleeper");
    EXPECT_EQ(platform::PlayerPrefs::GetString("Currentsuit"), "unchanged");
    // The window holds the shop: no tab moves, the close button does nothing.
    EXPECT_TRUE(gizmos.Locked());
    // Not only the gizmos tab but also the tab in front, where the last part was chosen, has to be
    // held.
    EXPECT_TRUE(Shop().CurrentTab()->Locked());
    EXPECT_FALSE(Shop().suitWindowLockedButtons[0]->enabled());
    closeWindow();
    EXPECT_FALSE(windowOpen());
    EXPECT_FALSE(Shop().CurrentTab()->Locked());

    wear("Scarf_Red");
    EXPECT_EQ(Worn("suit"), nullptr) << "another scarf takes the suit off";
    EXPECT_EQ(manager.SkillCopy(), nullptr);

    // The opposite direction: choosing the suit itself must dress its costume, scarf and
    // snowmobile, which replaces the mixed parts worn until now.
    wear("Suit_Shininggold");
    EXPECT_TRUE(windowOpen());
    closeWindow();
    EXPECT_EQ(Worn("costume")->Name(), "Costume_Gold");
    EXPECT_EQ(Worn("scarf")->Name(), "Scarf_Bling");
    EXPECT_EQ(Worn("snowmobile")->Name(), "Snowmobile_Gold");
    EXPECT_EQ(platform::PlayerPrefs::GetString("Currentsuit"), "");
    EXPECT_EQ(manager.SkillCopy(), nullptr) << "the gold suit has no skill";
}

TEST_F(ShopTest, ProductGrants) {
    struct Case {
        const char* name;
        std::vector<const char*> products;  // granted one unit at a time
        std::vector<const char*> ownedBefore;
        int coins;
        std::vector<const char*> owned;
        int blueBoosts, rockets;  // stock added
        std::vector<const char*> notOwned = {};
    };
    // Two slope bundles are granted in one case to show that the stock adds up while ownership
    // stays at 1: 20000 coins, 20 boosts and 10 rockets are 10000, 10 and 5 for each bundle.
    const Case cases[] = {
        {"two slope bundles", {"Product_SlopeBigPackage", "Product_SlopeBigPackage"}, {}, 20000,
         {"Product_ThreeMap", "Slope_05", "Slope_04", "Slope_China1", "Slope_02", "Slope_03", "Gizmo_SecondChanceJetpack",
          "Product_CoinDoubler", "Gizmo_CoinMagnet", "Product_SlopeBigPackage"}, 20, 10},
        {"the dime pack", {"Product_OneDimePackage"}, {}, 888, {"Product_OneDimePackage"}, 3, 3},
        {"the booster bundle", {"Product_CoinBigPackage"}, {}, 0, {"Product_CoinBigPackage"}, 10, 5},
        {"the starter gift", {"Product_Gift_A"}, {}, 0, {"Product_Gift_A", "Gizmo_SecondChanceJetpack"}, 30, 20},
        {"a coin pack", {"Product_CoinPackA_noyidong"}, {}, 8000, {}, 0, 0},
        {"the three-slope pack", {"Product_ThreeMap"}, {}, 2000, {"Product_ThreeMap", "Slope_04", "Slope_05", "Slope_China1"}, 0, 0},
        {"a speed-up", {"Booster_SuperBlueBoost_20"}, {}, 0, {}, 20, 0},
        {"the suit bundle", {"Product_SuitBigPackage"}, {}, 10000, {"Costume_Gold", "Costume_Silver", "Scarf_Fireball", "Snowmobile_Ninja", "Upgrade_DeepSleeper",
          "Powerup_Gold", "Product_SuitBigPackage"}, 0, 0, {"StartingSkier_Penguin"}},
    };
    StartOnTitle();
    ItemManager& manager = *ItemManager::Instance();
    // The stock is counted on the booster that the catalog item refers to, so grants from bundles
    // and gifts are seen here as well as those of the item itself.
    Booster* blue = static_cast<Item_Booster&>(Find("Booster_SuperBlueBoost_20")).booster.Get();
    Booster* rocket = static_cast<Item_Booster&>(Find("Booster_PocketRocket_10")).booster.Get();
    ASSERT_TRUE(blue && rocket);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* key : c.ownedBefore) GameState::SetInt(key, 1);
        // Coins and stock are not reset between cases; each case is measured from the values it
        // starts with.
        const int coins = GameState::CoinCount(), blues = blue->CurrentCount(), rockets = rocket->CurrentCount();
        // Goes straight to the last step of a purchase with a success, so the grants are tested
        // without a payment or an open shop.
        for (const char* product : c.products) manager.FinishBuyProduct(dynamic_cast<Item_Product*>(&Find(product)), true, "");
        EXPECT_EQ(GameState::CoinCount() - coins, c.coins);
        EXPECT_EQ(blue->CurrentCount() - blues, c.blueBoosts);
        EXPECT_EQ(rocket->CurrentCount() - rockets, c.rockets);
        for (const char* key : c.owned) EXPECT_EQ(GameState::GetInt(key), 1) << key;
        auto disk = OnDisk();
        // The same keys are looked up in the saved profile, because a paid product that is only in
        // memory would be lost if the process stopped.
        for (const char* key : c.owned) EXPECT_EQ(disk->GetInt(key), 1) << key << " is saved";
        for (const char* key : c.notOwned) EXPECT_EQ(GameState::GetInt(key), 0) << key << " is no part of it";
        // Cases share contents: the slope bundle and the starter gift both give
        // Gizmo_SecondChanceJetpack. Were the key left set, the later case would pass without
        // granting it.
        for (const char* key : c.owned) GameState::DeleteKey(key);
        for (const char* key : c.ownedBefore) GameState::DeleteKey(key);
    }
    const int unsuccessful = GameState::CoinCount();
    manager.FinishBuyProduct(static_cast<Item_Product*>(&Find("Product_SlopeBigPackage")), false, "cancelled");
    EXPECT_EQ(GameState::CoinCount(), unsuccessful) << "an unsuccessful purchase grants nothing";
    // The jetpack's key was deleted after the last case that granted it, so a revive count of 0
    // must leave it locked.
    Shop().AddRevive(0);
    EXPECT_FALSE(Find("Gizmo_SecondChanceJetpack").Unlocked());
}

// A bundle reads as owned once its contents are: the shop's details mark it, and items that only
// seasons, events and gifts give are not asked for.
// The grants find the boosters and the second chance by name: a catalog that lists them in another
// order grants the same items.
TEST_F(ShopTest, GrantsFindTheirItemsByNameWhateverTheCatalogsOrder) {
    // Starts the game by itself instead of through StartOnTitle, because the sets have to be
    // reversed between the start and the title.
    ReadTheTutorial();
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    for (const char* name : {"zgfbooster", "coinpack_karvex", "coinpack_karvex_telecom"}) {
        ItemSet* set = ItemManager::Instance()->GetItemSet(name);
        ASSERT_NE(set, nullptr) << name;
        std::reverse(set->items.begin(), set->items.end());  // before the shop lays out its tabs
    }
    ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
    Booster* blue = static_cast<Item_Booster&>(Find("Booster_SuperBlueBoost_20")).booster.Get();
    Booster* rocket = static_cast<Item_Booster&>(Find("Booster_PocketRocket_10")).booster.Get();
    ASSERT_TRUE(blue && rocket);
    const int blues = blue->CurrentCount(), rockets = rocket->CurrentCount();
    // The direct grants and the gift add up: 3 + 5 = 8 boosts and 2 + 5 = 7 rockets.
    Shop().addBlueBooster(3);
    Shop().addRocketBooster(2);
    Shop().get91Gift();  // five of each, from the products tab
    EXPECT_EQ(blue->CurrentCount() - blues, 8);
    EXPECT_EQ(rocket->CurrentCount() - rockets, 7);
    // One revive must put the second chance's prefab in place and zero must clear it again, which
    // shows that the item is found by name in both directions.
    Shop().AddRevive(1);
    EXPECT_NE(Gm().secondChancePlayerPrefab.Get(), nullptr) << "the second chance was read again";
    Shop().AddRevive(0);
    EXPECT_EQ(Gm().secondChancePlayerPrefab.Get(), nullptr);
}

TEST_F(ShopTest, TheBundlesCompleteThemselves) {
    // The contents only; the bundle's own key is left out because the shop has to set it.
    const std::vector<const char*> slopeBundle = {"Product_ThreeMap", "Slope_05", "Slope_04", "Slope_China1", "Slope_02",
                                                  "Slope_03", "Gizmo_SecondChanceJetpack", "Product_CoinDoubler", "Gizmo_CoinMagnet"};
    // The flags say which groups to own, and the missing keys are then taken away again, so a case
    // can be everything except one piece.
    struct Case {
        const char* name;
        bool slopePieces, suitPieces, goldenSuit;
        std::vector<const char*> missing;
        bool slopeBundle, suitBundle;
    };
    // The bundles are judged apart: a missing Costume_Ninja stops the suit bundle but not the
    // slope bundle. Costume_Gold is missing in two cases with opposite results: without the golden
    // suit the bundle stays incomplete, with it the bundle counts as complete.
    const Case cases[] = {
        {"nothing owned", false, false, false, {}, false, false},
        {"the slope pieces, one costume missing", true, true, true, {"Costume_Ninja"}, true, false},
        {"the slope pieces but one slope", true, false, false, {"Slope_03"}, false, false},
        {"every suit piece and the golden suit", false, true, true, {}, false, true},
        {"every suit piece but the golden suit's costume, so no golden suit", false, true, false, {"Costume_Gold"}, false, false},
        {"only given items and the sets' last ones missing", false, true, true,
         {"Costume_Gold", "Costume_Santa", "Costume_Christmas", "Scarf_Bling", "Scarf_Silver", "Snowmobile_Sleigh",
          "Snowmobile_Silver", "Powerup_Gold", "Costume_Classic", "Scarf_Red", "Snowmobile_Standard"},
         false, true},
        {"an upgrade missing", false, true, true, {"Upgrade_SnowmobileWings"}, false, false},
        {"a powerup missing", false, true, true, {"Powerup_ComboShield"}, false, false},
        {"a scarf missing", false, true, true, {"Scarf_Ninja"}, false, false},
        {"a snowmobile missing", false, true, true, {"Snowmobile_Dragon1"}, false, false},
    };
    StartOnTitle();
    OpenShop();
    ItemManager& manager = *ItemManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Remembers what the case has set, so the cleanup can delete just that, whatever the
        // catalog's sets contain.
        std::vector<std::string> granted;
        auto own = [&](const std::string& key) {
            GameState::SetInt(key, 1);
            granted.push_back(key);
        };
        if (c.slopePieces)
            for (const char* key : slopeBundle) own(key);
        if (c.suitPieces)
            for (const char* setName : ItemManager::kSuitBundleSets)
                for (const auto& item : manager.GetItemSet(setName)->items) own(item->Name());
        if (c.goldenSuit) own("Suit_Shininggold");
        // Has to come after the grants, which would otherwise set the missing keys again.
        for (const char* key : c.missing) GameState::DeleteKey(key);
        // Nothing is bought here; refreshing the details is what makes the shop look at the
        // contents and mark the bundles.
        Shop().UpdateItemDetails();
        EXPECT_EQ(GameState::GetInt("Product_SlopeBigPackage"), int(c.slopeBundle));
        EXPECT_EQ(GameState::GetInt("Product_SuitBigPackage"), int(c.suitBundle));
        for (const std::string& key : granted) GameState::DeleteKey(key);
        // Suits are deleted as a whole set because refreshing the shop may have formed some from
        // the parts owned, and those are not in the granted list.
        for (const auto& suit : manager.GetItemSet(ItemManager::kSuitSet)->items) GameState::DeleteKey(suit->Name());
        // The shop writes these two keys itself. Left set, they would make a later incomplete case
        // read as complete.
        GameState::DeleteKey("Product_SlopeBigPackage");
        GameState::DeleteKey("Product_SuitBigPackage");
    }
}

// The refill popup's booster for coins: its count for its price, never on credit; and stock taken
// back only from a booster that holds that much.
TEST_F(ShopTest, RefillGrantsForCoinsAndTakingStockBack) {
    StartOnTitle();
    OpenShop();
    GUIShopTab* gizmos = Shop().Tab(GUIShop::kGizmosTab);
    ASSERT_TRUE(gizmos);
    // These items are taken by their place in the tab, 8 for the boost and 9 for the rocket. The
    // casts and the check after them stop the test if the layout puts something else there.
    auto* blueItem = dynamic_cast<Item_Booster*>(gizmos->SelectedItem_(8));
    auto* rocketItem = dynamic_cast<Item_Booster*>(gizmos->SelectedItem_(9));
    ASSERT_TRUE(blueItem && rocketItem && blueItem->booster && rocketItem->booster);
    Booster& rocket = *rocketItem->booster;
    Booster& blue = *blueItem->booster;

    struct BuyCase {
        const char* name;
        int coinsOverPrice;
        bool bought;
    };
    // The catalog sells this item for money; a coin price shows the accounting.
    rocketItem->cost = 300;
    // The current cost does not follow the cost field by itself, so it is refreshed before it is
    // read.
    rocketItem->RefreshCurrentCost();
    const int price = rocketItem->CurrentCost();
    ASSERT_EQ(price, 300);
    for (const BuyCase& c : {BuyCase{"coins to spare", 100, true}, BuyCase{"exactly the price", 0, true},
                             BuyCase{"one coin short", -1, false}}) {
        SCOPED_TRACE(c.name);
        rocket.SetCurrentCount(2);
        // With a price of 300 the three cases start from 400, 300 and 299 coins.
        GameState::IncrementCoinCount(price + c.coinsOverPrice - GameState::CoinCount());
        EXPECT_EQ(Shop().buyPopupItem(*rocketItem), c.bought);
        // A bought refill adds the item's own count to the 2 held, while a refused one leaves the
        // 2 as they are.
        EXPECT_EQ(rocket.CurrentCount(), c.bought ? 2 + rocketItem->count : 2);
        // After a purchase just the surplus is left, 100 or 0; the refused case keeps all 299.
        EXPECT_EQ(GameState::CoinCount(), c.bought ? c.coinsOverPrice : price + c.coinsOverPrice);
        if (c.bought) {
            EXPECT_EQ(OnDisk()->Coins(), GameState::CoinCount()) << "the price is saved with the stock";
        }
    }

    struct TakeCase {
        const char* name;
        int rocketsHeld, bluesHeld, rocketsTaken, bluesTaken;
        int rocketsAfter, bluesAfter;
    };
    // Each booster is judged by itself: with 1 rocket held and 2 asked for, the rocket stays,
    // while all 5 boosts go in the same call. Subtracting -4 blindly would turn 1 rocket into 5,
    // so a negative count must change nothing.
    const TakeCase takes[] = {
        {"both hold enough", 3, 2, 2, 1, 1, 1},
        {"a stock too small is left alone", 1, 5, 2, 5, 1, 0},
        {"a negative count adds nothing", 1, 1, -4, 0, 1, 1},
    };
    for (const TakeCase& c : takes) {
        SCOPED_TRACE(c.name);
        rocket.SetCurrentCount(c.rocketsHeld);
        blue.SetCurrentCount(c.bluesHeld);
        // Rockets come first and boosts second, the same order as in the table.
        Shop().PopupItem_BoosterCountSUB(c.rocketsTaken, c.bluesTaken);
        EXPECT_EQ(rocket.CurrentCount(), c.rocketsAfter);
        EXPECT_EQ(blue.CurrentCount(), c.bluesAfter);
    }
}

TEST_F(ShopTest, ARankLevelBringsItsSlopeAndStartingSkiersWithTheirRewardWindows) {
    StartOnTitle();
    // The rewards are asked for by level number, so the player need not reach these levels and
    // nothing is unlocked by looking.
    auto& rewards = ChallengeItemLinks::Get().levelRewards;
    const auto two = rewards(2), three = rewards(3), five = rewards(5);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].reward->name(), "Reward_StartingSkier_Quick");
    // The description holds the skier's name inside a longer text, so it is searched, unlike the
    // slope's below, which has to match in full.
    EXPECT_NE(two[0].description.find(LocaleManager::Text("STARTINGSKIER_QUICK")), std::string::npos);
    ASSERT_EQ(three.size(), 2u) << "a slope and a starting skier";
    // The positions are part of the result: the starting skier's window comes before the slope's.
    EXPECT_EQ(three[0].reward->name(), "Reward_StartingSkier_Sleeping");
    EXPECT_EQ(three[1].reward->name(), "Reward_Slope_04");
    EXPECT_EQ(three[1].description, LocaleManager::Text("GUI_LEVELUP_NEW_SLOPE"));
    EXPECT_TRUE(five.empty()) << "a level without items brings no window";
    EXPECT_FALSE(Find("Slope_04").Unlocked()) << "locked below its level";
}

// A new player who collected coins opens the shop from the title, buys and wears a costume and a
// slope, and skis the next run in both.
TEST_F(ShopTest, ANewPlayerBuysACostumeAndASlopeAndSkisInThem) {
    StartOnTitle();
    // Just the two prices, 6000 for the costume and 5000 for the slope, which is why the count
    // must end at 0.
    GameState::IncrementCoinCount(11000);
    OpenShop();
    EXPECT_EQ(Shop().CurrentTabIndex(), GUIShop::kSlopesTab) << "the shop opens on the slopes";
    Select("Costume_Gold");
    // A costume that is not owned offers the buy button; once bought it is worn at once, so the
    // unequip button shows instead.
    EXPECT_TRUE(Visible(Shop().buyButton));
    BuyAndWait();
    EXPECT_EQ(Worn("costume")->Name(), "Costume_Gold");
    EXPECT_TRUE(Visible(Shop().unequipButton));
    Select("Slope_02");
    BuyAndWait();
    EXPECT_EQ(Worn("slope")->Name(), "Slope_02");
    EXPECT_EQ(GameState::CoinCount(), 0);

    // The shop closes over several frames and the title's buttons take a moment to return, so the
    // run starts only after both waits.
    Gm().SetShowShop(false);
    ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
    Frames(45);
    Gm().StartSkiing();
    ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Playing; }));
    ASSERT_NE(Slope::Instance(), nullptr);
    EXPECT_EQ(Slope::Instance()->Name(), "Slope_02");
    // Goes on to the texture the skier's material really uses, because the set can say a costume
    // is worn without the skin having changed.
    const auto* skin = MaterialManager::Instance()->FindSkinMaterial("skier");
    ASSERT_TRUE(skin && skin->material.Get() && skin->material.Get()->mainTexture());
    EXPECT_EQ(skin->material.Get()->mainTexture()->name(), "skier_gold");
}

// Paying the publisher for a product on the coins tab: the answer decides, once, whether the
// product is granted and saved; a refusal or a cancel grants nothing and says so, in the shop or,
// once the shop has closed, in the prompt toast.
TEST_F(ShopTest, PayingForProducts) {
    using Pay = platform::PublisherSdk::PayResult;
    // The answer for a late payment counts only when the shop closes first; the other rows fill
    // that field in but never send it.
    struct Case {
        const char* name;
        const char* product;
        std::vector<Pay> answers;     // what the publisher answers at once
        bool answerAfterClosing;      // none at once: the shop closes, then one success or failure
        Pay lateAnswer;
        int coins;                    // coins granted
        const char* owned;            // ownership granted, or none
        const char* message;          // what the player is told, or none
    };
    // The first answer settles an order: two successes grant 8000 coins and not 16000, and a
    // success that follows a failure grants nothing and leaves the failure's message standing.
    const Case cases[] = {
        {"a paid coin pack", "Product_CoinPackA_noyidong", {Pay::Success}, false, Pay::Success, 8000, nullptr, nullptr},
        {"a paid package", "Product_OneDimePackage", {Pay::Success}, false, Pay::Success, 888, "Product_OneDimePackage", nullptr},
        {"a refused payment", "Product_CoinPackA_noyidong", {Pay::Failure}, false, Pay::Success, 0, nullptr, "GUI_SHOP_PAY_FAILED"},
        {"a cancelled payment", "Product_OneDimePackage", {Pay::Cancel}, false, Pay::Success, 0, nullptr, "GUI_SHOP_PAY_CANCELLED"},
        {"the same answer twice", "Product_CoinPackA_noyidong", {Pay::Success, Pay::Success}, false, Pay::Success, 8000, nullptr, nullptr},
        {"a failure, then a success", "Product_Gift_A", {Pay::Failure, Pay::Success}, false, Pay::Success, 0, nullptr, "GUI_SHOP_PAY_FAILED"},
        {"paid after the shop closed", "Product_CoinPackA_noyidong", {}, true, Pay::Success, 8000, nullptr, nullptr},
        {"a package paid after the shop closed", "Product_Gift_A", {}, true, Pay::Success, 0, "Product_Gift_A", nullptr},
        {"refused after the shop closed", "Product_OneDimePackage", {}, true, Pay::Failure, 0, nullptr, "GUI_SHOP_PAY_FAILED"},
    };
    auto fake = std::make_shared<platform::FakePublisherSdk>();
    // Installed before the game and the bridge exist, so the bridge finds the scripted service
    // when it starts.
    platform::PublisherSdk::Install(fake);
    StartOnTitle();
    // The test begins directly in the game scene and skips the start scene that would have brought
    // the bridge, so it is made by hand.
    MakeBridge();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A package that is already owned has no payment button, so packages granted by an earlier
        // case are taken back first.
        for (const char* key : {"Product_OneDimePackage", "Product_Gift_A"}) GameState::DeleteKey(key);
        // Saves the reset too, so an ownership found on disk below belongs to this case.
        GameState::Save();
        fake->payAnswers = c.answers;
        // The cases that answer late leave the game on the title, while the others stay in the
        // shop.
        if (Gm().state() != State::Shop) OpenShop();
        Select(c.product);
        ASSERT_TRUE(Visible(Shop().payButton)) << "a product with a price offers its payment";
        const int coins = GameState::CoinCount();
        const size_t orders = fake->orders.size();
        Shop().payButton->Click(engine::Vector3(0.f));
        // Exactly one new order per press; orders pile up over the cases, so the count is compared
        // with the one taken before.
        ASSERT_EQ(fake->orders.size(), orders + 1);
        EXPECT_EQ(fake->orders.back().price, static_cast<Item_Product&>(Find(c.product)).price);
        // While the answer is awaited the shop must not sell again, yet it may be closed. The
        // reply is then sent for the order by its id, with the title in front.
        if (c.answerAfterClosing) {
            EXPECT_TRUE(Shop().PaymentWaiting());
            EXPECT_FALSE(Visible(Shop().payButton)) << "one payment at a time";
            Gm().SetShowShop(false);
            ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
            EXPECT_FALSE(Gm().PopupEnabled()) << "the title takes touches again";
            fake->SendPayResult(fake->orders.back().orderId, c.lateAnswer);
            Frames(45);  // the title's buttons come in
        }
        // Lets the answer be handled by the game's own steps, whether it came at once or late.
        Frames(3);
        EXPECT_FALSE(Shop().PaymentWaiting());
        EXPECT_EQ(GameState::CoinCount() - coins, c.coins);
        if (c.owned) {
            EXPECT_TRUE(Find(c.owned).Unlocked());
        }
        if (c.owned && !c.answerAfterClosing) {
            EXPECT_FALSE(Visible(Shop().payButton)) << "an owned package is not sold again";
        }
        // Checked in each case, also after a refusal, so the saved coins must match the live ones
        // whatever the answer was.
        auto disk = OnDisk();
        ASSERT_TRUE(disk);
        EXPECT_EQ(disk->Coins(), GameState::PersistentProfile()->Coins()) << "the grant is saved";
        if (c.owned) {
            EXPECT_EQ(disk->GetInt(c.owned), 1);
        }
        // Where the player is told depends on where they are: an open shop shows its message
        // window with the exact text, while on the title only the toast can be checked.
        if (c.message && !c.answerAfterClosing) {
            EXPECT_EQ(Shop().state(), ShopState::ShowingMessage);
            EXPECT_EQ(Shop().messageText->Text(), LocaleManager::Text(c.message));
        } else if (c.message) {
            EXPECT_TRUE(Gm().ShowPromptBoxPushPanel()) << "told in the toast once the shop has gone";
            // Puts the toast away, so the next case cannot pass on this one's.
            Gm().SetShowPromptBoxPushPanel(false);
        }
        Shop().HideMessage();
        // Granted coins have a shop state of their own, and the next case has to wait until it is
        // over.
        StepUntil([] { return Shop().state() != ShopState::GivingCoins; });
    }
    // The manager keeps state beyond the world it ran in, so it is reset for the tests that
    // follow.
    KarvexSDKManager::ResetForTesting();
}

// The desktop's own payment panel: escape cancels it, its pay button pays.
TEST_F(ShopTest, TheDesktopPaymentPanelPaysOrCancels) {
    KarvexSDKManager::ResetForTesting();
    StartOnTitle();
    MakeBridge();
    OpenShop();
    Select("Product_CoinPackA_noyidong");
    // Looks the panel up anew each time, because it is made for a payment and destroyed
    // afterwards; a kept pointer would outlive it.
    auto panel = [] { return engine::FindObjectOfType<PayPanel>(); };
    const int coins = GameState::CoinCount();
    Shop().payButton->Click(engine::Vector3(0.f));
    Frames(2);
    ASSERT_NE(panel(), nullptr) << "the panel asks the player";
    EXPECT_NE(panel()->messageText->text.find("¥6"), std::string::npos);
    PressBack();
    Frames(3);
    // Begins a new input frame so the back key's press is not reported again in later steps, where
    // it could close the shop as well.
    engine::Input::BeginFrame();
    EXPECT_EQ(panel(), nullptr) << "escape cancels";
    EXPECT_EQ(GameState::CoinCount(), coins);
    // One press must be used up by the panel alone.
    EXPECT_EQ(Gm().state(), State::Shop) << "the shop stays open under it";
    EXPECT_EQ(Shop().state(), ShopState::ShowingMessage);
    Shop().HideMessage();

    Shop().payButton->Click(engine::Vector3(0.f));
    Frames(2);
    ASSERT_NE(panel(), nullptr);
    // The pay button is found by its name below the panel, so renaming that child in the prefab
    // breaks this test.
    engine::Transform* pay = panel()->transform().Find("PayButton");
    ASSERT_NE(pay, nullptr);
    pay->gameObject().GetComponent<PayPanelButton>()->Click(engine::Vector3(0.f));
    Frames(3);
    // Measured from before the cancelled attempt, so the total also shows that only the second
    // payment granted anything.
    EXPECT_EQ(GameState::CoinCount(), coins + 8000);
}

// The shop's popups: the okay button comes after its delay of game time and then pulses, the shop
// waits in popup mode until it closes (by the button or the back key), and each kind does its part
// when it is made.
TEST_F(ShopTest, PopupsShowTheirOkayButtonLateAndCloseBackIntoTheShop) {
    struct Case {
        const char* name;
        const char* prefab;
        bool closeByBackKey;
    };
    // The bonus popup comes twice because its 5 boosts and 5 rockets are given each time one is
    // made, not once per player.
    const Case cases[] = {
        {"the bonus popup, closed by its button", "gui/ShopBonusPopup", false},
        {"the product popup, closed by the back key", "gui/ShopProductPopup", true},
        {"the bonus popup again: its boosters again", "gui/ShopBonusPopup", true},
    };
    StartOnTitle();
    OpenShop();
    Booster* blue = static_cast<Item_Booster&>(Find("Booster_SuperBlueBoost_20")).booster.Get();
    Booster* rocket = static_cast<Item_Booster&>(Find("Booster_PocketRocket_10")).booster.Get();
    ASSERT_TRUE(blue && rocket);
    // One step lets the popup see the key, and the new input frame then clears the press, so the
    // shop that comes back does not react to it.
    auto back = [] {
        PressBack();
        Frames(1);
        engine::Input::BeginFrame();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int blues = blue->CurrentCount(), rockets = rocket->CurrentCount();
        Shop().ShowPopup(*engine::World::Get().LoadTemplate(c.prefab));
        GUIShopPopup* popup = engine::FindObjectOfType<GUIShopPopup>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Shop().state(), ShopState::ShowingPopup);
        EXPECT_TRUE(Gm().PopupEnabled());
        // The popup's type decides what to expect: only the bonus kind adds stock, and only the
        // product kind has text lines to compare.
        const bool bonus = dynamic_cast<GUIShopBonusPopup*>(popup) != nullptr;
        EXPECT_EQ(blue->CurrentCount() - blues, bonus ? 5 : 0);
        EXPECT_EQ(rocket->CurrentCount() - rockets, bonus ? 5 : 0);
        if (auto* product = dynamic_cast<GUIShopProductPopup*>(popup)) {
            // This build's store's lines, and the meshes past them emptied.
            ASSERT_EQ(product->lineMeshes.size(), 3u);
            EXPECT_EQ(product->lineMeshes[0]->text, product->googlePlayText.lines[0]);
            EXPECT_EQ(product->lineMeshes[1]->text, product->googlePlayText.lines[1]);
            EXPECT_EQ(product->lineMeshes[2]->text, "");
        }
        GUIButton* okay = popup->okayButton.Get();
        // The delay is bracketed: after about 3.8 s the button is still hidden, and after one more
        // step and another 0.4 s, some 4.2 s in all, it must be there.
        Frames(int(3.8f * 45));
        EXPECT_FALSE(okay->gameObject().activeInHierarchy()) << "not before its delay";
        back();
        EXPECT_EQ(Shop().state(), ShopState::ShowingPopup) << "nothing to answer the back key yet";
        Frames(int(0.4f * 45));
        EXPECT_TRUE(okay->gameObject().activeInHierarchy());
        // Two readings five steps apart must differ, which shows the scale is being animated
        // without fixing its size at a given moment.
        const float scale = okay->transform().localScale().x;
        Frames(5);
        EXPECT_NE(okay->transform().localScale().x, scale) << "it pulses";
        if (c.closeByBackKey)
            back();
        else
            okay->Click(engine::Vector3(0.f));
        // Read at once, while the popup still exists; a second later the object is gone and the
        // pointer must not be used.
        EXPECT_TRUE(popup->Closed());
        EXPECT_FALSE(Gm().PopupEnabled());
        EXPECT_EQ(Shop().state(), ShopState::Browsing);
        EXPECT_EQ(Gm().state(), State::Shop) << "the shop stays open";
        Frames(45);
        EXPECT_EQ(engine::FindObjectOfType<GUIShopPopup>(), nullptr) << "a closed popup goes";
    }
}

// The title's special offer: shown only for a locked item whose discount runs, raised while the
// player can afford it; it and the coin counter open the shop on their item, not on the slopes.
TEST_F(ShopTest, TheSpecialOfferAndTheCoinCounterOpenTheShopOnTheirItem) {
    StartOnTitle();
    auto* special = engine::GameObject::Find("/GUI/ShopButtonPanel/SpecialButton")->GetComponent<GUIShopSpecialButton>();
    ASSERT_NE(special, nullptr);
    Item& offered = *special->item;
    // A negative discount price means there is no discount, which is how the table switches it off
    // below.
    ASSERT_GE(offered.discountCost, 0) << "the catalog discounts the offered item";
    struct Case {
        const char* name;
        bool owned, discounted;
        int coins;
        bool shown, raised;
    };
    const Case cases[] = {
        {"discounted and affordable", false, true, 100000, true, true},
        {"discounted, too dear", false, true, 0, true, false},
        {"owned", true, true, 100000, false, false},
        {"not discounted", false, false, 100000, false, false},
    };
    // The item belongs to the shared catalog, so its price is kept here and put back after the
    // cases.
    const int discount = offered.discountCost;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState::IncrementCoinCount(c.coins - GameState::CoinCount());
        if (c.owned) GameState::SetInt(offered.Name(), 1); else GameState::DeleteKey(offered.Name());
        offered.discountCost = c.discounted ? discount : -1;
        offered.RefreshCurrentCost();
        // The button decides whether to show when it is activated. Turning it off and on makes it
        // decide again for this case's coins and ownership.
        special->gameObject().SetActive(false);
        special->gameObject().SetActive(true);
        special->OnActivate();
        EXPECT_EQ(special->gameObject().activeSelf(), c.shown);
        // A hidden button has no raised state worth checking; a shown one is raised exactly when
        // the player can afford the item.
        if (c.shown) {
            EXPECT_EQ(special->CanBuyItem(), c.raised);
            EXPECT_EQ(special->scaleNode->transform().localPosition(), c.raised ? special->pulseOffset : special->normalOffset);
        }
    }
    offered.discountCost = discount;
    offered.RefreshCurrentCost();
    GameState::DeleteKey(offered.Name());

    enum class Entrance { SpecialOffer, CoinCounter };
    for (Entrance way : {Entrance::SpecialOffer, Entrance::CoinCounter}) {
        SCOPED_TRACE(way == Entrance::SpecialOffer ? "the special offer" : "the coin counter");
        // The last case left the button hidden, so it is brought back now that its item is locked
        // and discounted again.
        special->gameObject().SetActive(true);
        special->Activate();
        Frames(2);
        if (way == Entrance::SpecialOffer) {
            special->Click(engine::Vector3(0.f));
        } else {
            auto* counter = engine::GameObject::Find("/GUI/CoinButtonPanel")->GetComponentInChildren<GUIMoneyButton>();
            ASSERT_NE(counter, nullptr);
            counter->Click(engine::Vector3(0.f));
        }
        ASSERT_EQ(Gm().state(), State::Shop);
        ASSERT_TRUE(StepUntil([] { return Shop().state() == ShopState::Browsing; }));
        // The coin counter leads to the item at index 3 of the products tab, while the offer leads
        // to its own item. The pointers are compared, so an item of the same kind will not do.
        const Item* wanted = way == Entrance::SpecialOffer ? &offered : Shop().Tab(GUIShop::kProductsTab)->SelectedItem_(3);
        EXPECT_EQ(Shop().CurrentTab()->SelectedItem(), wanted);
        Gm().SetShowShop(false);
        ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
        Frames(45);
    }
}

// The first title teaches with a tutorial while its shop button answers; the shop that opens takes
// the tutorial's place instead of opening under it, and none due after it opens over the shop.
TEST_F(ShopTest, TheShopOpensWithoutATutorialOverIt) {
    struct Case {
        const char* name;
        bool slopes;  // the slopes tutorial over the general one: closing it brings the general one
    };
    for (const Case c : {Case{"the first general tutorial", false}, Case{"a tutorial that another follows", true}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Started without ReadTheTutorial, unlike the other tests, because here the tutorial has
        // to be showing when the shop button is clicked.
        ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
        ASSERT_TRUE(StepUntil([] { return GUITutorials::Instance() && GUITutorials::Instance()->IsShowing(); }));
        ASSERT_EQ(Gm().state(), State::Title);
        GUITutorials& tutorials = *GUITutorials::Instance();
        // Puts the slopes tutorial over the general one, so closing it would normally bring up
        // another, which must not happen over the shop.
        if (c.slopes) tutorials.ShowCategory(GUITutorials::Category::Trail);
        OpenShop();
        // Eight seconds, to give a tutorial that is still due the time to open over the shop.
        Frames(45 * 8);
        EXPECT_EQ(Gm().state(), State::Shop);
        EXPECT_FALSE(tutorials.IsShowing());
        // Each case starts the game afresh in the same process, so the world and what is
        // remembered of it are dropped before the next start.
        engine::World::Shutdown();
        Forget();
    }
}

// A locked slope's start opens the shop as the shop button does, the shop button let go with it; it
// answers again once the shop has closed, and the start button stays touchable.
TEST_F(ShopTest, ALockedSlopesStartOpensTheShopAndLetsTheShopButtonGo) {
    StartOnTitle();
    ItemSet* slopes = ItemManager::Instance()->GetItemSet("slope");
    // Moves to Slope_02 without buying it, so the start button faces a slope that the player
    // cannot ski yet.
    slopes->SetCurrentIndex(slopes->IndexOf("Slope_02"));
    ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
    Frames(45);
    auto* shopButton = engine::GameObject::Find("/GUI/ShopButtonPanel/ShopButton")->GetComponent<GUIShopButton>();
    auto* start = engine::GameObject::Find("/GUI/StartPanel/StartButton")->GetComponent<GUIStartButton>();
    ASSERT_TRUE(shopButton && start);
    // Both buttons must answer beforehand, otherwise the shop button being inactive after the
    // click would prove nothing.
    ASSERT_TRUE(shopButton->IsActive() && start->IsActive());
    start->Click(engine::Vector3(0.f));
    ASSERT_EQ(Gm().state(), State::Shop);
    // Only the start button was clicked, yet the shop button is let go with it, while the start
    // button itself stays active.
    EXPECT_FALSE(shopButton->IsActive());
    EXPECT_TRUE(start->IsActive());
    ASSERT_TRUE(StepUntil([] { return Shop().state() == ShopState::Browsing; }));
    Gm().SetShowShop(false);
    ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
    // The shop button comes back some time after the title does, so two seconds pass before it is
    // checked.
    Frames(45 * 2);
    EXPECT_TRUE(shopButton->IsActive());
}

}  // namespace
