#pragma once
// One spawn rule of a spawn manager: which templates it places, how many may live at once, how far
// apart, on which slopes, and when they are recycled.
#include "world/AchievementFlags.h"

#include "engine/Component.h"
#include "engine/GameObject.h"

#include <string>
#include <vector>

class SpawnParams : public engine::Behaviour {
public:
    AchievementFlags achievementFlags = AchievementFlags::None;
    std::vector<engine::Ref<engine::GameObject>> prefabs;  // one drawn uniformly per spawn
    int maxActiveSpawns = 10;
    int requiredDistance = 0;
    std::vector<std::string> blackListCurves;
    int blackListCurveDistance = 0;
    int radius = 2;  // half-width of the room a spawn takes; also the spacing inside a group
    float minSeparation = 20.f;
    float maxSeparation = 40.f;
    bool groupable = false;
    float groupChance = 0.5f;
    float minSlope = 30.f;  // signed degrees; a surface falling to the right is positive
    float maxSlope = 90.f;
    bool matchSlopeRotation = true;
    float terrainHeightOffset = 0.f;
    float randomTerrainHeightOffset = 0.f;
    bool dynamic = false;  // instances move: measured from where the last one is now, culled ahead too
    bool avoidCaveBoundaries = false;
    int cullBehindDistance = 50;
    int cullForwardDistance = 400;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
};

// Groups rules in scene data; nothing reads it while the game runs.
class SpawnGroup : public engine::Behaviour {
public:
    std::vector<engine::Ref<SpawnParams>> spawnParams;
    void Fields(engine::FieldVisitor& f) override { f("spawnParams", spawnParams); }
};
