#include "items/ItemSet.h"

#include "core/SkiGameManager.h"
#include "items/ItemManager.h"
#include "persistence/GameState.h"
#include "platform/PlayerPrefs.h"

#include "engine/Log.h"
#include "engine/World.h"

#include <algorithm>

void ItemSet::Validate(engine::FieldErrors& e) const {
    e.Require(defaultIndex >= -1 && defaultIndex < int(items.size()), "defaultIndex", "must name an item of the set or be -1");
    for (const auto& item : items) e.Require(bool(item), "items", "must all be items");
}

void ItemSet::SetCurrentIndex(int index) {
    // Traces each request to equip an item of the set (the next line, one that equips nothing new).
    engine::Debug::Log("-----CurrentIndex");
    if (index == m_currentIndex) {
        engine::Debug::Log("-----CurrentIndex 00");
        return;
    }
    if (!canEquipItems) return;
    m_currentIndex = std::clamp(index, -1, int(items.size()) - 1);
    if (m_currentIndex < 0) {
        m_currentItem.Reset();
        platform::PlayerPrefs::DeleteKey(CurrentKey());
    } else {
        m_currentItem = items[size_t(m_currentIndex)];
        if (Item* item = m_currentItem.Get()) {
            item->SetIsNew(false);
            platform::PlayerPrefs::SetString(CurrentKey(), item->Name());
        }
    }
    CreateInstance();
}

void ItemSet::CreateInstance() {
    if (m_currentIndex == m_instanceIndex) return;
    if (Item* old = m_instance.Get()) {
        // Its disabling runs now, before the new copy's enabling. While a suit wears the same skill,
        // the copy goes without undoing the replacements the suit still needs.
        if (!m_flag) Item_ReplacePrefab::m_flag = false;
        old->gameObject().SetActive(false);
        engine::Destroy(&old->gameObject());
        Item_ReplacePrefab::m_flag = true;
    }
    m_instance.Reset();
    if (m_currentIndex >= 0 && size_t(m_currentIndex) < items.size() && items[size_t(m_currentIndex)]) {
        const Item& original = *items[size_t(m_currentIndex)];
        engine::Transform* parent = ItemManager::Instance() ? &ItemManager::Instance()->transform() : transform().parent();
        // The index is taken first: a copy's enabling may rebuild the world and ask for the set again.
        m_instanceIndex = m_currentIndex;
        engine::GameObject* copy = engine::Instantiate(original.gameObject(), parent);
        copy->SetName(original.Name());
        m_instance = copy->GetComponent<Item>();
    }
    m_instanceIndex = m_currentIndex;
}

int ItemSet::IndexOf(const std::string& itemName) const {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->Name() == itemName) return int(i);
    return -1;
}

void ItemSet::Load() {
    // An item reads as unlocked while its cost is not known yet: the equipped item's copy, which
    // asks its set what is unlocked, must not see the costly items as free.
    RefreshCurrentCosts();
    if (canEquipItems) {
        const std::string stored = platform::PlayerPrefs::GetString(CurrentKey());
        m_currentIndex = std::clamp(defaultIndex, -1, int(items.size()) - 1);
        const int found = IndexOf(stored);
        if (found >= 0 && items[size_t(found)]->Unlocked()) m_currentIndex = found;
        m_currentItem = m_currentIndex >= 0 ? items[size_t(m_currentIndex)] : engine::Ref<Item>();
        CreateInstance();
    }
    for (const auto& item : items) {
        if (!item) continue;
        item->Load();
        item->RefreshCurrentCost();
    }
}

void ItemSet::RefreshCurrentCosts() {
    for (const auto& item : items)
        if (item) item->RefreshCurrentCost();
}

void ItemSet::SelectDependentItems(const Item& item) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->requiredItem.Get() == &item) {
            SetCurrentIndex(int(i));
            return;
        }
}

bool ItemSet::SelectNextItem() {
    const int n = int(items.size());
    if (n == 0) return false;
    for (int step = 1; step <= n; ++step) {
        const int i = ((m_currentIndex < 0 ? -1 : m_currentIndex) + step) % n;
        if (i == m_currentIndex) return false;
        if (items[size_t(i)] && items[size_t(i)]->Unlocked()) {
            SetCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool ItemSet::SelectNextItem_slope() {
    const int n = int(items.size());
    if (n == 0) return false;
    auto skipped = [&](int i) {
        const std::string& name = items[size_t(i)]->Name();
        return name == "Product_ThreeMap" || name == "Product_ThreeMap1" || name == "Slope_06" || name == "Slope_07";
    };
    int next = (m_currentIndex + 1 + n) % n;
    // A set holding only skipped names stays where it is rather than walking for ever.
    for (int guard = 0; skipped(next); ++guard) {
        if (guard >= n) return false;
        next = (next + 1) % n;
    }
    // Traces the index the next slope sign selects.
    engine::Debug::LogF("-----nextIndex = {}", next);
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->SetStartButtonState(items[size_t(next)]->Unlocked());
    SetCurrentIndex(next);
    return true;
}

bool ItemSet::CanBuyAnyItem() const {
    const int coins = GameState::CoinCount();
    return std::any_of(items.begin(), items.end(), [&](const engine::Ref<Item>& i) {
        return i && i->CurrentCost() > 0 && i->CurrentCost() <= coins && !i->Unlocked();
    });
}

bool ItemSet::HasNewSelectableItem() const {
    const int coins = GameState::CoinCount();
    return std::any_of(items.begin(), items.end(), [&](const engine::Ref<Item>& i) {
        return i && i->CurrentCost() > 0 && (i->Unlocked() || i->CurrentCost() <= coins) && i->IsNew();
    });
}

bool ItemSet::HasNewUnlockedItem() const {
    return std::any_of(items.begin(), items.end(), [](const engine::Ref<Item>& i) { return i && i->Unlocked() && i->IsNew(); });
}

int ItemSet::UnlockedItemCount() const {
    return int(std::count_if(items.begin(), items.end(), [](const engine::Ref<Item>& i) {
        return i && i->Unlocked() && i->Name() != "Product_ThreeMap" && i->Name() != "Product_ThreeMap1";
    }));
}

int ItemSet::UnusedItemCount() const {
    return int(std::count_if(items.begin(), items.end(),
                             [](const engine::Ref<Item>& i) { return i && i->Unlocked() && !i->HasBeenUsed(); }));
}

void ItemSet::DebugReset() {
    for (auto& item : items)
        if (item) item->SetUnlocked(false);
    m_currentIndex = defaultIndex;
    m_currentItem = defaultIndex >= 0 && size_t(defaultIndex) < items.size() ? items[size_t(defaultIndex)] : engine::Ref<Item>();
}
