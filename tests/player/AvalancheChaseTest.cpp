// The avalanche's chase: its speed from the distance to the player, the difficulty steps by run
// distance, the trail that is also the catch volume, waiting off screen, tendrils and destroyables.
#include "AvalancheFixture.h"

#include "core/Pool.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TrailRenderer.h"


namespace avalanchetest {
namespace {

class AvalancheChaseTest : public AvalancheTest {
protected:
    // A stand-in player form placed by hand.
    PlayerForm* PlacePlayer(const Vector3& at) {
        // The form comes from the pool, so a test that removes it early hands it back with
        // Pool::Despawn instead of destroying it.
        GameObject* go = Pool::Spawn(MakeStandInTemplate(), at, engine::Quaternion(1.f, 0.f, 0.f, 0.f));
        return go ? go->GetComponent<PlayerForm>() : nullptr;
    }
    // The orthographic size is half the view's height, so times the aspect it gives half the
    // width.
    float HalfViewWidth() const { return camera->orthographicSize * camera->aspect(); }
    // Steady enough to lay one segment a step on the flat.
    static void Steady(Avalanche& a) { a.closeSpeed = a.farSpeed = 12.f; }
    // Frames with the camera kept over the avalanche, as the follow camera keeps it near.
    void ChaseWithCamera(Avalanche& a, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Moved before the step, so the avalanche is in view when it decides whether to
            // advance.
            MoveCamera(a.transform().position().x);
            Step();
        }
    }
};

TEST_F(AvalancheChaseTest, SpeedGrowsFromCloseToFarWithTheDistanceToThePlayerAhead) {
    struct Case {
        float playerAhead;
        float speed;
    };
    // Speed runs from 20 at no distance to 40 at 100 units: 50 ahead gives 20 + 20 * 0.5 = 30. A
    // player behind the avalanche counts as distance 0, and one beyond 100 adds nothing more.
    const Case cases[] = {
        {-50.f, 20.f}, {0.f, 20.f}, {50.f, 30.f}, {100.f, 40.f}, {160.f, 40.f},
    };
    Avalanche* prefab = MakeAvalancheTemplate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerAhead);
        Avalanche* a = Place(*prefab, Vector3(5.f, 0.f, 0.f));
        PlayerForm* player = PlacePlayer(Vector3(5.f + c.playerAhead, 0.f, 0.f));
        Step();
        EXPECT_NEAR(a->CurrentSpeed(), c.speed, 1e-3f);
        EXPECT_NEAR(a->transform().position().x, 5.f + c.speed * engine::Time::fixedDeltaTime(), 1e-3f);
        // Both go before the next row, so its avalanche measures the distance to its own player
        // alone.
        engine::DestroyImmediate(&a->gameObject());
        Pool::Despawn(&player->gameObject());
        Step();
    }
}

TEST_F(AvalancheChaseTest, DifficultyStepsCarryTheirOvershootAndTheLastStepStaysComplete) {
    struct Case {
        int modifiers;
        float runDistance;
        float farSpeed;
    };
    // A step spans 5000 units of run distance and adds 5 to the speed in proportion. With two
    // steps, 7500 units complete the first and half of the second: 40 + 5 + 2.5 = 47.5. Past the
    // last step the speed stays where it ended.
    const Case cases[] = {
        {1, 0.f, 40.f},    {1, 2500.f, 42.5f}, {1, 5000.f, 45.f}, {1, 8000.f, 45.f},
        {2, 5000.f, 45.f}, {2, 7500.f, 47.5f}, {2, 10000.f, 50.f}, {2, 14000.f, 50.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modifiers << " modifiers at " << c.runDistance);
        TearDown();
        SetUp();
        startingSkier.skier = MakeStandInTemplate();
        MakeManager();
        StartPlaying();
        Avalanche* a = Place(*MakeAvalancheTemplate([&](Avalanche& t) {
            // Default modifiers replace whatever the template holds, so only their number varies
            // between rows.
            t.distanceModifiers.assign(size_t(c.modifiers), Avalanche::DistanceModifier{});
        }), Vector3(5.f, 0.f, 0.f));
        Step();
        // The skier reaches the distance in one jump: a boundary crossed within a frame counts at once.
        PlayerForm::Current()->transform().SetPosition(Vector3(c.runDistance + gm->StartPos().x, 1.f, 0.f));
        // Two steps, so the avalanche sees the new distance whether it updates before or after the
        // manager.
        Step();
        Step();
        ASSERT_FLOAT_EQ(gm->CurrentDistance(), c.runDistance);
        EXPECT_NEAR(a->farSpeed, c.farSpeed, 1e-3f);
        // Both speeds rise by the same amount, which keeps the gap of 20 between them.
        EXPECT_NEAR(a->closeSpeed, c.farSpeed - 20.f, 1e-3f);
    }
}

TEST_F(AvalancheChaseTest, TheTrailLaidOnTheSlopeHoldsWhatIsInsideItsBand) {
    Avalanche* a = Place(*MakeAvalancheTemplate(Steady), Vector3(5.f, 0.f, 0.f));
    PlacePlayer(Vector3(500.f, 0.f, 0.f));
    ChaseWithCamera(*a, 90);  // about 50 units on the flat: every segment lies on the snow
    const Vector3 at = a->transform().position();
    ASSERT_GT(at.x, 50.f);

    struct Case {
        Vector3 offset;
        bool contained;
        const char* what;
    };
    // Offsets are from the front of the avalanche. At about 50 units in 90 frames a segment is
    // some 0.56 units long, so the 10 of the head end near 6 units back and all 40 near 22. An
    // offset of -15 thus meets the trail at full height, and -80 lies far behind it.
    const Case cases[] = {
        {{-15.f, 0.5f, 0.f}, true, "a rider on the snow behind the front"},
        {{-15.f, 9.5f, 0.f}, true, "just under the top"},
        {{-15.f, 10.5f, 0.f}, false, "above the trail's height"},
        {{-15.f, -1.5f, 0.f}, true, "within the depth below the snow line"},
        {{-15.f, -2.5f, 0.f}, false, "below that depth"},
        {{-15.f, 0.5f, 1.f}, false, "at another depth"},
        {{1.f, 0.5f, 0.f}, false, "ahead of the avalanche"},
        {{-80.f, 0.5f, 0.f}, false, "behind the end of the trail"},
    };
    for (const Case& c : cases) EXPECT_EQ(a->Contains(at + c.offset), c.contained) << c.what;
}

TEST_F(AvalancheChaseTest, TheHeadRisesInAQuarterCircleToTheFullHeight) {
    Avalanche* a = Place(*MakeAvalancheTemplate(Steady), Vector3(5.f, 0.f, 0.f));
    PlacePlayer(Vector3(500.f, 0.f, 0.f));
    ChaseWithCamera(*a, 30);
    const auto& segments = a->Segments();
    // The count is the template's fixed 40 even after 30 frames. The assertion also guards the
    // indexing below.
    ASSERT_EQ(segments.size(), 40u);
    EXPECT_FLOAT_EQ(segments[0].heightRatio, 0.f);
    for (int k = 1; k < 10; ++k) {
        EXPECT_GT(segments[size_t(k)].heightRatio, segments[size_t(k - 1)].heightRatio) << k;
        EXPECT_LE(segments[size_t(k)].heightRatio, 1.f) << k;
    }
    // Full height starts right after the 10 head segments. The check ends at 20, well within what
    // 30 frames have laid.
    for (size_t k = 10; k < 20; ++k) EXPECT_FLOAT_EQ(segments[k].heightRatio, 1.f) << k;
}

TEST_F(AvalancheChaseTest, WaitsWhileItsHeadIsPastTheRightEdgeAndResumesWhenTheViewCatchesUp) {
    // For a view centred on x = 0 this is half a screen past the right edge.
    const float ahead = 2.f * HalfViewWidth();
    Avalanche* a = Place(*MakeAvalancheTemplate(), Vector3(ahead, 0.f, 0.f));
    auto* audio = a->gameObject().AddComponent<engine::AudioSource>();
    // Starting halfway makes both the fade to silence and the later rise to full volume visible.
    audio->volume = 0.5f;
    PlacePlayer(Vector3(ahead + 100.f, 0.f, 0.f));
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_FLOAT_EQ(a->transform().position().x, ahead);
    EXPECT_TRUE(a->IsOffscreen());
    // A waiting avalanche lays no trail, so the segments stay gathered at its start.
    for (const auto& s : a->Segments()) EXPECT_FLOAT_EQ(s.position.x, ahead);
    EXPECT_LT(audio->volume, 0.05f);

    MoveCamera(ahead);
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_GT(a->transform().position().x, ahead + 5.f);
    EXPECT_FALSE(a->IsOffscreen());
    EXPECT_GT(audio->volume, 0.95f);
}

TEST_F(AvalancheChaseTest, FarBehindTheViewItKeepsComingButItsEffectsStop) {
    Avalanche* prefab = MakeAvalancheTemplate();
    // Built on the template before it is placed, so the copy gets its own emitter; the test looks
    // that one up and not the template's.
    auto* effects = GameObject::Create("Effects", &prefab->transform());
    prefab->effectsAnim = effects->AddComponent<engine::Animation>();
    auto* spray = GameObject::Create("Spray", &effects->transform());
    spray->AddComponent<engine::ParticleEmitter>();
    Avalanche* a = Place(*prefab, Vector3(5.f, 0.f, 0.f));
    auto* emitter = a->gameObject().GetComponentInChildren<engine::ParticleEmitter>();
    ASSERT_NE(emitter, nullptr);
    PlacePlayer(Vector3(500.f, 0.f, 0.f));

    // The view's left edge is now three half widths ahead of the avalanche. Unlike one past the
    // right edge, an avalanche left behind still advances, or it could never catch up.
    MoveCamera(5.f + 4.f * HalfViewWidth());
    Step();
    EXPECT_TRUE(a->IsOffscreen());
    EXPECT_FALSE(emitter->emit);
    EXPECT_GT(a->transform().position().x, 5.f);

    MoveCamera(a->transform().position().x);
    Step();
    EXPECT_FALSE(a->IsOffscreen());
    EXPECT_TRUE(emitter->emit);
}

TEST_F(AvalancheChaseTest, StandsStillWhileGameTimeIsStopped) {
    Avalanche* a = Place(*MakeAvalancheTemplate(), Vector3(5.f, 0.f, 0.f));
    PlacePlayer(Vector3(100.f, 0.f, 0.f));
    Step();
    const Vector3 before = a->transform().position();
    // The fixture's TearDown sets the scale back to 1 for the next test.
    engine::Time::SetTimeScale(0.f);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(a->transform().position(), before);
}

TEST_F(AvalancheChaseTest, TendrilsAreThrownFromTheFirstFrameAndFadeBackIntoThePool) {
    auto* tendrilObject = GameObject::Create("Tendril", &holder->transform());
    auto* trail = tendrilObject->AddComponent<engine::TrailRenderer>();
    trail->startWidth = 2.f;
    auto* tendrilPrefab = tendrilObject->AddComponent<AvalancheTendril>();
    Avalanche* a = Place(*MakeAvalancheTemplate([&](Avalanche& t) {
        t.tendrilPrefab = tendrilPrefab;
        t.timeBetweenTendrilsMin = t.timeBetweenTendrilsMax = 100.f;  // just the first one
    }), Vector3(5.f, 0.f, 0.f));
    PlacePlayer(Vector3(500.f, 0.f, 0.f));
    Step();

    // The pool's table is looked up by the template object, not by the spawned copy.
    PoolTable* table = Pool::GetTable(tendrilObject);
    ASSERT_EQ(table->ActiveCount(), 1);
    engine::GameObject* first = table->ActiveObjects().front().Get();
    auto* tendril = first->GetComponent<AvalancheTendril>();
    // The player is 495 units ahead, so the avalanche runs at its far speed of 40 and the tendril
    // at about 35.
    EXPECT_NEAR(tendril->speed, a->CurrentSpeed() - 5.f, 1.f);
    EXPECT_NEAR(first->transform().position().z, -5.f, 1e-4f);
    EXPECT_NEAR(engine::math::DeltaAngle(engine::math::EulerZ(first->transform().rotation()), 0.f), 30.f, 1.f);

    StepFor(2.5f);
    // Half of the starting width of 2 is left after 2.5 seconds, so the whole fade takes about 5;
    // the 2.6 seconds that follow take it just past the end.
    EXPECT_NEAR(first->GetComponent<engine::TrailRenderer>()->startWidth, 1.f, 0.1f);
    StepFor(2.6f);
    // Reading through the pointer still works here because the pool deactivates the object and
    // keeps it.
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(table->ActiveCount(), 0);
}

TEST_F(AvalancheChaseTest, ADestroyableFallsOnlyWhenTheTrailHoldsItsPointNearTheView) {
    struct Case {
        float height;  // of the marked point above the snow
        bool nearView;
        bool destroyed;
    };
    // The trail is 10 high, so a point at 1 is inside and one at 11 above it. The last row repeats
    // the first with only the view changed.
    const Case cases[] = {{1.f, true, true}, {11.f, true, false}, {1.f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << (c.nearView ? " near the view" : " off screen"));
        TearDown();
        SetUp();
        Avalanche* a = Place(*MakeAvalancheTemplate(Steady), Vector3(5.f, 0.f, 0.f));
        PlacePlayer(Vector3(500.f, 0.f, 0.f));
        ChaseWithCamera(*a, 90);

        auto* building = GameObject::Create("Building", &holder->transform());
        building->AddComponent<AvalancheDestroyable>()->offset = Vector3(0.f, c.height, 0.f);
        auto* rubble = GameObject::Create("Rubble", &holder->transform());
        building->GetComponent<AvalancheDestroyable>()->destroyEffect = rubble;
        // Fifteen units back is behind the rising head, where the trail has its full height.
        const Vector3 at = a->transform().position() + Vector3(-15.f, 0.f, 0.f);
        GameObject* placed = Pool::Spawn(building, at, engine::Quaternion(1.f, 0.f, 0.f, 0.f));
        // Off screen: the view left behind, more than a screen to the left of the point.
        MoveCamera(c.nearView ? at.x + 10.f : at.x - 3.f * HalfViewWidth(), 5.f);
        Step();
        EXPECT_EQ(!placed->activeSelf(), c.destroyed);
        EXPECT_EQ(Pool::GetTable(rubble)->ActiveCount(), c.destroyed ? 1 : 0);
    }
}

TEST_F(AvalancheChaseTest, OnlyTheGameLayerAvalancheIsTheInstanceAndItsTrailGoesWithIt) {
    // This one stays in the world while the second is placed, so the instance is chosen by layer
    // and not by being alone.
    Place(*MakeAvalancheTemplate([](Avalanche& t) { t.terrainLayer = TerrainLayer::Background1; }), Vector3(5.f, 0.f, 0.f));
    EXPECT_EQ(Avalanche::Instance(), nullptr);
    Avalanche* a = Place(*MakeAvalancheTemplate(), Vector3(5.f, 0.f, 0.f));
    EXPECT_EQ(Avalanche::Instance(), a);
    // The trail is an object of its own. The reference turns empty when that object is destroyed,
    // which a plain pointer could not show.
    engine::Ref<engine::GameObject> trail(a->Trail());
    ASSERT_TRUE(trail);
    EXPECT_EQ(trail->name(), "Avalanche Trail");

    Avalanche::DestroyAll();
    Step();
    EXPECT_EQ(Avalanche::Instance(), nullptr);
    EXPECT_FALSE(trail);
    // Empty only if the background avalanche was destroyed as well.
    EXPECT_TRUE(engine::FindObjectsOfType<Avalanche>().empty());
}

}  // namespace
}  // namespace avalanchetest
