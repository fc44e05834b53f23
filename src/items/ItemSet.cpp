#include "items/ItemSet.h"

#include "engine/Registry.h"
#include "platform/PlayerPrefs.h"

#include <algorithm>

ENGINE_COMPONENT(ItemSet);

Item* ItemSet::CurrentItem() const {
    if (m_currentIndex < 0 || size_t(m_currentIndex) >= items.size()) return nullptr;
    return items[size_t(m_currentIndex)].Get();
}

void ItemSet::SetCurrentIndex(int index) {
    index = std::clamp(index, -1, int(items.size()) - 1);
    if (index == m_currentIndex || !canEquip) return;
    m_currentIndex = index;
    Item* item = CurrentItem();
    platform::PlayerPrefs::SetString(CurrentKey(), item ? item->Name() : std::string());
}

int ItemSet::IndexOf(const std::string& itemName) const {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->Name() == itemName) return int(i);
    return -1;
}

void ItemSet::Load() {
    if (!canEquip) return;
    const int stored = IndexOf(platform::PlayerPrefs::GetString(CurrentKey()));
    m_currentIndex = std::clamp(stored >= 0 ? stored : defaultIndex, -1, int(items.size()) - 1);
}

void ItemSet::DebugReset() {
    for (auto& item : items)
        if (item) item->SetUnlocked(false);
    SetCurrentIndex(defaultIndex);
}
