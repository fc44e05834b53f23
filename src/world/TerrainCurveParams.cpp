#include "world/TerrainCurveParams.h"

#include "world/SpawnParams.h"


void TerrainCurveParams::Fields(engine::FieldVisitor& f) {
    f("curveName", curveName);
    f("achievementFlags", achievementFlags);
    f("occurances", occurances);
    f("requiredDistance", requiredDistance);
    f("operationalDistance", operationalDistance);
    f("segmentCountMin", segmentCountMin);
    f("segmentCountMax", segmentCountMax);
    f("heightMin", heightMin);
    f("heightMax", heightMax);
    f("angleLength", angleLength);
    f("angleOffset", angleOffset);
    f("fixedSpawnParams", fixedSpawnParams);
    f("preventSpawning", preventSpawning);
}

void TerrainCurveParams::Validate(engine::FieldErrors& e) const {
    // A curve of no segments would never end, and the point formula divides by the count.
    e.Require(segmentCountMin >= 1, "segmentCountMin", "must be 1 or more");
}
