#pragma once
// A set of catalog items of which at most one is equipped; the equipped item's name is kept in the
// device preference "current_" + the set's name.
#include "engine/Component.h"
#include "items/Item.h"

#include <string>
#include <vector>

class ItemSet : public engine::Behaviour {
public:
    std::vector<engine::Ref<Item>> items;  // catalog order
    int defaultIndex = 0;                  // equipped when nothing is stored; below 0 for none
    bool canEquip = true;

    void Fields(engine::FieldVisitor& f) override {
        f("items", items);
        f("defaultIndex", defaultIndex);
        f("canEquip", canEquip);
    }

    std::string CurrentKey() const { return "current_" + name(); }
    Item* CurrentItem() const;
    int CurrentIndex() const { return m_currentIndex; }
    // Clamped to -1 .. count - 1; stores the item's name. Ignored when unchanged or when the set cannot equip.
    void SetCurrentIndex(int index);
    // Equips the item named by the stored preference, else the default item.
    void Load();
    void DebugReset();
    int IndexOf(const std::string& itemName) const;

private:
    int m_currentIndex = -1;
};
