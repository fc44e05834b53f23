#pragma once
// The single item manager: the catalog's item sets in order.
#include "items/ItemSet.h"
#include "persistence/Neighbours.h"

#include <optional>
#include <string_view>
#include <vector>

class ItemManager : public ItemCatalog {
public:
    std::vector<engine::Ref<ItemSet>> itemSets;  // catalog order

    void Fields(engine::FieldVisitor& f) override { f("itemSets", itemSets); }

    static ItemManager* Instance() { return dynamic_cast<ItemManager*>(ItemCatalog::Registered()); }

    // The first set of that name; logs "Item set does not exist: " and answers nullptr otherwise.
    ItemSet* GetItemSet(std::string_view itemSetName) const;
    bool IsItemCurrent(const Item& item) const;
    // Grants the gold suit to owners of the whole gold costume, then equips each set's stored item.
    void Load() override;
    void MarkCurrentItemsUsed();
    void DebugReset();

    std::optional<ItemSetNames> GetItemSetNames(std::string_view itemSetName) override;

protected:
    void Awake() override { Register(); }
    void OnDestroy() override { Unregister(); }
};
