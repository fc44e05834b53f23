// The item model and the item sets: ownership rules, prices with an install-date discount, the new
// and used marks, equipping by copy (in order, clamped, by the stored name on load), and the effects
// equipped copies apply to the running game.
#include "core/SkiGameManagerFixture.h"

#include "items/ItemLinks.h"
#include "items/ItemManager.h"
#include "items/Slope.h"
#include "persistence/Profile.h"
#include "player/CoinMagnet.h"
#include "player/PlayerSkier.h"
#include "world/SpawnManager.h"

#include "engine/Registry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Items are built as templates under an inactive catalog, gathered into sets under a manager, and
// then equipped, which makes a live copy whose enabling and disabling change the game. The tests
// drive this through Load, SetCurrentIndex and SetUnlocked, and read the results from the
// preferences, the game state, static values and the game manager. The trace here records the
// order in which copies come and go. Since links and statics outlive a test, the fixture puts them
// back in TearDown.
std::vector<std::string> g_trace;

// An item that writes its copy's enabling and disabling into the trace.
class TracedItem : public Item {
protected:
    // Templates sit below an inactive parent, so they write nothing. An entry such as "+Scarf_A"
    // therefore comes from an equipped copy, which bears its template's name.
    void OnEnable() override { g_trace.push_back("+" + Name()); }
    void OnDisable() override { g_trace.push_back("-" + Name()); }
};

using platform::DateTime;

class ItemRulesTest : public gmtest::GameManagerTest {
protected:
    engine::GameObject* catalogTemplates = nullptr;
    // Tests that go through a table of load cases destroy this manager and make a new one for each
    // case, so use the member and do not hold on to the old pointer.
    ItemManager* manager = nullptr;
    ItemLinks m_itemLinks = ItemLinks::Get();  // as the wiring left them

    void SetUp() override {
        GameManagerTest::SetUp();
        engine::RegisterComponent<TracedItem>("TracedItem");
        GameState::Synchronise();
        g_trace.clear();
        catalogTemplates = engine::GameObject::Create("Catalog");
        catalogTemplates->SetActive(false);
        manager = engine::GameObject::Create("ItemManager")->AddComponent<ItemManager>();
    }
    // These values are static or global and would carry over into the next test. A ratio of 1 is
    // also what taking off the skis restores.
    void TearDown() override {
        ItemPublisherFacts::unlockAllTheProps = false;
        ItemLinks::Get() = m_itemLinks;
        PlayerSkier::skierLateralDragRatio = PlayerSkier::skierGroundSuctionRatio = 1.f;
        GameManagerTest::TearDown();
    }
    // The price in force is worked out by RefreshCurrentCost, so it must be called after cost is
    // set, here and wherever a test changes the cost later. The default cost of 0 makes an item
    // that counts as unlocked unless another rule holds it back.
    template <class T = Item>
    T* Template(const std::string& name, int cost = 0) {
        auto* item = engine::GameObject::Create(name, &catalogTemplates->transform())->AddComponent<T>();
        item->cost = cost;
        item->RefreshCurrentCost();
        return item;
    }
    // The set's name matters: the equipped item is stored under "current_" plus that name. The set
    // is a child of the manager and goes when the manager is destroyed, while its items belong to
    // the catalog and can be put in a new set. Nothing is equipped until Load or SetCurrentIndex
    // is called.
    ItemSet* MakeSet(const std::string& name, std::vector<Item*> items) {
        auto* set = engine::GameObject::Create(name, &manager->transform())->AddComponent<ItemSet>();
        for (Item* i : items) set->items.push_back(i);
        manager->itemSets.push_back(set);
        return set;
    }
    // Noon local time keeps the date well away from midnight, so the day the rule compares is the
    // day given here.
    static void InstalledOn(int y, int m, int d) {
        GameState::PersistentProfile()->SetFirstInstallDate(DateTime(y, m, d, 12, 0, 0, 0, platform::DateTimeKind::Local));
    }
};

TEST_F(ItemRulesTest, PricesWithAnInstallDateDiscount) {
    struct Case {
        const char* name;
        // -1 means that there is no discount, while 0 is a real discounted price that makes the
        // item free.
        int discountCost;
        int installY, installM, installD;
        int price;
    };
    // The discount goes to players first installed on or before 15 June 2024.
    const Case cases[] = {
        {"no discount", -1, 2020, 1, 1, 900},
        {"installed that very day", 500, 2024, 6, 15, 500},
        {"a day later", 500, 2024, 6, 16, 900},
        {"a later month with an earlier day", 500, 2024, 7, 1, 900},
        {"an earlier month with a later day", 500, 2024, 5, 30, 500},
        {"an earlier year", 500, 2023, 12, 31, 500},
        {"a later year with an earlier month", 500, 2025, 1, 1, 900},
        {"free for early players", 0, 2024, 1, 1, 0},
    };
    Item* item = Template("Costume_Early", 900);
    // The date must be compared as a whole, year first, then month, then day. For 1 July 2024 the
    // day 1 is below 15, but month 7 is past 6, so the price stays 900. For 31 December 2023 the
    // earlier year settles it and the price is 500.
    item->discountYear = 2024, item->discountMonth = 6, item->discountDay = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        item->discountCost = c.discountCost;
        InstalledOn(c.installY, c.installM, c.installD);
        // The discount and the install date are both inputs to the price, so it is worked out
        // again after both have changed.
        item->RefreshCurrentCost();
        EXPECT_EQ(item->CurrentCost(), c.price);
        // With 500 offered and 900 charged the item is not discounted. With 0 offered and 0
        // charged it is, so a free price must not be taken for a missing discount.
        EXPECT_EQ(item->IsDiscounted(), c.discountCost >= 0 && c.price == c.discountCost);
    }
    // Free by its discount, it unlocks like any free item.
    EXPECT_TRUE(item->Unlocked());
}

TEST_F(ItemRulesTest, Ownership) {
    Item* priced = Template("Costume_Gold", 5000);
    Item* free = Template("Scarf_Plain");
    Item* chained = Template("Scarf_Stripes");
    // This item costs nothing, yet it stays locked until the priced one is owned: being free does
    // not override a required item.
    chained->requiredItem = priced;
    Item* ranked = Template("Scarf_Rank");
    ranked->requiredLevel = 3;
    Item* announced = Template("Costume_Soon", 100);
    announced->lockedUntilUpdate = true;
    Item* christmas = Template("Costume_Santa", 100);
    // The display name is what makes this a Christmas item. Its own flag, "Costume_Santa", then no
    // longer counts, and the event's key decides.
    christmas->displayName = "COSTUME_CHRISTMAS";
    auto* product = Template<Item_Product>("Product_Thing", 100);
    auto* seasonal = Template<Slope>("Slope_05", 12000);
    auto* flagOnly = Template<Item_Product_Slope>("Slope_05_Flag", 12000);
    // Two templates now share the name "Slope_05" and differ only in type. With the season open,
    // the Slope is unlocked and the Item_Product_Slope is not, so the class and not the name
    // selects the rule.
    flagOnly->gameObject().SetName("Slope_05");
    auto* booster = Template<Item_Booster>("Booster_Blue", 100);
    auto* pack = Template<Item_CoinPack>("Product_CoinPack", 100);
    auto* star = Template<Item_ChallengeStar>("Star_1");

    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> flags;  // game-state ints
        bool unlockAll, seasonOpen;
        Item* item;
        bool unlocked;
    };
    const Case cases[] = {
        {"priced, not owned", {}, false, false, priced, false},
        {"owned", {{"Costume_Gold", 1}}, false, false, priced, true},
        {"any flag but 0 owns", {{"Costume_Gold", 2}}, false, false, priced, true},
        {"a negative flag owns too", {{"Costume_Gold", -1}}, false, false, priced, true},
        {"a 0 flag does not", {{"Costume_Gold", 0}}, false, false, priced, false},
        {"free", {}, false, false, free, true},
        {"free behind a locked item", {}, false, false, chained, false},
        {"free behind an owned item", {{"Costume_Gold", 1}}, false, false, chained, true},
        {"free above the player's rank", {}, false, false, ranked, false},
        {"announced and owned", {{"Costume_Soon", 1}}, false, false, announced, false},
        {"announced with every item unlocked", {}, true, false, announced, true},
        {"Christmas item owned by its own flag only", {{"Costume_Santa", 1}}, false, false, christmas, false},
        {"Christmas item given by the event (any value)", {{"Christmas2022Costume", 0}}, false, false, christmas, true},
        {"product owned", {{"Product_Thing", 1}}, false, false, product, true},
        {"products ignore unlock-all", {}, true, false, product, false},
        {"season slope in its window", {}, false, true, seasonal, true},
        {"season slope after its window", {}, false, false, seasonal, false},
        {"flag-only slope in the window", {}, false, true, flagOnly, false},
        {"booster, even flagged", {{"Booster_Blue", 1}}, false, false, booster, false},
        {"coin pack", {}, false, false, pack, true},
        {"challenge star", {{"Star_1", 1}}, false, false, star, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flags from the case before are deleted, not set to 0, because for the Christmas item the
        // mere presence of the event's key grants it, even with the value 0. A new case that uses
        // another key must add it to this list.
        for (const char* key : {"Costume_Gold", "Costume_Soon", "Costume_Santa", "Christmas2022Costume", "Product_Thing",
                                "Booster_Blue", "Star_1"})
            GameState::DeleteKey(key);
        for (auto [key, value] : c.flags) GameState::SetInt(key, value);
        ItemPublisherFacts::unlockAllTheProps = c.unlockAll;
        // The value is copied into the function, because the link keeps the function after this
        // pass of the loop and its local variable have ended.
        const bool open = c.seasonOpen;
        ItemLinks::Get().seasonalSlopeOpen = [open](std::string_view name) { return open && name == "Slope_05"; };
        EXPECT_EQ(c.item->Unlocked(), c.unlocked);
    }
    // Fixed ownership ignores the setter; the base setter writes or deletes the flag.
    booster->SetUnlocked(true);
    // Together with the flagged booster in the table, this shows that neither the game state nor
    // the setter can make a booster owned.
    EXPECT_FALSE(booster->Unlocked());
    priced->SetUnlocked(true);
    EXPECT_EQ(GameState::GetInt("Costume_Gold"), 1);
    priced->SetUnlocked(false);
    EXPECT_FALSE(GameState::HasKey("Costume_Gold"));
}

TEST_F(ItemRulesTest, NewAndUsedMarks) {
    Item* item = Template("Costume_Marked");
    // The number of achievements is what the viewed mark remembers. An item is new when the key is
    // missing or when it now has more achievements than were stored: after 2 were seen, a third
    // makes 3 > 2 and the item is new again.
    item->achievements.resize(2);
    EXPECT_TRUE(item->IsNew()) << "never seen";
    item->SetIsNew(false);
    EXPECT_EQ(GameState::GetInt("Costume_Marked_viewed"), 2);
    item->achievements.resize(3);
    EXPECT_TRUE(item->IsNew()) << "a later catalog gave it another challenge";
    item->SetIsNew(false);
    // The repeated call must leave the count at 3, so the mark stores the present number and does
    // not add to it.
    item->SetIsNew(false);
    EXPECT_EQ(GameState::GetInt("Costume_Marked_viewed"), 3);
    item->SetIsNew(true);
    // Marking an item as new removes the key altogether, which brings back the state of an item
    // never seen.
    EXPECT_FALSE(GameState::HasKey("Costume_Marked_viewed"));
    item->SetHasBeenUsed(true);
    EXPECT_TRUE(item->HasBeenUsed());
    item->SetHasBeenUsed(false);
    EXPECT_FALSE(GameState::HasKey("Costume_Marked_used"));
}

TEST_F(ItemRulesTest, EquippingByCopy) {
    auto* a = Template<TracedItem>("Scarf_A");
    auto* b = Template<TracedItem>("Scarf_B");
    auto* c = Template<TracedItem>("Scarf_C");
    ItemSet* set = MakeSet("scarf", {a, b, c});
    // With nothing stored, the set falls back to its default index, which is 0 unless a test
    // changes it, so the first scarf is enabled.
    set->Load();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"+Scarf_A"}));

    struct Step {
        const char* name;
        // The steps build on each other, so their order is part of the test. Index 9 in a set of
        // three becomes 2, the last item, and is stored as "Scarf_C". Index -5 is not clamped to 0
        // but means nothing equipped.
        int index;
        std::vector<std::string> trace;
        const char* stored;  // nullptr: the key is deleted
        const char* current;
    };
    const Step steps[] = {
        {"another item: the old copy goes before the new one comes", 1, {"-Scarf_A", "+Scarf_B"}, "Scarf_B", "Scarf_B"},
        {"the same index changes nothing", 1, {}, "Scarf_B", "Scarf_B"},
        {"past the end equips the last", 9, {"-Scarf_B", "+Scarf_C"}, "Scarf_C", "Scarf_C"},
        {"any negative index unequips and deletes the key", -5, {"-Scarf_C"}, nullptr, nullptr},
        {"equipping again", 0, {"+Scarf_A"}, "Scarf_A", "Scarf_A"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Only the entries made by this step are compared, so an empty list proves that no copy
        // was remade.
        g_trace.clear();
        set->SetCurrentIndex(s.index);
        EXPECT_EQ(g_trace, s.trace);
        EXPECT_EQ(platform::PlayerPrefs::HasKey("current_scarf"), s.stored != nullptr);
        // A deleted key reads as an empty string, which is why HasKey is checked separately.
        EXPECT_EQ(platform::PlayerPrefs::GetString("current_scarf"), s.stored ? s.stored : "");
        EXPECT_EQ(set->CurrentItem() ? set->CurrentItem()->Name() : std::string(), s.current ? s.current : "");
        EXPECT_EQ(set->CurrentInstance() ? set->CurrentInstance()->Name() : std::string(), s.current ? s.current : "")
            << "the copy keeps the template's exact name";
    }
    EXPECT_TRUE(a->HasBeenUsed() == false && !a->IsNew()) << "equipping clears the new mark";
    g_trace.clear();
    // Scarf_A is still equipped from the last step, so a request for index 2 would be a real
    // change if the set allowed it.
    set->canEquipItems = false;
    set->SetCurrentIndex(2);
    EXPECT_TRUE(g_trace.empty()) << "a set that cannot equip ignores the request";
}

TEST_F(ItemRulesTest, LoadingTheStoredItem) {
    Item* a = Template("Costume_A");
    // At 800 this item is locked without its flag, so the same stored name gives different results
    // depending on whether it is owned.
    Item* b = Template("Costume_B", 800);
    struct Case {
        const char* name;
        const char* stored;
        bool owned;
        int defaultIndex;
        const char* equipped;
    };
    const Case cases[] = {
        {"nothing stored", nullptr, false, 0, "Costume_A"},
        {"an owned item", "Costume_B", true, 0, "Costume_B"},
        {"a stored item that is locked now", "Costume_B", false, 0, "Costume_A"},
        {"a name the catalog no longer has", "Costume_Gone", false, 0, "Costume_A"},
        {"the default is not tested", "Costume_Gone", false, 1, "Costume_B"},
        {"a default of nothing", nullptr, false, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager and set start with nothing equipped, so what is current afterwards comes
        // from this case's Load and not from the previous one.
        if (manager) engine::DestroyImmediate(&manager->gameObject());
        manager = engine::GameObject::Create("ItemManager")->AddComponent<ItemManager>();
        ItemSet* set = MakeSet("costume", {a, b});
        // The lock is tested for a stored name but not for the default: with "Costume_Gone" stored
        // and default 1, Costume_B is equipped although nobody owns it. A default of -1 leaves the
        // set empty.
        set->defaultIndex = c.defaultIndex;
        if (c.stored)
            platform::PlayerPrefs::SetString("current_costume", c.stored);
        else
            platform::PlayerPrefs::DeleteKey("current_costume");
        if (c.owned)
            GameState::SetInt("Costume_B", 1);
        else
            GameState::DeleteKey("Costume_B");
        // The preference and the ownership flag must both be in place by now, since Load uses the
        // name from one and the lock from the other.
        manager->Load();
        EXPECT_EQ(set->CurrentItem() ? set->CurrentItem()->Name() : std::string(), c.equipped);
        EXPECT_EQ(set->CurrentInstance() ? set->CurrentInstance()->Name() : std::string(), c.equipped);
    }
}

// The worn suit's skill ("Currentsuit") is copied under the manager from the set that holds it, found
// by the skill's name wherever the catalog puts the set and the item.
TEST_F(ItemRulesTest, TheWornSuitsSkillIsCopiedByName) {
    Item* sleeper = Template("Upgrade_DeepSleeper");
    // The prefix does not tell which set holds a skill: this one goes into "upgrade" below,
    // although its name begins with "Powerup_".
    Item* eagle = Template("Powerup_SuperEagle");
    Item* shield = Template("Powerup_ComboShield");
    Item* rockets = Template("Powerup_Rockets");
    struct Case {
        const char* currentSuit;
        bool reordered;     // the sets and their items in another order
        const char* copy;   // the skill copy's name; empty for none
    };
    const Case cases[] = {
        {"Upgrade_DeepSleeper", false, "Upgrade_DeepSleeper"}, {"Upgrade_DeepSleeper", true, "Upgrade_DeepSleeper"},
        {"Powerup_SuperEagle", true, "Powerup_SuperEagle"},    {"Powerup_Rockets", false, "Powerup_Rockets"},
        {"Powerup_Rockets", true, "Powerup_Rockets"},
        // a skill its set does not hold, and a name that is no skill
        {"Powerup_CabinBoosts", false, ""},                    {"Powerup_ComboShield", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currentSuit) + (c.reordered ? ", reordered" : ""));
        if (manager) engine::DestroyImmediate(&manager->gameObject());
        // Starting afresh also drops the skill copy of the previous case. Otherwise an expected
        // empty result could be hidden by an old copy.
        manager = engine::GameObject::Create("ItemManager")->AddComponent<ItemManager>();
        if (c.reordered) {
            // Both the sets and the items within them change places, so a lookup by set position
            // or item index would copy the wrong skill or none.
            MakeSet("powerup", {rockets, shield});
            MakeSet("upgrade", {eagle, sleeper});
        } else {
            MakeSet("upgrade", {sleeper, eagle});
            MakeSet("powerup", {shield, rockets});
        }
        platform::PlayerPrefs::SetString("Currentsuit", c.currentSuit);
        manager->Load();
        EXPECT_EQ(manager->SkillCopy() ? manager->SkillCopy()->Name() : std::string(), c.copy);
    }
}

TEST_F(ItemRulesTest, EffectsOfEquippedCopiesAndOfOwnership) {
    MakeManager();
    auto* skis = Template<Item_Skis>("Skis_Carver");
    skis->skierLateralDragRatio = 1.3f, skis->skierGroundSuctionRatio = 1.2f;
    auto* powder = Template<Item_Skis>("Skis_Powder");
    powder->skierLateralDragRatio = 0.8f, powder->skierGroundSuctionRatio = 0.9f;
    ItemSet* skiSet = MakeSet("skis", {skis, powder});
    // A default of -1 makes Load equip nothing, so the first pair goes on through SetCurrentIndex.
    skiSet->defaultIndex = -1;
    skiSet->Load();
    skiSet->SetCurrentIndex(0);
    // Changing pairs disables the old copy before the new one is enabled. If the old pair's return
    // to 1 came last, it would wipe out the new pair's 0.8 and 0.9.
    skiSet->SetCurrentIndex(1);
    EXPECT_FLOAT_EQ(PlayerSkier::skierLateralDragRatio, 0.8f) << "the second pair is in force";
    EXPECT_FLOAT_EQ(PlayerSkier::skierGroundSuctionRatio, 0.9f);
    skiSet->SetCurrentIndex(-1);
    EXPECT_FLOAT_EQ(PlayerSkier::skierLateralDragRatio, 1.f);
    EXPECT_FLOAT_EQ(PlayerSkier::skierGroundSuctionRatio, 1.f);

    auto* doubler = Template<Item_CoinDoubler>("Product_CoinDoubler", 6000);
    auto* otherDoubler = Template<Item_CoinDoubler>("Product_OtherDoubler", 6000);
    auto* wornDoubler = Template<Item_CoinDoubler_360>("Gizmo_Doubler");
    auto* secondChance = Template<Item_SecondChance>("Gizmo_SecondChanceJetpack", 2000);
    secondChance->secondChancePlayerPrefab = skierTemplate->GetComponent<PlayerForm>();
    auto* magnetTemplate = engine::GameObject::Create("Magnet", &catalogTemplates->transform());
    auto* magnet = Template<Item_CoinMagnet>("Gizmo_CoinMagnet", 3000);
    magnet->prefab = magnetTemplate->AddComponent<CoinMagnet>();
    auto* key = Template<Item_Key>("Costume_Key");
    key->key = "costume_key_worn";
    // The calls below choose by position in this list: 2 is the worn doubler, 4 the magnet and 5
    // the key.
    ItemSet* gizmos = MakeSet("gizmo", {doubler, otherDoubler, wornDoubler, secondChance, magnet, key});
    gizmos->defaultIndex = -1;

    // The multiplier is set to a known 1, so that each later 2 can only come from the doubler
    // being tested.
    gm->coinMultiplier = 1;
    otherDoubler->SetUnlocked(true);
    EXPECT_EQ(gm->coinMultiplier, 1) << "only the product of that name doubles";
    doubler->SetUnlocked(true);
    EXPECT_EQ(gm->coinMultiplier, 2) << "granting the doubler takes effect at once";
    doubler->SetUnlocked(false);
    EXPECT_EQ(gm->coinMultiplier, 1);
    // This doubler works while it is worn, unlike the product, which works as soon as it is owned.
    // Taking it off must undo the doubling.
    gizmos->SetCurrentIndex(2);
    EXPECT_EQ(gm->coinMultiplier, 2);
    gizmos->SetCurrentIndex(-1);
    EXPECT_EQ(gm->coinMultiplier, 1);

    secondChance->Load();
    EXPECT_FALSE(gm->secondChancePlayerPrefab) << "not owned";
    // Load hands over the prefab only when the item is owned, while Load2 hands it over
    // regardless. Locking the item takes the prefab back, even one that came through Load2.
    secondChance->Load2();
    EXPECT_TRUE(gm->secondChancePlayerPrefab) << "a revive paid by a video";
    secondChance->SetUnlocked(false);
    EXPECT_FALSE(gm->secondChancePlayerPrefab);
    secondChance->SetUnlocked(true);
    EXPECT_TRUE(gm->secondChancePlayerPrefab);

    // The result is 1 or 0, not a count. The template is also called "Magnet" but is inactive, so
    // the test for being active keeps it from passing as the equipped one, and the instance must
    // be that same object.
    auto magnets = [] {
        engine::GameObject* m = engine::GameObject::Find("Magnet");
        return m && m->activeInHierarchy() && CoinMagnet::Instance() == m->GetComponent<CoinMagnet>() ? 1 : 0;
    };
    gizmos->SetCurrentIndex(4);
    EXPECT_EQ(magnets(), 1);
    gizmos->SetCurrentIndex(5);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("costume_key_worn"), 1);
    // A frame is run first, so the magnet need only be gone by the end of it, not at the moment it
    // is taken off.
    Frame();
    EXPECT_EQ(magnets(), 0);
    // The key's preference lasts only as long as the item is worn, and it is deleted rather than
    // set to 0.
    gizmos->SetCurrentIndex(-1);
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("costume_key_worn"));
}

TEST_F(ItemRulesTest, CyclingSlopesAndStartingSkiers) {
    ItemLinks::Get().seasonalSlopeOpen = [](std::string_view) { return false; };
    std::vector<Item*> slopes;
    // Each of these costs 100 and has the same plain type, so only the name can cause one to be
    // passed over.
    for (const char* n : {"Slope_01", "Product_ThreeMap", "Slope_02", "Slope_06", "Slope_07", "Slope_03"})
        slopes.push_back(Template<TracedItem>(n, 100));
    ItemSet* slopeSet = MakeSet("slope", slopes);
    slopeSet->Load();
    std::vector<std::string> visited;
    // Loading leaves the default, Slope_01, current. The first step passes Product_ThreeMap and
    // reaches Slope_02, the second passes Slope_06 and Slope_07 and reaches Slope_03, the third
    // wraps to Slope_01, and the fourth shows that the round starts again.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(slopeSet->SelectNextItem_slope());
        visited.push_back(slopeSet->CurrentItem()->Name());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Slope_02", "Slope_03", "Slope_01", "Slope_02"}))
        << "bundles and hidden slopes are stepped over, locked slopes equipped, the end wraps";

    auto* a = Template<StartingSkier>("StartingSkier_A");
    auto* b = Template<StartingSkier>("StartingSkier_B", 500);
    auto* c = Template<StartingSkier>("StartingSkier_C");
    ItemSet* skiers = MakeSet("starting_skier", {a, b, c});
    // Unlike the slope version, SelectNextItem respects locks: from A it passes B, which costs
    // 500, and lands on C, then wraps back to A.
    skiers->Load();
    EXPECT_EQ(StartingSkier::Instance()->Name(), "StartingSkier_A");
    EXPECT_TRUE(skiers->SelectNextItem());
    EXPECT_EQ(StartingSkier::Instance()->Name(), "StartingSkier_C") << "the locked one is passed";
    EXPECT_TRUE(skiers->SelectNextItem());
    EXPECT_EQ(StartingSkier::Instance()->Name(), "StartingSkier_A");
    // C was unlocked by being free. With a price of 500 and a flag of 0, which does not own, it is
    // locked once the cost is refreshed, and A is left with no other choice.
    GameState::SetInt("StartingSkier_C", 0);
    c->cost = 500;
    c->RefreshCurrentCost();
    EXPECT_FALSE(skiers->SelectNextItem()) << "no other unlocked starting skier";
    EXPECT_EQ(skiers->CurrentItem(), a);

    // A slope may swap the starting skier for another.
    auto* slope = Template<Slope>("Slope_Swap", 0);
    // The pair reads as "instead of a, use b". It applies although b is locked, and it depends on
    // which starting skier is current.
    slope->startingSkierOverrides.push_back({a, b});
    ItemSet* swap = MakeSet("swap", {slope});
    swap->Load();
    ASSERT_EQ(Slope::Instance()->Name(), "Slope_Swap");
    EXPECT_EQ(Slope::Instance()->GetStartingSkier(), b);
    // C has no entry in the overrides, so the slope returns the current skier unchanged. Setting
    // an index directly equips C even though it is locked by now.
    skiers->SetCurrentIndex(2);
    EXPECT_EQ(Slope::Instance()->GetStartingSkier()->Name(), "StartingSkier_C");
}

TEST_F(ItemRulesTest, TheSlopeHandsOverItsSpawnLists) {
    MakeManager();
    auto* primary = engine::GameObject::Create("SpawnManager");
    // The object stays inactive until its fields are set, so the spawn manager already knows that
    // it is the primary one when it wakes. The cloud manager is made the same way.
    primary->SetActive(false);
    auto* spawner = primary->AddComponent<SpawnManager>();
    spawner->isPrimary = true;
    primary->SetActive(true);
    auto* clouds = engine::GameObject::Create("SpawnManager_Clouds");
    clouds->SetActive(false);
    auto* cloudSpawner = clouds->AddComponent<SpawnManager>();
    // The layer is what sets this manager apart from the primary one, and it is the one that must
    // receive the cloud list.
    cloudSpawner->terrainLayer = TerrainLayer::Foreground1;
    clouds->SetActive(true);
    auto* rule = engine::GameObject::Create("Rule", &catalogTemplates->transform())->AddComponent<SpawnParams>();
    auto* cloud = engine::GameObject::Create("Cloud", &catalogTemplates->transform())->AddComponent<SpawnParams>();
    auto* slope = Template<Slope>("Slope_Spawns");
    slope->spawnParams = {rule};
    slope->cloudSpawnParams = {cloud};
    // The third value, 40, is the minPosX checked below.
    slope->initialQueuedSpawns.push_back({rule, SpawnManager::SpawnFlags::IgnoreDistance, 40});
    slope->avalancheStartDistance = -150.f;
    slope->scorePerDistance = 1.5f;
    // Loading equips the slope, and that is what hands the lists over. Both spawn managers have to
    // be awake by then to receive them.
    MakeSet("slope", {slope})->Load();
    ASSERT_EQ(spawner->spawnParamsList.size(), 1u);
    // The spawner refers to the very same rule object as the slope, not to a duplicate of it.
    EXPECT_EQ(spawner->spawnParamsList[0].Get(), rule);
    ASSERT_EQ(spawner->initialQueuedSpawns.size(), 1u);
    EXPECT_EQ(spawner->initialQueuedSpawns[0].minPosX, 40);
    ASSERT_EQ(cloudSpawner->spawnParamsList.size(), 1u);
    EXPECT_EQ(cloudSpawner->spawnParamsList[0].Get(), cloud);
    EXPECT_FLOAT_EQ(gm->avalancheStartDistance, -150.f);
    EXPECT_FLOAT_EQ(gm->scorePerDistance, 1.5f);
}

}  // namespace

namespace {

// The ten-entry slope set is cut to eight in this build; an open season makes its slope current at
// the first load only, and a set of nothing but skipped names does not cycle for ever.
TEST_F(ItemRulesTest, TheSlopeSetAtStartUp) {
    const std::vector<const char*> catalog = {"Slope_01", "Slope_07", "Slope_02", "Product_ThreeMap1", "Slope_03",
                                              "Product_ThreeMap", "Slope_China1", "Slope_04", "Slope_05", "Slope_06"};
    GameState::SetInt("Slope_01", 1);
    ItemSet* slopeSet = nullptr;
    struct Case {
        const char* name;
        const char* season;  // the slope the open season asks for; empty outside every season
        const char* current;
    };
    const Case cases[] = {{"Halloween", "Slope_04", "Slope_04"}, {"Christmas", "Slope_05", "Slope_05"},
                          {"Chinese New Year", "Slope_China1", "Slope_China1"}, {"no season", "", "Slope_01"}};
    // Slopes and their set are found by name: the scene data's order of the catalog and of the sets
    // changes nothing but the order.
    for (const bool reordered : {false, true}) {
        std::vector<Item*> slopes;
        for (const char* n : catalog) slopes.push_back(Template<Slope>(n, 100));
        // Slope_01 stays in front, so default index 0 still means the same slope. The rest turn by
        // three places: Slope_03 now comes second, while Slope_07, Slope_02 and Product_ThreeMap1
        // move to the end.
        if (reordered) std::rotate(slopes.begin() + 1, slopes.begin() + 4, slopes.end());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reordered ? ", catalog reordered" : ""));
            // The previous case left its slope's name stored. Unless it is deleted, the case
            // without a season could load that name instead of the default.
            platform::PlayerPrefs::DeleteKey("current_slope");
            if (manager) engine::DestroyImmediate(&manager->gameObject());
            manager = engine::GameObject::Create("ItemManager")->AddComponent<ItemManager>();
            // The slope set is eighth in one order and third in the other, with a set after it in
            // both, so it cannot be found by a fixed position or by being last.
            const int setsBefore = reordered ? 2 : 7;
            for (int i = 0; i < setsBefore; ++i) MakeSet("set" + std::to_string(i), {Template("Filler" + std::to_string(i))});
            slopeSet = MakeSet("slope", slopes);
            MakeSet("after", {Template("Filler_after")});
            const std::string season = c.season;
            ItemLinks::Get().seasonalSlopeName = [season] { return season; };
            // Outside a season the expected slope is Slope_01, which would match by name alone, so
            // the test for an empty season is needed to keep every slope closed.
            ItemLinks::Get().seasonalSlopeOpen = [&](std::string_view name) { return !season.empty() && name == c.current; };
            manager->Load();
            // Ten entries less Slope_07 and Product_ThreeMap1 leave eight. Product_ThreeMap
            // remains in the set, although cycling steps over it.
            ASSERT_EQ(slopeSet->items.size(), 8u);
            EXPECT_EQ(slopeSet->IndexOf("Slope_07"), -1);
            EXPECT_EQ(slopeSet->IndexOf("Product_ThreeMap1"), -1);
            // Position 1 is checked only in the first order, where removing Slope_07 moves
            // Slope_02 up from 2 to 1. After the reordering another slope stands there.
            if (!reordered) {
                EXPECT_EQ(slopeSet->items[1]->Name(), "Slope_02");
            }
            EXPECT_EQ(slopeSet->CurrentItem()->Name(), c.current);
        }
    }
    ItemLinks::Get().seasonalSlopeName = nullptr;

    // This set has a name other than "slope" and is loaded on its own, so both entries remain and
    // the search has to give up after finding nothing to select.
    ItemSet* hidden = MakeSet("hidden", {Template<TracedItem>("Slope_06"), Template<TracedItem>("Product_ThreeMap1")});
    hidden->Load();
    EXPECT_FALSE(hidden->SelectNextItem_slope());
}

}  // namespace

namespace {

// A new slope has the world rebuilt in the way that suits where the game stands (before any run).
TEST_F(ItemRulesTest, ANewSlopeRebuildsTheWorld) {
    MakeManager();
    ASSERT_TRUE(RunUntil(gmtest::State::Title));
    int worldBuilds = 0;
    // The original function is kept and called from the counter, so the world is still really
    // built while the builds are counted.
    auto enable = ManagerLinks::Get().world.enable;
    ManagerLinks::Get().world.enable = [&] {
        ++worldBuilds;
        enable();
    };
    std::vector<gmtest::State> states;
    gm->OnStateChanged.Add(this, [&](gmtest::State s) { states.push_back(s); });
    auto* a = Template<Slope>("Slope_A");
    auto* b = Template<Slope>("Slope_B");
    // Slope_A is owned and equipped by the Load below, before any case starts, so each case begins
    // with a slope already in place.
    GameState::SetInt("Slope_A", 1);
    ItemSet* slopes = MakeSet("slope", {a, b});
    slopes->Load();

    struct Case {
        const char* name;
        gmtest::State state;
        bool reset;   // the whole game manager starts again
        int rebuilds; // the world built again in place
    };
    const Case cases[] = {
        {"on the title: everything starts again (the world is built in its first state)", gmtest::State::Title, true, 0},
        {"in the shop before a run: rebuilt in place, the shop stays", gmtest::State::Shop, false, 1},
        {"while the world is being built: nothing more", gmtest::State::Initialising, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm->SetState(c.state);
        // The records are cleared after the state is set, so that moving into the case's own state
        // is not counted as something the new slope caused.
        states.clear();
        worldBuilds = 0;
        // The index switches between 0 and 1, because choosing the slope that is already current
        // would change nothing and rebuild nothing.
        slopes->SetCurrentIndex(slopes->CurrentIndex() == 0 ? 1 : 0);
        // A restart shows as a new change to Initialising. In the last case the game is already in
        // that state, so the recorded list must contain no further entry for it.
        EXPECT_EQ(std::count(states.begin(), states.end(), gmtest::State::Initialising) > 0, c.reset);
        // On the title the count is still 0, because the restart leaves the building to the
        // manager's first state. In the shop it is 1, with no change of state.
        EXPECT_EQ(worldBuilds, c.rebuilds);
        if (!c.reset) {
            EXPECT_EQ(gm->state(), c.state);
        }
    }
    // The listener writes to a local list, so it must be removed before this test ends.
    gm->OnStateChanged.Remove(this);
}

}  // namespace
