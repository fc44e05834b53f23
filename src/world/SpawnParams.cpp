// One spawn rule: which templates, how far apart, on which slopes, and when they are culled.
#include "world/SpawnParams.h"

// The key strings are the same ones Validate reports its errors under, so renaming a field means
// changing both places.
void SpawnParams::Fields(engine::FieldVisitor& f) {
    f("achievementFlags", achievementFlags);
    f("prefabs", prefabs);
    f("maxActiveSpawns", maxActiveSpawns);
    f("requiredDistance", requiredDistance);
    f("blackListCurves", blackListCurves);
    f("blackListCurveDistance", blackListCurveDistance);
    f("radius", radius);
    f("minSeparation", minSeparation);
    f("maxSeparation", maxSeparation);
    f("groupable", groupable);
    f("groupChance", groupChance);
    f("minSlope", minSlope);
    f("maxSlope", maxSlope);
    f("matchSlopeRotation", matchSlopeRotation);
    f("terrainHeightOffset", terrainHeightOffset);
    f("randomTerrainHeightOffset", randomTerrainHeightOffset);
    f("dynamic", dynamic);
    f("avoidCaveBoundaries", avoidCaveBoundaries);
    f("cullBehindDistance", cullBehindDistance);
    f("cullForwardDistance", cullForwardDistance);
}

void SpawnParams::Validate(engine::FieldErrors& e) const {
    e.Require(!prefabs.empty(), "prefabs", "must name at least one template");
    // Starting from true means an empty list fails only the count check above and not this one
    // too. One unset reference among several is enough to turn it false.
    bool allSet = true;
    for (const auto& p : prefabs) allSet = allSet && p.Get();
    e.Require(allSet, "prefabs", "names a template that does not exist");
    e.Require(radius >= 0, "radius", "must not be negative");
    e.Require(minSeparation >= 0.f, "minSeparation", "must not be negative");
    // Equal bounds pass, which leaves a single possible separation; 20 with 40 passes and 20 with
    // 19 is refused.
    e.Require(maxSeparation >= minSeparation, "maxSeparation", "must not be below minSeparation");
    // Only the order is checked because slopes are signed degrees: -30 to 10 is a valid range.
    e.Require(minSlope <= maxSlope, "maxSlope", "must not be below minSlope");
    e.Require(blackListCurveDistance >= 0, "blackListCurveDistance", "must not be negative");
}
