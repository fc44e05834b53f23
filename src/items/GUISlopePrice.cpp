/*
 * Writes the current slope's cost into the text mesh, but only when it differs from the last one
 * shown.
 */
#include "items/GUISlopePrice.h"

#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemSet.h"

#include <string>

void GUISlopePrice::Refresh() {
    engine::TextMesh* mesh = text.Get();
    const ItemManager* manager = ItemManager::Instance();
    const ItemSet* slopes = manager ? manager->GetItemSet(ItemManager::kSlopeSet) : nullptr;
    const Item* slope = slopes ? slopes->CurrentItem() : nullptr;
    // m_shown starts at -1, so even a cost of 0 is written the first time.
    if (!mesh || !slope || slope->CurrentCost() == m_shown) return;
    m_shown = slope->CurrentCost();
    mesh->text = std::to_string(m_shown);
}
