/*
 * Runs a skier down the endless slope with snowballs dropping ahead. The start builds the terrain
 * and sets skier and camera on it; after that each update passes on the input, restarts a fallen
 * skier, drops a ball when the timer is due and recycles those left behind. The camera follows in
 * the late update, and its position in turn decides where balls appear and are given up. Heights
 * all come from the game layer's terrain.
 */
#include "SlopeDemo.h"

#include "core/Pool.h"

#include "world/Terrain.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

#include <cmath>

using engine::Vector3;

namespace {
Terrain* GameTerrain() { return Terrain::GetTerrainForLayer(TerrainLayer::Game); }
}  // namespace

void SlopeDemo::Fields(engine::FieldVisitor& f) {
    f("skier", skier);
    f("ballPrefab", ballPrefab);
    f("dropInterval", dropInterval);
    f("maxBalls", maxBalls);
    f("cameraOffset", cameraOffset);
    f("cameraFilter", cameraFilter);
}

// A dropInterval of 0 would drop a ball every frame, and a negative cameraFilter would drive the
// camera away from its target height.
void SlopeDemo::Validate(engine::FieldErrors& e) const {
    e.Require(dropInterval > 0.f, "dropInterval", "must be above 0");
    e.Require(cameraFilter >= 0.f, "cameraFilter", "must not be negative");
}

void SlopeDemo::Start() {
    engine::Camera* camera = engine::Camera::main();
    const float x = skier ? skier->transform().position().x : 0.f;
    // Only x can be set yet: the chunks depend on where the screen is, and the height needs the
    // chunks.
    if (camera) {
        Vector3 p = camera->transform().position();
        camera->transform().SetPosition(Vector3(x + cameraOffset.x, p.y, p.z));
    }
    // The world is built the way a run builds it: every terrain from the screen's left edge.
    for (int layer = 0; layer < kTerrainLayerCount; ++layer)
        if (Terrain* t = Terrain::GetTerrainForLayer(TerrainLayer(layer))) t->GenerateInitialChunks();
    PlaceSkier(x);
    // Set outright, since LateUpdate only eases the height and would glide in from the scene's
    // value.
    if (camera && GameTerrain()) {
        float h = 0.f;
        GameTerrain()->GetHeight(x + cameraOffset.x, h);
        Vector3 p = camera->transform().position();
        camera->transform().SetPosition(Vector3(p.x, h + cameraOffset.y, p.z));
    }
}

void SlopeDemo::PlaceSkier(float x) {
    Skier* s = skier.Get();
    Terrain* terrain = GameTerrain();
    if (!s || !terrain) return;
    float h = 0.f;
    if (!terrain->GetHeight(x, h)) return;
    // A body takes its place when it is enabled.
    engine::GameObject& go = s->gameObject();
    go.SetActive(false);
    const float radius = s->Collider() ? s->Collider()->radius : 0.5f;
    // With radius 0.5 and the slope at 10 the centre goes to 11, half a unit clear of the surface
    // below.
    go.transform().SetPosition(Vector3(x, h + radius + 0.5f, go.transform().position().z));
    go.SetActive(true);
}

void SlopeDemo::Update() {
    if (Skier* s = skier.Get()) {
        const bool held = engine::Input::GetKey(engine::KeyCode::UpArrow) || engine::Input::GetMouseButton(0);
        s->SetLiftInput(held ? 1.f : 0.f);
        // Fallen off the built slope (or behind it): start again at the camera.
        float h = 0.f;
        Terrain* terrain = GameTerrain();
        const Vector3 p = s->transform().position();
        // The camera rides cameraOffset.x ahead, so the skier comes back about 9 units further on
        // by default.
        if (terrain && (!terrain->IsPositionInBounds(p.x) || (terrain->GetHeight(p.x, h) && p.y < h - 20.f)))
            PlaceSkier(engine::Camera::main() ? engine::Camera::main()->transform().position().x : p.x);
    }
    m_dropTimer += engine::Time::deltaTime();
    if (m_dropTimer >= dropInterval) {
        // Time past the interval is dropped, so a 3 s frame still gives one ball, and a drop that
        // DropBall declines waits a full interval.
        m_dropTimer = 0.f;
        DropBall();
    }
    RecycleBalls();
}

void SlopeDemo::DropBall() {
    engine::Camera* camera = engine::Camera::main();
    Terrain* terrain = GameTerrain();
    PoolTable* table = Pool::GetTable(ballPrefab.Get());
    if (!camera || !terrain || !table || table->ActiveCount() >= maxBalls) return;
    // Distance from the camera to the plane z = 0, where the balls spawn: 10 for a camera at z =
    // -10.
    const float depth = -camera->transform().position().z;
    // Ahead of the skier, so that the camera comes upon them as they land and roll.
    const float x = camera->ViewportToWorldPoint(Vector3(engine::Random::Range(0.8f, 1.3f), 1.f, depth)).x;
    float h = 0.f;
    if (!terrain->GetHeight(x, h)) return;
    Pool::Spawn(ballPrefab.Get(), Vector3(x, h + engine::Random::Range(3.f, 6.f), 0.f),
                engine::Quaternion(1.f, 0.f, 0.f, 0.f));
}

void SlopeDemo::RecycleBalls() {
    engine::Camera* camera = engine::Camera::main();
    Terrain* terrain = GameTerrain();
    PoolTable* table = Pool::GetTable(ballPrefab.Get());
    if (!camera || !terrain || !table) return;
    const float depth = -camera->transform().position().z;
    // The screen spans 0 to 1, so these limits leave room for balls dropped at up to 1.3.
    const float left = camera->ViewportToWorldPoint(Vector3(-0.2f, 0.f, depth)).x;
    const float right = camera->ViewportToWorldPoint(Vector3(2.f, 0.f, depth)).x;
    // Despawned balls stay listed until the end of the frame; despawning one twice does nothing.
    for (const auto& ref : table->ActiveObjects()) {
        engine::GameObject* ball = ref.Get();
        if (!ball || !ball->activeInHierarchy()) continue;
        const Vector3 p = ball->transform().position();
        float h = 0.f;
        if (p.x < left || p.x > right || (terrain->GetHeight(p.x, h) && p.y < h - 20.f)) Pool::Despawn(ball);
    }
}

void SlopeDemo::LateUpdate() {
    engine::Camera* camera = engine::Camera::main();
    Skier* s = skier.Get();
    if (!camera || !s) return;
    engine::Transform& t = camera->transform();
    const Vector3 target = s->transform().position() + Vector3(cameraOffset.x, cameraOffset.y, 0.f);
    // At the default 3, a 0.02 s frame closes 6% of the gap; the cap stops frames over a third of
    // a second from overshooting.
    const float k = std::fmin(1.f, cameraFilter * engine::Time::deltaTime());
    Vector3 p = t.position();
    p.x = target.x;  // keeps the skier at a fixed place across the screen
    p.y += (target.y - p.y) * k;
    t.SetPosition(p);
}
