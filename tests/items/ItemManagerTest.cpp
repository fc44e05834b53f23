// The item catalog as the game state uses it: equipped items by name and the 1.1 migration.
#include "engine/GameObject.h"
#include "items/ItemManager.h"
#include "persistence/PersistenceTest.h"

namespace {

// These tests build a two-set catalog while it is inactive, wake it once the game state has been
// synchronised, and look at what waking and Load leave in the sets, the preferences and the game
// state. The order matters: the catalog must be complete before SetActive(true), and stored names
// must be in place before Load reads them.
class ItemManagerTest : public persistence_test::PersistenceTest {
protected:
    ItemManager* manager = nullptr;

    // A catalog of the sets "starting_skier" and "slope", made inactive so that nothing wakes early.
    engine::GameObject* MakeCatalog() {
        auto* catalog = engine::GameObject::Create("ItemManager");
        catalog->SetActive(false);
        manager = catalog->AddComponent<ItemManager>();
        for (auto [setName, items] : {std::pair{"starting_skier", std::vector<std::string>{"StartingSkier_Sleeping", "StartingSkier_Yeti"}},
                                      std::pair{"slope", std::vector<std::string>{"Slope_01", "Slope_02"}}}) {
            auto* setObject = engine::GameObject::Create(setName, &catalog->transform());
            auto* set = setObject->AddComponent<ItemSet>();
            for (const std::string& itemName : items)
                set->items.push_back(engine::GameObject::Create(itemName, &setObject->transform())->AddComponent<Item>());
            manager->itemSets.push_back(set);
        }
        return catalog;
    }
};

TEST_F(ItemManagerTest, SetsEquipTheStoredItem) {
    GameState::Synchronise();
    MakeCatalog()->SetActive(true);
    platform::PlayerPrefs::SetString("current_slope", "Slope_02");
    manager->Load();
    EXPECT_EQ(manager->GetItemSet("slope")->CurrentItem()->Name(), "Slope_02");
    EXPECT_EQ(manager->GetItemSet("starting_skier")->CurrentIndex(), 0);
    EXPECT_EQ(manager->GetItemSet("missing"), nullptr);
    EXPECT_TRUE(manager->IsItemCurrent(*manager->GetItemSet("slope")->CurrentItem()));

    // Index 7 is clamped to the last item, index 1, so the stored name stays "Slope_02" and no
    // out-of-range index gets through.
    manager->GetItemSet("slope")->SetCurrentIndex(7);
    EXPECT_EQ(platform::PlayerPrefs::GetString("current_slope"), "Slope_02");
    manager->GetItemSet("slope")->SetCurrentIndex(0);
    EXPECT_EQ(platform::PlayerPrefs::GetString("current_slope"), "Slope_01");
}

TEST_F(ItemManagerTest, GoldCostumeOwnersGetTheGoldSuit) {
    GameState::Synchronise();
    MakeCatalog()->SetActive(true);
    manager->Load();
    EXPECT_EQ(GameState::GetInt("Suit_Shininggold"), 0);
    // Setting the costume flag grants nothing by itself. The suit appears when the next Load sees
    // the flag.
    GameState::SetInt("Costume_NewGoldAll", 1);
    manager->Load();
    EXPECT_EQ(GameState::GetInt("Suit_Shininggold"), 1);
}

TEST_F(ItemManagerTest, ThePutOffMigrationRunsWhenTheCatalogWakes) {
    platform::PlayerPrefs::SetInt("CurrentStartingSkier", 5);
    GameState::Synchronise();
    GameState::SetString("last_update_version", "1.1");
    GameState::Save();
    // Save has to come before this reset, so that the second Synchronise finds version 1.1 in the
    // saved state.
    GameState::ResetForTesting();
    GameState::Synchronise();  // as at the launcher: no catalog
    MakeCatalog()->SetActive(true);
    // This is checked before Load, so waking alone must have turned the old number 5 into a name.
    // The set here has two items, so 5 is not a position in it.
    EXPECT_EQ(platform::PlayerPrefs::GetString("current_starting_skier"), "StartingSkier_Yeti");
    manager->Load();
    EXPECT_EQ(manager->GetItemSet("starting_skier")->CurrentItem()->Name(), "StartingSkier_Yeti");
    EXPECT_EQ(GameState::GetInt("Slope_01_used"), 1);
}

}  // namespace
