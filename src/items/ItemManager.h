#pragma once
// The single item manager: the catalog's item sets in order, the equipped copies under itself, the
// copy that a suit's skill adds, the per-run buffs, and the entry points through which redeem codes
// and rewarded videos grant items. Sets are found by their object's name, never by their place in the
// list, so that scene data may order the catalog as it likes.
#include "items/ItemSet.h"
#include "persistence/ProfileLinks.h"  // ItemSetNames
#include "player/Booster.h"

#include "engine/Event.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ItemManager : public engine::Behaviour {
public:
    // The names of the sets the game itself looks up.
    static constexpr const char* kUpgradeSet = "upgrade";
    static constexpr const char* kSlopeSet = "slope";
    static constexpr const char* kPowerupSet = "powerup";
    static constexpr const char* kStartingSkierSet = "starting_skier";
    static constexpr const char* kSuitSet = "suit";
    static constexpr const char* kSnowmobileSet = "snowmobile";
    static constexpr const char* kCostumeSet = "costume";
    static constexpr const char* kScarfSet = "scarf";
    // What the suit bundle holds, set by set.
    static constexpr const char* kSuitBundleSets[] = {kCostumeSet, kScarfSet, kSnowmobileSet, kUpgradeSet, kPowerupSet};

    std::vector<engine::Ref<ItemSet>> itemSets;  // catalog order
    // The pre-run boosters whose per-run counters the manager resets.
    std::vector<engine::Ref<Booster>> boosters;

    // Raised when a product's contents are to be granted (product, success, error).
    static inline engine::Event<Item_Product*, bool, std::string> OnBuyProductResponse;

    void Fields(engine::FieldVisitor& f) override {
        f("itemSets", itemSets);
        f("boosters", boosters);
    }

    static ItemManager* Instance() { return s_instance.Get(); }

    // The first set of that name; logs "Item set does not exist: " and answers nullptr otherwise.
    ItemSet* GetItemSet(std::string_view itemSetName) const;
    bool IsItemCurrent(const Item& item) const;
    // Every set's stored item and ownership effects, then the suit's skill copy.
    void Load();
    void MarkCurrentItemsUsed();
    int CountPurchasedItems() const;
    bool HasNewSelectableItem() const;
    bool CanBuyAnyItem() const;
    void RefreshCurrentCosts();
    void SelectDependentItems(const Item& item);
    void DebugReset();

    // Grants a redeem code's reward; answers whether anything was granted.
    bool RedeemCodeAddItem(const std::string& productName, int count);
    Item_Product* getItemProductforItemSets(const std::string& itemName) const;
    static std::string GetAndroidProductId(const std::string& srcId);
    void OnRedeemCodeAddItem();
    void FinishBuyProduct(Item_Product* product, bool success, const std::string& error);
    // The per-run buffs: a coin magnet and a gold powerup, each once a run and not when worn.
    void CreateInstanceByGame(const std::string& value);
    void DestrInstanceByGame();
    Item* SkillCopy() const { return combinationItemSets.Get(); }
    // A suit's skill: a copy of the skill item under the manager, replacing the one before.
    void MakeSkillCopy(const Item& skill);
    // The copy was destroyed by its owner.
    void ForgetSkillCopy();

    std::optional<ItemSetNames> GetItemSetNames(std::string_view itemSetName);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<ItemManager> s_instance;
    engine::Ref<Item> combinationItemSets;
    engine::Ref<Item_Product> m_processingProduct;
    bool CoinMagnet = false;
    bool CabinDun = false;
    bool m_trimmed = false;
    bool m_seasonChosen = false;
    int m_stateSubscription = 0;

    engine::GameObject* ActiveChild(std::string_view name) const;
    // The first set of that name, quietly none without one.
    ItemSet* FindItemSet(std::string_view itemSetName) const;
    void OnStateChanged(int state);
    void TrimSlopes();
};
