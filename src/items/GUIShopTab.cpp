/*
 * Runs one carousel: several item sets laid out in a single row, each behind a title, with one
 * position along the row that decides which item is selected. Taps, drags and arrow moves only set
 * a position, speed or target; Glide then moves the row, selects the nearest item and places the
 * container. Items are numbered across the whole tab, while an ItemSet counts from its own start,
 * so the equipping methods convert between the two. Setup must come first, as every lookup relies
 * on the lists it fills.
 */
#include "items/GUIShopTab.h"

#include "items/GUIShop.h"
#include "items/ItemManager.h"

#include "core/SkiGameManager.h"
#include "core/LocaleManager.h"
#include "persistence/GameState.h"

#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A glide closer than this to its item has arrived: the constant deceleration only approaches the
// target in whole frames, and a carousel must come to rest on the tile, not a hair before it.
constexpr float kArrived = 1e-4f;
}  // namespace

void GUIShopTab::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("itemPrefab", itemPrefab);
    f("itemSetTitlePrefab", itemSetTitlePrefab);
    f("itemSeparation", itemSeparation);
    f("itemSetTitleSeparation", itemSetTitleSeparation);
    f("itemMoveTime", itemMoveTime);
    f("itemNormalScale", itemNormalScale);
    f("itemFocusedScale", itemFocusedScale);
    f("minMoveSpeed", minMoveSpeed);
    f("manualMoveSpeed", manualMoveSpeed);
    f("flingMinMoveSpeed", flingMinMoveSpeed);
}

// All the timing goes through here, so a replaced s_clock governs drags, glides and scaling alike.
double GUIShopTab::Now() { return s_clock ? s_clock() : engine::Time::realtimeSinceStartup(); }

// ---------------------------------------------------------------- set-up

void GUIShopTab::Setup(GUIShopTabButton* tabButton, const std::vector<std::string>& itemSetNames) {
    std::vector<ItemSet*> sets;
    ItemManager* manager = ItemManager::Instance();
    // A set that is not found is left out, and the sets after it move down one index. Callers that
    // name sets by number depend on every earlier set being there.
    for (const std::string& name : itemSetNames)
        if (ItemSet* set = manager ? manager->GetItemSet(name) : nullptr) sets.push_back(set);
    Setup(tabButton, sets);
}

void GUIShopTab::Setup(GUIShopTabButton* tabButton, const std::vector<ItemSet*>& itemSets) {
    m_tabButton = tabButton;
    m_itemSets.clear();
    m_setLengths.clear();
    m_items.clear();
    m_guiItems.clear();
    for (ItemSet* set : itemSets) {
        m_itemSets.emplace_back(set);
        // The lengths are taken once and serve all the index arithmetic below, so a set must not
        // gain or lose items after this.
        m_setLengths.push_back(int(set->items.size()));
        for (const auto& item : set->items) m_items.push_back(item);
    }
    m_selectedItemSet = m_itemSets.empty() ? engine::Ref<ItemSet>() : m_itemSets.front();

    engine::GameObject* container = engine::GameObject::Create("Items", &transform());
    container->SetLayer(gameObject().layer());
    // The first tile lies one title separation into the row, so this shift puts it at the tab's
    // centre.
    container->transform().SetLocalPosition(engine::Vector3(-itemSetTitleSeparation, 0.f, 0.f));
    m_itemContainer = container;

    // The spacing has to agree with CalculateItemPos. With title separation 3, item separation 2
    // and sets of 2 and 3 items, the tiles stand at 3, 5, 10, 12 and 14, and the second title at
    // 7.
    float x = 0.f;
    for (ItemSet* set : itemSets) {
        if (const GUIShopItemSetTitle* prefab = itemSetTitlePrefab.Get()) {
            engine::GameObject* title = engine::Instantiate(prefab->gameObject(), &container->transform());
            title->transform().SetLocalPosition(engine::Vector3(x, 0.f, 0.f));
            auto* t = title->GetComponent<GUIShopItemSetTitle>();
            if (auto* text = t ? t->title.Get() : nullptr) text->SetText(LocaleManager::Text(set->displayName));
            if (auto* text = t ? t->titlePrefix.Get() : nullptr)
                text->SetText(set->displayNamePrefix.empty() ? std::string() : LocaleManager::Text(set->displayNamePrefix));
        }
        x += itemSetTitleSeparation;
        for (const auto& item : set->items) {
            GUIShopItem* tile = nullptr;
            if (const GUIShopItem* prefab = itemPrefab.Get()) {
                engine::GameObject* copy = engine::Instantiate(prefab->gameObject(), &container->transform());
                copy->SetName(item ? item->Name() : "Item");
                copy->transform().SetLocalPosition(engine::Vector3(x, 0.f, 0.f));
                tile = copy->GetComponent<GUIShopItem>();
                if (tile) {
                    tile->SetItem(item.Get());
                    tile->SetCutoffRatio(0.f);
                }
            }
            // Added even when no tile could be made, so that m_guiItems and m_items keep the same
            // numbering.
            m_guiItems.emplace_back(tile);
            x += itemSeparation;
        }
    }
    // Opens on the item worn in the first set, whose own indices equal the tab's. A negative
    // current index becomes 0.
    const int first = m_itemSets.empty() ? 0 : std::max(0, m_itemSets.front()->CurrentIndex());
    if (!m_items.empty()) SnapToItemIndex(std::min(first, ItemCount() - 1));
    // Switched off directly, because SetShow returns early when the state it is given is already
    // the current one.
    gameObject().SetActive(false);
    m_showing = false;
}

// ---------------------------------------------------------------- lookups

Item* GUIShopTab::SelectedItem_(int index) const {
    // Takes any tab-wide index, not just the selected one, and gives null outside the row.
    if (index < 0 || index >= ItemCount()) return nullptr;
    return m_items[size_t(index)].Get();
}

// Walks the running total of the lengths: with sets of 2 and 3 items, index 3 is not below 2 but
// is below 5, so it lies in set 1. An index past the last item gives -1, but a negative one gives
// set 0, so callers should check for that first.
int GUIShopTab::SetIndexOf(int itemIndex) const {
    int sum = 0;
    for (size_t s = 0; s < m_setLengths.size(); ++s) {
        sum += m_setLengths[s];
        if (itemIndex < sum) return int(s);
    }
    return -1;
}

ItemSet* GUIShopTab::SelectedItemset_(int index) const {
    const int s = SetIndexOf(index);
    return s < 0 ? nullptr : m_itemSets[size_t(s)].Get();
}

ItemSet* GUIShopTab::ItemSetAt(int setIndex) const {
    if (setIndex < 0 || setIndex >= ItemSetCount()) return nullptr;
    return m_itemSets[size_t(setIndex)].Get();
}

GUIShopItem* GUIShopTab::GUIItem(int index) const {
    if (index < 0 || index >= int(m_guiItems.size())) return nullptr;
    return m_guiItems[size_t(index)].Get();
}

GUIShopItem* GUIShopTab::SelectedGUIItem() const { return GUIItem(m_selectedItemIndex); }

// The count of items in the sets before this one; a set index past the end gives the total.
int GUIShopTab::FirstIndexOfSet(int setIndex) const {
    int first = 0;
    for (int s = 0; s < setIndex && s < int(m_setLengths.size()); ++s) first += m_setLengths[size_t(s)];
    return first;
}

int GUIShopTab::RelativeSelectedItemIndex() const {
    const int s = SetIndexOf(m_selectedItemIndex);
    return s < 0 ? -1 : m_selectedItemIndex - FirstIndexOfSet(s);
}

// Compares addresses, so a copy of an item is not found even when it has the same name.
int GUIShopTab::IndexOf(const Item& item) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Get() == &item) return int(i);
    return -1;
}

Item* GUIShopTab::ItemNamed(std::string_view name) const {
    for (const auto& ref : m_items)
        if (Item* item = ref.Get(); item && item->Name() == name) return item;
    return nullptr;
}

int GUIShopTab::GetFirstNewItemIndex() const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] && m_items[i]->IsNew()) return int(i);
    return -1;
}

GUIShopItem* GUIShopTab::getMaxCostItem() const {
    GUIShopItem* best = nullptr;
    for (const auto& ref : m_guiItems) {
        GUIShopItem* tile = ref.Get();
        // The strict comparison keeps the earlier tile when two cost the same.
        if (tile && tile->canBuyEquip() && (!best || tile->getCost() > best->getCost())) best = tile;
    }
    return best;
}

// ---------------------------------------------------------------- layout

float GUIShopTab::CalculateItemPos(int itemIndex) const {
    // The row position of an item, which is the value m_pos has when that item is centred. With
    // separations 3 and 2 and sets of 2 and 3 items, index 3 skips 3 + 2 * 2 = 7 for the first
    // set, then adds 3 + 1 * 2, giving 12.
    float pos = 0.f;
    int first = 0;
    for (int length : m_setLengths) {
        if (itemIndex < first + length) return pos + itemSetTitleSeparation + float(itemIndex - first) * itemSeparation;
        pos += itemSetTitleSeparation + float(length) * itemSeparation;
        first += length;
    }
    return pos;
}

float GUIShopTab::MaxPos() const {
    // The position of the last item: every title lies before it, and one item separation fewer
    // than there are items.
    return itemSetTitleSeparation * float(m_setLengths.size()) + itemSeparation * float(std::max(0, ItemCount() - 1));
}

int GUIShopTab::FindNearestItem(float pos, float threshold, float setThreshold) const {
    int sum = 0;
    for (int length : m_setLengths) {
        pos -= itemSetTitleSeparation;
        for (int r = 0; r < length; ++r) {
            if (r < length - 1) {
                if (threshold > pos) return sum + r;
                pos -= itemSeparation;
            } else if (threshold + setThreshold > pos) {
                return sum + r;
            }
        }
        sum += length;
        pos -= itemSeparation;
    }
    // Past the last border the last item is returned; a tab without items gives -1.
    return std::min(ItemCount() - 1, sum);
}

void GUIShopTab::PlaceContainer() {
    if (auto* container = m_itemContainer.Get()) {
        engine::Vector3 p = container->transform().localPosition();
        // The row moves against the position, which brings the item at m_pos to the tab's centre.
        // An unchanged position is not written again.
        if (p.x != -m_pos) {
            p.x = -m_pos;
            container->transform().SetLocalPosition(p);
        }
    }
}

// ---------------------------------------------------------------- moving

void GUIShopTab::SnapToItemIndex(int itemIndex) {
    // Jumps without easing. Position and target are set together and the speed cleared, or the
    // next Glide would carry the row away again. The shop's details are not refreshed here.
    m_selectedItemIndex = itemIndex;
    m_selectedItemSet = SelectedItemset_(itemIndex);
    m_pos = m_targetPos = CalculateItemPos(itemIndex);
    m_speed = 0.f;
    for (size_t i = 0; i < m_guiItems.size(); ++i)
        if (GUIShopItem* tile = m_guiItems[i].Get()) tile->SnapScale(int(i) == itemIndex ? itemFocusedScale : itemNormalScale);
    PlaceContainer();
    if (Item* item = SelectedItem()) item->SetIsNew(false);
}

bool GUIShopTab::TrySnapToItem(const Item& item) {
    const int index = IndexOf(item);
    if (index < 0) return false;
    SnapToItemIndex(index);
    return true;
}

void GUIShopTab::OnActivate() {
    GUIButton::OnActivate();
    // Drops a glide left unfinished. Any remaining speed does no harm, since Glide clears it once
    // position and target agree.
    m_pos = m_targetPos = CalculateItemPos(m_selectedItemIndex);
}

// Gives the row at least minSpeed towards the target and keeps a faster speed that already points
// there. From 5 to 10 with a minimum of 4, a speed of 12 stays, while -2 becomes 4. The selection
// is left to Glide, which changes it as the row passes each item.
void GUIShopTab::SetTargetItem(int targetItemIndex, float minSpeed) {
    m_targetPos = CalculateItemPos(targetItemIndex);
    if (m_targetPos > m_pos)
        m_speed = std::max(m_speed, minSpeed);
    else if (m_targetPos < m_pos)
        m_speed = std::min(m_speed, -minSpeed);
    else
        m_speed = 0.f;
}

// Counts from the selected item, which changes only once the row is nearer the next one, so a
// second press before that aims at the same item.
void GUIShopTab::MoveLeft() { SetTargetItem(std::max(0, m_selectedItemIndex - 1), manualMoveSpeed); }
void GUIShopTab::MoveRight() { SetTargetItem(std::min(ItemCount() - 1, m_selectedItemIndex + 1), manualMoveSpeed); }

void GUIShopTab::Click(engine::Vector3 position) {
    // Holds Glide's movement while the finger is down; Release or locking lets it go on.
    m_pressed = true;
    m_lastUpdateTime = Now();
    // Where the finger is along the row, measured from the tab's centre.
    const float along = position.x - transform().position().x;
    // Adding m_pos turns the place on screen into a place in the row. Without a set threshold, a
    // tap on a title goes to the first item of the set behind it.
    m_pressedItemIndex = FindNearestItem(along + m_pos, itemSeparation * 0.5f, 0.f);
}

void GUIShopTab::Drag(engine::Vector3 delta) {
    m_dragging = true;
    const double now = Now();
    if (!m_locked) {
        const float dt = float(now - m_lastUpdateTime);
        // Two drags at practically the same moment give no usable speed, and dividing by that
        // interval would make it enormous.
        if (dt > std::numeric_limits<float>::min()) {
            // Moving the finger left gives a negative delta and advances the row: -0.5 in 0.02
            // seconds is a speed of 25.
            m_speed = -delta.x / dt;
            m_pos -= delta.x;
        } else {
            m_speed = 0.f;
        }
    }
    // Kept current even while locked, so the first drag after unlocking is not measured over the
    // whole locked time.
    m_lastUpdateTime = now;
}

void GUIShopTab::Release() {
    // A finger that lets go while the carousel is locked leaves no press behind to stall the glide.
    m_pressed = false;
    if (m_locked) return;
    m_lastUpdateTime = Now();
    // A press without a drag is a tap and goes to the item found in Click.
    if (!m_dragging) {
        SetTargetItem(m_pressedItemIndex, manualMoveSpeed);
        return;
    }
    int target = m_selectedItemIndex;
    const float v = m_speed;
    // A drag that ended at a standstill returns to the selected item. Otherwise the stopping
    // distance comes to v / 8, so a speed of 8 looks one unit ahead.
    if (std::fabs(v) > 1e-6f) {
        // The point where a constant deceleration of 4 v per second would stop it.
        int a = FindNearestItem(m_pos + v * v / (8.f * v), itemSeparation * 0.5f, itemSetTitleSeparation * 0.5f);
        // A fast fling moves at least to the next item in its direction, however short its
        // stopping distance. With tiles at 3, 5 and 10 and the row at 5.5, a fling forward reaches
        // at least the tile at 10, and the line below takes a fling back at least to the one at 5.
        if (v > flingMinMoveSpeed) a = std::max(a, FindNearestItem(m_pos, 0.f, 0.f));
        if (v < -flingMinMoveSpeed) a = std::min(a, FindNearestItem(m_pos, itemSeparation, itemSetTitleSeparation));
        target = std::clamp(a, 0, std::max(0, ItemCount() - 1));
    }
    // The lower minimum only helps a slow release along; a fling towards the target keeps its own
    // speed.
    SetTargetItem(target, minMoveSpeed);
    m_dragging = false;
}

void GUIShopTab::SetLocked(bool locked) {
    // Locking sends the row to its selected item and ends the press, because Glide would not move
    // it while one is held. It can thus still come to rest while locked.
    if (locked) {
        SetTargetItem(m_selectedItemIndex, minMoveSpeed);
        m_pressed = false;
        m_dragging = false;
    }
    m_locked = locked;
}

// Advances the row, then clamps it, updates the selection, eases the tiles and places the
// container, in that order, so that each step sees the final position.
void GUIShopTab::Glide() {
    const double now = Now();
    if (!m_pressed) {
        const float dt = float(now - m_lastUpdateTime);
        const float d = m_targetPos - m_pos;
        if (std::fabs(d) <= kArrived) {
            m_speed = 0.f;
            m_pos = m_targetPos;
        } else if (dt > 0.f) {
            // The constant deceleration that brings the speed to zero exactly at the target,
            // worked out anew each time from what is left. At speed 4 with 2 to go it is -4; after
            // 0.1 seconds the speed is 3.6 and the row has moved 0.36.
            const float a = m_speed * m_speed / (-2.f * d);
            m_speed += a * dt;
            // The deceleration never turns the carousel round.
            m_speed = a > 0.f ? std::min(m_speed, 0.f) : std::max(m_speed, 0.f);
            m_deceleration = a;
            const float step = m_speed * dt;
            // A step that reaches the target, or a glide that ran out of speed before it, ends on it.
            if (m_speed == 0.f || std::fabs(step) >= std::fabs(d) || (step > 0.f) != (d > 0.f)) {
                m_pos = m_targetPos;
                m_speed = 0.f;
            } else {
                m_pos += step;
            }
        }
        // Left alone during a press, when Click and Drag keep this time to measure the finger's
        // speed.
        m_lastUpdateTime = now;
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    m_pos = std::clamp(m_pos, MinPos(), std::max(MinPos(), MaxPos()));

    if (!m_items.empty()) {
        // The selection follows the position whatever moved it, finger or glide, and Select runs
        // only when the nearest item changes.
        const int nearest = FindNearestItem(m_pos, itemSeparation * 0.5f, itemSetTitleSeparation * 0.5f);
        if (nearest != m_selectedItemIndex) Select(nearest);
    }
    for (const auto& tile : m_guiItems)
        if (GUIShopItem* t = tile.Get()) t->StepScale(now);
    PlaceContainer();
}

void GUIShopTab::Select(int index) {
    const double now = Now();
    if (GUIShopItem* old = GUIItem(m_selectedItemIndex)) {
        // The new mark goes when the player moves on from the item, so it remains while the item
        // is in focus.
        old->SetIsNew(false);
        if (engine::Tween::Count(old->gameObject()) > 0) engine::Tween::Stop(old->gameObject());
        old->ScaleTo(itemNormalScale, now, itemMoveTime);
    }
    m_selectedItemIndex = index;
    if (GUIShopItem* tile = GUIItem(index)) {
        // A tween still running on the tile could work against the easing that starts here.
        if (engine::Tween::Count(tile->gameObject()) > 0) engine::Tween::Stop(tile->gameObject());
        tile->ScaleTo(itemFocusedScale, now, itemMoveTime);
    }
    m_selectedItemSet = SelectedItemset_(index);
    // The details belong to the shop's current tab, so a change in any other tab must not refresh
    // them.
    if (GUIShop* shop = GUIShop::Instance(); shop && shop->CurrentTab() == this) shop->UpdateItemDetails();
}

// ---------------------------------------------------------------- showing and looks

void GUIShopTab::SetShow(bool show) {
    if (show == m_showing) return;
    // Must be set before UpdateState, which takes a different branch for a shown and a hidden tab.
    m_showing = show;
    gameObject().SetActive(show);
    if (auto* button = m_tabButton.Get()) button->SetToggled(show);
    UpdateState();
    for (const auto& tile : m_guiItems) {
        if (GUIShopItem* t = tile.Get()) {
            if (show)
                t->OnTabVisible();
            else
                t->OnTabHidden();
        }
    }
    // Without this the first Glide would count all the hidden time as one step.
    if (show) m_lastUpdateTime = Now();
}

void GUIShopTab::UpdateState() {
    if (m_showing) {
        for (size_t i = 0; i < m_guiItems.size(); ++i) {
            GUIShopItem* tile = m_guiItems[i].Get();
            // Every tile is compared with the worn item of its own set, so each set can show one
            // item as equipped.
            const ItemSet* set = SelectedItemset_(int(i));
            if (tile) tile->UpdateState(set ? set->CurrentItem() : nullptr, false);
        }
        if (auto* button = m_tabButton.Get())
            if (auto* badge = button->newObject.Get()) badge->SetActive(false);
    } else {
        ADUpdateState();
    }
}

void GUIShopTab::ADUpdateState() {
    auto* button = m_tabButton.Get();
    auto* badge = button ? button->newObject.Get() : nullptr;
    if (!badge) return;
    // Only a hidden tab gets here through UpdateState, so its button announces new items until the
    // tab is opened.
    badge->SetActive(GetFirstNewItemIndex() >= 0);
}

// ---------------------------------------------------------------- equipping

void GUIShopTab::EquipItem() {
    ItemSet* set = SelectedItemset_(m_selectedItemIndex);
    if (!set) return;
    // The set counts from its own start: with sets of 2 and 3 items, tab index 3 becomes 3 - 2 =
    // 1.
    set->SetCurrentIndex(m_selectedItemIndex - FirstIndexOfSet(SetIndexOf(m_selectedItemIndex)));
    UpdateState();
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->initSleepEffect();
}

void GUIShopTab::UnequipItem() {
    // Unequipping means returning to the set's default index rather than clearing the choice.
    if (ItemSet* set = SelectedItemSet()) set->SetCurrentIndex(set->defaultIndex);
    UpdateState();
}

// The index must lie in the selected set, as that set receives it. Only the button's badge is
// refreshed here, not the tiles.
void GUIShopTab::ADEquipItem(int index) {
    if (ItemSet* set = SelectedItemSet()) {
        const int s = SetIndexOf(index);
        set->SetCurrentIndex(index - FirstIndexOfSet(s));
    }
    ADUpdateState();
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->initSleepEffect();
}

// Expects a tab-wide item index that lies in the given set. It neither checks that the item is
// unlocked nor saves.
void GUIShopTab::Equipsuit(int itemsetnum, int itemnum) {
    ItemSet* set = ItemSetAt(itemsetnum);
    if (!set || SelectedItem_(itemnum) == nullptr) return;
    m_selectedItemIndex = itemnum;
    set->SetCurrentIndex(itemnum - FirstIndexOfSet(itemsetnum));
    m_selectedItemSet = set;
    const bool gizmoUpgrades = itemsetnum == 3 && m_tabButton && m_tabButton->TabIndex() == 2;
    // Snapping brings the row to the new item at once; in the excepted case the selection changes
    // but the row stays where it is.
    if (!gizmoUpgrades) SnapToItemIndex(itemnum);
    UpdateState();
}

// Hands over the item and equips it without charging anything, so payment is the caller's
// business. The selection moves to the item, but the row does not.
void GUIShopTab::AfterBuysuit(int itemsetnum, int itemnum, bool save) {
    Item* item = SelectedItem_(itemnum);
    ItemSet* set = ItemSetAt(itemsetnum);
    if (!item || !set) return;
    m_selectedItemIndex = itemnum;
    // A booster is counted rather than unlocked: holding 2 and getting a pack of 3 makes 5.
    if (auto* booster = dynamic_cast<Item_Booster*>(item)) {
        if (Booster* b = booster->booster.Get()) b->SetCurrentCount(b->CurrentCount() + booster->count);
    } else {
        item->SetUnlocked(true);
    }
    item->SetIsNew(false);
    if (save) GameState::SaveInBackground();
    set->SetCurrentIndex(itemnum - FirstIndexOfSet(itemsetnum));
    m_selectedItemSet = set;
    UpdateState();
}

// The selected set's default index is given to every set of the tab, which relies on the sets
// sharing one default.
void GUIShopTab::Unequipsuit() {
    const ItemSet* selected = SelectedItemSet();
    if (!selected) return;
    const int index = selected->defaultIndex;
    for (const auto& set : m_itemSets)
        if (set) set->SetCurrentIndex(index);
    UpdateState();
}

// Resets only the first set, using the selected set's default index, and leaves the selection and
// the row alone.
void GUIShopTab::Unequipsuit2() {
    const ItemSet* selected = SelectedItemSet();
    if (ItemSet* first = ItemSetAt(0); first && selected) first->SetCurrentIndex(selected->defaultIndex);
    UpdateState();
}
