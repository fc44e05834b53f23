/*
 * Exercises the life of pooled objects: a spawn takes a free or sleeping instance of the
 * template's table or makes a new one, a despawn switches it off, and the world's next step puts
 * it among the free ones. The fixture builds inactive templates and a pool whose preallocation
 * list is set before it wakes. Tests must call EndFrame between a despawn and the spawn that is to
 * reuse the object. Handles, replacement of one template by another, copies made ahead and
 * particle effects are checked on top of that cycle, mostly through probes that count the calls an
 * instance receives.
 */
#include "core/Pool.h"
#include "core/PoolRef.h"
#include "core/PooledParticles.h"

#include "platform/LogCapture.h"

#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Notes what a pooled instance lives through.
class PoolProbe : public engine::Behaviour {
public:
    int despawns = 0;
    int enables = 0;
    int disables = 0;
    bool activeDuringDespawn = false;
    // Lists OnDespawn by name, so that it can be reached as a message by code that does not know
    // this type.
    void Methods(engine::MethodTable& m) override { m("OnDespawn", &PoolProbe::OnDespawn); }
    void OnDespawn() {
        ++despawns;
        // Read inside the call, because afterwards the object is inactive either way and the order
        // could no longer be told.
        activeDuringDespawn = gameObject().activeInHierarchy();
    }

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

class PoolTest : public ::testing::Test {
protected:
    // Some tests call this again inside a loop. It replaces the whole world, so holder, coin and
    // gem point to new objects and pointers kept from the previous round must not be used.
    void SetUp() override {
        engine::World::Reset();
        // Templates sit under an inactive holder, so they never wake, as templates loaded from data do.
        holder = GameObject::Create("Templates");
        holder->SetActive(false);
        coin = MakeTemplate("Coin");
        gem = MakeTemplate("Gem");
    }
    void TearDown() override { engine::World::Reset(); }

    GameObject* MakeTemplate(const std::string& name) {
        GameObject* t = GameObject::Create(name, &holder->transform());
        t->AddComponent<PoolProbe>();
        return t;
    }
    // The component is added to an inactive object and the list is set before activation, because
    // the pool reads the list when it wakes. Without a list, tables appear with the first spawn of
    // each template.
    Pool* MakePool(std::vector<Pool::Preallocation> preallocations = {}) {
        GameObject* go = GameObject::Create("Pool");
        go->SetActive(false);
        Pool* pool = go->AddComponent<Pool>();
        pool->preallocations = std::move(preallocations);
        go->SetActive(true);
        return pool;
    }
    // One step of a sixtieth of a second. The pool's end-of-frame pass runs within it, so this is
    // what turns despawned instances into free ones.
    void EndFrame() { engine::World::Get().Step(1.f / 60.f); }

    GameObject* holder = nullptr;
    GameObject* coin = nullptr;
    GameObject* gem = nullptr;
};

TEST_F(PoolTest, DespawnedInstanceIsReusedOnlyAfterTheEndOfItsFrame) {
    MakePool();
    GameObject* a = Pool::Spawn(coin);
    Pool::Despawn(a);
    // The first instance is switched off but not yet free, so the table has nothing to hand out
    // and makes a second one.
    GameObject* b = Pool::Spawn(coin);
    EXPECT_NE(a, b) << "a despawned object must not be handed out in the frame of its despawn";
    EXPECT_EQ(Pool::GetTable(coin)->FreeCount(), 0);

    EndFrame();
    EXPECT_EQ(Pool::GetTable(coin)->FreeCount(), 1);
    // Only the first instance is free by now, as the second is still in use, so the identity check
    // has one possible answer.
    GameObject* c = Pool::Spawn(coin, Vector3(3, 4, 0), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(c, a);
    EXPECT_EQ(c->transform().position(), Vector3(3, 4, 0));
    EXPECT_TRUE(c->activeInHierarchy());
}

TEST_F(PoolTest, ActiveCountKeepsADespawnedInstanceUntilTheEndOfTheFrame) {
    Pool* pool = MakePool();
    GameObject* a = Pool::Spawn(coin);
    Pool::Spawn(coin);
    Pool::Despawn(a);
    // Two were handed out and one was despawned, yet the count stays 2 until the step and is 1
    // after it. A caller that needs the number of visible objects cannot take it from here in the
    // middle of a frame.
    EXPECT_EQ(pool->GetActiveCount(coin), 2);
    EXPECT_EQ(Pool::GetTable(coin)->ActiveObjects().size(), 2u);
    EndFrame();
    EXPECT_EQ(pool->GetActiveCount(coin), 1);
    // A template that was never spawned counts as zero and is not an error.
    EXPECT_EQ(pool->GetActiveCount(gem), 0);
}

TEST_F(PoolTest, DespawnSendsOnDespawnBeforeDeactivating) {
    MakePool();
    GameObject* a = Pool::Spawn(coin);
    auto* probe = a->GetComponent<PoolProbe>();
    Pool::Despawn(a);
    EXPECT_EQ(probe->despawns, 1);
    // The message arrives while the object is still active, so a handler can still work with its
    // active object; OnDisable follows once.
    EXPECT_TRUE(probe->activeDuringDespawn);
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(probe->disables, 1);

    // Both states have to ignore a repeated despawn: if the object were listed as free twice, two
    // later spawns could receive the same instance.
    Pool::Despawn(a);  // already despawned: nothing more
    EndFrame();
    Pool::Despawn(a);  // free: nothing more
    EXPECT_EQ(probe->despawns, 1);
}

TEST_F(PoolTest, HandleReadsEmptyFromTheDespawnOnEvenAfterReuse) {
    MakePool();
    GameObject* a = Pool::Spawn(coin);
    PoolRef handle(a);
    PoolRef copy = handle;
    EXPECT_EQ(handle.Ref(), a);

    Pool::Despawn(a);
    // The handle is empty at once, without waiting for the step, although the object itself still
    // exists.
    EXPECT_EQ(handle.Ref(), nullptr);
    EndFrame();
    GameObject* again = Pool::Spawn(coin);
    // The next check means something only if the very same object came back; with a different
    // object an empty handle would prove nothing about reuse.
    ASSERT_EQ(again, a);
    EXPECT_EQ(handle.Ref(), nullptr) << "the old handle must not see the object's new life";
    EXPECT_EQ(copy.Ref(), nullptr);
    EXPECT_EQ(PoolRef(again).Ref(), a);
    EXPECT_FALSE(PoolRef(nullptr));

    // No handle held the second spawn's record: the third spawn's handle reads it until its despawn.
    Pool::Despawn(again);
    EndFrame();
    GameObject* third = Pool::Spawn(coin);
    ASSERT_EQ(third, a);
    PoolRef now(third);
    EXPECT_EQ(now.Ref(), a);
    EXPECT_EQ(handle.Ref(), nullptr);
    Pool::Despawn(third);
    EXPECT_EQ(now.Ref(), nullptr);
}

TEST_F(PoolTest, HandleToAnObjectThePoolDoesNotKnowReadsItUntilItIsDestroyed) {
    MakePool();
    GameObject* plain = GameObject::Create("Plain");
    // An object from outside the pool has no spawn record, so the handle can follow only the life
    // of the object itself.
    PoolRef handle(plain);
    EXPECT_EQ(handle.Ref(), plain);
    engine::Destroy(plain);
    EndFrame();
    EXPECT_EQ(handle.Ref(), nullptr);
}

TEST_F(PoolTest, HandleMadeBeforeTheSpawnBindsToTheFirstRecordFoundLater) {
    MakePool({{coin, 1}});
    ASSERT_EQ(Pool::GetTable(coin)->Asleep().size(), 1u);
    // Asleep holds the copies made ahead. Taking one from there gives the test the object before
    // any spawn has handed it out.
    GameObject* waiting = Pool::GetTable(coin)->Asleep()[0].Get();
    ASSERT_NE(waiting, nullptr);
    PoolRef handle(waiting);
    EXPECT_EQ(handle.Ref(), waiting) << "no record yet: the handle reads its object";

    ASSERT_EQ(Pool::Spawn(coin), waiting);
    // This read falls within the first spawn, so the record it finds is that spawn's. When the
    // object goes out a second time, the handle stays empty and does not move on to the new
    // record.
    EXPECT_EQ(handle.Ref(), waiting);
    Pool::Despawn(waiting);
    EndFrame();
    Pool::Spawn(coin);
    EXPECT_EQ(handle.Ref(), nullptr) << "bound to the first spawn, which has ended";
}

TEST_F(PoolTest, DirectTableDespawnLeavesTheRecordInUse) {
    MakePool();
    GameObject* a = Pool::Spawn(coin);
    PoolRef handle(a);
    // Calling the table directly switches the object off but does not end its spawn record, so
    // handles still read it. Code that relies on handles turning empty has to go through
    // Pool::Despawn.
    Pool::GetTable(coin)->Despawn(a);
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(handle.Ref(), a);
}

TEST_F(PoolTest, ReplaceMakesLaterSpawnsProduceTheOtherTemplateAndRevertBringsItBack) {
    Pool* pool = MakePool();
    GameObject* liveCoin = Pool::Spawn(coin);
    // A second coin brings the table's total to two, which is the number the replacement table is
    // filled to.
    Pool::Spawn(coin);
    Pool::Replace(coin, gem);
    EXPECT_FALSE(liveCoin->activeInHierarchy()) << "live instances of the replaced table are despawned";
    EXPECT_EQ(liveCoin->GetComponent<PoolProbe>()->despawns, 1);

    GameObject* replaced = Pool::Spawn(coin);
    EXPECT_EQ(replaced->name(), "Gem");
    EXPECT_EQ(Pool::GetTable(coin)->Prefab(), gem);
    // The replacement table was preallocated to the old one's total: two, one now handed out.
    EXPECT_EQ(Pool::GetTable(coin)->FreeCount(), 1);

    EndFrame();
    // Reverting treats the replacement's live instances as Replace treated the original's: they
    // are despawned, and the template leads to its own table again.
    Pool::Revert(coin);
    EXPECT_FALSE(replaced->activeInHierarchy());
    EXPECT_EQ(Pool::Spawn(coin)->name(), "Coin");
    EXPECT_EQ(Pool::GetTable(coin)->Prefab(), coin);

    // The parked replacement table is taken back: no new table, no new instances.
    EndFrame();
    // Both counts are taken after the step, when the despawned instances are free again. Equal
    // counts afterwards show that the Gem comes from an existing instance.
    size_t tables = pool->Items().size();
    size_t live = engine::Object::LiveCount();
    Pool::Replace(coin, gem);
    EXPECT_EQ(pool->Items().size(), tables);
    EXPECT_EQ(Pool::Spawn(coin)->name(), "Gem");
    EXPECT_EQ(engine::Object::LiveCount(), live);
}

TEST_F(PoolTest, ReplacingTwiceChangesNothingTheSecondTime) {
    Pool* pool = MakePool();
    Pool::Spawn(coin);
    Pool::Replace(coin, gem);
    GameObject* g = Pool::Spawn(coin);
    size_t tables = pool->Items().size();
    // The gem table already stands in for coin, so nothing is swapped. A real replacement would
    // have despawned the live instance, which is why its active state is checked.
    Pool::Replace(coin, gem);
    EXPECT_TRUE(g->activeInHierarchy());
    EXPECT_EQ(pool->Items().size(), tables);
}

TEST_F(PoolTest, ReplacingATemplateWithoutATableIsAnError) {
    MakePool();
    platform_test::LogCapture log;
    // Coin has not been spawned or preallocated, so there is no table to swap. The call logs one
    // error and sets up nothing, and the next spawn still gives a Coin.
    Pool::Replace(coin, gem);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "Prefab does not exist to replace: Coin with: Gem");
    EXPECT_EQ(Pool::Spawn(coin)->name(), "Coin");
}

TEST_F(PoolTest, PreallocationMakesOnlyWhatIsMissing) {
    // The target is a total, not a number to add. With 3 existing and a target of 5, two are made;
    // with 6 and 5, none are made and none removed.
    struct Case {
        int existing, target, made;
    };
    for (Case c : {Case{3, 5, 2}, Case{6, 5, 0}, Case{0, 4, 4}, Case{2, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.existing << " existing, preallocate " << c.target);
        engine::World::Reset();
        SetUp();
        MakePool();
        PoolTable* table = Pool::GetTable(coin);
        std::vector<GameObject*> spawned;
        for (int i = 0; i < c.existing; ++i) spawned.push_back(Pool::Spawn(coin));
        // One of the existing ones free, the rest in use.
        if (!spawned.empty()) Pool::Despawn(spawned.back());
        EndFrame();
        // Free and active instances are added together, because both count towards the target. The
        // step before has already moved the despawned one to the free side, so for 3 existing this
        // is 2 + 1.
        const int before = table->ActiveCount() + table->FreeCount();
        table->Preallocate(c.target);
        EXPECT_EQ(table->ActiveCount() + table->FreeCount() - before, c.made);
    }
}

TEST_F(PoolTest, PoolCreationPreallocatesItsList) {
    MakePool({{coin, 3}, {gem, 2}});
    // Copies that are still asleep count as free, so the full number shows before anything was
    // spawned.
    EXPECT_EQ(Pool::GetTable(coin)->FreeCount(), 3);
    EXPECT_EQ(Pool::GetTable(gem)->FreeCount(), 2);
    for (auto& ref : std::vector<GameObject*>{Pool::Spawn(coin)}) {
        EXPECT_EQ(ref->name(), "Coin");
        EXPECT_EQ(ref->transform().parent(), nullptr);
    }
    EXPECT_EQ(Pool::GetTable(coin)->FreeCount(), 2);
}

namespace {
// Writes down, by its object's name, when it wakes (and where it stands then), enables and starts.
class WakeProbe : public engine::Behaviour {
public:
    // Shared by every probe; while it is null nothing is written. It must be cleared before the
    // vector it points to goes out of scope.
    static inline std::vector<std::string>* journal = nullptr;

protected:
    // The position is part of the note, so an instance that woke before being placed would write a
    // different number than its spawn asked for.
    void Awake() override { Note("awake at " + std::to_string(int(transform().position().x))); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }

private:
    void Note(const std::string& what) const {
        if (journal) journal->push_back(name() + " " + what);
    }
};
}  // namespace

// Copies made ahead sleep until the table would make a new instance, and then wake as that instance
// would have: placed first, last among the scene's roots, with the template's inactive child kept.
TEST_F(PoolTest, AWarmedTableHandsOutCopiesThatWakeAsNewOnes) {
    // Index 0 holds the notes of a table that grows on demand, index 1 those of a table with two
    // copies made ahead; the two must end up the same.
    std::vector<std::string> journals[2];
    for (int warmed : {0, 1}) {
        SCOPED_TRACE(warmed ? "warmed" : "grown");
        engine::World::Reset();
        SetUp();
        GameObject::Create("Sparkle", &coin->transform())->SetActive(false);
        coin->AddComponent<WakeProbe>();
        std::vector<std::string>& journal = journals[warmed];
        // Set before the pool is made, so that a copy waking too early during preallocation would
        // be noted and caught.
        WakeProbe::journal = &journal;
        MakePool(warmed ? std::vector<Pool::Preallocation>{{coin, 2}} : std::vector<Pool::Preallocation>{});
        EXPECT_TRUE(journal.empty()) << "nothing of a copy made ahead runs before its spawn";
        EXPECT_EQ(Pool::GetTable(coin)->FreeCount(), warmed ? 2 : 0);
        // Three spawns against two copies made ahead: the warmed table uses up both and then makes
        // the third anew, so one journal covers both ways. Nothing is despawned, which leaves 3
        // active and 0 free.
        for (int x = 1; x <= 3; ++x) {
            GameObject* go = Pool::Spawn(coin, Vector3(float(x), 0.f, 0.f), Quaternion(1, 0, 0, 0));
            EXPECT_EQ(engine::World::Get().Roots().back().get(), go);
            EXPECT_FALSE(go->transform().GetChild(0).gameObject().activeSelf());
            // The step lets Start run before the next spawn, so each instance's three notes stay
            // together.
            EndFrame();
        }
        EXPECT_EQ(Pool::GetTable(coin)->ActiveCount(), 3);
        EXPECT_EQ(Pool::GetTable(coin)->FreeCount(), 0);
        WakeProbe::journal = nullptr;
    }
    EXPECT_EQ(journals[1], journals[0]);
    EXPECT_EQ(journals[0], (std::vector<std::string>{"Coin awake at 1", "Coin enable", "Coin start", "Coin awake at 2",
                                                     "Coin enable", "Coin start", "Coin awake at 3", "Coin enable",
                                                     "Coin start"}));
}

TEST_F(PoolTest, ReusedInstanceHasEveryDescendantActive) {
    GameObject* child = GameObject::Create("Sparkle", &coin->transform());
    child->SetActive(false);
    MakePool();
    GameObject* fresh = Pool::Spawn(coin);
    EXPECT_FALSE(fresh->transform().GetChild(0).gameObject().activeSelf()) << "a new instance keeps the template's settings";
    Pool::Despawn(fresh);
    EndFrame();
    // Reuse switches on the whole tree below the instance and does not restore the template's
    // flags. An effect that needs a child to begin switched off gets that only from a new
    // instance.
    GameObject* reused = Pool::Spawn(coin);
    ASSERT_EQ(reused, fresh);
    EXPECT_TRUE(reused->transform().GetChild(0).gameObject().activeInHierarchy());
    EXPECT_EQ(reused->GetComponent<PoolProbe>()->enables, 2);
}

TEST_F(PoolTest, DespawnDetachesFromAnActiveParentAndWarnsUnderAnInactiveOne) {
    MakePool();
    GameObject* parent = GameObject::Create("Sled");
    parent->transform().SetPosition(Vector3(10, 0, 0));
    GameObject* a = Pool::Spawn(coin, Vector3(11, 0, 0), Quaternion(1, 0, 0, 0));
    a->transform().SetParent(&parent->transform());
    Pool::Despawn(a);
    EXPECT_EQ(a->transform().parent(), nullptr);
    // The world position survives the detaching: under a parent at 10 the object stood at a local
    // 1, and without it the object still stands at 11.
    EXPECT_EQ(a->transform().position(), Vector3(11, 0, 0));

    GameObject* b = Pool::Spawn(coin);
    b->transform().SetParent(&parent->transform());
    // With its parent switched off the object cannot be detached on despawn. It stays where it is,
    // and a single warning names both.
    parent->SetActive(false);
    platform_test::LogCapture log;
    Pool::Despawn(b);
    EXPECT_EQ(b->transform().parent(), &parent->transform());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].type, engine::LogType::Warning);
    EXPECT_EQ(log.lines[0].text, "Cannot clear parent on despawn for \"Coin\" as parent \"Sled\" is disabled");
}

TEST_F(PoolTest, DespawnAllReturnsEveryHandedOutInstance) {
    Pool* pool = MakePool();
    Pool::Spawn(coin);
    Pool::Spawn(coin);
    Pool::Spawn(gem);
    Pool::DespawnAll();
    EndFrame();
    EXPECT_EQ(pool->GetActiveCount(coin), 0);
    EXPECT_EQ(pool->GetActiveCount(gem), 0);
    EXPECT_EQ(Pool::GetTable(coin)->FreeCount(), 2);
}

TEST_F(PoolTest, ObjectsThePoolNeverHandedOutAreDestroyed) {
    MakePool();
    GameObject* stray = GameObject::Create("Stray");
    // A plain pointer would dangle after the destruction; the Ref turns false instead and can be
    // checked.
    engine::Ref<GameObject> ref(stray);
    Pool::Despawn(stray);
    EndFrame();
    EXPECT_FALSE(ref);
}

// No pool is made here. Spawn and GetTable return null, and Despawn leaves the object active,
// whereas with a pool present it would destroy an unknown object.
TEST_F(PoolTest, WithoutAPoolNothingIsSpawnedOrTouched) {
    GameObject* stray = GameObject::Create("Stray");
    EXPECT_EQ(Pool::Spawn(coin), nullptr);
    EXPECT_EQ(Pool::GetTable(coin), nullptr);
    Pool::Despawn(stray);
    EndFrame();
    EXPECT_TRUE(stray->activeInHierarchy());
}

TEST_F(PoolTest, SpawningWithoutATemplateFails) {
    Pool* pool = MakePool();
    platform_test::LogCapture log;
    EXPECT_EQ(Pool::Spawn(nullptr), nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"break"});
    // The null template is turned away before a table is made for it, so the pool stays empty.
    EXPECT_TRUE(pool->Items().empty());
}

TEST_F(PoolTest, AFreeInstanceDestroyedElsewhereIsNotHandedOut) {
    MakePool();
    GameObject* a = Pool::Spawn(coin);
    Pool::Despawn(a);
    EndFrame();
    // The table still lists this instance as free when it is destroyed. The spawn has to pass over
    // the dead entry and give a live object.
    engine::Destroy(a);
    EndFrame();
    GameObject* b = Pool::Spawn(coin);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(b->name(), "Coin");
}

TEST_F(PoolTest, EndOfFramePassRunsOnlyInFramesWithPoolActivity) {
    Pool* pool = MakePool();
    EndFrame();
    // A frame without spawns or despawns leaves the component disabled. A spawn enables it again
    // for the pass at the end of that frame, after which it goes back to being off.
    EXPECT_FALSE(pool->enabled());
    Pool::Spawn(coin);
    EXPECT_TRUE(pool->enabled());
    EndFrame();
    EXPECT_FALSE(pool->enabled());
}

TEST_F(PoolTest, ComponentFormsSpawnAndDespawnTheCarryingObject) {
    MakePool();
    // Given a component, Spawn copies the object that carries it and returns the copy's component
    // of the same type, so the caller never handles the template's own.
    PoolProbe* probe = Pool::Spawn(coin->GetComponent<PoolProbe>());
    ASSERT_NE(probe, nullptr);
    EXPECT_NE(&probe->gameObject(), coin);
    Pool::Despawn(probe);
    EXPECT_EQ(probe->despawns, 1);
}

TEST_F(PoolTest, AOneShotEffectReturnsOnceItsParticlesAreGoneFromItsThirdFrameOn) {
    GameObject* puff = MakeTemplate("Puff");
    auto* emitter = puff->AddComponent<engine::ParticleEmitter>();
    emitter->emit = false;  // nothing alive: it may go as soon as it is watched
    // The template's autodestruct becomes despawnOnAutoStop on the instance and is switched off
    // there; otherwise the animator would destroy an object that the pool means to reuse.
    puff->AddComponent<engine::ParticleAnimator>()->autodestruct = true;
    MakePool();

    GameObject* a = Pool::Spawn(puff);
    auto* pooled = a->GetComponent<PooledParticles>();
    ASSERT_NE(pooled, nullptr) << "instances with emitters get the pool's particle keeper";
    EXPECT_TRUE(pooled->despawnOnAutoStop);
    EXPECT_FALSE(a->GetComponent<engine::ParticleAnimator>()->autodestruct) << "the pool, not the animator, ends it";
    EndFrame();
    EndFrame();
    EXPECT_TRUE(a->activeInHierarchy()) << "the first two frames are not watched";
    EndFrame();
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(a->GetComponent<PoolProbe>()->despawns, 1);
    // No further step is needed: the third one both despawns the effect and runs the pool's
    // end-of-frame pass.
    EXPECT_EQ(Pool::GetTable(puff)->FreeCount(), 1);
}

TEST_F(PoolTest, AOneShotBurstComesAgainWithEverySpawnOfTheEffect) {
    GameObject* burst = MakeTemplate("Burst");
    auto* emitter = burst->AddComponent<engine::ParticleEmitter>();
    emitter->emit = true;
    emitter->oneShot = true;
    // Equal minimum and maximum remove the randomness: exactly 5 particles, each living 0.05
    // seconds, which is 3 steps of a sixtieth.
    emitter->minEmission = emitter->maxEmission = 5.f;
    emitter->minEnergy = emitter->maxEnergy = 0.05f;
    burst->AddComponent<engine::ParticleAnimator>()->autodestruct = true;
    MakePool();

    for (int spawn = 1; spawn <= 3; ++spawn) {
        SCOPED_TRACE(spawn);
        GameObject* a = Pool::Spawn(burst);
        ASSERT_NE(a, nullptr);
        auto* pooled = a->GetComponent<PooledParticles>();
        ASSERT_NE(pooled, nullptr);
        EXPECT_EQ(pooled->emitOnStart.size(), 1u) << "the emitter that emits in the template starts each spawn";
        EndFrame();
        EXPECT_EQ(a->GetComponent<engine::ParticleEmitter>()->particleCount(), 5);
        // The limit of 30 steps, half a second, keeps the test from hanging: an effect that never
        // ends fails the check below.
        for (int frame = 0; frame < 30 && a->activeInHierarchy(); ++frame) EndFrame();
        EXPECT_FALSE(a->activeInHierarchy()) << "back in the pool once the burst has died out";
        EndFrame();
    }
    EXPECT_EQ(Pool::GetTable(burst)->FreeCount(), 1) << "one instance served every spawn";
}

}  // namespace
