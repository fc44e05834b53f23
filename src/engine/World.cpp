/*
 * Runs the frame loop and owns the lifetimes of scene objects. Step drives frame hooks, starts,
 * update passes and scheduled work, then EndOfFrame carries out queued destroys, compacts the
 * active list and loads a pending scene. UpdateActivation feeds that loop: it walks a tree and
 * enters components in m_active, whose slots must stay parallel to the bytes in m_activeSkip.
 * Component hooks run through Guarded, so one that throws is logged and the frame goes on.
 */
#include "engine/World.h"

#include "engine/ContentPaths.h"
#include "engine/Log.h"
#include "engine/internal/Scheduler.h"
#include "engine/internal/TimeState.h"
#include "engine/render/EffectsRandom.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {
// Not destroyed at exit: the front ends shut the world down while everything it needs still exists.
std::unique_ptr<World>& Instance() {
    static auto* w = new std::unique_ptr<World>;
    return *w;
}

template <class F>
void Guarded(F&& f, std::string_view what, const Component* c) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(fmt::format("{} in {} of '{}': {}", typeid(e).name(), what, c ? c->name() : "?", e.what()));
    } catch (...) {
        Debug::LogException(fmt::format("Exception in {} of '{}'", what, c ? c->name() : "?"));
    }
}
}  // namespace

World::World() : m_scheduler(std::make_unique<Scheduler>()), m_dataPath(ContentPaths::Get().data) {}

World::~World() {
    // Hooks of dying objects may still ask for the world; it stays reachable until the end.
    auto roots = std::move(m_roots);
    for (auto& r : roots) r->m_destroying = true;
    roots.clear();
    m_templateRoots.clear();
    m_scheduler->Clear();
}

// Builds the world on first use, and again after Shutdown has reset the pointer, so a late caller
// gets a new, empty world.
World& World::Get() {
    auto& w = Instance();
    if (!w) w.reset(new World());
    return *w;
}

void World::Reset() {
    Shutdown();
    Get();
}

void World::Shutdown() {
    auto& w = Instance();
    if (w) {
        // Destroy through the normal path so every component gets its disable and destroy hooks.
        while (!w->m_roots.empty()) w->DestroyNow(w->m_roots.back().get());
        w->ClearTemplates();
        w->m_scheduler->Clear();
        w.reset();
    }
    // The clock and the effects random sequence live outside the world, so they are reset even
    // when no world existed.
    Time::S() = Time::State{};
    EffectsRandom::Restart();
}

// Hooks of one phase run in the order they were added, since the list is only appended to and
// erased from. Ids count up from 1.
int World::AddFrameHook(FramePhase phase, std::function<void()> fn) {
    int id = m_nextHookId++;
    m_hooks.push_back({id, phase, std::move(fn)});
    return id;
}

void World::RemoveFrameHook(int id) {
    std::erase_if(m_hooks, [id](const Hook& h) { return h.id == id; });
}

std::vector<std::unique_ptr<GameObject>>& World::RootList(const GameObject& go) {
    return go.m_isTemplate ? m_templateRoots : m_roots;
}

// Takes ownership. The parent link and the template flag must be set before UpdateActivation,
// which refuses templates and may run Awake and OnEnable at once.
GameObject* World::Adopt(std::unique_ptr<GameObject> go, Transform* parent) {
    GameObject* raw = go.get();
    if (parent) {
        raw->m_transform.m_parent = &parent->gameObject();
        raw->m_transform.Touch();
        raw->m_isTemplate = parent->gameObject().m_isTemplate;
        parent->m_children.push_back(std::move(go));
    } else {
        m_roots.push_back(std::move(go));
    }
    UpdateActivation(*raw, parent ? parent->gameObject().activeInHierarchy() : true);
    return raw;
}

// ---- activation ----

void World::RunHook(Component* c, void (Component::*hook)(), const char* what) {
    Guarded([&] { (c->*hook)(); }, what, c);
}

void World::Call(Component* c, const std::function<void(Component*)>& fn, std::string_view what) {
    Guarded([&] { fn(c); }, what, c);
}

// Awake runs once, even for a disabled component, and the flag is set first so a nested wake
// cannot repeat it. Awake may change the component's state, so the conditions for enabling are
// read only afterwards.
void World::WakeComponent(Component* c) {
    if (!c->m_awoken) {
        c->m_awoken = true;
        RunHook(c, &Component::Awake, "Awake");
    }
    if (c->m_enabled && c->m_gameObject->m_activeInHierarchy && !c->m_destroying && c->m_activeIndex < 0) EnableComponent(c);
}

// Listed before OnEnable runs, because DisableComponent ignores a component without a slot: a hook
// that disables its own component would otherwise have no effect.
void World::EnableComponent(Component* c) {
    MarkActive(c);
    QueueStart(c);
    RunHook(c, &Component::OnEnable, "OnEnable");
}

void World::DisableComponent(Component* c) {
    if (c->m_activeIndex < 0) return;
    MarkInactive(c);
    RunHook(c, &Component::OnDisable, "OnDisable");
}

void World::UpdateActivation(GameObject& go, bool parentActive) {
    bool should = go.m_activeSelf && parentActive && !go.m_isTemplate && !go.m_destroying;
    // An unchanged state ends the walk here, since the children depend on nothing else that could
    // have changed.
    if (should == go.m_activeInHierarchy) return;
    go.m_activeInHierarchy = should;
    // By index throughout: hooks may add components or children while this runs.
    for (size_t i = 0; i < go.m_components.size(); ++i) {
        Component* c = go.m_components[i].get();
        if (c->m_destroying) continue;
        if (should) {
            if (!go.m_activeInHierarchy) break;  // a hook deactivated the object again
            WakeComponent(c);
        } else {
            // Called for disabled components too; DisableComponent returns early for those.
            StopRoutinesOf(c);
            DisableComponent(c);
        }
    }
    auto& kids = go.m_transform.m_children;
    // Passes on the current state, not `should`: a hook above may have switched the object back,
    // and the children must follow that.
    for (size_t i = 0; i < kids.size(); ++i) UpdateActivation(*kids[i], go.m_activeInHierarchy);
}

void World::ActivateTree(GameObject& go) {
    GameObject* parent = go.m_transform.m_parent;
    UpdateActivation(go, parent ? parent->m_activeInHierarchy : true);
}

// A set bit means "do not call". Until RunStarts marks the component started, 0x80 is set as well,
// and Step puts that bit in each mask, so all three update passes step over it.
uint8_t World::SkipBits(const Component& c) { return uint8_t(c.m_hookSkip | (c.m_started ? 0 : kNotStarted)); }

void World::RefreshSkip(const Component& c) {
    if (c.m_activeIndex >= 0) m_activeSkip[size_t(c.m_activeIndex)] = SkipBits(c);
}

void World::MarkActive(Component* c) {
    if (c->m_activeIndex >= 0) return;
    c->m_activeIndex = int32_t(m_active.size());
    m_active.push_back(c);
    m_activeSkip.push_back(SkipBits(*c));
}

// Leaves a hole instead of erasing: dropping B from [A, B, C] gives [A, null, C], and C keeps
// index 2, so a running pass neither misses nor repeats a component. The 0xff byte lets passes
// skip the hole without touching the pointer.
void World::MarkInactive(Component* c) {
    if (c->m_activeIndex < 0) return;
    m_active[size_t(c->m_activeIndex)] = nullptr;
    m_activeSkip[size_t(c->m_activeIndex)] = 0xff;
    c->m_activeIndex = -1;
    ++m_activeHoles;
}

// The flag keeps a component that is disabled and enabled again before its Start from being queued
// twice.
void World::QueueStart(Component* c) {
    if (c->m_started || c->m_startQueued) return;
    c->m_startQueued = true;
    m_startQueue.push_back(c);
}

void World::StopRoutinesOf(Component* c) { m_scheduler->StopAll(c); }

void World::RunStarts() {
    // Components enabled by a Start join this same pass.
    for (size_t i = 0; i < m_startQueue.size(); ++i) {
        Component* c = m_startQueue[i];
        if (!c) continue;
        c->m_startQueued = false;
        // One that was disabled while waiting is dropped, but its queued flag is already clear, so
        // enabling it again queues it anew.
        if (c->m_started || c->m_destroying || !c->isActiveAndEnabled()) continue;
        c->m_started = true;
        RefreshSkip(*c);
        RunHook(c, &Component::Start, "Start");
    }
    m_startQueue.clear();
}

// ---- destruction ----

void World::Destroy(Object* o, float delay) {
    if (!o) return;
    if (delay > 0.f) {
        // Kept as a handle, not a pointer, because the object may be destroyed in another way
        // before its time comes.
        m_delayedDestroys.push_back({o->handle(), Time::time() + delay});
        return;
    }
    // The object counts as dying at once: a second Destroy returns and scene searches pass it
    // over, while its last hooks and its removal wait for EndOfFrame.
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (go->m_destroying) return;
        go->m_destroying = true;
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c->m_destroying) return;
    }
    m_destroyQueue.push_back(o->handle());
}

void World::DestroyImmediate(Object* o) {
    if (!o) return;
    if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
}

// The flag comes first so that no hook run from here can get the component enabled again through
// WakeComponent. OnDestroy is owed only to a component that had its Awake.
void World::RetireComponent(Component* c) {
    c->m_destroying = true;
    StopRoutinesOf(c);
    m_scheduler->Cancel(c, {}, true);
    DisableComponent(c);
    if (c->m_awoken) RunHook(c, &Component::OnDestroy, "OnDestroy");
    // Entries are nulled, not erased, because RunStarts may be walking the queue by index. Doing
    // it last also catches an entry queued by the hooks above.
    for (auto& sc : m_startQueue)
        if (sc == c) sc = nullptr;
}

void World::DestroyComponentNow(Component* c) {
    RetireComponent(c);
    auto& list = c->m_gameObject->m_components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            // Taken out of the list before it is freed, so the list holds no dying entry when the
            // destructor runs.
            std::unique_ptr<Component> dying = std::move(*it);
            list.erase(it);
            break;
        }
}

void World::DestroyNow(GameObject* go) {
    go->m_destroying = true;
    // Disable the whole tree, then destroy hooks, children before parents' removal.
    UpdateActivation(*go, false);
    // Each call removes its own entry from this list, which is what ends the loop.
    auto& kids = go->m_transform.m_children;
    while (!kids.empty()) DestroyNow(kids.back().get());
    for (size_t i = 0; i < go->m_components.size(); ++i) RetireComponent(go->m_components[i].get());
    GameObject* parent = go->m_transform.m_parent;
    auto& list = parent ? parent->m_transform.m_children : RootList(*go);
    // From the back: what is torn down is most often what was made last.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->get() == go) {
            std::unique_ptr<GameObject> dying = std::move(*it);
            // A reverse iterator's base lies one past its element: for index 2, it.base() is index
            // 3, so one more step back gives index 2 to erase.
            list.erase(std::next(it).base());
            return;
        }
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    go->transform().root().gameObject().m_dontDestroyOnLoad = true;
}

void World::ForEachSceneComponent(const std::function<void(Component*)>& fn) const {
    std::function<void(const GameObject&)> walk = [&](const GameObject& go) {
        // Stopping here drops the whole subtree, since nothing below an inactive object is active.
        if (!go.m_activeInHierarchy || go.m_destroying) return;
        for (auto& c : go.m_components)
            if (!c->m_destroying) fn(c.get());
        for (auto& k : go.m_transform.m_children) walk(*k);
    };
    for (auto& r : m_roots) walk(*r);
}

// ---- the frame ----

void World::Step(float realDelta) {
    auto& t = Time::S();
    // Written as a negated test so that NaN, which fails every comparison, becomes 0 just as a
    // negative delta does.
    if (!(realDelta >= 0.f)) realDelta = 0.f;
    ++t.frameCount;
    t.realtime += realDelta;
    t.unscaledDelta = std::min(realDelta, Time::kMaximumDeltaTime);
    t.delta = t.unscaledDelta * t.timeScale;
    t.time += t.delta;
    // Moves a fifth of the way to the new value: from 0.010 with a frame of 0.020 it becomes
    // 0.012.
    t.smoothDelta += (t.unscaledDelta - t.smoothDelta) * 0.2f;

    for (size_t i = 0; i < m_hooks.size(); ++i)
        if (m_hooks[i].phase == FramePhase::Input) m_hooks[i].fn();

    RunStarts();

    // One per-frame hook of every started component that has one, in activation order.
    auto runHook = [this](uint8_t skip, void (Component::*hook)(), const char* what) {
        ++m_iterating;
        // An empty slot skips everything.
        const uint8_t mask = skip | kNotStarted;
        // The size is read each turn. A component enabled during the pass is appended but still
        // carries kNotStarted, so it waits for RunStarts.
        for (size_t i = 0; i < m_active.size(); ++i) {
            if (m_activeSkip[i] & mask) continue;
            Component* c = m_active[i];
            RunHook(c, hook, what);
            // A base hook that ran marks itself skipped; the hook may also have moved or retired c.
            if (m_active[i] == c) m_activeSkip[i] = SkipBits(*c);
        }
        --m_iterating;
    };

    // Fixed steps catch game time up, a few at most, so a long stall does not spiral.
    int steps = 0;
    // With a fixedDelta of 0.02, fixedTime 0 and time 0.05, steps run to 0.02 and 0.04 and the
    // rest waits for a later frame. The 1e-9 keeps rounding from delaying a step that is just due.
    while (t.fixedTime + t.fixedDelta <= t.time + 1e-9 && steps < Time::kMaximumFixedSteps) {
        t.inFixed = true;
        runHook(Component::kSkipFixed, &Component::FixedUpdate, "FixedUpdate");
        t.fixedTime += t.fixedDelta;
        t.inFixed = false;
        ++steps;
    }
    // Still behind at the limit: whole missed steps are dropped and the remainder kept. With time
    // 1.05, fixedTime 0.10 and fixedDelta 0.02, the gap of 0.95 leaves 0.01, so fixedTime becomes
    // 1.04.
    if (steps == Time::kMaximumFixedSteps && t.fixedTime + t.fixedDelta <= t.time) t.fixedTime = t.time - std::fmod(t.time - t.fixedTime, double(t.fixedDelta));

    // Components enabled during the fixed steps get their Start here, before the first Update.
    RunStarts();
    runHook(Component::kSkipUpdate, &Component::Update, "Update");

    m_scheduler->RunDueCalls();
    m_scheduler->ResumeDueRoutines();

    runHook(Component::kSkipLate, &Component::LateUpdate, "LateUpdate");

    for (size_t i = 0; i < m_hooks.size(); ++i)
        if (m_hooks[i].phase == FramePhase::Render) m_hooks[i].fn();

    EndOfFrame();
}

void World::EndOfFrame() {
    for (size_t i = 0; i < m_hooks.size(); ++i)
        if (m_hooks[i].phase == FramePhase::EndOfFrame) m_hooks[i].fn();

    if (!m_delayedDestroys.empty()) {
        double now = Time::time();
        for (size_t i = 0; i < m_delayedDestroys.size();) {
            if (m_delayedDestroys[i].at <= now) {
                Object* o = Object::Resolve(m_delayedDestroys[i].h);
                // Erasing moves the next entry into slot i, so i stays. Destroy without a delay
                // only queues the object, and the loop below handles it in this same frame.
                m_delayedDestroys.erase(m_delayedDestroys.begin() + long(i));
                Destroy(o);
            } else {
                ++i;
            }
        }
    }
    // Destroy hooks may destroy more; those go in this same pass.
    for (size_t i = 0; i < m_destroyQueue.size(); ++i) {
        Object* o = Object::Resolve(m_destroyQueue[i]);
        if (!o) continue;
        DestroyImmediate(o);
    }
    m_destroyQueue.clear();

    // Closes the holes in order, so activation order holds: [A, null, C] becomes [A, C] and C's
    // index goes from 2 to 1. It must not happen while a pass is walking the slots by index.
    if (m_activeHoles > 0 && m_iterating == 0) {
        size_t w = 0;
        for (size_t r = 0; r < m_active.size(); ++r) {
            Component* c = m_active[r];
            if (!c) continue;
            c->m_activeIndex = int32_t(w);
            m_activeSkip[w] = m_activeSkip[r];
            m_active[w++] = c;
        }
        m_active.resize(w);
        m_activeSkip.resize(w);
        m_activeHoles = 0;
    }

    if (m_pendingScene) {
        std::string name = std::move(*m_pendingScene);
        // Cleared before loading, so a LoadScene made by a hook during the load stays pending for
        // the next frame.
        m_pendingScene.reset();
        std::string error;
        if (LoadSceneNow(name, &error)) {
            m_sceneLoadFailure.reset();
        } else {
            Debug::LogError(error);
            m_sceneLoadFailure = error;
        }
    }
}

void World::ApplicationPause(bool paused) {
    ForEachSceneComponent([&](Component* c) {
        if (c->isActiveAndEnabled()) Guarded([&] { c->OnApplicationPause(paused); }, "OnApplicationPause", c);
    });
}

void World::ApplicationQuit() {
    ForEachSceneComponent([&](Component* c) {
        if (c->isActiveAndEnabled()) Guarded([&] { c->OnApplicationQuit(); }, "OnApplicationQuit", c);
    });
}

// Only the latest request is kept: a second call before the end of the frame replaces the first.
void World::LoadScene(std::string_view name) { m_pendingScene = std::string(name); }

void World::LoadScene(int index) {
    auto name = SceneNameAt(index);
    if (!name) {
        Debug::LogErrorF("Scene index {} is not in the scene list", index);
        return;
    }
    LoadScene(*name);
}

}  // namespace engine
