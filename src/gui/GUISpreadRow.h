#pragma once
// A row of controls that spreads the ones showing across it: the first at `left`, the last at
// `right`, the others at even gaps between, a single one in the middle. A control that puts itself
// away (the HD switch on a small screen) so leaves no empty slot. Only the local x of each control
// moves; it keeps its height and depth.
#include "engine/Component.h"
#include "engine/GameObject.h"

#include <cstdint>
#include <vector>

class GUISpreadRow : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> items;  // in the row's order
    float left = 0.f;
    float right = 0.f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    // Places the controls that show now.
    void Arrange();

protected:
    void OnEnable() override;
    // The controls settle as their panel comes in (one may put itself away as it is enabled): the
    // row follows whenever what shows changes.
    void LateUpdate() override;

private:
    uint64_t m_arranged = ~uint64_t(0);  // which items showed at the last placing; none placed yet

    uint64_t ShowingMask() const;
};
