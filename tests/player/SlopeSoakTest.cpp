// Bodies of the shipped templates left on the default slope for ten minutes of game time.
#include "player/Skier.h"

#include "world/WorldTest.h"

#include <cmath>

using engine::GameObject;
using engine::Vector3;

namespace {

struct Rider {
    const char* path;
    float minDistance;  // a loose ball may come to rest in a hollow; a skier keeps pushing on
};

class SlopeSoakTest : public worldtest::WorldTest, public ::testing::WithParamInterface<Rider> {
protected:
    GameObject* Spawn(const char* path, const Vector3& at) {
        GameObject* prefab = engine::World::Get().LoadTemplate(path);
        // A failed load is recorded here and passed on as null, which the callers assert on;
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(prefab, nullptr) << path;
        return prefab ? engine::Instantiate(*prefab, at, engine::Quaternion(1.f, 0.f, 0.f, 0.f)) : nullptr;
    }
};

TEST_P(SlopeSoakTest, ABodyStaysOnOrAboveTheSlopeForTenMinutes) {
    camera->orthographicSize = 12.f;
    GameObject* terrainObject = Spawn("world/TerrainGame", {0, 0, 0});
    ASSERT_NE(terrainObject, nullptr);
    Terrain* terrain = terrainObject->GetComponent<Terrain>();
    // The height at x 0 can be asked once the first chunks exist, and the body's start, 3 units
    // above the slope, depends on it.
    terrain->GenerateInitialChunks();
    float h = 0.f;
    ASSERT_TRUE(terrain->GetHeight(0.f, h));
    GameObject* go = Spawn(GetParam().path, {0, h + 3.f, 0});
    ASSERT_NE(go, nullptr);
    CircleCollider* body = go->GetComponent<CircleCollider>();
    // Null for a template without a Skier; such a body rides without input.
    Skier* skier = go->GetComponent<Skier>();

    const int steps = int(std::lround(600.0 / double(engine::Time::fixedDeltaTime())));
    float lowest = 1e9f, fastest = 0.f;
    int airborne = 0;
    for (int i = 0; i < steps; ++i) {
        // Taken before the step and used by the checks after it, so they judge where the body was
        // when the step began.
        const Vector3 p = go->transform().position();
        MoveCamera(p.x + 8.f, p.y);
        // A skier presses now and then, as a player would.
        if (skier) skier->SetLiftInput(i % 90 < 8 ? 1.f : 0.f);
        Step();
        ASSERT_TRUE(terrain->GetHeight(p.x, h)) << "the slope was built under the body, step " << i;
        ASSERT_GE(p.y, h) << "the body's centre went under the slope at step " << i << ", x " << p.x;
        // Vertical gap between the circle's lowest point and the surface; a negative value is a
        // dip into it. With radius 0.5, the limit below allows a dip of 0.25.
        lowest = std::fmin(lowest, p.y - body->radius - h);
        fastest = std::fmax(fastest, glm::length(body->velocity));
        airborne += body->OnGround() ? 0 : 1;
    }
    EXPECT_GE(lowest, -0.5f * body->radius) << "deepest dip of the circle into the surface";
    EXPECT_GT(go->transform().position().x, GetParam().minDistance) << "it rode down the slope";
    EXPECT_LE(fastest, body->maxSpeed * 1.5f);
    EXPECT_LT(airborne, steps * 9 / 10) << "it keeps coming back to the snow between its flights";
}

// Test names may not contain a slash, so the six characters of "world/" are cut off:
// "world/DemoBall" becomes "DemoBall".
INSTANTIATE_TEST_SUITE_P(Templates, SlopeSoakTest,
                         ::testing::Values(Rider{"world/DemoBall", 500.f}, Rider{"world/DemoSkier", 5000.f}),
                         [](const auto& info) { return std::string(info.param.path).substr(6); });

}  // namespace
