#pragma once
// One spawn rule of a spawn manager. Only what the terrain and the challenge flags need is here so
// far; the rule's tests and templates come with the spawn manager.
#include "world/AchievementFlags.h"

#include "engine/Component.h"

class SpawnParams : public engine::Behaviour {
public:
    AchievementFlags achievementFlags = AchievementFlags::None;

    void Fields(engine::FieldVisitor& f) override { f("achievementFlags", achievementFlags); }
};
