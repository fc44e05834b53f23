#pragma once
// The shape of one kind of curve of the slope: a stretch of a sine wave over a run of segments.
#include "world/AchievementFlags.h"

#include "engine/Component.h"

#include <string>

class SpawnParams;

class TerrainCurveParams : public engine::Behaviour {
public:
    std::string curveName = "undefined";
    AchievementFlags achievementFlags = AchievementFlags::None;
    int occurances = 1;                  // copies in each refill of the curve queue
    float requiredDistance = 0.f;        // picked only this far right of the initial position
    float operationalDistance = 1000.f;  // the next pick waits this far beyond this one
    int segmentCountMin = 10;
    int segmentCountMax = 40;  // bound; never drawn itself
    float heightMin = 1.f;
    float heightMax = 4.f;
    float angleLength = 360.f;  // degrees of the wave one curve covers
    float angleOffset = 90.f;   // phase at the curve's start
    engine::Ref<SpawnParams> fixedSpawnParams;
    bool preventSpawning = false;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    bool CheckCriteria(int distance) const { return requiredDistance <= float(distance); }
};
