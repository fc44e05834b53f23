/*
 * Spaces the active items evenly between two x positions, and repeats this when the set of active
 * items, kept as a bit mask, changes.
 */
#include "gui/GUISpreadRow.h"

#include <bit>

void GUISpreadRow::Fields(engine::FieldVisitor& f) {
    f("items", items);
    f("left", left);
    f("right", right);
}

void GUISpreadRow::Validate(engine::FieldErrors& e) const {
    e.Require(left <= right, "left", "must not be right of `right`");
    e.Require(items.size() <= 63, "items", "must be at most 63");
}

uint64_t GUISpreadRow::ShowingMask() const {
    uint64_t mask = 0;
    // Bit 63 is never set, so the initial all-ones m_arranged cannot match a real mask.
    for (size_t i = 0; i < items.size() && i < 63; ++i)
        if (const engine::GameObject* item = items[i].Get(); item && item->activeSelf()) mask |= uint64_t(1) << i;
    return mask;
}

void GUISpreadRow::Arrange() {
    m_arranged = ShowingMask();
    const int shown = std::popcount(m_arranged);
    int slot = 0;
    for (size_t i = 0; i < items.size() && i < 63; ++i) {
        if (!(m_arranged & (uint64_t(1) << i))) continue;
        engine::Transform& t = items[i]->transform();
        engine::Vector3 p = t.localPosition();
        // A single item would divide by zero below, so it takes the midpoint. Three items from -3
        // to 3 stand at -3, 0 and 3.
        p.x = shown == 1 ? 0.5f * (left + right) : left + (right - left) * float(slot) / float(shown - 1);
        t.SetLocalPosition(p);
        ++slot;
    }
}

void GUISpreadRow::OnEnable() { Arrange(); }

void GUISpreadRow::LateUpdate() {
    if (ShowingMask() != m_arranged) Arrange();
}
