// The samples' tuned values that would hang them are refused when their data loads.
#include "SampleComponents.h"
#include "platform/TempFolder.h"

#include "engine/Log.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The template is written to a temporary folder and goes through the ordinary load, which must
// return null. The error has to carry both the path of the object inside the template and the
// component's type and field.
TEST(SampleValuesTest, ASlopeDemoDroppingWithoutPauseIsRefusedNamingObjectAndField) {
    RegisterSampleComponents();
    platform_test::TempFolder data;
    std::filesystem::create_directories(data / "templates/bad");
    std::ofstream(data / "templates/bad/Thing.json")
        << R"({"name": "Thing", "children": [{"name": "Part", "components": [{"type": "SlopeDemo", "dropInterval": 0}]}]})";
    engine::Debug::SetEcho(false);
    engine::World::Reset();
    // Names resolve under templates/ in this folder, so "bad/Thing" finds the file written above.
    engine::World::Get().SetDataPath(data.path());
    std::string error;
    EXPECT_EQ(engine::World::Get().LoadTemplate("bad/Thing", &error), nullptr);
    EXPECT_NE(error.find("/Thing/Part"), std::string::npos) << error;
    EXPECT_NE(error.find("SlopeDemo.dropInterval"), std::string::npos) << error;
    engine::Debug::SetEcho(true);
    engine::World::Reset();
}

}  // namespace
