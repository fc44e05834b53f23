#pragma once
// What the items ask of the publisher layer above them, and of the shop, which is not built yet.
// src/app/Wiring.cpp fills these at start-up; one nothing fills warns once when called and answers
// the value given here.
#include "engine/Link.h"

#include <string>
#include <string_view>

class Item_Product;

struct ItemLinks {
    // The named item is the slope of a seasonal window that is open now.
    engine::Link<bool(std::string_view itemName)> seasonalSlopeOpen{"publisher.seasonalSlopeOpen", false};
    // The slope of the season open now (Halloween first, then Christmas, then the New Year), by item
    // name; empty outside them all.
    engine::Link<std::string()> seasonalSlopeName{"publisher.seasonalSlopeName"};

    // The shop's steps: granting a booster product (a redeem code's), answering a product bought
    // while no shop listens for the answer, and guarding the removal of a suit's skill copy.
    engine::Link<bool(const std::string& productName, int count)> grantBooster{"shop.grantBooster", false};
    engine::Link<void(Item_Product* product, bool success)> answerProduct{"shop.answerProduct"};
    engine::Link<void()> guardSkillRemoval{"shop.guardSkillRemoval"};
    // The title's erode particles of a slope that has them.
    engine::Link<void()> titleErodeParticles{"items.titleErodeParticles"};

    static ItemLinks& Get();
    // Every link of this struct, for the links test.
    std::vector<const engine::LinkBase*> All() const { return engine::LinksOf(*this); }
};
