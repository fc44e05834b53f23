/*
 * Gives each test the same starting state and lets it build its scene in a few calls. Shape values
 * pass through MakeShape into curve params, which MakeTerrain takes as its starting curve or as
 * entries of its list; MakeFlat wraps both. The terrain, line and body builders share one order:
 * create the object inactive, add the component, fill it, run the caller's tune, then activate, so
 * activation sees the final values. The objects go into the one global world, which is reset
 * before and after each test, so a returned pointer belongs to that test alone.
 */
#pragma once
// A fresh world with a main camera, and small builders for curve shapes, terrains and bodies.
#include "world/CircleCollider.h"
#include "world/LineCollider.h"
#include "world/Terrain.h"
#include "world/TerrainCurveParams.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace worldtest {

// Defaults for one curve, so a test sets just the fields it cares about. MakeShape copies field by
// field; a field added here has no effect until it is copied there too.
struct Shape {
    std::string name = "shape";
    int segmentCountMin = 10, segmentCountMax = 40;
    float heightMin = 1.f, heightMax = 4.f;
    float angleLength = 360.f, angleOffset = 90.f;
    float operationalDistance = 1000.f;
    float requiredDistance = 0.f;
    int occurances = 1;
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        // The fixed seed makes random picks repeat from run to run.
        engine::Random::InitState(1234);
        // One step lasts 1/22.5, about 0.0444 seconds, so a speed of 22.5 covers one unit per
        // step.
        engine::Time::SetFixedDeltaTime(1.f / 22.5f);
        holder = engine::GameObject::Create("Shapes");
        // Stays inactive for the whole test: the shapes parented to it serve as data for terrains.
        holder->SetActive(false);
        auto* camObject = engine::GameObject::Create("Main Camera");
        camObject->SetActive(false);
        camera = camObject->AddComponent<engine::Camera>();
        camera->isMainCamera = true;
        camera->orthographicSize = 10.f;
        camObject->transform().SetPosition(engine::Vector3(0.f, 0.f, -10.f));
        camObject->SetActive(true);
    }
    void TearDown() override { engine::World::Reset(); }

    TerrainCurveParams* MakeShape(const Shape& s) {
        auto* go = engine::GameObject::Create(s.name, &holder->transform());
        auto* p = go->AddComponent<TerrainCurveParams>();
        p->curveName = s.name;
        p->segmentCountMin = s.segmentCountMin;
        p->segmentCountMax = s.segmentCountMax;
        p->heightMin = s.heightMin;
        p->heightMax = s.heightMax;
        p->angleLength = s.angleLength;
        p->angleOffset = s.angleOffset;
        p->operationalDistance = s.operationalDistance;
        p->requiredDistance = s.requiredDistance;
        p->occurances = s.occurances;
        return p;
    }

    // A terrain built from its first chunks on. `tune` runs before it wakes.
    Terrain* MakeTerrain(TerrainCurveParams* initial, std::vector<TerrainCurveParams*> list = {},
                         const std::function<void(Terrain&)>& tune = {}, bool generate = true) {
        auto* go = engine::GameObject::Create("Terrain");
        go->SetActive(false);
        auto* t = go->AddComponent<Terrain>();
        t->initialCurveParams = initial;
        for (auto* p : list) t->curveParamsList.push_back(p);
        // Runs after the curves are assigned, so it can replace them as well as other settings.
        if (tune) tune(*t);
        go->SetActive(true);
        // With generate false the terrain is active but this call is left to the test.
        if (generate) t->GenerateInitialChunks();
        return t;
    }

    // A flat slope at height y.
    Terrain* MakeFlat(float y = 0.f, const std::function<void(Terrain&)>& tune = {}) {
        Shape flat;
        flat.name = "flat";
        // Equal bounds leave zero as the only height in the range.
        flat.heightMin = flat.heightMax = 0.f;
        return MakeTerrain(MakeShape(flat), {}, [&](Terrain& t) {
            t.initialHeight = y;
            // The caller's tune comes last and may override the height set from y.
            if (tune) tune(t);
        });
    }

    LineCollider* MakeLine(std::vector<engine::Vector3> points, const std::function<void(LineCollider&)>& tune = {}) {
        auto* go = engine::GameObject::Create("Line");
        go->SetActive(false);
        auto* line = go->AddComponent<LineCollider>();
        line->points = std::move(points);
        if (tune) tune(*line);
        go->SetActive(true);
        return line;
    }

    CircleCollider* MakeBody(const engine::Vector3& position, const engine::Vector3& velocity,
                             const std::function<void(CircleCollider&)>& tune = {}) {
        auto* go = engine::GameObject::Create("Body");
        go->SetActive(false);
        go->transform().SetPosition(position);
        auto* body = go->AddComponent<CircleCollider>();
        body->velocity = velocity;
        if (tune) tune(*body);
        go->SetActive(true);
        return body;
    }

    // One frame that holds exactly one physics step.
    void Step() { engine::World::Get().Step(engine::Time::fixedDeltaTime()); }

    // Keeps the current z, which SetUp put at -10.
    void MoveCamera(float x, float y = 0.f) {
        camera->transform().SetPosition(engine::Vector3(x, y, camera->transform().position().z));
    }

    engine::GameObject* holder = nullptr;
    engine::Camera* camera = nullptr;
};

}  // namespace worldtest
