#pragma once
// A named, ordered set of catalog items of which at most one is equipped. The equipped item exists a
// second time as a copy under the item manager, whose enabling applies its effect. The equipped
// item's name is kept in the device preference "current_" + the set's name (its object's name).
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "items/Item.h"

#include <string>
#include <vector>

class ItemSet : public engine::Behaviour {
public:
    std::string displayName;
    std::string displayNamePrefix;
    std::vector<engine::Ref<Item>> items;  // catalog order
    int defaultIndex = 0;                  // equipped when nothing valid is stored; -1 for none
    bool canEquipItems = true;

    // While cleared, the equipped copy is removed by the shop's guarded removal of a suit's skill.
    static inline bool m_flag = true;

    void Fields(engine::FieldVisitor& f) override {
        f("displayName", displayName);
        f("displayNamePrefix", displayNamePrefix);
        f("items", items);
        f("defaultIndex", defaultIndex);
        f("canEquipItems", canEquipItems);
    }
    void Validate(engine::FieldErrors& e) const override;

    std::string CurrentKey() const { return "current_" + name(); }
    int CurrentIndex() const { return m_currentIndex; }
    // Equips by index (clamped to -1 .. count - 1): the copy is remade and the name stored. Nothing
    // happens when the index is unchanged or the set cannot equip. Ownership is the caller's matter.
    void SetCurrentIndex(int index);
    Item* CurrentItem() const { return m_currentItem.Get(); }
    // The equipped copy, or none.
    Item* CurrentInstance() const { return m_instance.Get(); }
    void CreateInstance();
    // Equips the stored item when it is still in the catalog and unlocked, else the default; then
    // every item's ownership effects and price.
    void Load();
    void RefreshCurrentCosts();
    void SelectDependentItems(const Item& item);
    // The next unlocked item after the current one, wrapping; false when there is none.
    bool SelectNextItem();
    // The next slope, skipping bundles and hidden slopes, locked or not.
    bool SelectNextItem_slope();

    bool CanBuyAnyItem() const;
    bool HasNewSelectableItem() const;
    bool HasNewUnlockedItem() const;
    int UnlockedItemCount() const;
    int UnusedItemCount() const;
    void DebugReset();
    int IndexOf(const std::string& itemName) const;

private:
    int m_currentIndex = 0;
    engine::Ref<Item> m_currentItem;
    int m_instanceIndex = -1;
    engine::Ref<Item> m_instance;
};
