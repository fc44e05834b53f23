#pragma once
// One tab of the shop: a horizontal carousel of item tiles, each item set preceded by its title.
// The player taps a tile, drags the row, or flings it; it glides on real time with a constant
// deceleration that stops exactly on an item, and the item nearest the centre is the selected one.
// Other parts of the game also use a tab as a fixed index of the catalog (SelectedItem_).
#include "items/GUIShopItem.h"
#include "items/GUIShopItemSetTitle.h"
#include "items/GUIShopTabButton.h"
#include "items/ItemSet.h"

#include "gui/GUIButton.h"

#include "engine/GameObject.h"

#include <string>
#include <string_view>
#include <vector>

class GUIShopTab : public GUIButton {
public:
    engine::Ref<GUIShopItem> itemPrefab;
    engine::Ref<GUIShopItemSetTitle> itemSetTitlePrefab;
    float itemSeparation = 6.f;
    float itemSetTitleSeparation = 4.f;
    float itemMoveTime = 0.25f;
    engine::Vector3 itemNormalScale{0.75f};
    engine::Vector3 itemFocusedScale{1.f};
    float minMoveSpeed = 20.f;
    float manualMoveSpeed = 40.f;
    float flingMinMoveSpeed = 10.f;

    void Fields(engine::FieldVisitor& f) override;

    // The clock of the carousel's motion: real time since start-up unless a test sets its own.
    using Clock = double (*)();
    static void SetClock(Clock clock) { s_clock = clock; }
    static double Now();

    // Builds the tab from the item sets of those names, in order.
    void Setup(GUIShopTabButton* tabButton, const std::vector<std::string>& itemSetNames);
    void Setup(GUIShopTabButton* tabButton, const std::vector<ItemSet*>& itemSets);

    bool Showing() const { return m_showing; }
    void SetShow(bool show);
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked);
    GUIShopTabButton* TabButton() const { return m_tabButton.Get(); }
    engine::GameObject* ItemContainer() const { return m_itemContainer.Get(); }
    int ItemCount() const { return int(m_items.size()); }
    int ItemSetCount() const { return int(m_itemSets.size()); }
    int SelectedItemIndex() const { return m_selectedItemIndex; }
    ItemSet* SelectedItemSet() const { return m_selectedItemSet.Get(); }
    Item* SelectedItem() const { return SelectedItem_(m_selectedItemIndex); }
    GUIShopItem* SelectedGUIItem() const;
    int RelativeSelectedItemIndex() const;
    bool CanMoveLeft() const { return m_selectedItemIndex > 0; }
    bool CanMoveRight() const { return m_selectedItemIndex < ItemCount() - 1; }
    // The item at a tab-wide index, whatever is selected; none outside the tab.
    Item* SelectedItem_(int index) const;
    // The set holding the item at a tab-wide index.
    ItemSet* SelectedItemset_(int index) const;
    ItemSet* ItemSetAt(int setIndex) const;
    GUIShopItem* GUIItem(int index) const;
    // Index of the item within the whole tab, or -1.
    int IndexOf(const Item& item) const;
    // The first item of that name in the tab; none without one.
    Item* ItemNamed(std::string_view name) const;
    // Tab-wide index of the first item of a set.
    int FirstIndexOfSet(int setIndex) const;

    void SnapToItemIndex(int itemIndex);
    bool TrySnapToItem(const Item& item);
    void SetTargetItem(int targetItemIndex, float minSpeed);
    void SetTargetItemIndex(int itemIndex) { SetTargetItem(itemIndex, manualMoveSpeed); }
    void MoveLeft();
    void MoveRight();
    int GetFirstNewItemIndex() const;
    GUIShopItem* getMaxCostItem() const;

    // The item at a carousel position: with (separation/2, title separation/2) the nearest one, with
    // (0, 0) the first lying beyond it, with (separation, title separation) the last at or before it.
    int FindNearestItem(float pos, float threshold, float setThreshold) const;
    float CalculateItemPos(int itemIndex) const;
    float MinPos() const { return itemSetTitleSeparation; }
    float MaxPos() const;

    float Position() const { return m_pos; }
    float TargetPosition() const { return m_targetPos; }
    float Speed() const { return m_speed; }
    bool Pressed() const { return m_pressed; }

    void UpdateState();
    void ADUpdateState();
    void EquipItem();
    void UnequipItem();
    void ADEquipItem(int index);

    // Suits: wear the item at tab-wide index k as the current item of set s; grant it first.
    void Equipsuit(int itemsetnum, int itemnum);
    // Grants it first; the save is left to a caller that saves once for several grants.
    void AfterBuysuit(int itemsetnum, int itemnum, bool save = true);
    void Unequipsuit();
    void Unequipsuit2();

    void Click(engine::Vector3 position) override;
    void Drag(engine::Vector3 positionDelta) override;
    void Release() override;
    void OnActivate() override;
    // One step of the glide (the frame's Update), at the clock's time.
    void Glide();

protected:
    void Update() override { Glide(); }

private:
    static inline Clock s_clock = nullptr;
    engine::Ref<GUIShopTabButton> m_tabButton;
    std::vector<engine::Ref<ItemSet>> m_itemSets;
    std::vector<int> m_setLengths;
    std::vector<engine::Ref<Item>> m_items;
    std::vector<engine::Ref<GUIShopItem>> m_guiItems;
    engine::Ref<engine::GameObject> m_itemContainer;
    int m_selectedItemIndex = -1;
    engine::Ref<ItemSet> m_selectedItemSet;
    bool m_showing = false;
    bool m_locked = false;
    bool m_pressed = false;
    bool m_dragging = false;
    int m_pressedItemIndex = -1;
    float m_pos = 0.f;
    float m_targetPos = 0.f;
    float m_speed = 0.f;
    float m_deceleration = 0.f;
    double m_lastUpdateTime = 0.0;

    int SetIndexOf(int itemIndex) const;
    void PlaceContainer();
    void Select(int index);
};
