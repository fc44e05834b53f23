#pragma once
// The heading a shop carousel puts before each of its item sets.
#include "gui/GUIDropShadowText.h"

#include "engine/Component.h"

class GUIShopItemSetTitle : public engine::Behaviour {
public:
    engine::Ref<GUIDropShadowText> title;
    engine::Ref<GUIDropShadowText> titlePrefix;

    void Fields(engine::FieldVisitor& f) override {
        f("title", title);
        f("titlePrefix", titlePrefix);
    }
};
