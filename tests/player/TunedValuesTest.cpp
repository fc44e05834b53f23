// Tuned values that would hang the slope or divide by zero are refused when the data loads.
#include "platform/TempFolder.h"

#include "engine/Log.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Each case writes a template with one bad component, loads it and expects no object back, plus an
// error that names both the object's path and the field.
TEST(TunedValuesTest, ValuesThatWouldHangOrDivideByZeroAreRefusedNamingObjectAndField) {
    struct Case {
        // Pasted unchanged into the components array, so it must be one complete JSON object.
        const char* component;  // one component in JSON
        const char* field;      // Type.field the error must name
    };
    // Some values are bad only beside another: heights of 2 and 2 leave no range between them, a
    // speed limit of 0 matters with a duration of 1, and a trail head of 20 segments uses up a
    // trail of 20.
    const Case cases[] = {
        {R"({"type": "Terrain", "segmentWidth": 0})", "Terrain.segmentWidth"},
        {R"({"type": "Terrain", "segmentWidth": -1})", "Terrain.segmentWidth"},
        {R"({"type": "Terrain", "segmentsPerChunk": 0})", "Terrain.segmentsPerChunk"},
        {R"({"type": "Terrain", "maxSegmentContacts": 0})", "Terrain.maxSegmentContacts"},
        {R"({"type": "Terrain", "textureScale": 0})", "Terrain.textureScale"},
        {R"({"type": "Terrain", "terrainLayer": 7})", "Terrain.terrainLayer"},
        {R"({"type": "TerrainCurveParams", "segmentCountMin": 0})", "TerrainCurveParams.segmentCountMin"},
        {R"({"type": "CircleCollider", "radius": 0})", "CircleCollider.radius"},
        {R"({"type": "CircleCollider", "drag": 1.5})", "CircleCollider.drag"},
        {R"({"type": "Skier", "inputRotationSpeedRampDuration": 0})", "Skier.inputRotationSpeedRampDuration"},
        {R"({"type": "Skier", "maxHeightAboveTerrainForInput": 2, "minHeightAboveTerrainForInput": 2})",
         "Skier.minHeightAboveTerrainForInput"},
        {R"({"type": "Skier", "initialSpeedLimitDuration": 1, "initialSpeedLimit": 0})", "Skier.initialSpeedLimit"},
        {R"({"type": "LineCollider", "breakEffectRadius": -1})", "LineCollider.breakEffectRadius"},
        {R"({"type": "Pool", "preallocations": [{"count": -2}]})", "Pool.preallocations"},
        {R"({"type": "Avalanche", "distanceModifiers": []})", "Avalanche.distanceModifiers"},
        {R"({"type": "Avalanche", "distanceModifiers": [{"distance": 0}]})", "Avalanche.distanceModifiers"},
        {R"({"type": "Avalanche", "trailHeadSegmentCount": 20, "trailSegmentCount": 20})", "Avalanche.trailSegmentCount"},
        {R"({"type": "Avalanche", "trailHeadSegmentCount": 0})", "Avalanche.trailHeadSegmentCount"},
        {R"({"type": "Avalanche", "farDistance": 0})", "Avalanche.farDistance"},
        {R"({"type": "AvalancheTendril", "lifetime": 0})", "AvalancheTendril.lifetime"},
    };
    platform_test::TempFolder data;
    std::filesystem::create_directories(data / "templates/bad");
    // The refusals are expected, so their log output is kept quiet until the loop is done.
    engine::Debug::SetEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // Every case loads the same name, so each starts from a fresh world rather than one that
        // has already met bad/Thing. The data path is set after the reset so that it holds for the
        // new world.
        engine::World::Reset();
        engine::World::Get().SetDataPath(data.path());
        // The stream is a temporary: it replaces the previous case's file and closes at the end of
        // the statement, so the text is on disk before the load. The component sits in a child, so
        // the error has to give a nested path.
        std::ofstream(data / "templates/bad/Thing.json")
            << R"({"name": "Thing", "children": [{"name": "Part", "components": [)" << c.component << "]}]}";
        // New for each case, so an earlier message cannot satisfy the checks.
        std::string error;
        EXPECT_EQ(engine::World::Get().LoadTemplate("bad/Thing", &error), nullptr);
        EXPECT_NE(error.find("/Thing/Part"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
    engine::Debug::SetEcho(true);
    engine::World::Reset();
}

}  // namespace
