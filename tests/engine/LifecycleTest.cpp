/*
 * Pins the order in which the engine calls component hooks, and what stays valid while objects are
 * activated, moved, copied, messaged or destroyed. Tests build inactive objects with Make, switch
 * them on, step frames and compare the whole Journal, so an extra hook fails as surely as a
 * missing one. engine::Destroy takes effect at the end of a frame, so a test steps one before it
 * looks. Some components here act from inside their own hooks or handlers, changing the engine's
 * lists while it walks them.
 */
#include "engine/EngineTest.h"

#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Math.h"

#include <functional>

using namespace enginetest;
using engine::GameObject;
using Strings = std::vector<std::string>;

TEST_F(EngineTest, HooksRunInOrderForCreatedEnabledStartedAndReactivatedObjects) {
    GameObject* go;
    Make("a", &go);
    EXPECT_TRUE(Journal().empty()) << "an inactive object does not wake";

    go->SetActive(true);
    EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable"})) << "enable runs inside SetActive";

    Frame();
    Frame();
    // Start waits for the first frame and comes just before the first Update; the second frame
    // adds an Update alone.
    EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));

    Journal().clear();
    go->SetActive(false);
    go->SetActive(true);
    Frame();
    EXPECT_EQ(Journal(), (Strings{"a.OnDisable", "a.OnEnable", "a.Update"})) << "no second Awake or Start";

    Journal().clear();
    engine::Destroy(go);
    EXPECT_TRUE(Journal().empty()) << "destroy waits for the end of the frame";
    Frame();
    // A destroyed object still gets the Update of its last frame, and is disabled before it is
    // destroyed.
    EXPECT_EQ(Journal(), (Strings{"a.Update", "a.OnDisable", "a.OnDestroy"}));
}

// The world matrix is kept between calls; every change to the object or to any parent above it,
// and a new parent, show in the next one.
TEST_F(EngineTest, AWorldMatrixFollowsEveryChangeOfItsObjectAndItsParents) {
    using engine::Vector3;
    GameObject* top = GameObject::Create("top");
    GameObject* mid = GameObject::Create("mid", &top->transform());
    GameObject* leaf = GameObject::Create("leaf", &mid->transform());
    GameObject* other = GameObject::Create("other");
    other->transform().SetPosition({-4, 1, 2});
    top->transform().SetPosition({1, 2, 3});
    mid->transform().SetLocalPosition({0, 5, 0});
    leaf->transform().SetLocalPosition({2, 0, 1});
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases build on one another: each change meets the state the earlier ones left. The last
    // one moves the parent that the one before it has just set, so their order matters.
    const Case cases[] = {
        {"the top moved", [&] { top->transform().SetPosition({7, -1, 0}); }},
        {"the middle turned", [&] { mid->transform().SetLocalRotation(engine::math::AngleAxisZ(30.f)); }},
        {"the top scaled", [&] { top->transform().SetLocalScale({2, 3, 1}); }},
        {"the leaf turned about z", [&] { leaf->transform().SetLocalEulerZ(75.f); }},
        {"the top turned in 3D", [&] { top->transform().SetLocalEulerAngles({10.f, 20.f, 30.f}); }},
        {"the middle set its world rotation", [&] { mid->transform().SetRotation(engine::math::AngleAxisZ(-40.f)); }},
        {"the middle went under another parent", [&] { mid->transform().SetParent(&other->transform(), false); }},
        {"the new parent moved", [&] { other->transform().SetPosition({3, 3, 3}); }},
    };
    const Vector3 local(1, 2, 3);
    // Reading the matrix before each change leaves a kept one that the change must outdate.
    // Without that read, the matrix would be worked out fresh and a missed update would not show.
    for (const Case& c : cases) {
        (void)leaf->transform().localToWorldMatrix();  // kept from here
        c.change();
        const Vector3 expected = leaf->transform().TransformPoint(local);
        // The fourth component of 1 makes the matrix apply its translation, so both ways must
        // reach the same world point.
        const Vector3 got = Vector3(leaf->transform().localToWorldMatrix() * engine::Vector4(local, 1.f));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], expected[i], 1e-4f) << c.what << " axis " << i;
    }
}

TEST_F(EngineTest, ChildrenFollowTheirParentsActivation) {
    GameObject *parent, *child;
    Make("p", &parent);
    Make("c", &child, &parent->transform());
    child->SetActive(true);
    EXPECT_TRUE(Journal().empty()) << "an active child under an inactive parent stays asleep";
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    // The parent goes through both of its hooks before the child begins; the two Awake calls do
    // not come first together.
    EXPECT_EQ(Journal(), (Strings{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    Journal().clear();
    parent->SetActive(false);
    EXPECT_EQ(Journal(), (Strings{"p.OnDisable", "c.OnDisable"}));
    // The child's own flag is untouched by its parent, which is what lets it come back with the
    // parent later.
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(EngineTest, ComponentEnableFlagIsSeparateFromTheObject) {
    GameObject* go;
    auto* r = Make("a", &go);
    r->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(Journal(), (Strings{"a.Awake"})) << "disabled components still wake";
    Frame();
    EXPECT_EQ(Journal().size(), 1u) << "but neither start nor update";
    r->SetEnabled(true);
    Frame();
    // Start belongs to the first frame in which the component is enabled, even though its object
    // was already active for a frame. Awake is not repeated.
    EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}

namespace {
// Deactivates a sibling while it is being enabled: the sibling must see a consistent sequence.
class Toggler : public engine::Behaviour {
public:
    engine::Ref<GameObject> target;
    void Fields(engine::FieldVisitor& f) override { f("target", target); }

protected:
    void OnEnable() override {
        // The entry is written after the call, so the target's OnDisable standing ahead of it
        // shows that the hook ran inside SetActive and was not put off.
        if (target) target->SetActive(false);
        Journal().push_back("toggler.OnEnable");
    }
};
}  // namespace

TEST_F(EngineTest, SetActiveInsideAnEnableHook) {
    GameObject *a, *b;
    Make("b", &b);
    b->SetActive(true);
    a = GameObject::Create("a");
    a->SetActive(false);
    a->AddComponent<Toggler>()->target = b;
    Journal().clear();
    a->SetActive(true);
    EXPECT_EQ(Journal(), (Strings{"b.OnDisable", "toggler.OnEnable"}));
    EXPECT_FALSE(b->activeInHierarchy());
}

namespace {
// Has a late hook only, so its Update is skipped once the base body has run.
class LateOnly : public engine::Behaviour {
protected:
    void LateUpdate() override { Journal().push_back(name() + ".Late"); }
};
// Each Update switches its target off and on again, which moves the target's components to the end of
// the world's list and leaves holes there that the end of the frame closes.
class Flicker : public engine::Behaviour {
public:
    engine::Ref<GameObject> target;

protected:
    void Update() override {
        if (!target) return;
        target->SetActive(false);
        target->SetActive(true);
    }
};
}  // namespace

// The frame's passes skip what a component lacks and nothing else, however often components leave
// and rejoin the list, and wherever that moves them.
TEST_F(EngineTest, EachPassRunsTheHooksAComponentHasAfterItMovesInTheList) {
    GameObject *a, *b;
    Make("a", &a);
    a->AddComponent<LateOnly>();
    Make("b", &b);
    auto* flicker = GameObject::Create("f")->AddComponent<Flicker>();
    flicker->target = a;
    a->SetActive(true);
    b->SetActive(true);
    Frame();
    for (int frame = 0; frame < 3; ++frame) {
        Journal().clear();
        Frame();
        // The flicker object was active first, so it updates first and moves a behind b. In that
        // same frame b updates, then a at its new place, and the late hook follows in its own
        // pass. Each frame must repeat this exactly, with nothing skipped or run twice.
        EXPECT_EQ(Journal(), (Strings{"a.OnDisable", "a.OnEnable", "b.Update", "a.Update", "a.Late"}))
            << "frame " << frame;
    }
    flicker->target = nullptr;
    Journal().clear();
    Frame();
    // The order the switching left behind stays: b now runs before a, although a was activated
    // first.
    EXPECT_EQ(Journal(), (Strings{"b.Update", "a.Update", "a.Late"}));
}

TEST_F(EngineTest, InstantiateRunsAwakeAndEnableInsideTheCall) {
    GameObject* original;
    Make("t", &original);
    GameObject* copy = engine::Instantiate(*original, engine::Vector3(1, 2, 0), engine::Quaternion(1, 0, 0, 0));
    EXPECT_TRUE(Journal().empty()) << "a copy of an inactive original stays inactive";
    copy->SetActive(true);
    EXPECT_EQ(Journal(), (Strings{"t.Awake", "t.OnEnable"}));
    EXPECT_EQ(copy->name(), "t") << "copies keep the exact name";
    EXPECT_EQ(copy->transform().position(), engine::Vector3(1, 2, 0));

    original->SetActive(true);
    // Drops the original's own hooks, which carry the same tag as the copy's and would be mistaken
    // for them.
    Journal().clear();
    engine::Instantiate(*original);
    EXPECT_EQ(Journal(), (Strings{"t.Awake", "t.OnEnable"}));
}

TEST_F(EngineTest, RefReadsEmptyOnceDestroyedEvenWhenTheSlotIsReused) {
    GameObject* go;
    auto* r = Make("a", &go);
    engine::Ref<GameObject> goRef = go;
    engine::Ref<Recorder> compRef = r;
    engine::Destroy(go);
    EXPECT_TRUE(goRef) << "still there until the end of the frame";
    Frame();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(compRef);
    // A reference that went by the slot alone would now read this new object. The old one must
    // stay empty while a new reference to the same slot works.
    auto* again = GameObject::Create("b");  // takes a freed slot
    EXPECT_FALSE(goRef);
    EXPECT_EQ(engine::Ref<GameObject>(again).Get(), again);
}

TEST_F(EngineTest, DestroyingAComponentLeavesItsObject) {
    GameObject* go;
    auto* r = Make("a", &go);
    go->SetActive(true);
    engine::Ref<Recorder> ref = r;
    engine::Destroy(r);
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(go->activeInHierarchy());
}

TEST_F(EngineTest, CloneCopiesFieldsAndRemapsInnerReferencesOnly) {
    GameObject *root, *child, *outside;
    auto* rootRec = Make("root", &root);
    auto* childRec = Make("child", &child, &root->transform());
    Make("outside", &outside);
    rootRec->other = child;       // inner: moves to the copy's child
    rootRec->peer = childRec;     // inner component
    childRec->other = outside;    // outer: stays
    childRec->peer = rootRec;     // inner, pointing up
    rootRec->numbers = {1.f, 2.5f};

    GameObject* copy = engine::Instantiate(*root);
    auto* copyRoot = copy->GetComponent<Recorder>();
    // The copied child is reached through the hierarchy, so the references checked below are
    // compared with something found independently of them.
    auto* copyChild = copy->transform().GetChild(0).gameObject().GetComponent<Recorder>();
    ASSERT_NE(copyRoot, rootRec);
    EXPECT_EQ(copyRoot->other.Get(), &copyChild->gameObject());
    EXPECT_EQ(copyRoot->peer.Get(), copyChild);
    EXPECT_EQ(copyChild->other.Get(), outside);
    EXPECT_EQ(copyChild->peer.Get(), copyRoot);
    EXPECT_EQ(copyRoot->numbers, (std::vector<float>{1.f, 2.5f}));
    EXPECT_EQ(copyRoot->tag, "root");
    EXPECT_EQ(copyRoot->hits, 0) << "undeclared state takes the constructor's value";
}

namespace {
// Subscribes while enabled and can leave the list, or destroy its own object, from inside the
// handler. The event is static, so all listeners share one list and the test clears it between
// cases.
class Listener : public engine::Behaviour {
public:
    static engine::Event<int> OnValue;
    int seen = 0;
    bool leave = false, die = false;
    void Handle(int v) {
        seen += v;
        if (leave) OnValue.Remove(this, &Listener::Handle);
        // This runs OnDisable, and with it Remove, while the raise is still going through the
        // list. The component is gone afterwards, so this has to stay the last statement.
        if (die) engine::DestroyImmediate(&gameObject());
    }

protected:
    void OnEnable() override { OnValue.Add(this, &Listener::Handle); }
    void OnDisable() override { OnValue.Remove(this, &Listener::Handle); }
};
engine::Event<int> Listener::OnValue;
}  // namespace

TEST_F(EngineTest, EventHandlersMayUnsubscribeOrDestroyThemselvesDuringTheRaise) {
    struct Case {
        bool leave, die;
    };
    // Two listeners in a row drop out ahead of a third subscriber that stays, so a removal that
    // made the raise skip the next entry would show.
    for (Case c : {Case{true, false}, Case{false, true}}) {
        Listener::OnValue.Clear();
        auto* a = GameObject::Create("a")->AddComponent<Listener>();
        // Held by a reference because b no longer exists after the raise in the second case; its
        // count is read only in the first.
        engine::Ref<Listener> b = GameObject::Create("b")->AddComponent<Listener>();
        a->leave = c.leave;
        a->die = c.die;
        b->leave = c.leave;
        b->die = c.die;
        int late = 0;
        Listener::OnValue.Add(&late, [&](int v) { late += v; });
        Listener::OnValue(5);
        EXPECT_EQ(late, 5) << "the rest of the list still runs";
        if (c.leave) {
            EXPECT_EQ(b->seen, 5);
        }
        // Only the late subscriber is left: the listeners were removed by their own call in one
        // case and by OnDisable in the other.
        EXPECT_EQ(Listener::OnValue.Count(), 1u);
        Listener::OnValue(1);
        EXPECT_EQ(late, 6);
        Listener::OnValue.Remove(&late);
        EXPECT_FALSE(Listener::OnValue.HasSubscribers());
    }
}

TEST_F(EngineTest, EventSubscribersAddedDuringARaiseWaitForTheNext) {
    engine::Event<> e;
    int calls = 0;
    // Only the addresses of these two are used, as keys to remove by; their values are never read.
    int key1, key2;
    // The first raise counts 1 and adds the second subscriber without calling it. The first is
    // then removed, so the next raise adds 10 alone and makes 11.
    e.Add(&key1, [&] {
        ++calls;
        e.Add(&key2, [&] { calls += 10; });
    });
    e();
    EXPECT_EQ(calls, 1);
    e.Remove(&key1);
    e();
    EXPECT_EQ(calls, 11);
}

TEST_F(EngineTest, SendAndBroadcastMessageReachTheNamedMethod) {
    GameObject *p, *c;
    auto* pr = Make("p", &p);
    auto* cr = Make("c", &c, &p->transform());
    // Both objects are still inactive, as Make leaves them, and messages reach them all the same.
    // SendMessage stays on the object itself; BroadcastMessage also goes down to its children.
    p->SendMessage("Hit");
    EXPECT_EQ(pr->hits, 1);
    EXPECT_EQ(cr->hits, 0);
    p->BroadcastMessage("Hit");
    EXPECT_EQ(pr->hits, 2);
    EXPECT_EQ(cr->hits, 1);
    p->SendMessage("NoSuchMethod");  // no receiver required
}

TEST_F(EngineTest, HookExceptionsAreLoggedAndTheFrameGoesOn) {
    struct Thrower : engine::Behaviour {
    protected:
        void Update() override { throw std::runtime_error("boom"); }
    };
    // Active from its creation, the thrower updates before the recorder, so the recorder's entry
    // shows that the pass went on after the exception.
    GameObject::Create("t")->AddComponent<Thrower>();
    GameObject* go;
    Make("after", &go);
    go->SetActive(true);
    std::vector<std::string> logged;
    // The receiver writes to a local list, so it is removed before the test ends. It keeps
    // exceptions alone, so other log lines do not disturb the count of one.
    int id = engine::Debug::AddReceiver([&](std::string_view text, std::string_view, engine::LogType t) {
        if (t == engine::LogType::Exception) logged.emplace_back(text);
    });
    engine::Debug::SetEcho(false);
    Frame();
    engine::Debug::SetEcho(true);
    engine::Debug::RemoveReceiver(id);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("boom"), std::string::npos);
    EXPECT_EQ(Journal().back(), "after.Update");
}
